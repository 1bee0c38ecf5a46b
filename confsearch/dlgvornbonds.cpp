/*
 * Edits vorn->search_bonds in place while the dialog is open and keeps the old list in before.
 * find_bonds fills found, the upper view shows it, and the slots copy entries from it into the
 * search list or erase them there. Row numbers in both views serve as indexes into the two
 * vectors, so a view has to be refilled whenever its vector changes. Closing goes through done,
 * which decides whether the edits stay.
 */
#include "confsearch/dlgvornbonds.h"

#include "confsearch/dlgvorn_buttons.h"
#include "confsearch/rotatable_bonds.h"
#include "confsearch/vorn.h"
#include "model/atom.h"
#include "perception/rings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

void fill_view(QListWidget* view, const std::vector<TRIPLE>& bonds)
{
    view->clear();
    for (const TRIPLE& b : bonds)
        view->addItem(QString("%1 %2").arg(b.a).arg(b.b));
}

}  // namespace

// The parent is not used: the dialog runs on its own.
dlgVornBonds::dlgVornBonds(QWidget*, Atom* atom, Vorn* vorn) : atom(atom), vorn(vorn), before(vorn->search_bonds)
{
    // The initialiser has already copied the old list into before, so the dialog can start with
    // nothing chosen.
    vorn->search_bonds.clear();
    find_bonds();

    auto* top = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    auto* foundColumn = new QVBoxLayout;
    foundColumn->addWidget(new QLabel("List of Bonds"));
    lvFound = new QListWidget;
    foundColumn->addWidget(lvFound);
    upper->addLayout(foundColumn);
    auto* buttons = new QVBoxLayout;
    auto* bAdd = new QPushButton("Add");
    auto* bAll = new QPushButton("Select All");
    auto* cbAmide = new QCheckBox("Include Amides and Esters");
    auto* cbAlkene = new QCheckBox("Include Alkene");
    for (QWidget* w : std::initializer_list<QWidget*>{bAdd, bAll, cbAmide, cbAlkene})
        buttons->addWidget(w);
    upper->addLayout(buttons);
    top->addLayout(upper);

    auto* lower = new QHBoxLayout;
    auto* searchColumn = new QVBoxLayout;
    searchColumn->addWidget(new QLabel("Bonds to Search"));
    lvSearch = new QListWidget;
    searchColumn->addWidget(lvSearch);
    lower->addLayout(searchColumn);
    auto* bDelete = new QPushButton("Delete Bond");
    lower->addWidget(bDelete);
    top->addLayout(lower);

    const auto [bOk, bCancel] = add_ok_cancel_row(top);

    connect(bAdd, &QPushButton::clicked, this, &dlgVornBonds::selectBond);
    connect(bAll, &QPushButton::clicked, this, &dlgVornBonds::selectAll);
    connect(bDelete, &QPushButton::clicked, this, &dlgVornBonds::deleteBond);
    // Both boxes start unchecked, as amides and alkenes start false, and setChecked does not send
    // clicked. Flipping the flag on each click therefore keeps box and flag alike.
    connect(cbAmide, &QCheckBox::clicked, this, &dlgVornBonds::include_amide);
    connect(cbAlkene, &QCheckBox::clicked, this, &dlgVornBonds::include_alkene);
    connect(bOk, &QPushButton::clicked, this, &dlgVornBonds::acceptBond);
    connect(bCancel, &QPushButton::clicked, this, &dlgVornBonds::cancelBond);
    fill_views();
}

void dlgVornBonds::find_bonds()
{
    found.clear();
    atom->rings->find_large_rings();
    const int max_order = alkenes ? 2 : 1;
    for (int i = 0; i < atom->get_natom(); ++i) {
        const int n = atom->count_attachments(i);
        // An atom with one partner is skipped as a starting point only; its bond is still met from
        // the other end if that atom has two or more.
        if (n < 2)
            continue;
        for (const Partner p : atom->partners(i, n)) {
            if (p.order > max_order)
                continue;
            // A bond can be met from both of its atoms. Sorting the pair turns 7-3 and 3-7 into
            // a=3, b=7, so the second meeting is found below and dropped.
            const int a = std::min(i, p.atom);
            const int b = std::max(i, p.atom);
            if (std::any_of(found.begin(), found.end(), [a, b](const TRIPLE& t) { return t.a == a && t.b == b; }))
                continue;
            if (!turnable_bond(*atom, a, b, amides))
                continue;
            found.push_back({a, b, 60});
        }
    }
}

int dlgVornBonds::check_ring_bond(int a, int b) const
{
    return in_one_ring(*atom, a, b) ? 1 : 0;
}

// Compares the atoms in stored order only. That is enough because the chosen bonds are copies from
// found, where a is the smaller number.
bool dlgVornBonds::chosen(const TRIPLE& bond) const
{
    return std::any_of(vorn->search_bonds.begin(), vorn->search_bonds.end(),
                       [&bond](const TRIPLE& t) { return t.a == bond.a && t.b == bond.b; });
}

void dlgVornBonds::fill_views()
{
    fill_view(lvFound, found);
    fill_view(lvSearch, vorn->search_bonds);
}

void dlgVornBonds::selectBond()
{
    const int row = lvFound->currentRow();
    // currentRow is -1 when no row is current, so an empty list or a missing choice ends here.
    if (row < 0 || row >= static_cast<int>(found.size()) || chosen(found[row]))
        return;
    vorn->search_bonds.push_back(found[row]);
    fill_view(lvSearch, vorn->search_bonds);
}

void dlgVornBonds::selectAll()
{
    for (const TRIPLE& bond : found)
        if (!chosen(bond))
            vorn->search_bonds.push_back(bond);
    fill_view(lvSearch, vorn->search_bonds);
}

void dlgVornBonds::deleteBond()
{
    const int row = lvSearch->currentRow();
    if (row < 0 || row >= static_cast<int>(vorn->search_bonds.size()))
        return;
    vorn->search_bonds.erase(vorn->search_bonds.begin() + row);
    fill_view(lvSearch, vorn->search_bonds);
}

// A changed proposal starts the chosen bonds afresh.
void dlgVornBonds::include_amide()
{
    amides = !amides;
    propose_again();
}

void dlgVornBonds::include_alkene()
{
    alkenes = !alkenes;
    propose_again();
}

// With nothing proposed the boxes change only themselves.
void dlgVornBonds::propose_again()
{
    if (found.empty())
        return;
    // The old choice may hold bonds the new setting no longer proposes, such as a double bond
    // after alkenes is switched off.
    vorn->search_bonds.clear();
    find_bonds();
    fill_views();
}

void dlgVornBonds::cancelBond() { reject(); }
void dlgVornBonds::acceptBond() { accept(); }

// Cancel, Escape and the close control all end here with 0.
void dlgVornBonds::done(int result)
{
    // The old list goes back before the base class closes the dialog and sends its signals, so
    // listeners already see the restored bonds.
    if (result == QDialog::Rejected)
        vorn->search_bonds = before;
    QDialog::done(result);
}
