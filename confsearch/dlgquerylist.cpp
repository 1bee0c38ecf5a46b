/*
 * Holds the parts of the query dialogs that do not depend on the query type. The templates in the
 * header turn queries into plain lists of atom numbers, and the functions here read the selection,
 * compare such lists and show them. The queries themselves live in Vorn, so the rows are rebuilt
 * from there after a change.
 */
#include "confsearch/dlgquerylist.h"

#include "confsearch/dlgvorn_buttons.h"
#include "confsearch/vorn.h"
#include "model/atom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

dlgQueryList::dlgQueryList(QWidget* parent, Atom* atom, Vorn* vorn, const char* label, const char* update,
                           const char* remove)
    : QDialog(parent), atom(atom), vorn(vorn)
{
    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(label));
    auto* row = new QHBoxLayout;
    lvQueries = new QListWidget;
    lvQueries->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    row->addWidget(lvQueries);
    auto* buttons = new QVBoxLayout;
    bUpdate = new QPushButton(update);
    bDelete = new QPushButton(remove);
    buttons->addWidget(bUpdate);
    buttons->addWidget(bDelete);
    row->addLayout(buttons);
    top->addLayout(row);
    // Close hides the dialog, so the object and its rows remain for the next showing.
    connect(add_close_row(top), &QPushButton::clicked, this, &QDialog::hide);
}

// A search renumbers the queries of united-atom fields and reports them at
// its end, so they stay as they are while it runs.
bool dlgQueryList::searching() const { return vorn->is_running(); }

std::vector<int> dlgQueryList::take_selection(int n)
{
    if (searching() || atom->get_nselatom() < n)
        return {};
    std::vector<int> atoms;
    for (int k = 0; k < n; ++k)
        atoms.push_back(atom->get_selatom(k));
    // The atoms are copied before the selection is cleared, and the redraw follows so that the
    // screen shows the cleared state.
    atom->clear_selatom();
    emit vorn->updateScreen();
    return atoms;
}

bool dlgQueryList::same_query(const std::vector<int>& a, const std::vector<int>& b)
{
    // 1 2 3 equals 3 2 1 but not 2 1 3, as the middle atom differs.
    return a == b || std::equal(a.begin(), a.end(), b.rbegin(), b.rend());
}

void dlgQueryList::show_rows(const std::vector<std::vector<int>>& rows)
{
    lvQueries->clear();
    for (const std::vector<int>& atoms : rows) {
        QStringList numbers;
        for (int a : atoms)
            numbers << QString::number(a);
        lvQueries->addItem(numbers.join(' '));
    }
    // Sent after the rows are complete, so a receiver that reads the list sees the new state.
    emit updateValue();
}
