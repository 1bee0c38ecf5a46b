/*
 * Lets the user edit a working list of distance, angle or torsion restraints held in the store and
 * commit it as a whole. One dialog template does the work, and a Kind struct gives it the texts,
 * the atom count and the store calls. init() loads the committed restraints into the working list;
 * Add, Delete and Update change that list, and changed() then refreshes the rows and the view.
 * Accept checks each entry before it commits, while Cancel discards the list. An edit copies an
 * entry into the fields and blocks Accept until Update is pressed.
 */
#include "restraints/dlg_fix.h"

#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "model/viewupdater.h"
#include "restraints/restraint_atoms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <cmath>

// What differs between the distance, angle and torsion dialogs: their
// texts and the store's calls for their kind of restraint.

struct DistanceKind {
    // How many places of a RestraintEntry's atom array count for this kind. Code that walks the
    // atoms must stop here, since the places beyond hold 0 or -1 and name no atom.
    static constexpr int natoms = 2;
    // Decides whether the dialog has a force constant field and whether the rows show that number.
    static constexpr bool has_fc = true;
    // When set, update_atoms() refuses a value of zero or below.
    static constexpr bool positive = true;
    static constexpr const char* title = "Fixed Distances";
    static constexpr const char* add = "Add Distance";
    static constexpr const char* remove = "Delete Distance";
    static constexpr const char* edit = "Edit Fixed Distance";
    static constexpr const char* atoms_text = "at1 - at2";
    static constexpr const char* value_label = "Disance ";
    static constexpr const char* fc_label = "Force Const";
    static constexpr const char* header = "At1  At2    Distance  Const";
    static constexpr const char* pending_title = "Fix Distance";
    static constexpr const char* pending_text = "Changes in Fixed distances have not been set yet. Select Update "
                                                "button to set changes or Cancel to leave dialog";

    // The store is read through two sets of calls: committed_count() and committed() give the
    // restraints already accepted, count() and entry() the working list that the dialog shows.
    // Both take indices from 0.
    static int committed_count(const Fixed& f) { return f.get_nfix_dist(); }
    static RestraintEntry committed(const Fixed& f, int k)
    {
        RestraintEntry e{};
        f.get_fixed_distance(k, &e.atoms[0], &e.atoms[1], &e.value, &e.fc);
        return e;
    }
    static int count(const Fixed& f) { return f.get_nfix_dist_tmp(); }
    static RestraintEntry entry(const Fixed& f, int k)
    {
        RestraintEntry e{};
        f.get_fixed_dist_data(k, &e.atoms[0], &e.atoms[1], &e.value, &e.fc);
        return e;
    }
    static void append(Fixed& f, const RestraintEntry& e) { f.set_fixed_dist_atoms(e.atoms[0], e.atoms[1], e.value, e.fc); }
    // No index is passed: the store has to find the entry by its atoms, so e must carry the same
    // atoms that entry() returned.
    static void update(Fixed& f, const RestraintEntry& e)
    {
        f.update_fixed_dist_data(e.atoms[0], e.atoms[1], e.value, e.fc);
    }
    static void remove_entry(Fixed& f, int k) { f.delete_fixed_dist(k); }
    static void commit(Fixed& f) { f.copy_temp_to_fixdist(); }
    static void discard(Fixed& f) { f.erase_fixdist_data(); }
    static double measure(const Atom& a, const int* at) { return a.distjm(at[0], at[1]); }
};

// Three atoms and a force constant; the value must be above zero, as for distances.
struct AngleKind {
    static constexpr int natoms = 3;
    static constexpr bool has_fc = true;
    static constexpr bool positive = true;
    static constexpr const char* title = "Fixed Angles";
    static constexpr const char* add = "Add Angle";
    static constexpr const char* remove = "Delete Angle";
    static constexpr const char* edit = "Edit Fixed Angle";
    static constexpr const char* atoms_text = "at1 - at2 - at3";
    static constexpr const char* value_label = "Angle ";
    static constexpr const char* fc_label = "Force Const ";
    static constexpr const char* header = "At1  At2 At3   Angle  Const";
    static constexpr const char* pending_title = "Fix Angle";
    static constexpr const char* pending_text = "Changes in Fixed Angle have not been set yet. Select Update button "
                                                "to set changes or Cancel to leave dialog";

    static int committed_count(const Fixed& f) { return f.get_nfix_angle(); }
    static RestraintEntry committed(const Fixed& f, int k)
    {
        RestraintEntry e{};
        f.get_fixed_angle(k, &e.atoms[0], &e.atoms[1], &e.atoms[2], &e.value, &e.fc);
        return e;
    }
    static int count(const Fixed& f) { return f.get_nfix_angle_tmp(); }
    static RestraintEntry entry(const Fixed& f, int k)
    {
        RestraintEntry e{};
        f.get_fixed_angle_data(k, &e.atoms[0], &e.atoms[1], &e.atoms[2], &e.value, &e.fc);
        return e;
    }
    static void append(Fixed& f, const RestraintEntry& e)
    {
        f.set_fixed_angle_atoms(e.atoms[0], e.atoms[1], e.atoms[2], e.value, e.fc);
    }
    static void update(Fixed& f, const RestraintEntry& e)
    {
        f.update_fixed_angle_data(e.atoms[0], e.atoms[1], e.atoms[2], e.value, e.fc);
    }
    static void remove_entry(Fixed& f, int k) { f.delete_fixed_angle(k); }
    // The copy comes first, because the second call is the one discard() uses to drop the working
    // list.
    static void commit(Fixed& f)
    {
        f.copy_temp_to_fixangle();
        f.init_fixed_angle_data();
    }
    static void discard(Fixed& f) { f.init_fixed_angle_data(); }
    static double measure(const Atom& a, const int* at) { return a.angljm(at[0], at[1], at[2]); }
};

// Four atoms and no force constant. Zero and negative values are allowed because a torsion is
// signed, for example -60.
struct TorsionKind {
    static constexpr int natoms = 4;
    static constexpr bool has_fc = false;
    static constexpr bool positive = false;
    static constexpr const char* title = "Fixed Torsions";
    static constexpr const char* add = "Add Torsion";
    static constexpr const char* remove = "Delete Torsion";
    static constexpr const char* edit = "Edit Fixed Torsion";
    static constexpr const char* atoms_text = "at1 - at2 - at3 - at4";
    static constexpr const char* value_label = "";
    static constexpr const char* fc_label = "";
    static constexpr const char* header = "At1  At2 At3 At4  Angle";
    static constexpr const char* pending_title = "Fix Torsion";
    static constexpr const char* pending_text = "Changes in Fixed Torsion have not been set yet. Select Update "
                                                "button to set changes or Cancel to leave dialog";

    static int committed_count(const Fixed& f) { return f.get_nfix_dihed(); }
    static RestraintEntry committed(const Fixed& f, int k)
    {
        RestraintEntry e{};
        f.get_fixed_tor(k, &e.atoms[0], &e.atoms[1], &e.atoms[2], &e.atoms[3], &e.value);
        return e;
    }
    static int count(const Fixed& f) { return f.get_nfix_dihed_tmp(); }
    static RestraintEntry entry(const Fixed& f, int k)
    {
        // The store hands back no force constant for a torsion, so fc keeps the 0 that e{} gives
        // it.
        RestraintEntry e{};
        f.get_fixed_tor_tmp_data(k, &e.atoms[0], &e.atoms[1], &e.atoms[2], &e.atoms[3], &e.value);
        return e;
    }
    static void append(Fixed& f, const RestraintEntry& e)
    {
        f.set_fixed_tor_atoms(e.atoms[0], e.atoms[1], e.atoms[2], e.atoms[3], e.value);
    }
    static void update(Fixed& f, const RestraintEntry& e)
    {
        f.update_fixed_tor_data(e.atoms[0], e.atoms[1], e.atoms[2], e.atoms[3], e.value);
    }
    static void remove_entry(Fixed& f, int k) { f.delete_fixed_tor(k); }
    static void commit(Fixed& f)
    {
        f.copy_temp_to_fixtor();
        f.init_fixed_tor_data();
    }
    static void discard(Fixed& f) { f.init_fixed_tor_data(); }
    static double measure(const Atom& a, const int* at) { return a.dihdrl(at[0], at[1], at[2], at[3]); }
};

namespace {

// Atoms 3, 7 and 12 with "-" give "3-7-12"; n keeps the unused places of the array out of the
// text.
QString joined(const int* atoms, int n, const QString& separator)
{
    QStringList parts;
    for (int k = 0; k < n; ++k)
        parts << QString::number(atoms[k]);
    return parts.join(separator);
}

// A field's number; false for an empty field, text that is no number, or
// a value no restraint can hold.
bool field_number(const QLineEdit* edit, double* value)
{
    bool ok = false;
    *value = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(*value);
}

}  // namespace

// Builds the widgets and connects the buttons but reads nothing from the store; the list stays
// empty until init() is called. fc_edit remains null for a kind without a force constant, which is
// why later code tests it before use.
template <class Kind>
dlgFixRestraint<Kind>::dlgFixRestraint(QWidget* parent, Atom* atom_, Fixed* fixed_, ViewUpdater* view_)
    : QDialog(parent), atom(atom_), fixed(fixed_), view(view_), edit_atoms{-1, -1, -1, -1}, editing(false),
      pending(false), model(nullptr), fc_edit(nullptr)
{
    accept_button = new QPushButton(tr("Accept"));
    cancel_button = new QPushButton(tr("Cancel"));
    add_button = new QPushButton(Kind::add);
    delete_button = new QPushButton(Kind::remove);
    edit_button = new QPushButton(Kind::edit);
    update_button = new QPushButton(tr("Update"));
    listview = new QListView;
    atoms = new QLabel(Kind::atoms_text);
    value_edit = new QLineEdit;

    QVBoxLayout* side = new QVBoxLayout;
    side->addWidget(add_button);
    side->addWidget(delete_button);
    side->addWidget(edit_button);
    QHBoxLayout* middle = new QHBoxLayout;
    middle->addWidget(listview);
    middle->addLayout(side);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Kind::title));
    layout->addLayout(middle);
    if (Kind::has_fc) {
        fc_edit = new QLineEdit;
        QGridLayout* grid = new QGridLayout;
        grid->addWidget(new QLabel("Atoms "), 0, 0);
        grid->addWidget(new QLabel(Kind::value_label), 1, 0);
        grid->addWidget(new QLabel(Kind::fc_label), 2, 0);
        grid->addWidget(update_button, 3, 0);
        grid->addWidget(atoms, 0, 1);
        grid->addWidget(value_edit, 1, 1);
        grid->addWidget(fc_edit, 2, 1);
        layout->addLayout(grid);
    } else {
        QHBoxLayout* row = new QHBoxLayout;
        row->addWidget(atoms);
        row->addWidget(value_edit);
        row->addWidget(update_button);
        layout->addLayout(row);
    }
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(add_button, &QPushButton::clicked, this, [this] { add_entry(); });
    connect(delete_button, &QPushButton::clicked, this, [this] { delete_entry(); });
    connect(edit_button, &QPushButton::clicked, this, [this] { edit_entry(); });
    connect(update_button, &QPushButton::clicked, this, [this] { update_atoms(); });
    connect(accept_button, &QPushButton::clicked, this, [this] { accept_entries(); });
    connect(cancel_button, &QPushButton::clicked, this, [this] { cancel_entries(); });
}

// Called after each change to the working list, so that rows and picture follow the store. The
// view may be null, and then just the list is rebuilt.
template <class Kind>
void dlgFixRestraint<Kind>::changed()
{
    update_list();
    if (view)
        view->update_view();
}

// Loads the committed restraints into the working list, so that editing does not touch them before
// Accept.
template <class Kind>
void dlgFixRestraint<Kind>::init()
{
    pending = false;
    for (int k = 0; k < Kind::committed_count(*fixed); ++k)
        Kind::append(*fixed, Kind::committed(*fixed, k));
    changed();
    // An exact number of picked atoms is taken as a wish to restrain them and is added at once.
    // With more atoms picked nothing is added here, though the Add button would then use the first
    // ones.
    if (atom->get_nselatom() == Kind::natoms)
        add_entry();
}

// Restrains the first picked atoms at their present geometry, with a force constant of 10 where
// the kind has one. With too few atoms picked it does nothing. The selection is cleared before
// changed(), so the redraw no longer has it and the next Add needs new picks.
template <class Kind>
void dlgFixRestraint<Kind>::add_entry()
{
    if (atom->get_nselatom() < Kind::natoms)
        return;
    RestraintEntry e{{-1, -1, -1, -1}, 0.0, 10.0};
    for (int k = 0; k < Kind::natoms; ++k)
        e.atoms[k] = atom->get_selatom(k);
    e.value = Kind::measure(*atom, e.atoms);
    Kind::append(*fixed, e);
    atom->clear_selatom();
    changed();
}

// Rebuilds the rows from the working list. The header takes row 0 when there are entries, so entry
// k stands in row k + 1; edit_entry() and delete_entry() rely on this shift.
template <class Kind>
void dlgFixRestraint<Kind>::update_list()
{
    QStringList lines;
    const int n = Kind::count(*fixed);
    if (n > 0)
        lines << Kind::header;
    for (int k = 0; k < n; ++k) {
        const RestraintEntry e = Kind::entry(*fixed, k);
        // Atoms 4 and 9 at 1.54 with constant 10 give "4-9   1.54   10". The six significant
        // digits affect the display here, not the stored value.
        QString line = joined(e.atoms, Kind::natoms, "-") + "   " + QString::number(e.value, 'g', 6);
        if (Kind::has_fc)
            line += "   " + QString::number(e.fc, 'g', 6);
        lines << line;
    }
    // The view gets the new model before the old one is deleted, so it never points to a deleted
    // model. On the first call previous is null and the delete does nothing. The new model also
    // has no current row, so the user must pick a row again after each change.
    QStringListModel* previous = model;
    model = new QStringListModel(lines, this);
    listview->setModel(model);
    delete previous;
}

// The entry's values replace the fields' text: a second Edit must not join
// two numbers into text that is no number.
template <class Kind>
void dlgFixRestraint<Kind>::edit_entry()
{
    // The row is -1 when nothing is picked and 0 for the header; neither stands for an entry.
    const int row = listview->currentIndex().row();
    if (row < 1)
        return;
    const RestraintEntry e = Kind::entry(*fixed, row - 1);
    // The atoms are kept because update_atoms() names the entry by them and not by its row, which
    // may have changed by then.
    std::copy(e.atoms, e.atoms + 4, edit_atoms);
    editing = true;
    atoms->setText(joined(e.atoms, Kind::natoms, " - "));
    value_edit->setText(QString::number(e.value, 'g', 6));
    if (fc_edit)
        fc_edit->setText(QString::number(e.fc, 'g', 6));
    // Holds back accept_entries() until Update has dealt with the text in the fields.
    pending = true;
}

// An empty field or one that holds no number changes nothing, so a second
// Update after the fields were cleared keeps the entry as it is.
template <class Kind>
void dlgFixRestraint<Kind>::update_atoms()
{
    double value = 0.0, fc = 0.0;
    // The tests run from left to right: without an earlier Edit the fields are not read, and a
    // kind without a force constant field passes with fc at 0.
    bool usable = editing && field_number(value_edit, &value) && (!fc_edit || field_number(fc_edit, &fc));
    // Written as a negated comparison, it also catches the 0 that value still has when the field
    // could not be read.
    if (Kind::positive && !(value > 0.0))
        usable = false;
    if (usable) {
        RestraintEntry e{{edit_atoms[0], edit_atoms[1], edit_atoms[2], edit_atoms[3]}, value, fc};
        Kind::update(*fixed, e);
    }
    value_edit->clear();
    if (fc_edit)
        fc_edit->clear();
    // The edit ends whether or not its values were used, so Accept is open again. A refused value
    // leaves the entry with its old numbers.
    pending = false;
    changed();
}

// Removes the picked entry from the working list; the committed restraint stays until Accept.
// Later entries may move up, so changed() must rebuild the rows before another row number is used.
template <class Kind>
void dlgFixRestraint<Kind>::delete_entry()
{
    const int row = listview->currentIndex().row();
    if (row < 1)
        return;
    Kind::remove_entry(*fixed, row - 1);
    changed();
}

// The dialog outlives edits of the molecule, so an entry may name an atom
// that is gone: then nothing is committed.
template <class Kind>
void dlgFixRestraint<Kind>::accept_entries()
{
    // Text still in the fields would be lost on closing, so the dialog stays open and asks for
    // Update or Cancel.
    if (pending) {
        message_box(MSG_INFORMATION, Kind::pending_title, Kind::pending_text, MSG_OK);
        return;
    }
    // Every entry is checked before the commit, so one missing atom keeps the whole list from
    // being committed and leaves the dialog open for a correction.
    for (int k = 0; k < Kind::count(*fixed); ++k) {
        const RestraintEntry e = Kind::entry(*fixed, k);
        if (!atoms_exist(*atom, e.atoms, Kind::natoms)) {
            message_box(MSG_INFORMATION, Kind::pending_title,
                        "The restraint " + joined(e.atoms, Kind::natoms, "-").toStdString() +
                            " names an atom that is not in the molecule. Delete it before you accept.",
                        MSG_OK);
            return;
        }
    }
    Kind::commit(*fixed);
    QDialog::accept();
    // Runs after the commit, so that the view is redrawn with the accepted restraints.
    changed();
}

// Goes through reject(), so the Cancel button takes the same path as the Escape key and closing
// the window.
template <class Kind>
void dlgFixRestraint<Kind>::cancel_entries()
{
    reject();
}

// Overrides QDialog's reject() so that each way of dismissing the dialog discards the working
// list. The discard comes before changed(), which would otherwise show the abandoned entries
// again.
template <class Kind>
void dlgFixRestraint<Kind>::reject()
{
    Kind::discard(*fixed);
    QDialog::reject();
    changed();
}

// The template's members are defined in this source file, so other files can link only to the
// kinds instantiated here. A new Kind needs its own line.
template class dlgFixRestraint<DistanceKind>;
template class dlgFixRestraint<AngleKind>;
template class dlgFixRestraint<TorsionKind>;

// The named dialogs add no behaviour in their constructors; each picks its Kind and passes the
// pointers on. As the base constructor does not load the store, init() has to follow.
dlgFixDist::dlgFixDist(QWidget* parent, Atom* atom, Fixed* fixed, ViewUpdater* view)
    : dlgFixRestraint<DistanceKind>(parent, atom, fixed, view)
{
}

dlgFixAngle::dlgFixAngle(QWidget* parent, Atom* atom, Fixed* fixed, ViewUpdater* view)
    : dlgFixRestraint<AngleKind>(parent, atom, fixed, view)
{
}

dlgFixTor::dlgFixTor(QWidget* parent, Atom* atom, Fixed* fixed, ViewUpdater* view)
    : dlgFixRestraint<TorsionKind>(parent, atom, fixed, view)
{
}
