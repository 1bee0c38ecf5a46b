#include "confsearch/dlgquerydist.h"

#include "confsearch/vorn.h"

#include <QPushButton>
#include <algorithm>

dlgQueryDist::dlgQueryDist(QWidget* parent, Atom* atom, Vorn* vorn)
    : dlgQueryList(parent, atom, vorn, "Distances for Search", "Update Distances", "Delete Distance")
{
    connect(bUpdate, &QPushButton::clicked, this, &dlgQueryDist::update_dist);
    connect(bDelete, &QPushButton::clicked, this, &dlgQueryDist::delete_dist);
}

void dlgQueryDist::update_dist()
{
    const std::vector<int> a = take_selection(2);
    if (!a.empty())
        add_query(vorn->dist_queries, PAIR{std::min(a[0], a[1]), std::max(a[0], a[1])});
}

void dlgQueryDist::delete_dist() { delete_current(vorn->dist_queries); }
