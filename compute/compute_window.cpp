/*
 * Shows a running calculation's state in labels that are created once and then only change their
 * text. Each outminstat call adds a progress row and from time to time has writeEnergy read the
 * properties and term energies afresh from the Compute and its Derivs. Both calls also remember
 * that Compute, which is the object stopJob later signals. The calculation shares the thread with
 * the panel, so outminstat handles pending events itself to let a click on the stop button arrive
 * during a run.
 */
#include "compute/compute_window.h"

#include "compute/compute.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The values index both the captions and the property labels, and clearMinimWindow counts from
// STERIC to WEIGHT to reset the numeric ones, so the order here matters.
enum Property { STERIC, HEAT, DIPOLE, XLOGP, WEIGHT, FORMULA, FIELD };
// FIELD is 6, but grid row 6 holds the blank spacer, so its label moves to row 7 and the ten terms
// fill rows 8 to 17.
constexpr int FIELD_ROW = 7;
constexpr int FIRST_TERM_ROW = 8;
// Larger gradients are shown as this, and tiny ones a thousand times larger.
constexpr double LARGEST_SHOWN = 99.0;
constexpr double SMALLEST_SHOWN = 0.0001;

}  // namespace

minimWindow::minimWindow(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout;
    const char* captions[NPROPERTIES] = {"Steric Energy", "Heat Formation", "Dipole Moment",
                                         "Xlogp", "Mol Wt", "Mol Formula", "Force Field"};
    for (int k = 0; k < NPROPERTIES; ++k) {
        const int r = k == FIELD ? FIELD_ROW : k;
        grid->addWidget(new QLabel(tr(captions[k])), r, 0);
        property[k] = new QLabel;
        grid->addWidget(property[k], r, 1);
    }
    grid->addWidget(new QLabel("   "), 6, 0);
    grid->addWidget(new QLabel("   "), 6, 1);
    const char* terms[NTERMS] = {"Stretch", "Bend", "OOP Bend", "Str Bend", "Torsion",
                                 "VDW",     "QQ",   "AngAng",   "StrTor",   "Solv"};
    for (int k = 0; k < NTERMS; ++k) {
        grid->addWidget(new QLabel(tr(terms[k])), FIRST_TERM_ROW + k, 0);
        term[k] = new QLabel;
        grid->addWidget(term[k], FIRST_TERM_ROW + k, 1);
    }
    auto* list = new QVBoxLayout;
    list->addWidget(new QLabel(tr("Iter   Grad      Energy")));
    // The loop variable is a reference so that each new label is stored in the array; a copy would
    // leave the array full of null pointers.
    for (QLabel*& r : row) {
        r = new QLabel;
        list->addWidget(r);
    }
    outcome = new QLabel;
    outcome->setWordWrap(true);
    list->addWidget(outcome);
    auto* buttons = new QHBoxLayout;
    auto* stop = new QPushButton(tr("Stop Calculation"));
    buttons->addStretch();
    buttons->addWidget(stop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(list);
    layout->addLayout(buttons);
    connect(stop, &QPushButton::clicked, this, &minimWindow::stopJob);
    setWindowTitle(tr("Minimization Output"));
    // This writes to every label, so it has to come after all of them are created.
    clearMinimWindow();
}

void minimWindow::clearMinimWindow()
{
    for (int k = STERIC; k <= WEIGHT; ++k)
        property[k]->setText("0.0");
    property[FORMULA]->clear();
    property[FIELD]->setText("MMX");
    for (QLabel* t : term)
        t->setText("0.0");
    clearRows();
}

void minimWindow::clearRows()
{
    for (QLabel* r : row)
        r->clear();
    outcome->clear();
}

void minimWindow::writeOutcome(const std::string& text)
{
    outcome->setText(QString::fromStdString(text));
}

void minimWindow::stopJob()
{
    // Null until the first report, so an early click does nothing. Otherwise only a flag is set,
    // and the calculation has to notice it.
    if (compute)
        compute->set_stopJob(1);
}

QString heat_of_formation_text(double value, int digits, bool complete, bool uncertain)
{
    const QString number = QString::number(value, 'g', digits);
    // Incomplete outranks uncertain: a value with both flags gets only the first note.
    if (!complete)
        return number + " (incomplete)";
    return uncertain ? number + " (uncertain)" : number;
}

void minimWindow::outminstat(Compute* c, ForceField* forcefield, int iteration, double gradient,
                             double energy)
{
    compute = c;
    // A full list is wiped before the next row is added, so the eleventh report after a wipe lands
    // in row 0 again. Iteration 5 forces an early refresh of the energies, whatever the number of
    // rows.
    if (iteration == 5 || nrows == NROWS) {
        writeEnergy(c, forcefield);
        nrows = 0;
        clearRows();
    }
    // Only this copy is altered: a gradient of 250 reads 99, and one of 0.00005 reads 0.05.
    double shown = gradient > LARGEST_SHOWN ? LARGEST_SHOWN : gradient;
    if (shown < SMALLEST_SHOWN)
        shown *= 1000.0;
    ++nrows;
    row[nrows - 1]->clear();
    row[nrows - 1]->setText(QString::number(iteration) + "   " + QString::number(shown, 'g', 6)
                            + "   " + QString::number(energy, 'g', 6));
    // Without this the new text would not be painted, nor a stop click delivered, until the
    // calculation returned to the event loop.
    QCoreApplication::processEvents();
}

void minimWindow::writeEnergy(Compute* c, ForceField* forcefield)
{
    compute = c;
    const Field field = forcefield->field();
    const Derivs& d = *c->get_derivs();
    property[STERIC]->setText(QString::number(d.e_total, 'g', 6));
    property[HEAT]->setText(field == Field::MMX || field == Field::MM3
                                ? heat_of_formation_text(c->get_hfo(), 4, c->get_hfo_complete(),
                                                         c->get_hfo_uncertain())
                                : QString("Not Supported"));
    property[DIPOLE]->setText(QString::number(c->compute_dipolemoment(), 'g', 4));
    property[XLOGP]->setText(QString::number(c->get_atom()->xlogp(), 'g', 4));
    property[WEIGHT]->setText(QString::number(c->molecular_weight(), 'g', 4));
    property[FORMULA]->setText(QString::fromStdString(c->molecular_formula()));
    switch (field) {
    case Field::MMX: property[FIELD]->setText("MMX"); break;
    case Field::MM3: property[FIELD]->setText("MM3"); break;
    case Field::MMFF94: property[FIELD]->setText("MMFF94"); break;
    case Field::OPLSAA: property[FIELD]->setText("OPLSAA"); break;
    case Field::OPLSUA: property[FIELD]->setText("United Atom"); break;
    // A field not listed above leaves the name shown before.
    default: break;
    }
    // The order must match the captions in the constructor. The VDW entry is the sum of two terms,
    // e_vdw and e_vdw14.
    const double energies[NTERMS] = {d.e_bond,          d.e_angle,  d.e_opbend, d.e_strbnd,
                                     d.e_torsion,       d.e_vdw + d.e_vdw14,    d.e_elec,
                                     d.e_angang,        d.e_strtor, d.e_solv};
    for (int k = 0; k < NTERMS; ++k)
        term[k]->setText(QString::number(energies[k], 'f', 4));
}
