#include "confsearch/dlgqueryang.h"

#include "confsearch/vorn.h"

#include <QPushButton>

dlgQueryAng::dlgQueryAng(QWidget* parent, Atom* atom, Vorn* vorn)
    : dlgQueryList(parent, atom, vorn, "Angles for Search", "Update Angles", "Delete Angle")
{
    connect(bUpdate, &QPushButton::clicked, this, &dlgQueryAng::update_ang);
    connect(bDelete, &QPushButton::clicked, this, &dlgQueryAng::delete_ang);
}

void dlgQueryAng::update_ang()
{
    const std::vector<int> a = take_selection(3);
    if (!a.empty())
        add_query(vorn->ang_queries, TRIPLE{a[0], a[1], a[2]});
}

void dlgQueryAng::delete_ang() { delete_current(vorn->ang_queries); }
