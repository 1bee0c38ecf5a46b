/*
 * Opens one dialog for each kind of query and keeps the counts and the vorn flags in step with the
 * query lists. Each of the four slots hands its own member pointer to open, which links the
 * dialog's updateValue signal to update_dialog. That slot recounts all four kinds, whichever
 * dialog sent the signal.
 */
#include "confsearch/dlgvornqueries.h"

#include "confsearch/dlgqueryang.h"
#include "confsearch/dlgquerydihed.h"
#include "confsearch/dlgquerydist.h"
#include "confsearch/dlgquerypmr.h"
#include "confsearch/dlgvorn_buttons.h"
#include "confsearch/dlgvorn_kept.h"
#include "confsearch/vorn.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

dlgVornQueries::dlgVornQueries(QWidget* parent, Atom* atom, Vorn* vorn) : QDialog(parent), atom(atom), vorn(vorn)
{
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Search Queries"), 0, 0);
    grid->addWidget(new QLabel("Number of Queries"), 0, 1);
    // The position in this table is the kind. It has to match the order of opens here and of sizes
    // in update_dialog, or a count would appear beside the wrong button.
    const char* texts[4] = {"Distances", "Angles", "Dihedrals", "Coupling Constants"};
    void (dlgVornQueries::*opens[4])() = {&dlgVornQueries::query_dist, &dlgVornQueries::query_angle,
                                          &dlgVornQueries::query_dihed, &dlgVornQueries::query_pmr};
    for (int kind = 0; kind < 4; ++kind) {
        auto* button = new QPushButton(texts[kind]);
        counts[kind] = new QLabel("#");
        grid->addWidget(button, kind + 1, 0);
        grid->addWidget(counts[kind], kind + 1, 1);
        connect(button, &QPushButton::clicked, this, opens[kind]);
    }
    top->addLayout(grid);
    connect(add_close_row(top), &QPushButton::clicked, this, &QDialog::hide);
}

// The pointer is taken by reference so that the dialog stays in the member. The connection is made
// only when show_kept returns true; connecting again at each opening would run update_dialog
// several times for one change.
template <class Dialog>
void dlgVornQueries::open(Dialog*& dialog)
{
    if (show_kept(dialog, this, atom, vorn))
        connect(dialog, &Dialog::updateValue, this, &dlgVornQueries::update_dialog);
}

void dlgVornQueries::query_dist() { open(dlgdist); }
void dlgVornQueries::query_angle() { open(dlgang); }
void dlgVornQueries::query_dihed() { open(dlgdihed); }
void dlgVornQueries::query_pmr() { open(dlgpmr); }

void dlgVornQueries::update_dialog()
{
    const std::size_t sizes[4] = {vorn->dist_queries.size(), vorn->ang_queries.size(), vorn->dihed_queries.size(),
                                  vorn->pmr_queries.size()};
    for (int kind = 0; kind < 4; ++kind)
        counts[kind]->setText(QString::number(sizes[kind]));
    vorn->qdist = !vorn->dist_queries.empty();
    vorn->qang = !vorn->ang_queries.empty();
    vorn->qdihed = !vorn->dihed_queries.empty();
    vorn->qpmr = !vorn->pmr_queries.empty();
}
