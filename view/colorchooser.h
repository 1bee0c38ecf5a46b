#ifndef QUARVEX_COLORCHOOSER_H
#define QUARVEX_COLORCHOOSER_H

// The one way the view asks the user for a colour. The toolkit's colour
// dialog is modal and outside the message seam, so tests replace the chooser
// with one that answers at once. An invalid colour means cancelled.

#include <QColor>
#include <functional>

class QWidget;

using ColorChooser = std::function<QColor(const QColor& initial, QWidget* parent)>;

QColor choose_color(const QColor& initial, QWidget* parent);
// Installs a chooser; an empty one brings back the toolkit's dialog.
void set_color_chooser(ColorChooser chooser);

#endif
