/*
 * Collects the user's choices in parallel arrays of names, record numbers and copy counts, of
 * which the first entryCount slots are in use. Accepting rereads the count cells, closes the
 * dialog and then edits the model by one of two routes. With the current structure, at least one
 * solvent and a total under PACKING_TOTAL, new molecules are added one by one and the view is
 * refreshed; otherwise the copies are added first and pack() embeds the whole model. Solvent
 * records are read from the file again for each entry, and stereo is taken from the coordinates
 * before the embedder runs.
 */
#include "builders/dlgsolvation.h"

#include "builders/lpe.h"
#include "builders/solvent_file.h"
#include "forcefield/parameters.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/messages.h"
#include "model/viewupdater.h"
#include "perception/atomtyper.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <fstream>

namespace {
// Serves as the label of the first entry and as its marker: has_current_structure() tells the
// user's own structure from a solvent by this text.
const char* const CURRENT = "current structure";
const char* const TITLE = "Read Solvents";
const char* const UNREADABLE = "Unable to read solvents file - solvents.qvx .";
const char* const BAD_ATOM = "Error !! Found a metal atom in the solvents file - solvents.qvx .";
constexpr int COORDINATION = 9;
// Below this volume (A^3) the four neighbours of a centre span no handedness.
constexpr double FLAT_VOLUME = 1e-3;

// A copies cell: its leading integer, 0 for no number or a negative one.
int copies_of(const QString& text)
{
    int value = 0;
    // Clamping at 0 keeps an input such as "-2" from lowering the total that accept_solvent()
    // compares with PACKING_TOTAL.
    return leading_int(text.trimmed().toStdString(), value) ? std::max(0, value) : 0;
}

// The partners of atom i that are not coordination bonds, in slot order.
std::vector<int> attached(const Atom& m, int i)
{
    std::vector<int> out;
    for (const Partner p : m.partners(i)) {
        // An atom with four ordinary bonds and one coordination bond thus still counts as having
        // four attachments in check_chirality().
        if (p.order != COORDINATION)
            out.push_back(p.atom);
    }
    return out;
}
}  // namespace

dlgSolvation::dlgSolvation(QWidget* parent, Atom* atom, ViewUpdater* view, QString dataDirectory,
                           Parameters* parameters)
    : QDialog(parent), atom(atom), view(view), parameters(parameters), dataDirectory(std::move(dataDirectory))
{
    setWindowTitle("Solvents/Solvation");
    listModel = new QStringListModel(this);
    listView = new QListView;
    listView->setModel(listModel);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addButton = new QPushButton("Add Solvent");
    table = new QTableWidget(TABLE_ROWS, 2);
    table->setHorizontalHeaderLabels({"Structure", "Copies"});
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    acceptButton = new QPushButton("Accept");
    cancelButton = new QPushButton("Cancel");

    auto* addColumn = new QVBoxLayout;
    addColumn->addWidget(addButton);
    auto* top = new QHBoxLayout;
    top->addWidget(listView);
    top->addLayout(addColumn);
    top->addWidget(table);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(acceptButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    entryNames.fill("");
    // Solvent entries hold their list row, counted from 0. The current structure gets 0 as a mere
    // filler, because add_solvents() starts after it.
    entryRecords.fill(-1);
    entryCopies.fill(0);
    std::ifstream in(solvents_path());
    // When the file cannot be opened the dialog still comes up, but with an empty list and no
    // entry for the current structure, so accepting it changes nothing in the model.
    if (!in) {
        message_box(MSG_INFORMATION, TITLE, UNREADABLE, MSG_YES);
    } else {
        solventNames = solvent_names(in);
        QStringList names;
        for (const std::string& s : solventNames)
            names << QString::fromStdString(s);
        listModel->setStringList(names);
        if (atom->get_natom() > 0) {
            entryNames[0] = CURRENT;
            entryRecords[0] = 0;
            entryCopies[0] = 1;
            entryCount = 1;
            show_row(0);
        }
    }

    connect(addButton, &QPushButton::clicked, this, &dlgSolvation::add_solvent);
    connect(table, &QTableWidget::itemChanged, this, &dlgSolvation::something_changed);
    connect(acceptButton, &QPushButton::clicked, this, &dlgSolvation::accept_solvent);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::string dlgSolvation::solvents_path() const
{
    return dataDirectory.toStdString() + "/solvents.qvx";
}

void dlgSolvation::show_row(int k)
{
    if (k >= TABLE_ROWS)
        return;
    // Setting an item makes the table emit itemChanged; the blocker keeps something_changed() from
    // taking this fill for an edit by the user.
    const QSignalBlocker quiet(table);
    auto* name = new QTableWidgetItem(QString::fromStdString(entryNames[k]));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    table->setItem(k, 0, name);
    table->setItem(k, 1, new QTableWidgetItem(QString::number(entryCopies[k])));
}

// Ten entries at most; the sixth to the tenth have no row and keep one copy.
void dlgSolvation::add_solvent()
{
    // Without a selection row() is -1. The row is also the index into solventNames, since the list
    // model was filled from it in the same order. Picking a solvent twice makes two entries.
    const int row = listView->currentIndex().row();
    if (row < 0 || row >= static_cast<int>(solventNames.size()))
        return;
    if (entryCount >= MAX_ENTRIES) {
        message_box(MSG_INFORMATION, "Add Solvent", "No more than 10 structures can be added.", MSG_YES);
        return;
    }
    entryNames[entryCount] = solventNames[row];
    entryRecords[entryCount] = row;
    entryCopies[entryCount] = 1;
    show_row(entryCount);
    ++entryCount;
}

void dlgSolvation::something_changed(QTableWidgetItem* item)
{
    // The table has all its rows from the start, so text typed below the last entry is ignored
    // here.
    if (item && item->column() == 1 && item->row() < entryCount)
        entryCopies[item->row()] = copies_of(item->text());
}

void dlgSolvation::read_table_copies()
{
    for (int k = 0; k < std::min(entryCount, static_cast<int>(TABLE_ROWS)); ++k) {
        const QTableWidgetItem* cell = table->item(k, 1);
        // A blank cell leaves the stored count alone; if the user cleared it, something_changed()
        // has already set that count to 0.
        if (cell && !cell->text().isEmpty())
            entryCopies[k] = copies_of(cell->text());
    }
}

bool dlgSolvation::has_current_structure() const
{
    return entryCount > 0 && entryNames[0] == CURRENT;
}

void dlgSolvation::accept_solvent()
{
    read_table_copies();
    const bool current = has_current_structure();
    int total = 0;
    for (int k = 0; k < entryCount; ++k)
        total += entryCopies[k];
    const bool solvents = entryCount > (current ? 1 : 0);
    // This hides the dialog before the slow work begins; the entries are members and stay readable
    // afterwards.
    accept();

    int made = 0;
    const int before = atom->get_natom();
    // The structure once and a solvent four times give 5, so the molecules go in beside it; with
    // nine of the solvent the total is 10 and everything is packed. Without the current structure
    // even a total of 3 is packed.
    if (current && solvents && total < PACKING_TOTAL) {
        if (add_solvents(true, before > 0) > 0 && view)
            view->update_view();
        return;
    }
    if (current) {
        make_copies(entryCopies[0]);
        // make_copies() returns nothing, so its atoms are counted by the growth of the model. One
        // copy of the structure alone gives 0, and pack() is skipped.
        made += atom->get_natom() - before;
    }
    made += add_solvents(false, false);
    // Nothing new: the structure keeps its coordinates.
    if (made > 0)
        pack();
}

int dlgSolvation::add_solvents(bool beside, bool place)
{
    int made = 0;
    // The current structure must be passed over: its filler 0 would otherwise be read as the first
    // solvent of the file.
    for (int k = has_current_structure() ? 1 : 0; k < entryCount; ++k) {
        SolventRecord record;
        // Entries count records from 0 and read_record() from 1, so list row 2 asks for record 3.
        // An entry that cannot be read is dropped and the loop goes on with the next.
        if (entryCopies[k] < 1 || !read_record(entryRecords[k] + 1, record))
            continue;
        for (int copy = 0; copy < entryCopies[k]; ++copy) {
            atom->increment_molecule();
            made += record.add_to(*atom);
            if (beside) {
                atom->atomtyper->type();
                if (place)
                    atom->substr_scale();
                atom->generate_bonds();
                atom->initialTransform();
            } else {
                // Typing is left to pack() on this route, which does it once for the whole model.
                atom->generate_bonds();
            }
        }
    }
    return made;
}

void dlgSolvation::pack()
{
    atom->atomtyper->type();
    atom->generate_bonds();
    // The order matters: the stereo search walks the bonds, so it follows generate_bonds(), and it
    // reads the present coordinates, so it must come before do_lpe().
    check_chirality();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lpe embedder(atom, parameters);
    if (seed)
        embedder.set_seed(*seed);
    if (centreCount > 0)
        embedder.set_chirality(centreCount, centres, senses, neighbours);
    if (!doubleBonds.empty())
        embedder.set_db_stereochemistry(doubleBonds);
    embedder.do_lpe();
    QApplication::restoreOverrideCursor();
    // The view box leaves a structure smaller than its least cube where it
    // lies: the packed box is centred first, so that one water shows in the middle.
    atom->centerMolecule();
    atom->initialTransform();
    if (view)
        view->update_view();
}

void dlgSolvation::make_copies(int n)
{
    // Bonds are listed before any atom is added, and p.atom > i takes each pair from one end
    // alone, so no bond is made twice in a copy.
    atom->generate_bonds();
    const int count = atom->get_natom();
    std::vector<BondList> bonds;
    for (int i = 0; i < count; ++i) {
        for (const Partner p : atom->partners(i)) {
            if (p.atom > i && p.atom < count)
                bonds.push_back({i, p.atom, p.order});
        }
    }
    for (int copy = 1; copy < n; ++copy) {
        // The shift is read anew for each copy. With 3 atoms and n = 3 it is 3, then 6, so bond
        // 0-1 is repeated as 3-4 and 6-7. With n of 1 or less nothing is added.
        const int shift = atom->get_natom();
        for (int i = 0; i < count; ++i) {
            // The number returned is one above the index that set_atomtype() takes, hence the - 1.
            const int made = atom->make_typed_atom(atom->get_mmx_type(i), Field::MMX, atom->get_x(i), atom->get_y(i),
                                                   atom->get_z(i), atom->get_atom_symbol(i)) - 1;
            atom->set_atomtype(made, atom->get_mmx_type(i), atom->get_mm3_type(i), atom->get_mmff_type(i),
                               atom->get_opls_type(i), atom->get_oplsua_type(i));
        }
        for (const BondList& b : bonds)
            atom->make_bond(b.i + shift, b.j + shift, b.order);
    }
}

bool dlgSolvation::read_record(int n, SolventRecord& record)
{
    std::ifstream in(solvents_path());
    if (!in) {
        message_box(MSG_INFORMATION, TITLE, UNREADABLE, MSG_YES);
        return false;
    }
    // The record is parsed into a separate object, so a metal atom is reported before anything has
    // reached the model.
    if (read_solvent_record(in, n, *parameters->atom_k, record) == SOLVENT_BAD_ATOM) {
        message_box(MSG_INFORMATION, TITLE, BAD_ATOM, MSG_YES);
        return false;
    }
    // An empty record, or one whose atoms all have type 0, counts as adding nothing.
    return std::any_of(record.atoms.begin(), record.atoms.end(),
                       [](const SolventRecord::SolventAtom& a) { return a.type != 0; });
}

bool dlgSolvation::read_solvent(int n)
{
    SolventRecord record;
    if (!read_record(n, record))
        return false;
    record.add_to(*atom);
    return true;
}

void dlgSolvation::check_chirality()
{
    centres.clear();
    senses.clear();
    neighbours.clear();
    doubleBonds.clear();
    for (int i = 0; i < atom->get_natom(); ++i) {
        const std::vector<int> q = attached(*atom, i);
        if (q.size() == 4) {
            const Eigen::Vector3d p0 = atom->get_coord(q[0]);
            const double volume =
                (atom->get_coord(q[1]) - p0).dot((atom->get_coord(q[2]) - p0).cross(atom->get_coord(q[3]) - p0));
            const double phi = atom->dihdrl(q[0], q[1], q[2], q[3]);
            centres.push_back(i);
            // Four neighbours in one plane give a volume of 0 and sense 0; there the sign of the
            // torsion could turn on rounding alone. Neighbours at alternate corners of a cube of
            // edge 2 give 16 in size, far above the limit, and the torsion's sign decides.
            senses.push_back(std::fabs(volume) < FLAT_VOLUME ? 0 : phi > 0.0 ? 1 : -1);
            neighbours.push_back({q[0], q[1], q[2], q[3]});
        }
        for (const Partner p : atom->partners(i)) {
            // Both ends list the bond, so it is taken from the end with the lower index.
            if (p.order != 2 || p.atom < i)
                continue;
            int a = -1, d = -1;
            // Keeps the first attachment in slot order that is not the other end of the double
            // bond; a stays -1 if there is none, and the bond is then left out.
            for (int x : q)
                a = a < 0 && x != p.atom ? x : a;
            for (int y : attached(*atom, p.atom))
                d = d < 0 && y != i ? y : d;
            // The last number is 2 for cis and 3 for trans: a torsion of -10 degrees gives 2, one
            // of 180 gives 3, and exactly 90 falls to 3.
            if (a >= 0 && d >= 0)
                doubleBonds.push_back({a, i, p.atom, d, std::fabs(atom->dihdrl(a, i, p.atom, d)) < 90.0 ? 2 : 3});
        }
    }
    centreCount = static_cast<int>(centres.size());
}
