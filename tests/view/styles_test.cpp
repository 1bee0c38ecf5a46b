/*
 * Renders small molecules in the view's drawing styles and compares pixels with the element
 * colours, then checks the static helpers for detail and rotation without drawing. The drawing
 * tests set the styles, take a frame and map model positions to pixels with pixel_of(). Stick
 * lines show their plain colours, so shows_near() can match them; tubes, balls and spheres are
 * shaded, so their tests look at how the channels relate. Space filling puts atoms at twice their
 * coordinates, which moves the points to sample. Sticks start switched on, so tests of other
 * styles must set them explicitly.
 */
#include "model/elements.h"

#include <Eigen/Dense>
#include "tests/view/view_harness.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {
QColor grey(double f)
{
    return QColor::fromRgbF(f, f, f);
}
const QColor carbon = grey(0.4);
const QColor hydrogen = grey(0.9);
const QColor oxygen(255, 0, 0);
const QColor nitrogen(0, 0, 255);
const QColor black(0, 0, 0);

// The slack of one step matters for hydrogen: 0.9 of 255 is 229.5, which may round either way.
bool same(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
           && std::abs(a.blue() - b.blue()) <= 1;
}

// Whether colour c shows within one pixel of p: lines are two pixels wide.
bool shows_near(const QImage& image, QPoint p, const QColor& c)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (same(image.pixelColor(p + QPoint(dx, dy)), c))
                return true;
    return false;
}

// Point on the line from a to b: t = 0 gives a, t = 1 gives b. The tests use 0.25 and 0.75, the
// middles of the two halves, well away from the colour change at 0.5.
Eigen::Vector3d along(const Eigen::Vector3d& a, const Eigen::Vector3d& b, double t)
{
    return a + t * (b - a);
}
}  // namespace

TEST(Sticks, HalvesTakeTheElementColoursOnAnExactBackground)
{
    ViewHarness h(methane_atoms(), methane_bonds());
    // Three different channel values make a swapped channel visible, and the corner pixels are
    // compared without any slack.
    h.view->restore_background(QColor(10, 20, 30));
    const QImage image = h.frame();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(10, 20, 30));
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), QColor(10, 20, 30));
    const Eigen::Vector3d c = h.model->atom.get_coord(0);
    // Atom 0 is the carbon and atoms 1 to 4 are its hydrogens, so the near half of a bond must be
    // grey 0.4 and the far half grey 0.9.
    for (int i = 1; i <= 4; ++i) {
        const Eigen::Vector3d hpos = h.model->atom.get_coord(i);
        EXPECT_TRUE(shows_near(image, h.pixel_of(along(c, hpos, 0.25)), carbon)) << "bond " << i;
        EXPECT_TRUE(shows_near(image, h.pixel_of(along(c, hpos, 0.75)), hydrogen)) << "bond " << i;
    }
}

TEST(Sticks, DoubleBondIsTwoLinesOffsetByHalfTheProjectedBond)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    const QImage image = h.frame();
    // C=O runs along x with length 1.2: the lines lie 0.06 x 0.6 A either side.
    const double off = 0.06 * 0.6;
    // The offset comes to 0.036 A. x = 0.3 and x = 0.9 are a quarter and three quarters of the 1.2
    // A bond, one point in each colour half.
    for (double side : {off, -off}) {
        EXPECT_TRUE(shows_near(image, h.pixel_of({0.3, side, 0}), carbon)) << side;
        EXPECT_TRUE(shows_near(image, h.pixel_of({0.9, side, 0}), oxygen)) << side;
    }
    // Between the two lines lies the background.
    EXPECT_EQ(image.pixelColor(h.pixel_of({0.3, 0, 0})), black);
    // A single line drawn on the axis, as for a single bond, would fail these two checks.
    EXPECT_EQ(image.pixelColor(h.pixel_of({0.9, 0, 0})), black);
}

TEST(Sticks, TripleBondIsThreeLines)
{
    // Hydrogen cyanide along x, C#N 1.16 A: lines at 0 and +-0.12 x 0.58 A.
    ViewHarness h({{"H", -1.07, 0, 0}, {"C", 0, 0, 0}, {"N", 1.16, 0, 0}}, {{0, 1, 1}, {1, 2, 3}});
    h.view->set_screenScale(2.0);
    const QImage image = h.frame();
    const Eigen::Vector3d c = h.model->atom.get_coord(1);
    const Eigen::Vector3d n = h.model->atom.get_coord(2);
    const double off = 0.12 * 0.58;
    // The offset is 0.12 x 0.58 = 0.0696 A. The shift goes along y because the bond runs along x.
    for (double side : {off, 0.0, -off}) {
        const Eigen::Vector3d shift(0, side, 0);
        EXPECT_TRUE(shows_near(image, h.pixel_of(along(c, n, 0.25) + shift), carbon)) << side;
        EXPECT_TRUE(shows_near(image, h.pixel_of(along(c, n, 0.75) + shift), nitrogen)) << side;
    }
    // Samples 0.0348 A above the axis, halfway between the middle line and the upper one, where
    // the background must still show through.
    EXPECT_EQ(image.pixelColor(h.pixel_of(along(c, n, 0.25) + Eigen::Vector3d(0, off / 2, 0))), black);
}

TEST(SpaceFilling, SphereIsCentredAtTwiceTheCoordinatesWithTwiceTheRadius)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    h.view->set_stickStyle(false);
    h.view->set_cpkStyle(true);
    h.view->set_screenScale(0.6);
    const QImage image = h.frame();
    // With the oxygen at x = 1.2 the sphere's centre lies at 2.4. The samples 0.1 A inside and 0.1
    // A outside the rim pin down the doubled radius; a sphere of plain radius would leave the
    // inner one black.
    const double r = 2 * get_element_vdwradius(8);
    const double centre = 2 * 1.2;
    // Lit red: green and blue stay zero.
    for (double x : {centre, centre + r - 0.1}) {
        const QColor c = image.pixelColor(h.pixel_of({x, 0, 0}));
        EXPECT_GT(c.red(), 0) << x;
        // A white highlight would raise green and blue, so zero here also means that the shading
        // keeps the pure element colour.
        EXPECT_EQ(c.green(), 0) << x;
        EXPECT_EQ(c.blue(), 0) << x;
    }
    EXPECT_EQ(image.pixelColor(h.pixel_of({centre + r + 0.1, 0, 0})), black);
}

TEST(SpaceFilling, OneAtomDrawsNothing)
{
    ViewHarness h({{"O", 0, 0, 0}});
    // Sticks would mark the lone atom.
    h.view->set_stickStyle(false);
    h.view->set_cpkStyle(true);
    const QImage image = h.frame();
    // Doubling the coordinates leaves the origin where it is, so a sphere, if drawn, would cover
    // this pixel.
    EXPECT_EQ(image.pixelColor(h.pixel_of({0, 0, 0})), black);
}

TEST(Styles, HiddenMoleculeKeepsOnlyItsSpaceFillingSpheres)
{
    struct Case {
        bool sticks, tubes, bs, cpk;
        bool drawn;
    };
    // One style is on in each row. Hiding the molecule stops sticks, tubes and balls, but space
    // filling still draws it.
    const Case cases[] = {{true, false, false, false, false},
                          {false, true, false, false, false},
                          {false, false, true, false, false},
                          {false, false, false, true, true}};
    for (const Case& c : cases) {
        ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
        h.model->atom.get_molecule_visible(0);
        h.model->atom.set_molecule_visible(0, 0);
        h.view->set_stickStyle(c.sticks);
        h.view->set_tubeStyle(c.tubes);
        h.view->set_bsStyle(c.bs);
        h.view->set_cpkStyle(c.cpk);
        const QImage image = h.frame();
        // The oxygen (at twice its place in space filling) is the only red.
        bool red = false;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                red = red || image.pixelColor(x, y).red() > 0;
        // The red channel is above zero for grey carbon and hydrogen as well as for oxygen, so a
        // single sampled pixel of any drawn atom sets the flag. On the black background, false
        // means that no sampled pixel showed an atom.
        EXPECT_EQ(red, c.drawn) << c.sticks << c.tubes << c.bs << c.cpk;
    }
}

TEST(Styles, TubesAndBallsShowTheElementColoursLit)
{
    // Exactly one of the two styles is on in each pass. Both keep atoms at their plain
    // coordinates, so the oxygen is sampled at x = 1.2 and not at 2.4.
    for (bool balls : {false, true}) {
        ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
        h.view->set_stickStyle(false);
        h.view->set_tubeStyle(!balls);
        h.view->set_bsStyle(balls);
        h.view->set_screenScale(2.0);
        const QImage image = h.frame();
        // The oxygen end of the double bond: lit red, no green or blue.
        const QColor o = image.pixelColor(h.pixel_of({1.2, 0, 0}));
        EXPECT_GT(o.red(), 100) << balls;
        EXPECT_EQ(o.green(), 0) << balls;
        const QColor c = image.pixelColor(h.pixel_of({0, 0, 0}));
        EXPECT_GT(c.red(), 0) << balls;
        // Carbon is grey, so equal red and green show that lighting has changed its brightness and
        // not its hue.
        EXPECT_EQ(c.red(), c.green()) << balls;
    }
}

TEST(Styles, DetailLaddersFollowTheAtomCount)
{
    struct Case {
        int atoms;
        std::array<int, 2> balls;
        std::array<int, 2> vdw;
    };
    // The rows sit on the steps of the two ladders, which differ at 50 atoms: balls keep {85, 75}
    // up to and including 50, while vdw has it at 49 and is already down to {25, 20} at 50. Balls
    // drop again between 300 and 301, where vdw stays the same.
    const Case cases[] = {{50, {85, 75}, {25, 20}},  {51, {25, 20}, {25, 20}},
                          {49, {85, 75}, {85, 75}},  {300, {25, 20}, {25, 20}},
                          {301, {15, 10}, {25, 20}}, {500, {15, 10}, {25, 15}},
                          {900, {15, 10}, {10, 5}}};
    for (const Case& c : cases) {
        EXPECT_EQ(GLWidget::ball_detail(c.atoms), c.balls) << c.atoms;
        EXPECT_EQ(GLWidget::vdw_detail(c.atoms), c.vdw) << c.atoms;
    }
}

TEST(Styles, RotationMatrixCarriesZOntoTheBond)
{
    // The second and third bonds lie along +z and -z. Their cross product with z is zero and gives
    // no rotation axis, so these directions need a result of their own.
    const Eigen::Vector3d bonds[] = {{1, 2, 3}, {0, 0, 2}, {0, 0, -1}, {-1, 0.5, 0}};
    for (const Eigen::Vector3d& b : bonds) {
        float m[4][4];
        const float length = GLWidget::buildRotationMatrix(b.x(), b.y(), b.z(), m);
        EXPECT_NEAR(length, b.norm(), 1e-6);
        Eigen::Matrix4f r;
        // The array is indexed column first, as OpenGL expects matrices, so the indexes are
        // swapped when it is copied into Eigen's (row, column) form.
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                r(row, col) = m[col][row];
        // The fourth component is 0 because z is a direction, which a translation must not shift.
        const Eigen::Vector4f z = r * Eigen::Vector4f(0, 0, 1, 0);
        EXPECT_TRUE(z.head<3>().isApprox((b / b.norm()).cast<float>(), 1e-6f)) << b.transpose();
        const float det = r.topLeftCorner<3, 3>().determinant();
        // A determinant of +1 rules out a mirror image, which could also carry z onto the bond but
        // would turn shapes inside out.
        EXPECT_NEAR(det, 1.0f, 1e-5f);
    }
}
