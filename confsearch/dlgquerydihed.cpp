/*
 * Connects the buttons made by the base class to slots that pass Vorn's dihed_queries on, the same
 * list to which dlgGridSearch adds its driven torsions.
 */
#include "confsearch/dlgquerydihed.h"

#include "confsearch/vorn.h"

#include <QPushButton>

dlgQueryDihed::dlgQueryDihed(QWidget* parent, Atom* atom, Vorn* vorn)
    : dlgQueryList(parent, atom, vorn, "Dihedrals for Search", "Update Dihedral", "Delete Dihedral")
{
    connect(bUpdate, &QPushButton::clicked, this, &dlgQueryDihed::update_dihed);
    connect(bDelete, &QPushButton::clicked, this, &dlgQueryDihed::delete_dihed);
}

void dlgQueryDihed::update_dihed() { take_query(vorn->dihed_queries); }

void dlgQueryDihed::delete_dihed() { delete_current(vorn->dihed_queries); }
