/*
 * Shows which molecules of the model are visible as rows of a list, and changes that through three
 * buttons. The slots write flags into Atom through set_visible and then call changed, which
 * rebuilds the list and asks the view to redraw. The list keeps no state of its own, as
 * update_list reads the flags back from Atom. Row 0 is a heading, so molecule m stands in row m +
 * 1.
 */
#include "confsearch/dlgcompareshow.h"

#include "model/atom.h"
#include "view/glwidget.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

dlgCompareShow::dlgCompareShow(QWidget* parent, Atom* atom, GLWidget* glwidget)
    : QDialog(parent), atom(atom), glwidget(glwidget)
{
    setWindowTitle("Compare Show/Hide Structures");
    auto* top = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    lvMolecules = new QListWidget;
    upper->addWidget(lvMolecules);
    auto* buttons = new QVBoxLayout;
    auto* bAll = new QPushButton("Show All");
    auto* bToggle = new QPushButton("Toggle");
    auto* bDefault = new QPushButton("Default");
    for (QPushButton* b : {bAll, bToggle, bDefault})
        buttons->addWidget(b);
    buttons->addStretch();
    upper->addLayout(buttons);
    top->addLayout(upper);
    auto* bottom = new QHBoxLayout;
    auto* bClose = new QPushButton("Close");
    bottom->addStretch();
    bottom->addWidget(bClose);
    bottom->addStretch();
    top->addLayout(bottom);

    connect(bAll, &QPushButton::clicked, this, &dlgCompareShow::show_all);
    connect(bToggle, &QPushButton::clicked, this, &dlgCompareShow::toggle);
    connect(bDefault, &QPushButton::clicked, this, &dlgCompareShow::set_default);
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
    update_list();
}

void dlgCompareShow::update_list()
{
    lvMolecules->clear();
    lvMolecules->addItem("Structure Visibility");
    for (int k = 0; k < atom->get_nvisible(); ++k)
        lvMolecules->addItem(QString::number(k) + (atom->get_molecule_visible(k) ? "  V " : "  I "));
}

// Only molecules of the visibility list can be shown or hidden.
void dlgCompareShow::set_visible(int m, bool on)
{
    if (m >= 0 && m < atom->get_nvisible())
        atom->set_molecule_visible(m, on);
}

void dlgCompareShow::changed()
{
    update_list();
    if (glwidget)
        glwidget->update();
}

void dlgCompareShow::show_all()
{
    // The loop takes in get_nmolecule() itself; set_visible drops indices past the visibility
    // list.
    for (int m = 0; m <= atom->get_nmolecule(); ++m)
        set_visible(m, true);
    changed();
}

void dlgCompareShow::toggle()
{
    const int row = lvMolecules->currentRow();
    const int m = row - 1;
    // No current row (-1) and the heading (0) both end here. The upper bound covers a visibility
    // list that has shrunk since the rows were built.
    if (row < 1 || m >= atom->get_nvisible())
        return;
    set_visible(m, !atom->get_molecule_visible(m));
    const int kept = row;
    changed();
    // Rebuilding the list loses the current row, so it is put back and a second press toggles the
    // same molecule.
    lvMolecules->setCurrentRow(kept);
}

void dlgCompareShow::set_default()
{
    const int highest = atom->get_nmolecule();
    // With get_nmolecule() at 3, molecules 0 and 3 are shown and 1 and 2 hidden.
    for (int m = 0; m <= highest; ++m)
        set_visible(m, m == 0 || m == highest);
    changed();
}
