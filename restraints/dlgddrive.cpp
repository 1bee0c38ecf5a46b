/*
 * Collects one or two torsions with a start, stop and step in whole degrees, checks them, stores
 * them and starts the drive over them. Column k of the grid, tor[k] and tor_set[k] describe the
 * same torsion, filled from the atom selection or, on opening, from the restraint store. Here the
 * store is written by calculate() alone, after its checks have passed, so leaving the dialog
 * earlier keeps the old torsions. ddriver() relies on the arrays and the stored torsions that
 * calculate() prepares.
 */
#include "restraints/dlgddrive.h"

#include "compute/compute.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "restraints/restraint_atoms.h"
#include "restraints/scandialog.h"
#include "restraints/scangrid.h"
#include "restraints/scanrun.h"
#include "restraints/torsion_drive.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

void info(const std::string& text)
{
    message_box(MSG_INFORMATION, "Dihedral Driver", text, MSG_OK);
}

QString atom_text(const int* a)
{
    return QString("%1-%2-%3-%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
}

// A torsion is driven by turning about its middle bond: its atoms must be
// bonded one to the next. False after a box.
bool drivable(const Atom& atom, const int* a)
{
    // Run when a torsion is taken and again from read_torsion(): stored torsions arrive in init()
    // unchecked, and the second run also catches a bond removed since the selection.
    if (bonded_chain(atom, a))
        return true;
    info("The atoms " + atom_text(a).toStdString()
         + " are not four atoms bonded in a chain. Select four atoms, each bonded to the next.");
    return false;
}

// Driving one torsion twice asks for two angles at once. False after a box.
bool different(const int* first, const int* second)
{
    if (!same_torsion(first, second))
        return true;
    info("The second torsion is the same as the first. Select a different torsion.");
    return false;
}

// A field's number in whole degrees, truncated toward zero; text that is
// no number reads as 0 and values past any angle are pinned.
int whole_degrees(const QLineEdit* edit)
{
    // Examples: 59.8735 gives 59, -59.9 gives -59, and a step of 0.5 gives 0, which read_torsion()
    // refuses. Text such as "inf" or "nan" parses to a value that is not finite and has no defined
    // conversion to int, hence the test.
    const double v = edit->text().toDouble();
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

}  // namespace

// Torsion k has column k + 1 of the grid, and field f (start, stop, step) sits in row 2 + f, so
// the order of the texts in rows has to match. Both torsions start unset with atoms of -1, and the
// widgets get their parent when the grid joins the dialog's layout.
dlgDdrive::dlgDdrive(QWidget* parent, Atom* atom_, Compute* compute_, Fixed* fixed_)
    : QDialog(parent), atom(atom_), compute(compute_), fixed(fixed_), start_ang{0, 0}, stop_ang{0, 0},
      step_ang{0, 0}, from_original(1), tor_set{0, 0}, tor{{-1, -1, -1, -1}, {-1, -1, -1, -1}}, save_set(false)
{
    QGridLayout* grid = new QGridLayout;
    const char* rows[6] = {"Atom Numbers", "Current Angle", "Start Angle", "Stop Angle", "Step", "Update Angle Info"};
    for (int r = 0; r < 6; ++r)
        grid->addWidget(new QLabel(tr(rows[r])), r, 0);
    for (int k = 0; k < 2; ++k) {
        atom_labels[k] = new QLabel("at1-at2-at3-at4");
        angle_labels[k] = new QLabel(k == 0 ? "angle1" : "angle2");
        grid->addWidget(atom_labels[k], 0, k + 1);
        grid->addWidget(angle_labels[k], 1, k + 1);
        for (int f = 0; f < 3; ++f) {
            fields[k][f] = new QLineEdit;
            grid->addWidget(fields[k][f], 2 + f, k + 1);
        }
    }
    first = new QPushButton(tr("Get First Angle"));
    second = new QPushButton(tr("Get Second Angle"));
    grid->addWidget(first, 5, 1);
    grid->addWidget(second, 5, 2);

    original_button = new QRadioButton(tr("Original Structure"));
    last_button = new QRadioButton(tr("Last Structure"));
    QButtonGroup* group = new QButtonGroup(this);
    group->addButton(original_button);
    group->addButton(last_button);
    QHBoxLayout* from = new QHBoxLayout;
    from->addWidget(new QLabel(tr("Start From")));
    from->addWidget(original_button);
    from->addWidget(last_button);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(from);
    const ScanDialogRows foot = add_scan_rows(layout);
    save_button = foot.save;
    save_label = foot.save_label;
    calculate_button = foot.calculate;
    cancel_button = foot.cancel;

    connect(first, &QPushButton::clicked, this, &dlgDdrive::get_first_angle);
    connect(second, &QPushButton::clicked, this, &dlgDdrive::get_second_angle);
    connect(original_button, &QRadioButton::clicked, this, &dlgDdrive::set_original);
    connect(last_button, &QRadioButton::clicked, this, &dlgDdrive::set_last);
    connect(save_button, &QPushButton::clicked, this, &dlgDdrive::get_jobfile);
    connect(calculate_button, &QPushButton::clicked, this, &dlgDdrive::calculate);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::close);
}

bool dlgDdrive::take_selection(int k)
{
    // The atoms go into a local array first, so a refused selection leaves column k and its labels
    // as they were. Only the first four picks count; further selected atoms are ignored. The other
    // column, 1 - k, is compared only when it is set, because its atoms are -1 before that.
    int chosen[4];
    for (int n = 0; n < 4; ++n)
        chosen[n] = atom->get_selatom(n);
    if (!drivable(*atom, chosen) || (tor_set[1 - k] && !different(tor[1 - k], chosen)))
        return false;
    std::copy(chosen, chosen + 4, tor[k]);
    const double angle = atom->dihdrl(tor[k][0], tor[k][1], tor[k][2], tor[k][3]);
    atom_labels[k]->setText(atom_text(tor[k]));
    angle_labels[k]->setText(QString::number(angle, 'g', 6));
    fields[k][0]->setText(QString::number(angle, 'g', 6));
    tor_set[k] = 1;
    return true;
}

void dlgDdrive::init()
{
    if (atom->get_nselatom() < 4)
        second->setEnabled(false);
    else
        take_selection(0);

    // Stored torsions are taken over and stay in the store until Calculate
    // replaces them, so Cancel keeps them. A restraint of the torsion
    // dialog has no driver range: its angle becomes the start.
    const int stored = fixed->get_nfix_dihed();
    // One or two stored torsions overwrite their columns, even a selection just taken into column
    // 0. None, or more than two, leaves the columns alone, and calculate() refuses to run while
    // more than two are stored.
    if (stored == 1 || stored == 2) {
        for (int k = 0; k < stored; ++k) {
            int start, stop, step;
            fixed->get_fixed_tor_data(k, &tor[k][0], &tor[k][1], &tor[k][2], &tor[k][3], &start, &stop, &step);
            atom_labels[k]->setText(atom_text(tor[k]));
            if (step != 0) {
                fields[k][0]->setText(QString::number(start));
                fields[k][1]->setText(QString::number(stop));
                fields[k][2]->setText(QString::number(step));
            } else {
                int a, b, c, d;
                double angle;
                fixed->get_fixed_tor(k, &a, &b, &c, &d, &angle);
                fields[k][0]->setText(QString::number(angle, 'g', 6));
                // An empty stop and step make read_torsion() ask for them, so a plain restraint
                // cannot be driven before the user gives it a range.
                fields[k][1]->clear();
                fields[k][2]->clear();
            }
            tor_set[k] = 1;
        }
        second->setEnabled(true);
    }
    original_button->setChecked(from_original == 1);
    last_button->setChecked(from_original == 0);
    setWindowTitle(tr("Dihedral Driver Setup"));
}

void dlgDdrive::get_first_angle()
{
    if (atom->get_nselatom() < 4) {
        info("Select Four Atoms using SelAtom");
        return;
    }
    if (!take_selection(0))
        return;
    // The picks are dropped only after they were accepted; the next four then form the second
    // torsion from an empty selection.
    atom->clear_selatom();
    emit compute->updateScreen();
    second->setEnabled(true);
}

void dlgDdrive::get_second_angle()
{
    if (atom->get_nselatom() < 4) {
        info("Select Four Atoms using SelAtom");
        return;
    }
    if (!take_selection(1))
        return;
    atom->clear_selatom();
    emit compute->updateScreen();
}

void dlgDdrive::set_original()
{
    from_original = 1;
}

void dlgDdrive::set_last()
{
    from_original = 0;
}

void dlgDdrive::get_jobfile()
{
    if (choose_save_file(compute->get_file_info(), save_label))
        save_set = true;
}

bool dlgDdrive::read_torsion(int k, int* start, int* stop, int* step)
{
    if (fields[k][0]->text().isEmpty()) {
        info("A start angle is required");
        return false;
    }
    if (fields[k][1]->text().isEmpty()) {
        info("A final angle is required");
        return false;
    }
    if (fields[k][2]->text().isEmpty()) {
        info("A step size is required");
        return false;
    }
    *start = whole_degrees(fields[k][0]);
    *stop = whole_degrees(fields[k][1]);
    *step = whole_degrees(fields[k][2]);
    // The grid needs a step: 0 would divide by zero.
    if (*step == 0) {
        info("A step size is required");
        return false;
    }
    // With start 0 and stop 180 a step of -10 leads away from the stop and is refused here; the
    // next test covers the mirrored case. Equal start and stop pass with either sign.
    if (*stop > *start && *step < 0) {
        info("The stop angle is greater than the start angle but the step size is less than zero");
        return false;
    }
    if (*stop < *start && *step > 0) {
        info("The stop angle is less than the start angle but the step size is greater than zero");
        return false;
    }
    if (!atoms_exist(*atom, tor[k], 4)) {
        info("The atoms of this torsion are no longer in the molecule. Take the torsion again.");
        return false;
    }
    return drivable(*atom, tor[k]);
}

void dlgDdrive::calculate()
{
    if (!tor_set[0] && !tor_set[1])
        return;
    if (!save_set) {
        info("The output filename must be set");
        return;
    }
    int start[2], stop[2], step[2];
    for (int k = 0; k < 2; ++k)
        if (tor_set[k] && !read_torsion(k, &start[k], &stop[k], &step[k]))
            return;
    // take_selection() compares as well, but two torsions taken over from the store have not been
    // compared until here.
    if (tor_set[0] && tor_set[1] && !different(tor[0], tor[1]))
        return;
    // init_fixed_tor() clears the stored torsions, and the dialog takes over two at most, so going
    // on would lose restraints that it never showed.
    if (fixed->get_nfix_dihed() > 2) {
        info("More than two torsion restraints are stored. Remove them in Fix Torsions before driving.");
        return;
    }
    fixed->init_fixed_tor();
    // Packs the used columns to the front: with only the second one set, k = 1 goes to slot 0, so
    // tor[0] and start_ang[0] belong to the torsion stored first. As driven never exceeds k, no
    // column is overwritten before it has been stored.
    int driven = 0;
    for (int k = 0; k < 2; ++k) {
        if (!tor_set[k])
            continue;
        // The run reads the torsions in the order stored.
        std::copy(tor[k], tor[k] + 4, tor[driven]);
        start_ang[driven] = start[k];
        stop_ang[driven] = stop[k];
        step_ang[driven] = step[k];
        fixed->set_fixed_tor_data(tor[k][0], tor[k][1], tor[k][2], tor[k][3], start[k], stop[k], step[k]);
        ++driven;
    }
    done(1);
    ddriver();
}

// Hands the packed arrays to the drive, copying both slots whether used or not. The number of
// torsions in the store decides whether the plot gets a second index or -1, and a run that returns
// false shows no plot.
void dlgDdrive::ddriver()
{
    DrivenTorsions t;
    std::copy(&tor[0][0], &tor[0][0] + 8, &t.atoms[0][0]);
    std::copy(start_ang, start_ang + 2, t.start);
    std::copy(stop_ang, stop_ang + 2, t.stop);
    std::copy(step_ang, step_ang + 2, t.step);
    t.from_original = from_original == 1;
    const int ntor = fixed->get_nfix_dihed();
    if (TorsionDrive(atom, compute, fixed).run(t))
        show_run_plot(this, fixed, 0, ntor == 2 ? 1 : -1);
}
