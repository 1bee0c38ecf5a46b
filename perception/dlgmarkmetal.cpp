/*
 * Builds a small form whose radio buttons only store a mode, and applies that mode to the molecule
 * when the Apply button is clicked. The slot behind Apply reads the model's current selection,
 * picks one metal from it, rewrites that metal's configuration bits, bonds the remaining atoms to
 * it and then clears the selection. The selection is read afresh at each click, so nothing about
 * the molecule is cached between clicks. The widget layout is shared with the pi-marking dialog.
 */
#include "perception/dlgmarkmetal.h"

#include "perception/dlgmarkpi.h"

#include "model/atom.h"
#include "model/coordbonds.h"
#include "model/messages.h"
#include "model/viewupdater.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

namespace {

constexpr int FIRST_METAL_TYPE = 300;
// Holds every bit that metal_bits can return; a bit added to a mode there must be added here too,
// or it would survive a change of mode.
constexpr int ALL_METAL_BITS = METAL_MARK | METAL_E1 | METAL_E2 | METAL_E3 | METAL_E4;

}

// The starting mode must match the first button in the list given to lay_out_marking, because that
// button is preset without its slot being run.
dlgMarkMetal::dlgMarkMetal(QWidget* parent, Atom* atom_, ViewUpdater* view_)
    : QDialog(parent), atom(atom_), view(view_), mode(SATURATED_18E)
{
    symbolLabel = new QLabel;
    chargeEdit = new QLineEdit;
    saturatedButton = new QRadioButton(tr("Saturated 18e"));
    lowspinButton = new QRadioButton(tr("Low Spin"));
    highspinButton = new QRadioButton(tr("High Spin"));
    sqplanarButton = new QRadioButton(tr("Square Planar"));
    gt18eButton = new QRadioButton(tr("> 18 electron"));
    applyButton = new QPushButton(tr("Apply"));
    closeButton = new QPushButton(tr("Close"));

    QGridLayout* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Metal")), 0, 0);
    grid->addWidget(symbolLabel, 0, 1);
    grid->addWidget(new QLabel(tr("Charge")), 1, 0);
    grid->addWidget(chargeEdit, 1, 1);
    lay_out_marking(this, tr("Mark Metal Atoms"), grid,
                    {saturatedButton, lowspinButton, highspinButton, sqplanarButton, gt18eButton},
                    applyButton, closeButton);

    using Slot = void (dlgMarkMetal::*)();
    const std::pair<QRadioButton*, Slot> modes[] = {{saturatedButton, &dlgMarkMetal::set_18e},
                                                    {lowspinButton, &dlgMarkMetal::set_lowspin},
                                                    {highspinButton, &dlgMarkMetal::set_highspin},
                                                    {sqplanarButton, &dlgMarkMetal::set_sqplanar},
                                                    {gt18eButton, &dlgMarkMetal::set_gt18e}};
    for (const auto& [button, slot] : modes)
        connect(button, &QRadioButton::clicked, this, slot);
    connect(applyButton, &QPushButton::clicked, this, &dlgMarkMetal::mark_metal);
}

// Low spin and square planar share E1 and E2 and differ only in E3 against E4. An unknown mode
// falls to the default and is treated as saturated.
int dlgMarkMetal::metal_bits(int mode)
{
    switch (mode) {
    case LOW_SPIN: return METAL_MARK | METAL_E1 | METAL_E2 | METAL_E3;
    case SQUARE_PLANAR: return METAL_MARK | METAL_E1 | METAL_E2 | METAL_E4;
    case ABOVE_18E: return METAL_MARK | METAL_E2;
    default: return METAL_MARK | METAL_E1;  // saturated 18e and high spin alike
    }
}

void dlgMarkMetal::init()
{
    // The label shows the first selected atom whatever its element, and an empty selection leaves
    // the label as it was.
    if (atom->get_nselatom() > 0)
        symbolLabel->setText(QString::fromStdString(atom->get_atom_symbol(atom->get_selatom(0))));
}

void dlgMarkMetal::set_18e() { mode = SATURATED_18E; }
void dlgMarkMetal::set_lowspin() { mode = LOW_SPIN; }
void dlgMarkMetal::set_highspin() { mode = HIGH_SPIN; }
void dlgMarkMetal::set_sqplanar() { mode = SQUARE_PLANAR; }
void dlgMarkMetal::set_gt18e() { mode = ABOVE_18E; }

void dlgMarkMetal::mark_metal()
{
    // The dialog is modeless: skip selection entries the molecule no longer holds.
    std::vector<int> selected;
    for (int k = 0; k < atom->get_nselatom(); ++k) {
        const int i = atom->get_selatom(k);
        if (i >= 0 && i < atom->get_natom())
            selected.push_back(i);
    }
    // The first metal in selection order wins, not the one with the lowest atom number.
    int metal = -1;
    for (int i : selected) {
        if (atom->get_mmx_type(i) >= FIRST_METAL_TYPE) {
            metal = i;
            break;
        }
    }
    // Returning here leaves both the molecule and the selection untouched, so a metal can be added
    // to the selection and Apply clicked again.
    if (metal < 0) {
        message_box(MSG_INFORMATION, "Mark Metal", "No Metal Atom found!", MSG_OK);
        return;
    }

    // Clearing comes first so that bits of an earlier mode do not mix with the new ones: going
    // from low spin to square planar must drop E3 before E4 is set.
    atom->clear_flags(metal, ALL_METAL_BITS);
    atom->set_flags(metal, metal_bits(mode));

    // Under MMFF94 the metal's own type may lie below 300: it is never its
    // own ligand. A pair already listed is not listed again, so that a
    // second Apply does not count the coordination energy twice.
    CoordBonds* coord = atom->coordbonds;
    for (int ligand : selected) {
        if (ligand == metal || atom->get_type(ligand) >= FIRST_METAL_TYPE)
            continue;
        if (!coord->has_coord_pair(metal, ligand))
            coord->make_new_coord_bond(metal, ligand);
        // The bond is requested even when the pair was already listed; only the listing is guarded
        // against repetition.
        atom->make_bond(metal, ligand, 9);
    }

    // Text that is no whole number, such as an empty box or "2+", leaves number false and adds no
    // charge, while "+2" and "-1" are read. A typed 0 is treated like an empty box.
    bool number = false;
    const int charge = chargeEdit->text().toInt(&number, 10);
    if (number && charge != 0)
        atom->add_user_charge(metal, charge);

    atom->clear_selatom();
    if (view)
        view->update_view();
}
