/*
 * Edits Vorn's coupling constant queries. Unlike a plain take_query, the update looks at the two
 * atoms between take_selection and add_query, so that just pairs of hydrogens reach the list.
 */
#include "confsearch/dlgquerypmr.h"

#include "confsearch/vorn.h"
#include "model/atom.h"
#include "model/messages.h"

#include <QPushButton>

dlgQueryPmr::dlgQueryPmr(QWidget* parent, Atom* atom, Vorn* vorn)
    : dlgQueryList(parent, atom, vorn, "Coupling Constants for Search", "Update Coupling Constants",
                   "Delete Coupling Constant")
{
    connect(bUpdate, &QPushButton::clicked, this, &dlgQueryPmr::update_pmr);
    connect(bDelete, &QPushButton::clicked, this, &dlgQueryPmr::delete_pmr);
}

void dlgQueryPmr::update_pmr()
{
    const std::vector<int> a = take_selection(2);
    if (a.empty())
        return;
    // take_selection has cleared the selection by now, so after a refusal the user has to select
    // both atoms again.
    if (atom->get_atomnum(a[0]) != 1 || atom->get_atomnum(a[1]) != 1) {
        message_box(MSG_INFORMATION, "Coupling Constant Setup", "One of the selected atoms is not a hydrogen!",
                    MSG_YES);
        return;
    }
    add_query(vorn->pmr_queries, query_of<PAIR>(a));
}

void dlgQueryPmr::delete_pmr() { delete_current(vorn->pmr_queries); }
