/*
 * Collects the bonds a grid search will turn and hands them to Vorn as torsions. Bonds enter
 * bondList through take_bond, either from find_bonds, which walks the whole model, or from the
 * user's bond selection, and the list view and structure count are rebuilt from bondList. The job
 * file names go into Vorn as soon as they are chosen, while the bonds, energy window and
 * comparison stay here until finishDialog has checked them. Slots that change the bond list or the
 * job names do nothing while a search runs, since Vorn is shared with it.
 */
#include "confsearch/dlggridsearch.h"

#include "confsearch/dlgvorn_buttons.h"
#include "confsearch/dlgvorn_kept.h"
#include "confsearch/dlgvornqueries.h"
#include "confsearch/rotatable_bonds.h"
#include "confsearch/vorn.h"
#include "confsearch/work_names.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"
#include "perception/rings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const char* const kSearchDialog = "Search Dialog";

}  // namespace

dlgGridSearch::dlgGridSearch(QWidget* parent, Atom* atom, Vorn* vorn, Compute* compute)
    : QDialog(parent), atom(atom), vorn(vorn), compute(compute)
{
    // A running search owns the settings; the main window does not open
    // this dialog then, and a dialog made anyway leaves them alone.
    if (!vorn->is_running())
        vorn->initialize_vorn();

    auto* top = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    lvBonds = new QListWidget;
    upper->addWidget(lvBonds);
    auto* column = new QVBoxLayout;
    auto* bAll = new QPushButton("All Rotatable Bonds");
    auto* bSelected = new QPushButton("Selected Bonds");
    auto* bDelete = new QPushButton("Delete Selected Bond");
    for (QPushButton* b : {bAll, bSelected, bDelete})
        column->addWidget(b);
    auto* boxes = new QHBoxLayout;
    auto* cbAlkene = new QCheckBox("Incl Alkene");
    auto* cbAmide = new QCheckBox("Incl Amide");
    boxes->addWidget(cbAlkene);
    boxes->addWidget(cbAmide);
    column->addLayout(boxes);
    upper->addLayout(column);
    top->addLayout(upper);

    auto* resolutions = new QHBoxLayout;
    resolutions->addWidget(new QLabel("Bond Resolution"));
    auto* rb30 = new QRadioButton("30");
    auto* rb60 = new QRadioButton("60");
    auto* rb120 = new QRadioButton("120");
    auto* resGroup = new QButtonGroup(this);
    for (QRadioButton* b : {rb30, rb60, rb120}) {
        resolutions->addWidget(b);
        resGroup->addButton(b);
    }
    // This must agree with the initial res of 60: the slots hang on clicked, which setChecked does
    // not emit, so nothing would correct a mismatch.
    rb60->setChecked(true);
    top->addLayout(resolutions);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Number of Structures"), 0, 0);
    lCount = new QLabel("0");
    grid->addWidget(lCount, 0, 1);
    grid->addWidget(new QLabel("Energy Window"), 1, 0);
    leEwindow = new QLineEdit(QString::number(3.5));
    grid->addWidget(leEwindow, 1, 1);
    auto* bJob = new QPushButton("Set Job File");
    grid->addWidget(bJob, 2, 0);
    lJobName = new QLabel("not set");
    grid->addWidget(lJobName, 2, 1);
    auto* bQueries = new QPushButton("Setup Queries");
    grid->addWidget(bQueries, 3, 0);
    top->addLayout(grid);
    top->addStretch();

    auto* compareBox = new QGroupBox("Compare By:");
    auto* compareRow = new QHBoxLayout(compareBox);
    auto* rbRmsd = new QRadioButton("RMSD");
    auto* rbInertia = new QRadioButton("Moments of Inertia");
    compareRow->addWidget(rbRmsd);
    compareRow->addWidget(rbInertia);
    // Matches the initial comparison of 1, for the same reason as the resolution button above.
    rbRmsd->setChecked(true);
    top->addWidget(compareBox);

    const auto [bRun, bCancel] = add_centred_pair(top, "Run Grid Search", "Cancel");

    connect(bAll, &QPushButton::clicked, this, &dlgGridSearch::get_all_bonds);
    connect(bSelected, &QPushButton::clicked, this, &dlgGridSearch::update_bonds);
    connect(bDelete, &QPushButton::clicked, this, &dlgGridSearch::delete_bond);
    connect(cbAlkene, &QCheckBox::clicked, this, &dlgGridSearch::addAlkene);
    connect(cbAmide, &QCheckBox::clicked, this, &dlgGridSearch::addAmide);
    connect(rb30, &QRadioButton::clicked, this, &dlgGridSearch::setRes30);
    connect(rb60, &QRadioButton::clicked, this, &dlgGridSearch::setRes60);
    connect(rb120, &QRadioButton::clicked, this, &dlgGridSearch::setRes120);
    connect(bJob, &QPushButton::clicked, this, &dlgGridSearch::getJobName);
    connect(bQueries, &QPushButton::clicked, this, &dlgGridSearch::setupQuery);
    connect(rbRmsd, &QRadioButton::clicked, this, &dlgGridSearch::setCompRmsd);
    connect(rbInertia, &QRadioButton::clicked, this, &dlgGridSearch::setCompInertia);
    connect(bRun, &QPushButton::clicked, this, &dlgGridSearch::finishDialog);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool dlgGridSearch::check_ring_bond(int a, int b) const { return in_one_ring(*atom, a, b); }
bool dlgGridSearch::check_amide(int a, int b) const { return amide_bond(*atom, a, b); }
bool dlgGridSearch::check_methyl(int x) const { return methyl_like(*atom, x); }

// Expects a < b, the order in which take_bond stores a pair; a swapped pair would not be found.
std::vector<dlgGridSearch::BondData>::iterator dlgGridSearch::listed(int a, int b)
{
    return std::find_if(bondList.begin(), bondList.end(), [a, b](const BondData& d) { return d.a == a && d.b == b; });
}

// Puts the smaller index first, so a bond met from both of its ends is listed once. The amides
// flag is passed to turnable_bond, whereas the alkene choice is made earlier, in find_bonds,
// through the bond order.
void dlgGridSearch::take_bond(int i, int k)
{
    const int a = std::min(i, k);
    const int b = std::max(i, k);
    if (listed(a, b) == bondList.end() && turnable_bond(*atom, a, b, amides))
        bondList.push_back({a, b, res});
}

// Appends to bondList without clearing it; list_all does that first. The ring search comes before
// the bond tests so that they work on rings of the present structure.
void dlgGridSearch::find_bonds()
{
    atom->rings->find_large_rings();
    const int max_order = alkenes ? 2 : 1;
    for (int i = 0; i < atom->get_natom(); ++i) {
        // An atom with a single neighbour is no starting point, but its bond is still met from the
        // other end, where turnable_bond decides.
        if (atom->count_attachments(i) < 2)
            continue;
        for (const Partner p : atom->partners(i))
            if (p.order <= max_order)
                take_bond(i, p.atom);
    }
}

void dlgGridSearch::show_count()
{
    // Each bond takes 360 / res positions and the bonds multiply: 3 bonds at 60 degrees give 6^3 =
    // 216, at 120 degrees 3^3 = 27. A double avoids integer overflow for long lists, and with five
    // significant digits 7 bonds at 60 degrees read 2.7994e+05.
    const double count = std::pow(360.0 / res, static_cast<double>(bondList.size()));
    lCount->setText(QString::number(count, 'g', 5));
}

void dlgGridSearch::update_bondList()
{
    lvBonds->clear();
    // delete_bond reads the two atom numbers back from this text, so a change of format has to be
    // made in both places.
    for (const BondData& d : bondList)
        lvBonds->addItem(QString("%1 %2").arg(d.a).arg(d.b));
    show_count();
}

// Starts from an empty list, so bonds added from the selection are lost unless find_bonds meets
// them too.
void dlgGridSearch::list_all()
{
    bondList.clear();
    find_bonds();
    update_bondList();
}

void dlgGridSearch::get_all_bonds()
{
    if (!vorn->is_running())
        list_all();
}

// A selected bond is taken whatever its order.
void dlgGridSearch::update_bonds()
{
    if (vorn->is_running())
        return;
    atom->rings->find_large_rings();
    const int natom = atom->get_natom();
    for (int k = 0; k < atom->get_nselbnd(); ++k) {
        const Atom::SelBond s = atom->get_selbnd(k);
        // A selected bond may name atoms that are gone or no longer bonded. The range tests come
        // first so that is_bond gets valid indices.
        if (s.a < 0 || s.b < 0 || s.a >= natom || s.b >= natom || !atom->is_bond(s.a, s.b))
            continue;
        take_bond(s.a, s.b);
    }
    update_bondList();
}

void dlgGridSearch::delete_bond()
{
    if (vorn->is_running())
        return;
    const int row = lvBonds->currentRow();
    if (row < 0 || row >= static_cast<int>(bondList.size()))
        return;
    // The entry to remove is found by the atoms in the row's text, not by the row number.
    const QStringList parts = lvBonds->item(row)->text().simplified().split(' ');
    if (parts.size() < 2)
        return;
    const int a = parts[0].toInt();
    const int b = parts[1].toInt();
    const auto it = listed(a, b);
    if (it == bondList.end())
        return;
    bondList.erase(it);
    update_bondList();
}

// A changed box lists all rotatable bonds anew, unless nothing is listed.
void dlgGridSearch::toggle(bool& flag)
{
    if (vorn->is_running())
        return;
    flag = !flag;
    if (!bondList.empty())
        list_all();
}

void dlgGridSearch::addAlkene() { toggle(alkenes); }
void dlgGridSearch::addAmide() { toggle(amides); }

// Changes the resolution for the bonds already listed as well, since the count and the search both
// use res. With nothing listed the count label is left as it is.
void dlgGridSearch::set_resolution(int degrees)
{
    res = degrees;
    if (!bondList.empty())
        show_count();
}

void dlgGridSearch::setRes30() { set_resolution(30); }
void dlgGridSearch::setRes60() { set_resolution(60); }
void dlgGridSearch::setRes120() { set_resolution(120); }
void dlgGridSearch::setCompRmsd() { comparison = 1; }
void dlgGridSearch::setCompInertia() { comparison = 2; }

void dlgGridSearch::getJobName()
{
    if (!vorn->finfo || vorn->is_running())
        return;
    Finfo* finfo = vorn->finfo;
    int code = -1;
    const std::string path =
        finfo->get_writefileName("Set Gridsearch Output Name", {finfo->ftype_to_filter(2)}, &code).toStdString();
    // An empty path leaves the earlier job names in place.
    if (path.empty())
        return;
    // A name without an extension gets one, so "run" becomes "run.grid". The output names are
    // built from job_file, not from path, and therefore must follow this line.
    vorn->job_file = name_dot(path) == std::string::npos ? path + ".grid" : path;
    vorn->job_name = job_base(path);
    vorn->out_file1 = name_stem(vorn->job_file) + "1.sdf";
    vorn->out_file2 = name_stem(vorn->job_file) + "2.sdf";
    vorn->input_file = vorn->job_file;
    lJobName->setText(QString::fromStdString(vorn->job_name));
}

// show_kept takes dlgqueries by reference and stores the new dialog there, so queries_dialog() is
// null until the first call.
void dlgGridSearch::setupQuery() { show_kept(dlgqueries, this, atom, vorn); }

// The first other neighbour heavier than hydrogen in slot order; without
// one (hydroxyl, amino, thiol) the first other neighbour.
int dlgGridSearch::outer_atom(int end, int other) const
{
    // Stays -1 when `other` is the only neighbour; finishDialog takes that as a bond it cannot
    // drive.
    int first = -1;
    for (const Partner p : atom->partners(end)) {
        if (p.atom == other)
            continue;
        if (atom->get_atomnum(p.atom) > 1)
            return p.atom;
        if (first < 0)
            first = p.atom;
    }
    return first;
}

// Checks everything before it changes Vorn: the torsions are gathered in a local list, so a
// message about the last bond leaves no half-filled query list behind and the user can correct the
// input and try again.
void dlgGridSearch::finishDialog()
{
    if (bondList.empty() || vorn->is_running())
        return;
    if (vorn->job_file.empty()) {
        message_box(MSG_INFORMATION, kSearchDialog, "You must set the Job File before running!", MSG_OK);
        return;
    }
    // A window that is no positive number would keep nothing at all.
    bool ok = false;
    // The C locale makes the decimal sign a point whatever the system's language.
    const double window = QLocale::c().toDouble(leEwindow->text().trimmed(), &ok);
    // Written as !(window > 0.0) so that a NaN fails too; isfinite then turns away infinity.
    if (!ok || !(window > 0.0) || !std::isfinite(window)) {
        message_box(MSG_INFORMATION, kSearchDialog, "The Energy Window must be a number of kcal/mol above 0.",
                    MSG_OK);
        return;
    }
    std::vector<QUAD> torsions;
    for (const BondData& d : bondList) {
        // The model may have changed since the bonds were listed. The index tests guard is_bond,
        // and outer_atom is called just for a bond that still exists.
        const bool present = d.a < atom->get_natom() && d.b < atom->get_natom() && atom->is_bond(d.a, d.b);
        const int first = present ? outer_atom(d.a, d.b) : -1;
        const int fourth = present ? outer_atom(d.b, d.a) : -1;
        if (first < 0 || fourth < 0) {
            message_box(MSG_INFORMATION, kSearchDialog,
                        QString("The bond %1 %2 is no longer a bond between two atoms with other neighbours. "
                                "List the bonds again.")
                            .arg(d.a)
                            .arg(d.b)
                            .toStdString(),
                        MSG_OK);
            return;
        }
        // The listed bond is the middle of the torsion: in a chain 0-1-2-3 of heavy atoms, bond 1
        // 2 gives the outer atoms 0 and 3 and so the torsion 0 1 2 3.
        torsions.push_back({first, d.a, d.b, fourth});
    }
    // Appended behind the dihedral queries already in Vorn, which keep their places.
    vorn->dihed_queries.insert(vorn->dihed_queries.end(), torsions.begin(), torsions.end());
    vorn->ewindow = window;
    vorn->ewindow2 = window;
    // With RMSD chosen, Vorn's comparison setting is left as it stands.
    if (comparison == 2)
        vorn->set_vorn_comp(6);
    // Hides the dialog before the search starts; grid_search is then called from within this slot,
    // with one resolution for all torsions.
    accept();
    vorn->grid_search(res);
}
