#include "model/atom.h"
#include "tests/view/view_harness.h"
#include "view/camera.h"

#include <QColor>
#include <gtest/gtest.h>

#include <Eigen/Geometry>

namespace {
struct PickCase {
    const char* name;
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    Eigen::Vector3d at;
    int allKind, allOut0, allOut1;
    int atomsKind, atomsOut0;
    int bondsKind, bondsOut0, bondsOut1;
};

QImage back_buffer(GLWidget& view)
{
    view.makeCurrent();
    QImage image(view.get_XRange(), view.get_YRange(), QImage::Format_RGBX8888);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    return image;
}
}  // namespace

TEST(Picking, TableOnAFixedCamera)
{
    const std::vector<PickCase> cases = {
        // The ray meets both; every pick takes the one nearer the viewer,
        // whatever the numbering.
        {"two atoms on one line of sight, lower nearer", {{"C", 0, 0, 1}, {"C", 0, 0, -1}}, {},
         {0, 0, 1}, 1, 0, -1, 1, 0, -1, -1, -1},
        {"two atoms on one line of sight, higher nearer", {{"C", 0, 0, -1}, {"C", 0, 0, 1}}, {},
         {0, 0, 1}, 1, 1, -1, 1, 1, -1, -1, -1},
        // Bond made as 1-0 and listed lower atom first.
        {"bond away from its atoms", {{"C", -1, 0, 0}, {"C", 1, 0, 0}}, {{1, 0}}, {0, 0, 0}, 2, 0, 1,
         -1, -1, 2, 0, 1},
        {"atom lying on a bond of others", {{"C", -1, 0, 0}, {"C", 1, 0, 0}, {"O", 0, 0, 0}},
         {{0, 1}}, {0, 0, 0}, 1, 2, -1, 1, 2, 2, 0, 1},
        {"two bonds on one line of sight, later nearer",
         {{"C", -1, 0, 0}, {"C", 1, 0, 0}, {"C", -1, 0, 1}, {"C", 1, 0, 1}}, {{0, 1}, {2, 3}},
         {0.5, 0, 0}, 2, 2, 3, -1, -1, 2, 2, 3},
        {"two bonds on one line of sight, earlier nearer",
         {{"C", -1, 0, 1}, {"C", 1, 0, 1}, {"C", -1, 0, 0}, {"C", 1, 0, 0}}, {{0, 1}, {2, 3}},
         {0.5, 0, 0}, 2, 0, 1, -1, -1, 2, 0, 1},
        {"empty space", {{"C", -1, 0, 0}, {"C", 1, 0, 0}}, {{0, 1}}, {0, 1.5, 0}, -1, -1, -1, -1,
         -1, -1, -1, -1},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewHarness h(c.atoms, c.bonds);
        h.frame();
        const QPoint p = h.pixel_of(c.at);
        int out[2] = {-1, -1};
        EXPECT_EQ(h.view->pick_all(p.x(), p.y(), out), c.allKind);
        EXPECT_EQ(out[0], c.allOut0);
        EXPECT_EQ(out[1], c.allOut1);
        out[0] = out[1] = -1;
        EXPECT_EQ(h.view->pick_atoms(p.x(), p.y(), out), c.atomsKind);
        EXPECT_EQ(out[0], c.atomsOut0);
        out[0] = out[1] = -1;
        EXPECT_EQ(h.view->pick_bonds(p.x(), p.y(), out), c.bondsKind);
        EXPECT_EQ(out[0], c.bondsOut0);
        EXPECT_EQ(out[1], c.bondsOut1);
    }
}

TEST(Picking, EmptyModelFindsNothing)
{
    ViewHarness h({});
    h.frame();
    int out[2] = {-1, -1};
    EXPECT_EQ(h.view->pick_all(400, 300, out), -1);
    EXPECT_EQ(h.view->pick_atoms(400, 300, out), -1);
    EXPECT_EQ(h.view->pick_bonds(400, 300, out), -1);
    std::vector<int> found;
    EXPECT_FALSE(h.view->select_region(0, 0, 800, 600, found));
}

// A stacked pair seen from the front and then from the back: each time the
// atom in front is picked, by every pick that takes atoms.
TEST(Picking, StackedPairGivesTheAtomInFrontFromEitherSide)
{
    ViewHarness h({{"C", 0, 0, 1}, {"N", 0, 0, -1}});
    for (const int front : {0, 1}) {
        SCOPED_TRACE(front);
        h.frame();
        const QPoint p = h.pixel_of({0, 0, 0});
        int out[2] = {-1, -1};
        EXPECT_EQ(h.view->pick_all(p.x(), p.y(), out), 1);
        EXPECT_EQ(out[0], front);
        out[0] = -1;
        EXPECT_EQ(h.view->pick_atoms(p.x(), p.y(), out), 1);
        EXPECT_EQ(out[0], front);
        h.view->get_camera()->rotate(M_PI, Eigen::Vector3d::UnitY());
    }
}

// The pick cylinders of atoms lie along (1, 1, 1): seen along that line the
// ray enters through an open end and never crosses the wall between the ends.
TEST(Picking, AtomSeenAlongTheDiagonalCannotBePicked)
{
    ViewHarness h({{"C", 0, 0, 0}});
    h.frame();
    int out[2] = {-1, -1};
    QPoint p = h.pixel_of({0, 0, 0});
    ASSERT_EQ(h.view->pick_all(p.x(), p.y(), out), 1);
    const Eigen::Quaterniond q =
        Eigen::Quaterniond::FromTwoVectors(Eigen::Vector3d(1, 1, 1).normalized(), Eigen::Vector3d::UnitZ());
    const Eigen::AngleAxisd turn(q);
    h.view->get_camera()->rotate(turn.angle(), turn.axis());
    h.frame();
    p = h.pixel_of({0, 0, 0});
    EXPECT_EQ(h.view->pick_all(p.x(), p.y(), out), -1);
    EXPECT_EQ(h.view->pick_atoms(p.x(), p.y(), out), -1);
}

TEST(Picking, CodeColours)
{
    using C = std::array<unsigned char, 3>;
    EXPECT_EQ(GLWidget::code_color(0), (C{255, 255, 255}));
    EXPECT_EQ(GLWidget::code_color(1), (C{250, 255, 255}));
    EXPECT_EQ(GLWidget::code_color(51), (C{0, 250, 255}));
    EXPECT_EQ(GLWidget::code_color(52), (C{251, 250, 255}));
}

// 53 atoms in a row: the region pass must return atoms 51 and 52 by their
// exact colours, whatever the depth of the screen.
TEST(RegionSelection, FindsAtomsByExactCodeColours)
{
    std::vector<ModelAtom> atoms;
    for (int i = 0; i < 53; ++i)
        atoms.push_back({"C", -26.0 + i, 0, 0});
    ViewHarness h(atoms);
    h.frame();
    for (int i : {0, 1, 51, 52}) {
        SCOPED_TRACE(i);
        const QPoint p = h.pixel_of(h.model->atom.get_coord(i));
        std::vector<int> found;
        ASSERT_TRUE(h.view->select_region(p.x() - 1, p.y() - 1, p.x() + 2, p.y() + 2, found));
        EXPECT_EQ(found, std::vector<int>{i});
    }
}

TEST(RegionSelection, ScanOrderAndDirectionOfTheDrag)
{
    // Atom 0 on the right, atom 1 on the left and atom 2 below it: column by
    // column from the left, top down.
    ViewHarness h({{"C", 1.5, 0, 0}, {"C", -1.5, 1, 0}, {"C", -1.5, -1, 0}});
    h.frame();
    const QPoint a = h.pixel_of({-2.5, 2, 0});
    const QPoint b = h.pixel_of({2.5, -2, 0});
    std::vector<int> forward;
    std::vector<int> backward = {7};
    ASSERT_TRUE(h.view->select_region(a.x(), a.y(), b.x(), b.y(), forward));
    ASSERT_TRUE(h.view->select_region(b.x(), b.y(), a.x(), a.y(), backward));
    EXPECT_EQ(forward, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(backward, (std::vector<int>{7, 1, 2, 0}));
}

TEST(RegionSelection, FullyCoveredAtomIsNotFound)
{
    // Same place on the screen: the higher index is drawn over the lower.
    ViewHarness h({{"C", 0, 0, 1}, {"C", 0, 0, -1}});
    h.frame();
    const QPoint p = h.pixel_of({0, 0, 0});
    std::vector<int> found;
    ASSERT_TRUE(h.view->select_region(p.x() - 30, p.y() - 30, p.x() + 30, p.y() + 30, found));
    EXPECT_EQ(found, std::vector<int>{1});
}

TEST(RegionSelection, BackgroundAndEdges)
{
    ViewHarness h({{"C", 0, 0, 0}, {"C", 1, 0, 0}});
    h.frame();
    std::vector<int> found;
    // Empty space on black, and rectangles without width or height.
    EXPECT_FALSE(h.view->select_region(10, 10, 60, 60, found));
    const QPoint p = h.pixel_of({0, 0, 0});
    EXPECT_FALSE(h.view->select_region(p.x(), p.y() - 5, p.x(), p.y() + 5, found));
    EXPECT_FALSE(h.view->select_region(p.x() - 5, p.y(), p.x() + 5, p.y(), found));
    EXPECT_TRUE(found.empty());
    // On white every background pixel carries atom 0's colour.
    h.view->restore_background(Qt::white);
    h.frame();
    EXPECT_TRUE(h.view->select_region(10, 10, 60, 60, found));
    EXPECT_EQ(found, std::vector<int>{0});
}

TEST(RegionSelection, CornersOutsideTheViewAreClamped)
{
    ViewHarness h({{"C", 0, 0, 0}, {"C", 1, 0, 0}});
    h.frame();
    std::vector<int> found;
    ASSERT_TRUE(h.view->select_region(-5000, -4000, 9000, 7000, found));
    EXPECT_EQ(found, (std::vector<int>{0, 1}));
}

TEST(RegionSelection, LeavesTheShownFrameAsItWas)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    h.frame();
    const QImage before = back_buffer(*h.view);
    std::vector<int> found;
    ASSERT_TRUE(h.view->select_region(0, 0, 800, 600, found));
    EXPECT_EQ(found.size(), 4u);
    EXPECT_TRUE(back_buffer(*h.view) == before);
}
