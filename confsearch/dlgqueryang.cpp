/*
 * Ties the shared query list dialog to Vorn's angle queries: the base class makes the buttons, and
 * both slots hand it ang_queries to edit in place.
 */
#include "confsearch/dlgqueryang.h"

#include "confsearch/vorn.h"

#include <QPushButton>

dlgQueryAng::dlgQueryAng(QWidget* parent, Atom* atom, Vorn* vorn)
    : dlgQueryList(parent, atom, vorn, "Angles for Search", "Update Angles", "Delete Angle")
{
    connect(bUpdate, &QPushButton::clicked, this, &dlgQueryAng::update_ang);
    connect(bDelete, &QPushButton::clicked, this, &dlgQueryAng::delete_ang);
}

void dlgQueryAng::update_ang() { take_query(vorn->ang_queries); }

void dlgQueryAng::delete_ang() { delete_current(vorn->ang_queries); }
