/*
 * Draws small molecules and samples the image to check what is painted with them: dipole arrow,
 * hydrogen bonds, pi marks, coordination links, selections and restraints. A drawing test puts its
 * charges, flags, selections or restraints into the harness, calls frame() for an image, and then
 * uses pixel_of to turn model points into pixels. Overlays are told apart by colour, so the
 * helpers look for a colour at a point, around it or in the whole image. The test of hbond_close
 * checks the distance rule directly and draws nothing.
 */
#include "model/atom.h"
#include "model/coordbonds.h"
#include "tests/view/view_harness.h"

#include <Eigen/Dense>
#include <QColor>
#include <gtest/gtest.h>

namespace {
const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor cyan(0, 255, 255);
const QColor yellow(255, 255, 0);
const QColor green(0, 255, 0);
const QColor magenta(255, 0, 255);
const QColor brown = QColor::fromRgbF(0.65, 0.16, 0.16);

// One level of slack per channel absorbs rounding, as for brown, whose 0.65 is 165.75 on a scale
// of 255. Alpha is ignored.
bool same(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
           && std::abs(a.blue() - b.blue()) <= 1;
}

// Searches a square of 2 * reach + 1 pixels a side, 3 by 3 by default, because a thin line may
// miss the exact pixel its point projects to.
bool shows_near(const QImage& image, QPoint p, const QColor& c, int reach = 1)
{
    for (int dx = -reach; dx <= reach; ++dx)
        for (int dy = -reach; dy <= reach; ++dy)
            if (same(image.pixelColor(p + QPoint(dx, dy)), c))
                return true;
    return false;
}

// Antialiased text reaches near-white only.
bool bright(const QColor& c)
{
    // All three channels must be high, so yellow, with no blue, does not pass for text.
    return c.red() > 180 && c.green() > 180 && c.blue() > 180;
}

bool bright_near(const QImage& image, QPoint p, int reach)
{
    for (int dx = -reach; dx <= reach; ++dx)
        for (int dy = -reach; dy <= reach; ++dy)
            if (bright(image.pixelColor(p + QPoint(dx, dy))))
                return true;
    return false;
}

// For cases where the place is not known beforehand or the colour must be absent from the whole
// image.
bool shows_anywhere(const QImage& image, const QColor& c)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (same(image.pixelColor(x, y), c))
                return true;
    return false;
}

// Coordinates come from the model at the time of the call, not from the literals given to the
// harness, so the point stays right if the atoms have been moved.
Eigen::Vector3d midpoint(const Atom& m, int a, int b)
{
    return (m.get_coord(a) + m.get_coord(b)) / 2;
}
}  // namespace

TEST(Dipole, CrossedArrowFromThePositiveToTheNegativeEnd)
{
    // The dipole is 0.5 * 1 + (-0.5) * (-1) = 1 along x. Drawn centred on the origin, it runs from
    // +0.5 to -0.5.
    ViewHarness h({{"C", 1, 0, 0}, {"C", -1, 0, 0}});
    h.model->atom.set_charge(0, 0.5);
    h.model->atom.set_charge(1, -0.5);
    h.view->set_drawDipole(true);
    h.view->set_screenScale(2.0);
    const QImage image = h.frame();
    // Samples a single pixel, with no search around it, so the edges of the arrow's parts are
    // really tested.
    auto at = [&](double x, double y) { return image.pixelColor(h.pixel_of({x, y, 0})); };
    // Cyan rod from +0.5 to the origin, brown rod on to -0.3, brown cone to -0.5.
    EXPECT_TRUE(same(at(0.45, 0), cyan));
    EXPECT_TRUE(same(at(0.15, 0), cyan));
    EXPECT_TRUE(same(at(-0.15, 0), brown));
    EXPECT_TRUE(same(at(-0.35, 0.05), brown)) << "the cone is wider than the rod";
    EXPECT_TRUE(same(at(-0.47, 0), brown));
    EXPECT_TRUE(same(at(-0.55, 0), black));
    EXPECT_TRUE(same(at(-0.15, 0.08), black)) << "the rod is 0.06 thick";
    // The cross band spans x = 0.28 to 0.36 with radius 0.12.
    EXPECT_TRUE(same(at(0.32, 0.1), cyan));
    // The probes at 0.24 and 0.40 lie 0.04 outside the band's two ends, at a height the band
    // covers but the rod does not.
    EXPECT_TRUE(same(at(0.24, 0.1), black));
    EXPECT_TRUE(same(at(0.40, 0.1), black));
}

TEST(Dipole, ShownWhenSomeChargeExceedsATenthAndSummedOverChargesAboveAHundredth)
{
    // Showing and summing have separate limits, both on the size of the charge and both exclusive.
    // 0.1 and -0.1 alone show nothing; 0.11 and -0.1 give 0.11 + 0.1 = 0.21. Once shown, a third
    // charge of 0.01 is left out of the sum, while 0.02 at y = 10 adds 0.2.
    struct Case {
        double q0, q1, q2;
        bool shown;
        Eigen::Vector3d D;
    };
    // Atoms at x = 1, x = -1 and y = 10.
    const Case cases[] = {
        {0.1, -0.1, 0.0, false, {0, 0, 0}},    {0.11, -0.1, 0.0, true, {0.21, 0, 0}},
        {0.1, -0.1, -0.11, true, {0.2, -1.1, 0}}, {0.5, -0.5, 0.01, true, {1, 0, 0}},
        {0.5, -0.5, -0.01, true, {1, 0, 0}},   {0.5, -0.5, 0.02, true, {1, 0.2, 0}},
    };
    for (const Case& c : cases) {
        ViewHarness h({{"C", 1, 0, 0}, {"C", -1, 0, 0}, {"C", 0, 10, 0}});
        Atom& m = h.model->atom;
        // The view keeps the model where it is when it fits the view box.
        m.set_coord(0, {1, 0, 0});
        m.set_coord(1, {-1, 0, 0});
        m.set_coord(2, {0, 10, 0});
        m.set_charge(0, c.q0);
        m.set_charge(1, c.q1);
        m.set_charge(2, c.q2);
        // A non-zero start shows whether the sum is written afresh: adding to the old contents
        // would leave each component 7 too large.
        Eigen::Vector3d D(7, 7, 7);
        EXPECT_EQ(h.view->dipole_shown(&D), c.shown) << c.q0 << " " << c.q2;
        if (c.shown) {
            EXPECT_TRUE(D.isApprox(c.D, 1e-12)) << D.transpose();
        }
        h.view->set_drawDipole(true);
        // The drawing must agree with dipole_shown. The arrow differs from case to case, so the
        // whole image is searched for its cyan part.
        EXPECT_EQ(shows_anywhere(h.frame(), cyan), c.shown) << c.q0 << " " << c.q2;
    }
}

TEST(HydrogenBonds, CloseTestsBoxesBeforeTheDistance)
{
    // A pair is close when |dx| + |dy| is below 2, |dz| is below 2.5 and the distance passes too.
    // (-1.0, 0.99, 0) sums to 1.99 and passes, (1.0, -1.0, 0) sums to 2 and fails. (0.5, 0.5, 2.4)
    // meets both box limits but is about 2.502 long, so the distance rejects it.
    struct Case {
        Eigen::Vector3d offset;
        bool close;
    };
    const Case cases[] = {
        {{1.5, 1.0, 0}, false},  // 1.80 A apart, but |dx| + |dy| is 2.5
        {{1.9, 0, 0}, true},      {{-1.0, 0.99, 0}, true}, {{1.0, -1.0, 0}, false},
        {{2.0, 0, 0}, false},     {{0, 0, 2.4}, true},     {{0, 0, 2.5}, false},
        {{0.5, 0.5, 2.4}, false},
    };
    for (const Case& c : cases) {
        // A base point away from the origin shows that only the difference of the two positions
        // counts.
        const Eigen::Vector3d d(3, -1, 2);
        EXPECT_EQ(GLWidget::hbond_close(d, d + c.offset), c.close) << c.offset.transpose();
    }
}

TEST(HydrogenBonds, OhToOxygenIsLinkedButNotToItsOwnOxygen)
{
    // Water donating along x to a second water 1.9 A beyond its hydrogen.
    ViewHarness h({{"O", -1.5, 0, 0}, {"H", -0.54, 0, 0}, {"O", 1.36, 0, 0}, {"H", 1.8, 0.9, 0},
                   {"H", 1.8, -0.9, 0}, {"H", -1.9, 0.9, 0}},
                  {{0, 1}, {2, 3}, {2, 4}, {0, 5}});
    h.view->set_screenScale(1.5);
    // The frame without hydrogen bonds comes first, to show that the yellow at the midpoint comes
    // from the link and nothing else.
    for (bool on : {false, true}) {
        h.view->set_drawHBond(on);
        const QImage image = h.frame();
        const Atom& m = h.model->atom;
        EXPECT_EQ(shows_near(image, h.pixel_of(midpoint(m, 1, 2)), yellow), on);
        EXPECT_FALSE(shows_near(image, h.pixel_of(midpoint(m, 0, 1)), yellow));
        EXPECT_FALSE(shows_near(image, h.pixel_of(midpoint(m, 2, 3)), yellow));
        // This oxygen and hydrogen belong to different waters but lie over 3 A apart, too far for
        // a link.
        EXPECT_FALSE(shows_near(image, h.pixel_of(midpoint(m, 0, 3)), yellow));
    }
}

TEST(PiMark, ShownUnderMmxAndMm3Only)
{
    struct Case {
        Field field;
        bool shown;
    };
    const Case cases[] = {{Field::MMX, true}, {Field::MM3, true}, {Field::MMFF94, false}, {Field::OPLSAA, false}};
    for (const Case& c : cases) {
        ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
        h.model->atom.set_flags(1, PI_ATOM);
        h.model->forcefield.set_field_type(c.field);
        const QImage image = h.frame();
        // The label starts 0.1 A from the atom along each axis. The search below covers 2 pixels
        // left to 14 right of that point, and 12 above to 4 below.
        const QPoint p = h.pixel_of(h.model->atom.get_coord(1) + Eigen::Vector3d(0.1, 0.1, 0.1));
        // The text's baseline starts at the point; the tilde sits above it.
        EXPECT_EQ(bright_near(image, p + QPoint(6, -4), 8), c.shown) << c.field;
        // The flag survives in every case, so it is the force field that hides the mark.
        EXPECT_TRUE(h.model->atom.get_flags(1) & PI_ATOM);
    }
}

TEST(Overlays, SelectionsAndRestraintsInTheirColours)
{
    ViewHarness h(formaldehyde_atoms(), formaldehyde_bonds());
    Atom& m = h.model->atom;
    h.view->set_screenScale(1.5);
    // Restraints are looked for between their outer atoms: the angle 1-0-2 between 1 and 2, the
    // torsion 1-0-2-3 between 1 and 3. All go into one frame, so none may hide another at the
    // sampled points.
    h.fixed.set_fixed_dist(2, 3, 1.8, 5);
    h.fixed.set_fixed_angle_atoms(1, 0, 2, 120, 1);
    h.fixed.set_fixed_tor_data(1, 0, 2, 3, 0, 0, 0);
    m.add_selbnd({0, 1});
    m.add_selatom(3);
    h.fixed.set_fixed_atoms(2);
    const QImage image = h.frame();
    EXPECT_TRUE(shows_near(image, h.pixel_of(midpoint(m, 2, 3)), green));
    EXPECT_TRUE(shows_near(image, h.pixel_of(midpoint(m, 1, 2)), yellow));
    EXPECT_TRUE(shows_near(image, h.pixel_of(m.get_coord(2)), yellow));
    EXPECT_TRUE(shows_near(image, h.pixel_of(midpoint(m, 1, 3)), magenta));
    EXPECT_TRUE(shows_near(image, h.pixel_of(m.get_coord(3)), white));
    // The selected bond is one line along the middle of the double bond.
    EXPECT_TRUE(shows_near(image, h.pixel_of(midpoint(m, 0, 1)), white));
}

TEST(Overlays, CoordinationBondIsAYellowLink)
{
    ViewHarness h({{"Fe", 0, 0, 0}, {"N", 2, 0, 0}});
    // The pair is entered both in coordbonds and as a bond, and generate_bonds then runs before
    // the first frame.
    h.model->atom.coordbonds->make_new_coord_bond(0, 1);
    h.model->atom.make_bond(0, 1, 9);
    h.model->atom.generate_bonds();
    for (bool tubes : {false, true}) {
        h.view->set_tubeStyle(tubes);
        h.view->set_stickStyle(!tubes);
        const QImage image = h.frame();
        const QPoint mid = h.pixel_of(midpoint(h.model->atom, 0, 1));
        if (tubes) {
            // Lit from the side: bright yellow without any blue.
            const QColor c = image.pixelColor(mid);
            // Black would also pass the two checks below, having equal red and green and no blue,
            // so a minimum brightness is needed.
            EXPECT_GT(c.red(), 100);
            EXPECT_EQ(c.red(), c.green());
            EXPECT_EQ(c.blue(), 0);
        } else {
            EXPECT_TRUE(shows_near(image, mid, yellow));
        }
    }
}

TEST(Overlays, SelectedMoleculeIsMarkedOnEveryAtom)
{
    ViewHarness h({{"C", -1, 0, 0}, {"C", 1, 0, 0}}, {});
    Atom& m = h.model->atom;
    h.model->atom.make_bond(0, 1, 1);
    m.generate_bonds();
    m.set_selected_molecule(0);
    const QImage image = h.frame();
    EXPECT_TRUE(shows_near(image, h.pixel_of(m.get_coord(0)), white));
    EXPECT_TRUE(shows_near(image, h.pixel_of(m.get_coord(1)), white));
    // A number past the last molecule selects nothing, so the white seen at atom 0 a frame earlier
    // must be gone.
    m.set_selected_molecule(m.get_nmolecule() + 1);
    const QImage none = h.frame();
    EXPECT_FALSE(shows_near(none, h.pixel_of(m.get_coord(0)), white));
}

TEST(Overlays, MarksGrowWithTubes)
{
    struct Case {
        bool sticks, tubes;
        bool reaches;  // the mark covers 0.105 A from the atom
    };
    // Tubes alone decide the size: the mark grows with them whether or not sticks are on too.
    const Case cases[] = {{true, false, false}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        ViewHarness h({{"H", -0.5, 0, 0}, {"H", 0.5, 0, 0}});
        h.model->atom.add_selatom(1);
        // The two probes are only 0.025 A apart; a larger scale puts more pixels between them.
        h.view->set_screenScale(3.0);
        h.view->set_stickStyle(c.sticks);
        h.view->set_tubeStyle(c.tubes);
        const QImage image = h.frame();
        const Eigen::Vector3d a = h.model->atom.get_coord(1);
        EXPECT_FALSE(same(image.pixelColor(h.pixel_of(a + Eigen::Vector3d(0, 0.08, 0))), black));
        EXPECT_EQ(!same(image.pixelColor(h.pixel_of(a + Eigen::Vector3d(0, 0.105, 0))), black),
                  c.reaches)
            << c.sticks << c.tubes;
    }
}

// A deletion leaves the model shorter while the view, the selections and the
// restraints still hold the old indices: nothing may be drawn for them, and
// nothing read past the model's columns.
TEST(Overlays, IndicesBeyondTheAtomCountAreSkipped)
{
    ViewHarness h({{"C", -1, 0, 0}, {"C", 0, 0, 0}, {"O", 1.2, 0, 0}}, {{0, 1}});
    Atom& m = h.model->atom;
    h.view->set_screenScale(1.5);
    // Only the count is lowered. Atom 2's old coordinates can still be read, which gives the place
    // where a stale mark would appear.
    m.natom = 2;
    const Eigen::Vector3d gone = m.get_coord(2);
    // Index 2 is just past the count and would draw at the old position; 100000 is far beyond it
    // and would read outside the columns.
    for (int stale : {2, 100000}) {
        m.add_selatom(stale);
        m.add_selbnd({0, stale});
        h.fixed.set_fixed_atoms(stale);
        // Distances, angles and torsions each get the stale index once as the first atom and once
        // as the last, so checking one end alone is not enough.
        h.fixed.set_fixed_dist(0, stale, 1.5, 5);
        h.fixed.set_fixed_dist_atoms(stale, 1, 1.5, 5);
        h.fixed.set_fixed_angle(0, 1, stale, 110, 1);
        h.fixed.set_fixed_angle_atoms(stale, 1, 0, 110, 1);
        h.fixed.set_fixed_tor_atoms(stale, 0, 1, 0, 60);
        h.fixed.set_fixed_tor_data(0, 1, 0, stale, 0, 0, 0);
        m.coordbonds->make_new_coord_bond(1, stale);
    }
    h.view->set_tubeStyle(true);
    for (bool sticks : {true, false}) {
        h.view->set_stickStyle(sticks);
        const QImage image = h.frame();
        for (const QColor& c : {white, green, yellow, magenta})
            EXPECT_FALSE(shows_near(image, h.pixel_of(gone), c, 3)) << c.name().toStdString();
        // A line from atom 0 to the deleted atom would cross this midpoint even if nothing showed
        // at its far end.
        EXPECT_FALSE(shows_near(image, h.pixel_of((m.get_coord(0) + gone) / 2), green, 3));
    }
}
