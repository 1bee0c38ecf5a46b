/*
 * Asks the installed chooser for a colour, or Qt's modal dialog while none is set.
 */
#include "view/colorchooser.h"

#include <QColorDialog>

namespace {
ColorChooser& installed()
{
    // Built on first use, and empty until a chooser is installed.
    static ColorChooser chooser;
    return chooser;
}
}  // namespace

QColor choose_color(const QColor& initial, QWidget* parent)
{
    if (installed())
        return installed()(initial, parent);
    return QColorDialog::getColor(initial, parent, QString());
}

void set_color_chooser(ColorChooser chooser)
{
    installed() = std::move(chooser);
}
