/*
 * Checks what presses, moves, wheel turns, double clicks and releases do to a molecule view: zoom,
 * rotation, translation, hover and selection. Each test builds a ViewHarness with its own model,
 * sends events through it and reads the outcome back from the view or from the model's selection.
 * A press starts a drag, the moves carry it on, and the release does work of its own, such as
 * selecting a region. Tests that aim at an atom or bond draw a frame first and then ask pixel_of
 * where it lies. The WrapDial tests use no mouse events and feed steps straight to a dial.
 */
#include "model/atom.h"
#include "tests/view/view_harness.h"
#include "view/camera.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
const QPoint CENTRE(400, 300);

// A drag of ten 5-pixel steps to the right.
void drag_right(ViewHarness& h, Qt::MouseButton button, Qt::KeyboardModifiers mods, int steps = 10,
                int step = 5)
{
    // The button is still down on return: callers read the view in mid-drag and send the release
    // themselves where they need one. Positions count from the press point, so the default drag
    // ends 50 pixels to its right.
    h.press(CENTRE, button, mods);
    for (int k = 1; k <= steps; ++k)
        h.move(CENTRE + QPoint(k * step, 0), button, mods);
}

// Looks at the rotation block alone, so a pure translation does not count. This relies on the view
// starting unrotated.
bool turned(const Eigen::Matrix4d& m)
{
    return !m.topLeftCorner<3, 3>().isIdentity(1e-9);
}

// Turning about a point p off the origin also fills this column, with p - R p, so a shift alone
// does not prove a translation.
bool shifted(const Eigen::Matrix4d& m)
{
    return m.topRightCorner<3, 1>().norm() > 1e-9;
}
}  // namespace

TEST(MouseZoom, StepsOfOneTenthWhateverTheTravel)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    drag_right(h, Qt::MiddleButton, Qt::NoModifier);
    EXPECT_NEAR(h.view->get_screenScale(), 2.0, 1e-5);
    h.release(CENTRE + QPoint(50, 0), Qt::MiddleButton);

    h.view->set_screenScale(1.0);
    // One move of 200 pixels is still one step, 1.0 to 1.1. The button stays down so that the next
    // move, level in x and one pixel up, can take that step back.
    drag_right(h, Qt::MiddleButton, Qt::NoModifier, 1, 200);
    EXPECT_NEAR(h.view->get_screenScale(), 1.1, 1e-6);
    // Up or left shrinks.
    h.move(CENTRE + QPoint(200, -1), Qt::MiddleButton);
    EXPECT_NEAR(h.view->get_screenScale(), 1.0, 1e-6);
    h.release(CENTRE, Qt::MiddleButton);

    // Only the sign of the wheel delta counts: 15, 120 and 2400 each change the scale by 0.1.
    for (int delta : {120, 15, 2400}) {
        h.view->set_screenScale(1.0);
        h.wheel(delta);
        EXPECT_NEAR(h.view->get_screenScale(), 1.1, 1e-6) << delta;
        h.wheel(-delta);
        EXPECT_NEAR(h.view->get_screenScale(), 1.0, 1e-6) << delta;
    }
}

TEST(MouseZoom, ScaleNeverFallsBelowOneHundredth)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    // A full step down from 0.05 would give -0.05, so the floor must take over. Drag and wheel are
    // tried separately, each starting from 0.05.
    h.view->set_screenScale(0.05);
    h.press(CENTRE, Qt::MiddleButton);
    h.move(CENTRE - QPoint(3, 0), Qt::MiddleButton);
    EXPECT_NEAR(h.view->get_screenScale(), 0.01, 1e-7);
    h.release(CENTRE, Qt::MiddleButton);
    h.view->set_screenScale(0.05);
    h.wheel(-120);
    EXPECT_NEAR(h.view->get_screenScale(), 0.01, 1e-7);
}

// Which drag a press starts, with modifiers compared exactly.
TEST(MouseDrag, KindChosenAtThePress)
{
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        bool rotates, translates, zooms;
    };
    // Exact comparison shows in the left-button rows: Shift alone translates, but Shift with
    // Control matches neither single modifier and falls back to rotation, as Alt does.
    const std::vector<Case> cases = {
        {Qt::LeftButton, Qt::NoModifier, true, false, false},
        {Qt::LeftButton, Qt::ShiftModifier, false, true, false},
        {Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, true, false, false},
        {Qt::LeftButton, Qt::AltModifier, true, false, false},
        {Qt::LeftButton, Qt::MetaModifier, false, false, true},
        {Qt::MiddleButton, Qt::ShiftModifier, false, false, true},
        {Qt::RightButton, Qt::NoModifier, false, true, false},
        {Qt::RightButton, Qt::AltModifier, false, true, false},
        // The selection rectangle: the view stays where it is.
        {Qt::RightButton, Qt::ControlModifier, false, false, false},
        {Qt::LeftButton, Qt::ControlModifier, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.mods);
        ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
        h.frame();
        drag_right(h, c.button, c.mods);
        const Eigen::Matrix4d m = h.view->get_modelview();
        EXPECT_EQ(turned(m), c.rotates);
        EXPECT_EQ(shifted(m) && !turned(m), c.translates);
        // Ten zoom steps reach 2.0 and other drags leave 1.0, so 1.5 separates the two.
        EXPECT_EQ(h.view->get_screenScale() > 1.5, c.zooms);
    }
}

TEST(MouseDrag, RotationKeepsTheReferencePointOnItsPixel)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    h.frame();
    // A release sets the reference point to the centre of the atoms.
    h.press(QPoint(10, 10));
    h.release(QPoint(10, 10));
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (int i = 0; i < 4; ++i)
        centre += h.model->atom.get_coord(i) / 4;
    ASSERT_TRUE(h.view->get_refPoint().isApprox(centre));
    const Eigen::Vector3d before = h.view->get_camera()->project(centre);
    h.press(CENTRE);
    for (int k = 1; k <= 20; ++k)
        h.move(CENTRE + QPoint(7 * k, 3 * k), Qt::LeftButton);
    // Without a real turn the pixel comparison below would pass trivially.
    ASSERT_TRUE(turned(h.view->get_modelview()));
    const Eigen::Vector3d after = h.view->get_camera()->project(centre);
    EXPECT_NEAR(after.x(), before.x(), 1e-6);
    EXPECT_NEAR(after.y(), before.y(), 1e-6);
    // The dials took the travel over the view's size.
    EXPECT_NEAR(h.view->get_dial(1), 140.0 / 800, 1e-12);
    // Twenty moves of (7, 3) add up to 140 pixels across and 60 down: dial 1 gets 140/800 = 0.175
    // and dial 0 gets 60/600 = 0.1.
    EXPECT_NEAR(h.view->get_dial(0), 60.0 / 600, 1e-12);
}

TEST(MouseDrag, TranslationIsSixTimesTheTravel)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    h.frame();
    // Both points are taken before the drag, since the drag changes the modelview they depend on.
    // b - a is the model-space length of 5 pixels, the same travel the mouse makes below.
    const Eigen::Vector3d a = h.view->get_camera()->unProject(CENTRE, Eigen::Vector3d::Zero());
    const Eigen::Vector3d b =
        h.view->get_camera()->unProject(CENTRE + QPoint(5, 0), Eigen::Vector3d::Zero());
    h.press(CENTRE, Qt::RightButton);
    h.move(CENTRE + QPoint(5, 0), Qt::RightButton);
    const Eigen::Vector3d shift = h.view->get_modelview().topRightCorner<3, 1>();
    EXPECT_TRUE(shift.isApprox(6 * (b - a), 1e-9));
}

TEST(MouseWrapDial, RangeAboveMinusOneUpToOne)
{
    struct Case {
        double start, delta, expected;
    };
    // Wrapping adds or subtracts whole periods of 2. So 0.5 + 1.0 = 1.5 becomes -0.5, 7.25 - 8
    // gives -0.75, and a sum of exactly -1.0 becomes 1.0 because the lower end is excluded.
    const std::vector<Case> cases = {
        {0, 0.5, 0.5}, {0, 1.0, 1.0}, {0, -1.0, 1.0}, {0.5, 1.0, -0.5}, {0, -2.5, -0.5},
        {0, 7.25, -0.75}, {0.5, -1.5, 1.0},
    };
    for (const Case& c : cases) {
        ViewHarness h({});
        h.view->WrapDial(0, c.start);
        h.view->WrapDial(0, c.delta);
        EXPECT_NEAR(h.view->get_dial(0), c.expected, 1e-12) << c.start << " + " << c.delta;
    }
}

TEST(MouseWrapDial, HugeStepWrapsAtOnce)
{
    ViewHarness h({});
    // At this size neighbouring doubles lie much further apart than 2, so taking off one period at
    // a time would never change the value.
    h.view->WrapDial(0, 1e300);
    EXPECT_GT(h.view->get_dial(0), -1.0);
    EXPECT_LE(h.view->get_dial(0), 1.0);
}

// An infinite step, as from a view of no width, used to loop for ever.
TEST(MouseWrapDial, InfiniteStepLeavesTheDial)
{
    ViewHarness h({});
    h.view->WrapDial(1, 0.25);
    h.view->WrapDial(1, std::numeric_limits<double>::infinity());
    h.view->WrapDial(1, std::numeric_limits<double>::quiet_NaN());
    // Exact equality is meant: both steps must be ignored, as a NaN once added would stay in the
    // dial for good.
    EXPECT_EQ(h.view->get_dial(1), 0.25);
}

TEST(MouseRelease, ControlAtTheReleaseSelectsTheRegion)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    // Atom 2 lies outside the rectangle. Its absence from the three atoms found shows that the
    // region replaces the old selection instead of adding to it.
    h.model->atom.add_selatom(2);
    h.frame();
    const QPoint a = h.pixel_of({-0.9, 0.6, 0});
    const QPoint b = h.pixel_of({1.5, -1.2, 0});
    h.press(a);
    // The press had no modifier, so Control at the release is enough to select.
    h.release(b, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(h.model->atom.get_nselatom(), 3);
    // Column by column from the left: the lower hydrogen, then C, then O.
    EXPECT_EQ(h.model->atom.get_selatom(0), 3);
    EXPECT_EQ(h.model->atom.get_selatom(1), 0);
    EXPECT_EQ(h.model->atom.get_selatom(2), 1);

    // A rectangle over nothing empties the selection.
    h.press(QPoint(5, 5), Qt::RightButton, Qt::ControlModifier);
    h.move(QPoint(40, 40), Qt::RightButton, Qt::ControlModifier);
    h.release(QPoint(40, 40), Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(h.model->atom.get_nselatom(), 0);
    // Control with the right button must not have started a translation along the way.
    EXPECT_FALSE(shifted(h.view->get_modelview()));
}

TEST(MouseHover, FollowsTheCursorBetweenAtomAndBond)
{
    ViewHarness h({{"C", -1, 0, 0}, {"C", 1, 0, 0}}, {{0, 1}});
    h.frame();
    const QPoint onBond = h.pixel_of({0, 0, 0});
    const QPoint onAtom = h.pixel_of({1, 0, 0});
    h.move(onBond);
    EXPECT_EQ(h.view->get_hoverAtom(), -1);
    // Bond numbers start at 1 with 0 for none, while atoms start at 0 with -1 for none. Hovering
    // one clears the other.
    EXPECT_EQ(h.view->get_hoverBond(), 1);
    EXPECT_EQ(h.view->get_hoverBondAtoms(), (std::array<int, 2>{0, 1}));
    h.move(onAtom);
    EXPECT_EQ(h.view->get_hoverAtom(), 1);
    EXPECT_EQ(h.view->get_hoverBond(), 0);
    h.move(onBond);
    EXPECT_EQ(h.view->get_hoverAtom(), -1);
    EXPECT_EQ(h.view->get_hoverBond(), 1);
    // Empty space clears the bond.
    h.move(QPoint(5, 5));
    EXPECT_EQ(h.view->get_hoverBond(), 0);
    EXPECT_EQ(h.view->get_hoverBondAtoms(), (std::array<int, 2>{-1, -1}));
}

TEST(MouseDoubleClick, SelectsTheMoleculeAndTheReleaseClicksAgain)
{
    ViewHarness h({{"C", -1, 0, 0}, {"C", 1, 0, 0}}, {{0, 1}});
    h.model->atom.increment_molecule();
    h.model->atom.set_clickmode(1);
    h.model->atom.set_selected_molecule(-1);
    h.frame();
    // A double click on a bond: the molecule stays unselected, the bond is
    // appended by both releases.
    const QPoint bond = h.pixel_of({0, 0, 0});
    h.press(bond);
    h.release(bond);
    h.double_click(bond);
    h.release(bond);
    // One bond from each release: the same bond is appended twice, with no check for duplicates.
    EXPECT_EQ(h.model->atom.get_nselbnd(), 2);
    EXPECT_EQ(h.model->atom.get_selected_molecule(), -1);
    // On an atom the molecule is selected.
    h.model->atom.set_clickmode(4);
    const QPoint end = h.pixel_of({1, 0, 0});
    h.press(end);
    h.release(end);
    h.double_click(end);
    h.release(end);
    EXPECT_EQ(h.model->atom.get_selected_molecule(), h.model->atom.get_molecule(1));
}
