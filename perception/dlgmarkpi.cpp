/*
 * Offers four ways of changing the PI_ATOM flags and applies the chosen one in a single switch,
 * after which the view is refreshed and the dialog ends. It also holds the layout helper that the
 * metal-marking dialog uses, so a change to that helper alters both dialogs.
 */
#include "perception/dlgmarkpi.h"

#include "model/atom.h"
#include "model/viewupdater.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

// MARK_SELECTED agrees with the first radio button, which the layout helper checks; the two must
// be changed together.
dlgMarkPi::dlgMarkPi(QWidget* parent, Atom* atom_, ViewUpdater* view_, Parameters* parameters_,
                     ForceField* forcefield_)
    : QDialog(parent), atom(atom_), view(view_), parameters(parameters_), forcefield(forcefield_),
      mode(MARK_SELECTED)
{
    selectedButton = new QRadioButton(tr("Mark Selected Atoms"));
    allButton = new QRadioButton(tr("Mark All Pi Atoms"));
    pionlyButton = new QRadioButton(tr("Pi only no Phenyl"));
    resetButton = new QRadioButton(tr("Unmark all Pi Atoms"));
    applyButton = new QPushButton(tr("Apply"));
    closeButton = new QPushButton(tr("Close"));
    lay_out_marking(this, tr("Mark Pi Atoms for MMX and MM3"), nullptr,
                    {selectedButton, allButton, pionlyButton, resetButton}, applyButton, closeButton);

    using Slot = void (dlgMarkPi::*)();
    const std::pair<QRadioButton*, Slot> modes[] = {{selectedButton, &dlgMarkPi::set_selected},
                                                    {allButton, &dlgMarkPi::set_all},
                                                    {pionlyButton, &dlgMarkPi::set_pionly},
                                                    {resetButton, &dlgMarkPi::set_reset}};
    for (const auto& [button, slot] : modes)
        connect(button, &QRadioButton::clicked, this, slot);
    connect(applyButton, &QPushButton::clicked, this, &dlgMarkPi::mark_pi);
}

// Adding the widgets and the block to the dialog's layout makes the dialog their parent, so it
// deletes them and callers must not. Sharing that parent also makes the radio buttons exclude one
// another.
void lay_out_marking(QDialog* dialog, const QString& heading, QLayout* block,
                     std::initializer_list<QRadioButton*> radios, QPushButton* apply,
                     QPushButton* close)
{
    QVBoxLayout* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(heading));
    if (block)
        layout->addLayout(block);
    for (QRadioButton* b : radios)
        layout->addWidget(b);
    // Checking a button in code emits no clicked signal, so the caller's mode slot does not run
    // and its initial mode must already fit this button.
    if (radios.size() > 0)
        (*radios.begin())->setChecked(true);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);
    buttons->addStretch();
    layout->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
}

void dlgMarkPi::init() {}

void dlgMarkPi::mark_pi()
{
    switch (mode) {
    // This case only adds marks: atoms outside the selection keep theirs too, so repeated use
    // builds up a set. Stale selection entries beyond the atom count are skipped.
    case MARK_SELECTED:
        // A selected atom that is no pi atom keeps whatever mark it had.
        for (int k = 0; k < atom->get_nselatom(); ++k) {
            const int i = atom->get_selatom(k);
            if (i >= 0 && i < atom->get_natom() && atom->is_piatom(i))
                atom->set_flags(i, PI_ATOM);
        }
        break;
    case MARK_ALL:
        atom->bbchk(false);
        break;
    case PI_ONLY:
        atom->bbchk(true);
        break;
    // Ignores the selection and takes the flag off every atom.
    case UNMARK_ALL:
        for (int i = 0; i < atom->get_natom(); ++i)
            atom->clear_flags(i, PI_ATOM);
        break;
    }
    if (view)
        view->update_view();
    // Ends the dialog with result 1, which is QDialog::Accepted, whereas the Close button ends it
    // as rejected.
    done(1);
}

void dlgMarkPi::set_all() { mode = MARK_ALL; }
void dlgMarkPi::set_selected() { mode = MARK_SELECTED; }
void dlgMarkPi::set_pionly() { mode = PI_ONLY; }
void dlgMarkPi::set_reset() { mode = UNMARK_ALL; }
