/*
 * Two dialogs set up and start a scan, one over one or two distances, the other over a single
 * angle. Both go the same way: init() resets the state and takes a fitting selection, the buttons
 * take atoms and an output file, and calculate() checks the input, writes the range to the
 * restraint store, closes the dialog and starts the run. The runs get no range as an argument, so
 * the store has to be filled first. The helpers at the top build grid rows and hold checks common
 * to both.
 */
#include "restraints/dlgscandist.h"

#include "compute/compute.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "restraints/angle_scan.h"
#include "restraints/distance_scan.h"
#include "restraints/restraint_atoms.h"
#include "restraints/scandialog.h"
#include "restraints/scangrid.h"
#include "restraints/scanrun.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void info(const char* title, const std::string& text)
{
    message_box(MSG_INFORMATION, title, text, MSG_OK);
}

// A grid row of a label and its widgets beside it.
void add_row(QGridLayout* grid, int row, const char* label, QWidget* a, QWidget* b = nullptr)
{
    grid->addWidget(new QLabel(QObject::tr(label)), row, 0);
    grid->addWidget(a, row, 1);
    if (b)
        grid->addWidget(b, row, 2);
}

// The lowest value of a grid start + i * step, i = 0 ... steps.
double lowest_value(double start, double step, int steps)
{
    // The values change linearly, so the lowest lies at one of the ends: 3.0 with four steps of
    // -0.5 ends at 1.0, which is the result, while 1.5 with four steps of 0.5 ends at 3.5 and
    // gives 1.5.
    return std::min(start, start + steps * step);
}

// The checks shared by both scans, in the order of the boxes: empty
// fields, then a step against the direction. The fields read as doubles,
// text that is no number as 0.
bool read_range(const char* title, QLineEdit* const fields[3], const char* what, double* start, double* stop,
                double* step)
{
    const std::string kind = what;
    if (fields[0]->text().isEmpty()) {
        info(title, "A start " + kind + " is required");
        return false;
    }
    if (fields[1]->text().isEmpty()) {
        info(title, "A final " + kind + " is required");
        return false;
    }
    if (fields[2]->text().isEmpty()) {
        info(title, "A step size is required");
        return false;
    }
    *start = fields[0]->text().toDouble();
    *stop = fields[1]->text().toDouble();
    *step = fields[2]->text().toDouble();
    // Only empty fields are refused here. Direction, range and atoms are left to the callers, and
    // a text such as "abc" has come through as 0.
    return true;
}

}  // namespace

// Distance k has column k + 1 of the grid, and fields[k] holds its start, stop and step in that
// order, which read_range() relies on. Both distances start unset with atoms of -1.
dlgScanDist::dlgScanDist(QWidget* parent, Atom* atom_, Compute* compute_, Fixed* fixed_)
    : QDialog(parent), atom(atom_), compute(compute_), fixed(fixed_), start_dist{0, 0}, stop_dist{0, 0},
      step_dist{0, 0}, dist_set{false, false}, move_sync(false), dist{{-1, -1}, {-1, -1}}, save_set(false)
{
    QGridLayout* grid = new QGridLayout;
    for (int k = 0; k < 2; ++k) {
        atom_labels[k] = new QLabel(k == 0 ? "at1-at2" : "at3-at4");
        dist_labels[k] = new QLabel(k == 0 ? "dist1" : "dist2");
        for (QLineEdit*& f : fields[k])
            f = new QLineEdit;
    }
    first = new QPushButton(tr("Get First Distance"));
    second = new QPushButton(tr("Get Second Distance"));
    sync = new QCheckBox(tr("Move Both Bonds in Sync"));
    add_row(grid, 0, "Atom Numbers", atom_labels[0], atom_labels[1]);
    add_row(grid, 1, "Current Distance", dist_labels[0], dist_labels[1]);
    add_row(grid, 2, "Start Distance", fields[0][0], fields[1][0]);
    add_row(grid, 3, "Stop Distance", fields[0][1], fields[1][1]);
    add_row(grid, 4, "Step", fields[0][2], fields[1][2]);
    add_row(grid, 5, "Update Distance Info", first, second);
    grid->addWidget(sync, 6, 0);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    const ScanDialogRows foot = add_scan_rows(layout);
    save_button = foot.save;
    save_label = foot.save_label;
    calculate_button = foot.calculate;
    cancel_button = foot.cancel;

    connect(first, &QPushButton::clicked, this, &dlgScanDist::get_first_dist);
    connect(second, &QPushButton::clicked, this, &dlgScanDist::get_second_dist);
    connect(sync, &QCheckBox::clicked, this, &dlgScanDist::set_move);
    connect(save_button, &QPushButton::clicked, this, &dlgScanDist::get_jobfile);
    connect(calculate_button, &QPushButton::clicked, this, &dlgScanDist::calculate);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
}

// Takes the first two selected atoms as distance k; the callers make sure that two are selected.
// The fields are emptied because a range typed for another pair need not fit the new one, so
// read_range() asks for it again.
void dlgScanDist::take_selection(int k)
{
    dist[k][0] = atom->get_selatom(0);
    dist[k][1] = atom->get_selatom(1);
    atom_labels[k]->setText(QString("%1-%2").arg(dist[k][0]).arg(dist[k][1]));
    dist_labels[k]->setText(QString::number(atom->distjm(dist[k][0], dist[k][1]), 'g', 6));
    for (QLineEdit* f : fields[k])
        f->clear();
    dist_set[k] = true;
}

void dlgScanDist::init()
{
    // Each opening starts anew: the output file has to be chosen again before calculate() goes on,
    // even if one was set earlier.
    dist_set[0] = dist_set[1] = move_sync = save_set = false;
    dist[0][0] = dist[0][1] = dist[1][0] = dist[1][1] = -1;
    // setChecked() does not emit clicked, so set_move() is not run and move_sync, reset above,
    // stays false.
    sync->setChecked(false);
    if (atom->get_nselatom() == 2)
        take_selection(0);
    else
        second->setEnabled(false);
}

void dlgScanDist::get_first_dist()
{
    if (atom->get_nselatom() != 2) {
        info("ScanDistance", "Select Two Atoms using SelAtom");
        return;
    }
    take_selection(0);
    second->setEnabled(true);
}

void dlgScanDist::get_second_dist()
{
    if (atom->get_nselatom() != 2) {
        info("ScanDistance", "Select Two Atoms using SelAtom");
        return;
    }
    take_selection(1);
}

void dlgScanDist::set_move()
{
    move_sync = !move_sync;
}

void dlgScanDist::get_jobfile()
{
    if (choose_save_file(compute->get_file_info(), save_label))
        save_set = true;
}

bool dlgScanDist::read_distance(int k, double* start, double* stop, double* step)
{
    if (!read_range("ScanDistance", fields[k], "distance", start, stop, step))
        return false;
    if (*stop < *start && *step > 0) {
        info("ScanDistance", "The stop distance is less than the start distance but the step size is greater than zero");
        return false;
    }
    if (*stop > *start && *step < 0) {
        info("ScanDistance", "The stop distance is greater than the start distance but the step size is less than zero");
        return false;
    }
    // The atoms were taken when a button was pressed or the dialog opened, and may have been
    // deleted since.
    if (!atoms_exist(*atom, dist[k], 2)) {
        info("ScanDistance", "The atoms of this distance are no longer in the molecule. Take the distance again.");
        return false;
    }
    return true;
}

void dlgScanDist::calculate()
{
    if (!dist_set[0] && !dist_set[1])
        return;
    if (!save_set) {
        info("ScanDistance", "The output filename must be set");
        return;
    }
    for (int k = 0; k < 2; ++k)
        if (dist_set[k] && !read_distance(k, &start_dist[k], &stop_dist[k], &step_dist[k]))
            return;
    // A restraint at 0 or below cannot be held. In sync mode distance 2
    // follows distance 1's count past its own stop.
    const bool both = dist_set[0] && dist_set[1];
    // Distance 1's count matters for distance 2 in sync mode only. With n1 = 4, a second distance
    // that starts at 2.0 with step -0.5 is tested at 2.0 - 4 * 0.5 = 0.0 and refused, even if its
    // own stop is 1.5.
    const int n1 = scan_steps(start_dist[0], stop_dist[0], step_dist[0]);
    for (int k = 0; k < 2; ++k) {
        const int n = (k == 1 && both && move_sync) ? n1 : scan_steps(start_dist[k], stop_dist[k], step_dist[k]);
        // A negative count skips the test. The form !(x > 0.0) also refuses a lowest value that is
        // not a number, for which x <= 0.0 would be false.
        if (dist_set[k] && n >= 0 && !(lowest_value(start_dist[k], step_dist[k], n) > 0.0)) {
            info("ScanDistance", "The scan reaches a distance of 0 or less.");
            return;
        }
    }
    // The store is changed only from here on, so refused input leaves an earlier scan setup in
    // place. If only the second distance is set, it is the only one written.
    fixed->scan_dist_init();
    for (int k = 0; k < 2; ++k)
        if (dist_set[k])
            fixed->set_scan_dist_info(dist[k][0], dist[k][1], start_dist[k], stop_dist[k], step_dist[k]);
    done(1);
    drive_scandist();
}

// move_sync is handed over as an argument, as calculate() does not put it in the store. The scan
// object has a name because grid() is asked after the run, to decide whether the plot gets a
// second index or -1.
void dlgScanDist::drive_scandist()
{
    DistanceScan scan(atom, compute, fixed);
    if (scan.run(move_sync))
        show_run_plot(this, fixed, 4, scan.grid() ? 5 : -1);
}

// The same layout as in dlgScanDist with a single column; fields again holds start, end and step
// in the order read_range() expects.
dlgScanAngle::dlgScanAngle(QWidget* parent, Atom* atom_, Compute* compute_, Fixed* fixed_)
    : QDialog(parent), atom(atom_), compute(compute_), fixed(fixed_), start_angle(0), end_angle(0), step_angle(0),
      angle_atoms{-1, -1, -1}, save_set(false), angle_set(false)
{
    QGridLayout* grid = new QGridLayout;
    atom_label = new QLabel("at1-at2-at3");
    current_label = new QLabel("angle1");
    for (QLineEdit*& f : fields)
        f = new QLineEdit;
    first = new QPushButton(tr("Get First Angle"));
    add_row(grid, 0, "Atom Numbers", atom_label);
    add_row(grid, 1, "Current Angle", current_label);
    add_row(grid, 2, "Start Angle", fields[0]);
    add_row(grid, 3, "End Angle", fields[1]);
    add_row(grid, 4, "Step", fields[2]);
    add_row(grid, 5, "Update Angle Info", first);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    const ScanDialogRows foot = add_scan_rows(layout);
    save_button = foot.save;
    save_label = foot.save_label;
    calculate_button = foot.calculate;
    cancel_button = foot.cancel;

    connect(first, &QPushButton::clicked, this, &dlgScanAngle::get_first_angle);
    connect(save_button, &QPushButton::clicked, this, &dlgScanAngle::get_jobfile);
    connect(calculate_button, &QPushButton::clicked, this, &dlgScanAngle::calculate);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
}

void dlgScanAngle::take_selection()
{
    for (int k = 0; k < 3; ++k)
        angle_atoms[k] = atom->get_selatom(k);
    atom_label->setText(QString("%1-%2-%3").arg(angle_atoms[0]).arg(angle_atoms[1]).arg(angle_atoms[2]));
    current_label->setText(
        QString::number(atom->angljm(angle_atoms[0], angle_atoms[1], angle_atoms[2]), 'g', 6));
    for (QLineEdit* f : fields)
        f->clear();
    angle_set = true;
}

// Only a selection of exactly three atoms is taken; with another number angle_set stays false, and
// calculate() returns without a message until an angle has been taken.
void dlgScanAngle::init()
{
    angle_atoms[0] = angle_atoms[1] = angle_atoms[2] = -1;
    save_set = angle_set = false;
    if (atom->get_nselatom() == 3)
        take_selection();
}

void dlgScanAngle::get_first_angle()
{
    if (atom->get_nselatom() != 3) {
        info("ScanAngle", "Select Three Atoms using SelAtom");
        return;
    }
    take_selection();
}

void dlgScanAngle::get_jobfile()
{
    if (choose_save_file(compute->get_file_info(), save_label))
        save_set = true;
}

void dlgScanAngle::calculate()
{
    if (!angle_set)
        return;
    if (!save_set) {
        info("ScanAngle", "The output filename must be set");
        return;
    }
    if (!read_range("ScanAngle", fields, "angle", &start_angle, &end_angle, &step_angle))
        return;
    if (end_angle < start_angle && step_angle > 0) {
        info("ScanAngle", "The end angle is less than the start angle but the step size is greater than zero");
        return;
    }
    if (end_angle > start_angle && step_angle < 0) {
        info("ScanAngle", "The end angle is greater than the start angle but the step size is less than zero");
        return;
    }
    // An angle from 120 with four steps of -30 ends at 120 - 120 = 0 and is refused. As with
    // distances, a negative count skips the test.
    const int steps = scan_steps(start_angle, end_angle, step_angle);
    if (steps >= 0 && !(lowest_value(start_angle, step_angle, steps) > 0.0)) {
        info("ScanAngle", "The scan reaches an angle of 0 or less.");
        return;
    }
    if (!atoms_exist(*atom, angle_atoms, 3)) {
        info("ScanAngle", "The atoms of this angle are no longer in the molecule. Take the angle again.");
        return;
    }
    fixed->scan_angle_init();
    fixed->set_scan_angle_info(angle_atoms[0], angle_atoms[1], angle_atoms[2], start_angle, end_angle, step_angle);
    done(1);
    drive_scanangle();
}

// The scan gets its atoms and range through the store, so calculate() has to fill it first; the
// plot appears only if the run returns true.
void dlgScanAngle::drive_scanangle()
{
    if (AngleScan(atom, compute, fixed).run())
        show_run_plot(this, fixed, 6);
}
