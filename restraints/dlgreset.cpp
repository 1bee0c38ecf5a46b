/*
 * Holds one flag per kind of data and clears the flagged kinds when the user accepts. Each click
 * handler flips its flag in step with its box, so flags and boxes have to start out equal and
 * change together. reset_data() reads the flags, not the boxes; Cancel closes the dialog without
 * touching restraints, bonds or marks.
 */
#include "restraints/dlgreset.h"

#include "model/atom.h"
#include "model/atomflags.h"
#include "model/coordbonds.h"
#include "model/fixed.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

dlgReset::dlgReset(QWidget* parent, Atom* atom_, Fixed* fixed_)
    : QDialog(parent), atom(atom_), fixed(fixed_), all(false), fixatoms(false), fixdist(false), fixang(false),
      fixtor(false), metal(false), pi(false), hbond(false)
{
    accept_button = new QPushButton(tr("Accept"));
    cancel_button = new QPushButton(tr("Cancel"));
    all_box = new QCheckBox(tr("Reset All"));
    const char* texts[7] = {"Reset Fixed Atoms", "Reset Fixed Distances", "Reset Fixed Angles", "Reset Fixed Torsions",
                            "Reset Metal Data",  "Reset Pi Atoms",        "Reset HBonding for MMX"};
    // texts, handlers and boxes share the index k, so a new kind has to take the same place in
    // each.
    void (dlgReset::*handlers[7])() = {&dlgReset::set_fixatoms, &dlgReset::set_fixdist, &dlgReset::set_fixang,
                                    &dlgReset::set_fixtor,   &dlgReset::set_metal,   &dlgReset::set_pi,
                                    &dlgReset::set_hbond};
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(all_box);
    connect(all_box, &QCheckBox::clicked, this, &dlgReset::set_all);
    for (int k = 0; k < 7; ++k) {
        boxes[k] = new QCheckBox(tr(texts[k]));
        layout->addWidget(boxes[k]);
        connect(boxes[k], &QCheckBox::clicked, this, handlers[k]);
    }
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(accept_button, &QPushButton::clicked, this, &dlgReset::reset_data);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
}

void dlgReset::set_fixatoms() { fixatoms = !fixatoms; }
void dlgReset::set_fixdist() { fixdist = !fixdist; }
void dlgReset::set_fixang() { fixang = !fixang; }
void dlgReset::set_fixtor() { fixtor = !fixtor; }
void dlgReset::set_metal() { metal = !metal; }
void dlgReset::set_pi() { pi = !pi; }
void dlgReset::set_hbond() { hbond = !hbond; }

// Sets the flags and the boxes to one value, whatever was ticked before. setChecked() does not
// emit clicked, so the handlers stay silent; were they connected to toggled, a newly ticked box
// would flip the flag just set back to false.
void dlgReset::set_all()
{
    all = !all;
    fixatoms = fixdist = fixang = fixtor = metal = pi = hbond = all;
    for (QCheckBox* box : boxes)
        box->setChecked(all);
}

void dlgReset::reset_data()
{
    // Control runs on after this block: the pi and hydrogen-bond marks are cleared further down,
    // by their own flags, so unticking one of those boxes after Reset All spares its marks.
    if (all) {
        fixed->init_fixed_atoms();
        fixed->init_fixed_dist();
        fixed->init_fixed_angle();
        fixed->init_fixed_tor();
        atom->coordbonds->init();
        done(1);
    }
    if (fixatoms)
        fixed->init_fixed_atoms();
    if (fixdist)
        fixed->init_fixed_dist();
    if (fixang)
        fixed->init_fixed_angle();
    if (fixtor)
        fixed->init_fixed_tor();
    if (metal)
        atom->coordbonds->init();
    // Only the marks of the ticked kinds go; the other flag bits stay.
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (pi)
            atom->clear_flags(i, PI_ATOM);
        if (hbond)
            atom->clear_flags(i, HBOND_MARK);
    }
    done(1);
}
