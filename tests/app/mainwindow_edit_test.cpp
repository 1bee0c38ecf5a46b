/*
 * Runs the edit, molecule, mark and options commands of a real main window and checks the model,
 * restraints, dialogs and message boxes that result. Window joins a MessageRecorder to a
 * MainWindow: a test builds atoms with molecule() or water(), selects some, calls the command and
 * then reads the recorder. Answers to a question or a file dialog have to be queued before the
 * command that asks. Tests look for opened dialogs among the children of the main window. Settings
 * and the thread count outlive a Window, so tests that depend on them first bring them to a known
 * state.
 */
#include "app/dlgcalcthreads.h"
#include "app/dlgexternalpaths.h"
#include "app/extpaths.h"
#include "app/mainwindow.h"
#include "builders/dlgdeletesolvent.h"
#include "builders/dlgsolvation.h"
#include "compute/compute.h"
#include "energy/energy_threads.h"
#include "forcefield/dlgeditatomtype.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "perception/dlgmarkpi.h"
#include "tests/support/message_recorder.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSettings>
#include <QStringListModel>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Window {
    // Declared before window, so the recorder exists while MainWindow is built and outlives it on
    // destruction.
    MessageRecorder boxes;
    std::unique_ptr<MainWindow> window;
    Window() : window(std::make_unique<MainWindow>()) {}
    MainWindow* operator->() { return window.get(); }
    Atom* atom() { return window->atom; }
    // Makes a molecule of the given symbols, bonded in a chain when asked,
    // starting at (x, y, 0) and stepping along x.
    void molecule(const std::vector<std::string>& symbols, double x, double y, bool chain)
    {
        atom()->increment_molecule();
        // Atoms made below are numbered from here, so the bonds stay within this call: a second
        // water has first = 3 and gets bonds 3-4 and 4-5.
        const int first = atom()->get_natom();
        for (std::size_t k = 0; k < symbols.size(); ++k)
            atom()->make_atom(symbols[k], x + k, y, 0.0);
        if (chain) {
            for (int i = first + 1; i < atom()->get_natom(); ++i)
                atom()->make_bond(i - 1, i, 1);
        }
        atom()->generate_bonds();
    }
    void water(double x) { molecule({"H", "O", "H"}, x, 0.0, true); }
    void select(std::initializer_list<int> atoms)
    {
        atom()->clear_selatom();
        for (int a : atoms)
            atom()->add_selatom(a);
    }
    // Gives an empty text when no box was shown, since back() on an empty vector is undefined; a
    // comparison then fails plainly.
    std::string last_text() const { return boxes.messages.empty() ? "" : boxes.messages.back().text; }
};

}  // namespace

TEST(EditCommands, PasteShiftsYOnlyAndBondsOnlyCopiedPairs)
{
    Window w;
    w.molecule({"C", "C", "C", "C"}, 0.0, 0.0, true);
    w.atom()->set_y(0, -1.0);
    w.atom()->set_y(1, 1.0);
    w.atom()->set_y(3, 0.5);
    // 0-1 bonded, 3 bonded only to 2, which is not copied.
    w.select({0, 1, 3});
    w->copy();
    EXPECT_EQ(w.atom()->get_nselatom(), 0);
    w->paste();
    ASSERT_EQ(w.atom()->get_natom(), 7);
    // The copied y values -1, 1 and 0.5 each gain 3, while x stays: the third copied atom keeps x
    // = 3.
    EXPECT_DOUBLE_EQ(w.atom()->get_y(4), 2.0);
    EXPECT_DOUBLE_EQ(w.atom()->get_y(5), 4.0);
    EXPECT_DOUBLE_EQ(w.atom()->get_y(6), 3.5);
    EXPECT_DOUBLE_EQ(w.atom()->get_x(6), 3.0);
    // Three bonds of the chain plus the copy of 0-1. The copy of atom 3 has no bond, yet belongs
    // to the same new molecule.
    EXPECT_EQ(w.atom()->get_nbond(), 3 + 1);
    EXPECT_TRUE(w.atom()->is_bond(4, 5));
    EXPECT_EQ(w.atom()->get_molecule(4), w.atom()->get_molecule(6));
    const int firstPaste = w.atom()->get_molecule(4);
    w->paste();
    EXPECT_EQ(w.atom()->get_natom(), 10);
    // Atom 8 is the second atom of the second paste and has the same y as atom 5: the shift is
    // taken from the buffered coordinates and does not add up from paste to paste.
    EXPECT_DOUBLE_EQ(w.atom()->get_y(8), 4.0);
    EXPECT_NE(w.atom()->get_molecule(7), firstPaste);
    w->erase();
    EXPECT_EQ(w.atom()->get_natom(), 0);
    w->paste();
    EXPECT_EQ(w.atom()->get_natom(), 3);
    EXPECT_EQ(w.atom()->get_nbond(), 1);
}

TEST(EditCommands, CopyWithNothingSelectedEmptiesTheBuffer)
{
    Window w;
    w.molecule({"C", "O"}, 0.0, 0.0, true);
    w.select({0});
    w->copy();
    // The first copy cleared the selection, so this one finds no atoms, reports that and drops
    // what the buffer held.
    w->copy();
    EXPECT_EQ(w.last_text(), "No atoms selected.");
    EXPECT_EQ(w.boxes.messages.back().title, "Edit->Copy");
    EXPECT_TRUE(w->paste_buffer.empty());
    w->paste();
    EXPECT_EQ(w.last_text(), "No atoms in paste buffer.");
    EXPECT_EQ(w.atom()->get_natom(), 2);
}

// A record the model refuses makes no atom, and its bonds never land on an
// atom that was not made from the buffer; a lone pair is made and bonded
// only to its own partner.
TEST(EditCommands, RefusedRecordsMakeNoAtomAndNoBondToOtherAtoms)
{
    Window w;
    w.molecule({"C", "C"}, 0.0, 0.0, true);
    // Bonds name their ends by the record indices 10 to 13, not by atom numbers in the model;
    // new_index tells which atom a record became.
    auto record = [](int index, const std::string& symbol, std::vector<MainWindow::PasteBond> bonds) {
        MainWindow::PasteAtom r;
        r.index = index;
        r.symbol = symbol;
        r.x = index;
        r.bonds = std::move(bonds);
        return r;
    };
    w->paste_buffer = {record(10, "Qq", {{10, 11, 1}}), record(11, "O", {{11, 10, 1}, {11, 12, 1}, {11, 13, 1}}),
                       record(12, "Qq", {{12, 11, 1}}), record(13, "LP", {{13, 11, 1}})};
    w->paste();
    ASSERT_EQ(w.atom()->get_natom(), 4);
    EXPECT_EQ(w->paste_buffer[0].new_index, -1);
    EXPECT_EQ(w->paste_buffer[2].new_index, -1);
    EXPECT_EQ(w.atom()->get_atom_symbol(3), "LP");
    // The old bond 0-1 and O-LP as 2-3. Records 11 and 13 both list that last bond, but it is made
    // once, and the bonds to the refused records 10 and 12 are dropped.
    EXPECT_EQ(w.atom()->get_nbond(), 2);
    EXPECT_TRUE(w.atom()->is_bond(0, 1));
    EXPECT_TRUE(w.atom()->is_bond(2, 3));
}

TEST(EditCommands, CutRenumbersTheRestraints)
{
    Window w;
    w.molecule({"C", "C", "C", "C"}, 0.0, 0.0, false);
    w->fixed->set_fixed_atoms(3);
    w->fixed->set_fixed_dist(2, 3, 1.5, 5.0);
    // Cutting atom 0 moves the later atoms down by one: the fixed atom 3 becomes 2, and the fixed
    // distance 2-3 becomes 1-2.
    w.select({0});
    w->cut();
    ASSERT_EQ(w.atom()->get_natom(), 3);
    ASSERT_EQ(w->fixed->get_nfix_atoms(), 1);
    EXPECT_EQ(w->fixed->get_fixed_atoms(0), 2);
    int a = -1, b = -1;
    double value = 0, fc = 0;
    w->fixed->get_fixed_distance(0, &a, &b, &value, &fc);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(EditCommands, EpimerAndOrientNeedThreeAtoms)
{
    Window w;
    w.molecule({"C", "C"}, 0.0, 0.0, true);
    w.select({0, 1});
    w->epimer();
    EXPECT_EQ(w.boxes.messages.back().title, "Epimer");
    w->orientxy();
    EXPECT_EQ(w.boxes.messages.back().title, "OrientXY");
    EXPECT_EQ(w.boxes.messages.back().buttons, MSG_YES);
    EXPECT_DOUBLE_EQ(w.atom()->get_x(1), 1.0);
}

TEST(MoleculeCommands, GroupingFindsTheSolventAsOneGroup)
{
    Window w;
    w.molecule({"C", "C", "O"}, 0.0, 0.0, true);
    for (int k = 0; k < 40; ++k)
        w.water(10.0 + 5 * k);
    w->reduceMolecule();
    ASSERT_EQ(w.atom()->get_nmol_group(), 2);
    // In both cases checked here nmolgroup is the group count less one: 1 for solute and solvent,
    // 0 for the waters alone.
    EXPECT_EQ(w.atom()->nmolgroup, 1);
    EXPECT_EQ(w.atom()->get_mol_group(0).molecules, std::vector<int>{0});
    EXPECT_EQ(w.atom()->get_mol_group(1).molecules.size(), 40u);

    Window two;
    two.water(0.0);
    two.water(5.0);
    two->reduceMolecule();
    EXPECT_EQ(two.atom()->get_nmol_group(), 1);
    EXPECT_EQ(two.atom()->nmolgroup, 0);

    // A single molecule leaves nothing to group, so a box says so and no group is made.
    Window one;
    one.water(0.0);
    one->reduceMolecule();
    EXPECT_EQ(one.boxes.messages.back().title, "Reduce Molecule");
    EXPECT_EQ(one.atom()->get_nmol_group(), 0);
}

TEST(MoleculeCommands, DeleteAsksAboveThirtyMoleculesAndGoBackChangesNothing)
{
    Window w;
    // The dialog the command opened, closed again; its row count.
    auto take_dialog = [&w]() {
        dlgDeleteSolvent* dialog = w->findChild<dlgDeleteSolvent*>();
        if (!dialog)
            return -1;
        const int rows = dialog->listModel->rowCount();
        // Deleted at once and not by deleteLater(), so the next call can find only a dialog opened
        // since; -1 stands for no dialog.
        delete dialog;
        return rows;
    };
    // Thirty molecules are the last count that brings no question; the water after them is the
    // 31st.
    for (int k = 0; k < 30; ++k)
        w.water(5.0 * k);
    w->deleteMolecule();
    EXPECT_TRUE(w.boxes.messages.empty());
    EXPECT_EQ(take_dialog(), 30);
    w.water(200.0);
    // Index 1 is "Go Back" in the choices checked below. The 31 waters stay, 31 x 3 = 93 atoms,
    // and no dialog opens.
    w.boxes.answer(1);
    w->deleteMolecule();
    ASSERT_EQ(w.boxes.messages.size(), 1u);
    EXPECT_EQ(w.boxes.messages.back().choices, (std::vector<std::string>{"Proceed", "Go Back"}));
    EXPECT_EQ(w.atom()->get_natom(), 93);
    EXPECT_EQ(take_dialog(), -1);
    w->reduceMolecule();
    w.water(300.0);
    w->deleteMolecule();
    // One group of all the waters.
    EXPECT_EQ(take_dialog(), 1);
}

TEST(MoleculeCommands, ConnectSelectAndTheirNotices)
{
    Window w;
    w.water(0.0);
    // Each step clears one obstacle and meets the next notice: a lone molecule, a single selected
    // atom, then two atoms (0 and 2) of the same water. The atom count stays at six throughout the
    // refusals.
    w->connectMolecule();
    EXPECT_EQ(w.last_text(), "Requires two molecules to connect. There are not enough molecules to proceed!");
    w.water(5.0);
    w.select({0});
    w->connectMolecule();
    EXPECT_EQ(w.last_text(), "You must select one atom in each structure to connect!");
    w.select({0, 2});
    w->connectMolecule();
    EXPECT_EQ(w.last_text(), "Atoms selected have the same molecule number!");
    EXPECT_EQ(w.atom()->get_natom(), 6);
    // Atom 3 is selected first and atom 0 last, and the molecule of atom 0 is the one chosen; -1
    // means that none is.
    w.select({3, 0});
    w->selectMolecule();
    EXPECT_EQ(w.atom()->get_selected_molecule(), w.atom()->get_molecule(0));
    w->clearselectMolecule();
    EXPECT_EQ(w.atom()->get_selected_molecule(), -1);
}

TEST(MarkCommands, PiNeedsMmxOrMm3AndMetalASelection)
{
    Window w;
    w.water(0.0);
    w->dlg_mark_pi();
    EXPECT_EQ(w.boxes.messages.back().title, "Mark Pi");
    EXPECT_EQ(w.boxes.messages.back().buttons, MSG_OK);
    // The force field a new window starts with is refused with a box; under MM3 the same call
    // opens the dialog.
    w->forcefield->set_field_type(Field::MM3);
    w->dlg_mark_pi();
    EXPECT_EQ(w->findChildren<dlgMarkPi*>().size(), 1);
    w->dlg_mark_metal();
    EXPECT_EQ(w.boxes.messages.back().title, "Mark Metal");
    const std::size_t before = w.boxes.messages.size();
    w->dlg_mark_hbond();
    EXPECT_EQ(w.boxes.messages.size(), before);
}

TEST(OptionsCommands, EditAtomTypeNeedsASelection)
{
    Window w;
    w.water(0.0);
    w->editAtomType();
    EXPECT_EQ(w.last_text(), "You must select an atom!");
    w.select({1, 0, 2});
    w->editAtomType();
    EXPECT_EQ(w->findChildren<dlgEditAtomType*>().size(), 1);
}

TEST(OptionsCommands, EditMopacChangesThePathAtOnceButNotTheSettings)
{
    Window w;
    QSettings("TalvenWorks", "Quarvex10").setValue("mopacPath", "/old/mopac");
    w->extpaths->set_mopacPath("/old/mopac");
    dlgExternalPaths dialog(w.window.get(), w->extpaths);
    auto edits = dialog.findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    // Text typed in the field alone does not reach the paths; the file chosen through
    // update_mopac_path() does so at once.
    edits[0]->setText("/typed/path");
    EXPECT_EQ(w->extpaths->get_mopacPath(), "/old/mopac");
    w.boxes.answer_file("/usr/bin/mopac");
    dialog.update_mopac_path();
    ASSERT_FALSE(w.boxes.fileDialogs.empty());
    EXPECT_EQ(w.boxes.fileDialogs.back().directory, "/old/mopac");
    EXPECT_EQ(w.boxes.fileDialogs.back().filter, "Mopac Executable (*.exe)");
    EXPECT_EQ(w->extpaths->get_mopacPath(), "/usr/bin/mopac");
    EXPECT_EQ(QSettings("TalvenWorks", "Quarvex10").value("mopacPath").toString(), "/old/mopac");
    QSettings("TalvenWorks", "Quarvex10").remove("mopacPath");
}

// The choice counts from OK on; the settings store takes it at exit.
TEST(OptionsCommands, CalculationThreadsChangeAtOkOnlyAndMachineReturnsToTheDefault)
{
    // The thread count belongs to the process, not to a Window, so a value left by an earlier test
    // is reset; 0 means that no count is fixed.
    set_energy_threads(0);
    Window w;
    QSettings("TalvenWorks", "Quarvex10").remove("calcThreads");
    auto open = [&w]() {
        for (QAction* a : w->findChildren<QAction*>())
            if (a->text() == "Calculation Threads")
                a->trigger();
        const QList<dlgCalcThreads*> dialogs = w->findChildren<dlgCalcThreads*>();
        // Just one dialog may exist, so the caller must delete the last one before opening again.
        EXPECT_EQ(dialogs.size(), 1);
        return dialogs.isEmpty() ? nullptr : dialogs.front();
    };
    dlgCalcThreads* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QSpinBox* box = dialog->findChild<QSpinBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Machine");
    box->setValue(3);
    EXPECT_EQ(fixed_energy_threads(), 0);
    dialog->accept();
    EXPECT_EQ(fixed_energy_threads(), 3);
    EXPECT_EQ(energy_threads(), 3);
    EXPECT_FALSE(QSettings("TalvenWorks", "Quarvex10").contains("calcThreads"));
    delete dialog;

    dialog = open();
    ASSERT_NE(dialog, nullptr);
    box = dialog->findChild<QSpinBox*>();
    EXPECT_EQ(box->value(), 3);
    // Reject drops the 5 and leaves 3 in force. The dialog object is still alive after that, so
    // accepting it with 0, shown as "Machine", returns to the default.
    box->setValue(5);
    dialog->reject();
    EXPECT_EQ(fixed_energy_threads(), 3);
    box->setValue(0);
    dialog->accept();
    EXPECT_EQ(fixed_energy_threads(), 0);
    EXPECT_TRUE(w.boxes.messages.empty());
    delete dialog;
}

TEST(OptionsCommands, AnUnreadableAddedParameterFileLeavesTheSwitchOff)
{
    Window w;
    QAction* mark = nullptr;
    for (QAction* a : w->findChildren<QAction*>()) {
        if (a->text() == "Use Added Parameters")
            mark = a;
    }
    ASSERT_NE(mark, nullptr);
    w.boxes.answer_file("/nonexistent/added.prm");
    // trigger() on a checkable action flips its mark before the command runs, so a failed read has
    // to set it back. No file is queued for the second try, and the mark must again end off.
    mark->trigger();
    EXPECT_FALSE(w->compute->get_added_param());
    EXPECT_FALSE(mark->isChecked());
    EXPECT_EQ(w.boxes.messages.size(), 1u);
    mark->trigger();
    EXPECT_FALSE(mark->isChecked());
    EXPECT_FALSE(w->compute->get_added_param());
}

// Each use of the command opens a fresh dialog beside the window, with the
// structure on screen as its first entry and the data directory's solvents.
TEST(MoleculeCommands, SolvationOpensAFreshDialogEachTime)
{
    Window w;
    w.water(0.0);
    w->dlg_solvation();
    w->dlg_solvation();
    const QList<dlgSolvation*> dialogs = w->findChildren<dlgSolvation*>();
    ASSERT_EQ(dialogs.size(), 2);
    for (dlgSolvation* d : dialogs) {
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->isModal());
        EXPECT_EQ(d->get_entry_name(0), "current structure");
        // The count follows the solvents in the data directory, so one added there changes it.
        EXPECT_EQ(d->listModel->rowCount(), 19);
        d->close();
    }
    EXPECT_TRUE(w.boxes.messages.empty());
}
