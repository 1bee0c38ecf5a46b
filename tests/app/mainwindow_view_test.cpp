/*
 * Drives a main window through its drawing toolbar slots and its View and force field menus, then
 * reads the result back from the atom model, the view widget, the force field and the recorded
 * message boxes. Each test or loop pass that needs a clean state builds its own Window, so no
 * model carries over between tests. Commands are reached in two ways: by calling a slot directly,
 * or by triggering the action with a given text, which also covers the tick marks. The last test
 * holds the compute object busy and expects commands to be refused with a box.
 */
#include "app/mainwindow.h"
#include "tests/app/command_window.h"
#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "tests/support/message_recorder.h"
#include "view/glwidget.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Window : CommandWindow {
    Atom* atom() { return window->atom; }
    // Two carbons 1.0 apart, as drawn.
    void drawn_pair()
    {
        atom()->increment_molecule();
        atom()->make_atom("C", 0.0, 0.0, 0.0);
        atom()->make_atom("C", 1.0, 0.0, 0.0);
        // The bond names atoms 0 and 1, so the model must be empty when this is called; in a
        // window that already holds atoms it would join the wrong pair.
        atom()->make_bond(0, 1, 1);
        atom()->generate_bonds();
    }
    double distance(int a, int b) { return (atom()->get_coord(a) - atom()->get_coord(b)).norm(); }
    int hydrogens()
    {
        int n = 0;
        for (int i = 0; i < atom()->get_natom(); ++i)
            n += atom()->get_atomnum(i) == 1;
        return n;
    }
};

}  // namespace

TEST(DrawToolbar, BuildOnAnEmptyModelMakesEthane)
{
    Window w;
    w->draw_build();
    EXPECT_EQ(w.atom()->get_clickmode(), 3);
    // Two carbons and six hydrogens make 8. This check stops the test on failure because the
    // distance below needs atoms 0 and 1 to exist.
    ASSERT_EQ(w.atom()->get_natom(), 8);
    EXPECT_NEAR(w.distance(0, 1), 1.52, 1e-9);
    EXPECT_EQ(w.hydrogens(), 6);
}

TEST(DrawToolbar, LeavingDrawingModeAveragesOnlyWhereItShould)
{
    // Each row pairs a slot with the click mode it must leave behind and with whether leaving
    // drawing mode through it may change the drawn bond length.
    struct Case {
        void (MainWindow::*slot)();
        bool averages;
        int mode;
    };
    const Case cases[] = {{&MainWindow::draw_selectA, true, 0},  {&MainWindow::draw_delete, false, 9},
                          {&MainWindow::draw_addb, false, 6},    {&MainWindow::draw_query, true, 12},
                          {&MainWindow::draw_move, true, 10},    {&MainWindow::draw_selectB, true, 1}};
    for (const Case& c : cases) {
        Window w;
        w.drawn_pair();
        const int normal = w->drawToolBar->actions().front()->font().pointSize();
        w->draw_draw();
        // Drawing mode shows the first action at 14 points, or at 18 when the normal size is
        // already 14, so the size differs from normal in either case.
        EXPECT_EQ(w->drawToolBar->actions().front()->font().pointSize(), normal == 14 ? 18 : 14);
        (w.window.get()->*c.slot)();
        EXPECT_EQ(w.atom()->get_clickmode(), c.mode);
        EXPECT_EQ(w->drawToolBar->actions().front()->font().pointSize(), normal);
        // The exact comparison is sound: the coordinates 0.0 and 1.0 give a norm of exactly 1.0,
        // so an untouched pair compares equal and averaging shows as a difference.
        EXPECT_EQ(w.distance(0, 1) != 1.0, c.averages) << c.mode;
    }
}

TEST(ViewToggles, CpkOnAndOffRestoresScaleAndStyles)
{
    Window w;
    // The start state is set on the widget and not through the menu: tubes alone at scale 1.25,
    // which differs from the 0.6 of CPK, so a failed restore would show.
    w->glwidget->set_stickStyle(false);
    w->glwidget->set_tubeStyle(true);
    w->glwidget->set_bsStyle(false);
    w->glwidget->set_screenScale(1.25);
    QAction* cpk = w.action("Draw CPK");
    cpk->trigger();
    EXPECT_TRUE(w->glwidget->get_cpkStyle());
    EXPECT_FALSE(w->glwidget->get_tubeStyle());
    EXPECT_NEAR(w->glwidget->get_screenScale(), 0.6, 1e-6);
    cpk->trigger();
    EXPECT_FALSE(w->glwidget->get_cpkStyle());
    EXPECT_TRUE(w->glwidget->get_tubeStyle());
    EXPECT_FALSE(w->glwidget->get_stickStyle());
    EXPECT_NEAR(w->glwidget->get_screenScale(), 1.25, 1e-6);
    EXPECT_TRUE(w.action("Draw Tubes")->isChecked());

    // Another style ends CPK and keeps its scale.
    cpk->trigger();
    // Leaving CPK by picking another style differs from switching CPK off: the scale stays at 0.6
    // and does not return to 1.25.
    w.action("Draw Stick")->trigger();
    EXPECT_FALSE(w->glwidget->get_cpkStyle());
    EXPECT_TRUE(w->glwidget->get_stickStyle());
    EXPECT_NEAR(w->glwidget->get_screenScale(), 0.6, 1e-6);
}

// Choosing the ticked style keeps it: the view never goes black for want of one.
TEST(ViewToggles, ChoosingTheTickedStyleKeepsIt)
{
    Window w;
    for (const char* text : {"Draw Stick", "Draw Tubes", "Draw BallStick"}) {
        QAction* style = w.action(text);
        style->trigger();
        // A second trigger would untick a plain checkable action, so this is the step that could
        // leave no style at all.
        style->trigger();
        SCOPED_TRACE(text);
        EXPECT_TRUE(style->isChecked());
        // Comparing action pointers makes the expected value true for the chosen style and false
        // for the other two.
        EXPECT_EQ(w->glwidget->get_stickStyle(), style == w.action("Draw Stick"));
        EXPECT_EQ(w->glwidget->get_tubeStyle(), style == w.action("Draw Tubes"));
        EXPECT_EQ(w->glwidget->get_bsStyle(), style == w.action("Draw BallStick"));
        EXPECT_FALSE(w->glwidget->get_cpkStyle());
    }
}

// New draws sticks again, and the View menu says so.
TEST(ViewToggles, NewTicksTheStyleItDrawsWith)
{
    for (const char* text : {"Draw BallStick", "Draw Tubes", "Draw CPK"}) {
        Window w;
        w.action(text)->trigger();
        w.action("Vdw Surfaces")->trigger();
        w.action("Side by Side Stereo")->trigger();
        w.trigger("&New");
        SCOPED_TRACE(text);
        EXPECT_TRUE(w->glwidget->get_stickStyle());
        // Collecting the ticked entries of the whole menu also catches a surface or stereo tick
        // that outlives New.
        QStringList ticked;
        for (QAction* a : w->viewMenu->actions())
            if (a->isChecked())
                ticked << a->text();
        EXPECT_EQ(ticked, QStringList({"Draw Stick"}));
        w.action("Draw Stick")->trigger();
        EXPECT_TRUE(w->glwidget->get_stickStyle());
        EXPECT_TRUE(w.action("Draw Stick")->isChecked());
    }
}

// Under OPLS-UA too: its calculations take the carbons' hydrogens off
// themselves, and the structure stays whole for the other fields.
TEST(DrawToolbar, HydrogensGoAndComeBackUnderEveryField)
{
    Window w;
    w->draw_build();
    w->glwidget->set_query_atom(0, 0);
    w->glwidget->set_query_atom(1, 1);
    w->glwidget->place_query(Eigen::Vector3d::Zero());
    // The calls alternate: 8 atoms drop to the 2 carbons, six hydrogens return, they go again, and
    // the last call adds them under OPLS-UA. The query on atoms 0 and 1 must survive the first
    // removal with its numbers unchanged.
    w->draw_hadd();
    EXPECT_EQ(w.atom()->get_natom(), 2);
    EXPECT_EQ(w.atom()->get_clickmode(), 5);
    ASSERT_EQ(w->glwidget->get_nquery(), 1);
    EXPECT_EQ(w->glwidget->get_query_atoms(0)[0], 0);
    EXPECT_EQ(w->glwidget->get_query_atoms(0)[1], 1);
    w->draw_hadd();
    EXPECT_EQ(w.hydrogens(), 6);
    w->draw_hadd();
    EXPECT_EQ(w.hydrogens(), 0);
    w->set_OPLSUA_Force();
    w->draw_hadd();
    EXPECT_EQ(w.hydrogens(), 6);
}

TEST(ForceFieldMenu, SwitchesTheFieldAndTicksItsEntry)
{
    const struct {
        const char* text;
        Field field;
    } fields[] = {{"MMX", Field::MMX},
                  {"MM3", Field::MM3},
                  {"MMFF94", Field::MMFF94},
                  {"United Atom", Field::OPLSUA},
                  {"OPLSAA", Field::OPLSAA}};
    Window w;
    for (const auto& f : fields) {
        w.action(f.text)->trigger();
        EXPECT_EQ(w->forcefield->field(), f.field);
        EXPECT_TRUE(w.action(f.text)->isChecked());
    }
    // The loop ended on OPLSAA. Setting the field past the menu leaves the tick to updateFFMenu,
    // which must move it to MM3.
    w->forcefield->set_field(Field::MM3);
    w->updateFFMenu();
    EXPECT_TRUE(w.action("MM3")->isChecked());
    EXPECT_FALSE(w.action("OPLSAA")->isChecked());
}

// A calculation works on the model: commands that change it or the field
// wait until it ends.
TEST(DrawToolbar, CommandsThatChangeTheModelWaitForACalculation)
{
    Window w;
    w->draw_build();
    const int before = w.atom()->get_natom();
    const Field field = w->forcefield->field();
    // This makes the compute object busy without running a calculation; end_calculation at the end
    // of the test is its counterpart.
    w->compute->setup_calculation();
    ASSERT_TRUE(w->compute->is_busy());
    for (const char* text : {"&New", "&Open...", "&Save", "&Read Backup File...", "Write Backup File...", "MMX",
                             "MM3", "OPLSAA", "United Atom", "Build", "H-A/D", "Update", "InitialView"}) {
        const std::size_t boxes = w.boxes.messages.size();
        w.action(text)->trigger();
        // Messages pile up over the loop, so the count has to grow by exactly one to show that
        // this very command raised a box.
        EXPECT_EQ(w.boxes.messages.size(), boxes + 1) << text;
        EXPECT_TRUE(w.boxes.saw_text("A calculation is running")) << text;
    }
    EXPECT_EQ(w.atom()->get_natom(), before);
    EXPECT_EQ(w->forcefield->field(), field);
    // Reads as an implication: if the field was MMFF94, its entry must still be ticked after the
    // refused field commands.
    EXPECT_TRUE(w.action("MMFF94")->isChecked() || field != Field::MMFF94);
    w->compute->end_calculation();
}
