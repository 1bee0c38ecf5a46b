/*
 * Edits the element colours held by Atom, one list row per element. Clicking a row paints its
 * colour on a button; asking for a new one offers the old colour to choose_color, writes the
 * answer back to Atom and redraws the view. Both paths get the row and its colour from
 * current_entry and do nothing while no row is chosen. Restoring the defaults is left to the view.
 */
#include "view/atomcolordlg.h"

#include "model/atom.h"
#include "model/elements.h"
#include "view/colorchooser.h"
#include "view/glwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

// The layouts take over the widgets made without a parent; the model needs one here because
// setModel takes no ownership.
AtomColorDlg::AtomColorDlg(GLWidget* view, Atom* atom)
    : QDialog(view), view(view), atom(atom), closeButton(new QPushButton("CLose")),
      currentButton(new QPushButton("Current Color")),
      defaultsButton(new QPushButton("Set Default Colors")),
      newColorButton(new QPushButton("Get New Color")), elementList(new QListView),
      elementModel(new QStringListModel(this))
{
    QStringList symbols;
    for (int z = 1; z <= 104; ++z)
        symbols << QString::fromStdString(get_element_name(z));
    elementModel->setStringList(symbols);
    elementList->setModel(elementModel);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(currentButton);
    buttons->addWidget(newColorButton);
    buttons->addWidget(defaultsButton);
    auto* middle = new QHBoxLayout;
    middle->addWidget(elementList);
    middle->addLayout(buttons);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Pick Atom Colors"));
    layout->addLayout(middle);
    layout->addLayout(bottom);

    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(newColorButton, &QPushButton::clicked, this, &AtomColorDlg::get_new_color);
    connect(defaultsButton, &QPushButton::clicked, this, &AtomColorDlg::set_defaults);
    connect(elementList, &QListView::clicked, this, &AtomColorDlg::update_color);
}

AtomColorDlg::~AtomColorDlg() = default;

// The row is also the colour index: hydrogen is 0, carbon 5. Without a current row it is -1, and
// the colour outputs stay unset.
bool AtomColorDlg::current_entry(int* k, double* r, double* g, double* b) const
{
    *k = elementList->currentIndex().row();
    if (*k < 0)
        return false;
    atom->get_atom_colorF(*k, r, g, b);
    return true;
}

void AtomColorDlg::update_color()
{
    int k;
    double r, g, b;
    if (!current_entry(&k, &r, &g, &b))
        return;
    currentButton->setAutoFillBackground(true);
    // Components from 0 to 1 become 0 to 255: (1, 0, 0) gives rgb(255,0,0).
    currentButton->setStyleSheet("background-color: rgb(" + QString::number(r * 255) + ","
                                 + QString::number(g * 255) + "," + QString::number(b * 255)
                                 + ")");
}

void AtomColorDlg::get_new_color()
{
    int k;
    double r, g, b;
    if (!current_entry(&k, &r, &g, &b))
        return;
    const QColor chosen = choose_color(QColor::fromRgbF(r, g, b, 1.0), this);
    if (!chosen.isValid())
        return;
    // The components are read back as 8-bit values, so 128 is stored as 128/255, about 0.502.
    atom->set_atom_color(k, chosen.red() / 255.0, chosen.green() / 255.0, chosen.blue() / 255.0);
    view->update();
}

void AtomColorDlg::set_defaults()
{
    view->set_default_atom_colors();
}
