/*
 * Lets the user edit Vorn's dist_queries; the slots merely choose the list, and the base class
 * templates take the selection, refuse duplicates and redraw the rows.
 */
#include "confsearch/dlgquerydist.h"

#include "confsearch/vorn.h"

#include <QPushButton>

dlgQueryDist::dlgQueryDist(QWidget* parent, Atom* atom, Vorn* vorn)
    : dlgQueryList(parent, atom, vorn, "Distances for Search", "Update Distances", "Delete Distance")
{
    connect(bUpdate, &QPushButton::clicked, this, &dlgQueryDist::update_dist);
    connect(bDelete, &QPushButton::clicked, this, &dlgQueryDist::delete_dist);
}

void dlgQueryDist::update_dist() { take_query(vorn->dist_queries); }

void dlgQueryDist::delete_dist() { delete_current(vorn->dist_queries); }
