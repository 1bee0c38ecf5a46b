// The van der Waals surface panel: a closed, outward surface at the chosen
// distance outside the spheres, wherever the molecule has moved.

#include "orbitals/dlgsurface.h"

#include "model/atom.h"
#include "model/elements.h"
#include "orbitals/marching_cubes.h"
#include "tests/orbitals/surface_checks.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {

const double PI = 3.14159265358979;

const std::vector<ModelAtom> ETHANOL = {
    {"C", -0.93, 0.05, 0.0}, {"C", 0.54, -0.30, 0.0}, {"O", 1.29, 0.90, 0.0},
    {"H", -1.45, -0.91, 0.0}, {"H", -1.23, 0.62, 0.88}, {"H", -1.23, 0.62, -0.88},
    {"H", 0.80, -0.89, 0.88}, {"H", 0.80, -0.89, -0.88}, {"H", 2.22, 0.66, 0.0},
};

// The panel holds a pointer to the model's atoms, so member order matters: members are built top
// to bottom and destroyed in reverse, which keeps model alive for as long as panel exists. Moving
// panel above model would hand the constructor an unset pointer.
struct Panel {
    explicit Panel(const std::vector<ModelAtom>& atoms) : model(build_model(atoms)), panel(nullptr, &model->atom, nullptr)
    {
    }
    // Drives the panel through its widgets as a user would. They are found by position: combo box
    // 1 sets the resolution, combo box 0 the colouring, and the first push button calculates.
    // Adding or reordering widgets in the dialog can silently redirect these lookups.
    void calculate(const QString& isovalue, int resolution = 2)
    {
        panel.findChildren<QComboBox*>()[1]->setCurrentIndex(resolution);
        panel.findChild<QLineEdit*>()->setText(isovalue);
        panel.findChild<QPushButton*>()->click();
    }
    const SurfacePolygons& surface() const { return panel.surface_polygons(); }
    // Largest distance of a vertex from the level it should lie on.
    double off_level(double level) const
    {
        // Starting at zero means that an empty surface also yields 0, so a small result proves
        // nothing unless the test has checked for polygons too.
        double worst = 0.0;
        const SurfacePolygons& s = surface();
        for (std::size_t v = 0; v < s.x.size(); ++v) {
            // The distance to the joined spheres is the smallest of distance minus radius over the
            // atoms. For one carbon of radius 1.94, a vertex 2.0 from its centre gives 0.06, and a
            // level of 0.06 leaves no error.
            double d = 1e9;
            for (int a = 0; a < model->atom.get_natom(); ++a)
                d = std::min(d, (position(s, v) - Eigen::Vector3d(model->atom.get_x(a), model->atom.get_y(a),
                                                                   model->atom.get_z(a)))
                                        .norm() -
                                    get_element_vdwradius(model->atom.get_atomnum(a)));
            worst = std::max(worst, std::abs(d - level));
        }
        return worst;
    }
    MessageRecorder boxes;
    std::unique_ptr<TestModel> model;
    dlgSurface panel;
};

// Suits only surfaces that are nearly spheres about centre, since directions are compared with the
// ray from there: within about 26 degrees for triangles (0.9) and 2.6 degrees for vertex normals
// (0.999). A failed ASSERT leaves this helper, but the calling test carries on.
void expect_closed_and_outward(const SurfacePolygons& s, const Eigen::Vector3d& centre)
{
    ASSERT_GT(s.x.size(), 100u);
    EXPECT_EQ(open_sides(s), 0);
    for (const Triangle& t : strip_triangles(s)) {
        const Eigen::Vector3d c = (position(s, t[0]) + position(s, t[1]) + position(s, t[2])) / 3.0 - centre;
        // A triangle whose corners coincide has no direction to normalise, so it is skipped.
        if (winding(s, t).norm() > 1e-12) {
            ASSERT_GT(winding(s, t).normalized().dot(c.normalized()), 0.9);
        }
    }
    for (std::size_t v = 0; v < s.x.size(); ++v)
        ASSERT_GT(normal(s, v).dot((position(s, v) - centre).normalized()), 0.999) << v;
}

TEST(VdwSurface, SphereOfTwoAngstromOnAFineGrid)
{
    // A carbon (1.94) and a level of 0.06: a sphere of 2 angstrom.
    auto model = build_model({{"C", 0.3, -0.2, 0.1}});
    VdwGrid grid;
    grid.build(model->atom, 0.05, 0.06);
    SurfacePolygons s;
    march_surface(grid.view(), 0.06, 1, 1, &s);
    expect_closed_and_outward(s, {0.3, -0.2, 0.1});
    EXPECT_NEAR(surface_area(s), 4 * PI * 4.0, 0.01 * 4 * PI * 4.0);
}

TEST(VdwSurface, OneCarbonAtVeryHigh)
{
    Panel p({{"C", 0.0, 0.0, 0.0}});
    p.calculate("0", 4);
    EXPECT_EQ(p.panel.get_step(), 0.18);
    expect_closed_and_outward(p.surface(), Eigen::Vector3d::Zero());
    // Isovalue 0 puts the surface on the sphere itself, radius 1.94. The tolerance is 2 percent
    // here because the step is 0.18, against 1 percent at 0.05 above.
    EXPECT_NEAR(surface_area(p.surface()), 4 * PI * 1.94 * 1.94, 0.02 * 4 * PI * 1.94 * 1.94);
    EXPECT_LT(p.off_level(0.0), 0.02);
    for (double b : p.surface().b)
        ASSERT_EQ(b, 1.0);
}

// Marches the grid from build and a brute-force grid holding the minimum over all atoms, then
// demands identical polygons. Grid values themselves are not compared, so they may differ wherever
// no vertex or normal depends on them.
TEST(VdwSurface, SampledSpheresGiveTheSurfaceOfEveryPair)
{
    auto model = build_model(ETHANOL);
    for (double step : {0.5, 0.18}) {
        const double level = 1.44;
        VdwGrid grid;
        grid.build(model->atom, step, level);
        const GridView near = grid.view();
        std::vector<double> every(static_cast<std::size_t>(near.nx) * near.ny * near.nz);
        for (int i = 0; i < near.nx; ++i)
            for (int j = 0; j < near.ny; ++j)
                for (int k = 0; k < near.nz; ++k) {
                    // Starting from FAR caps the brute-force values at that constant.
                    double v = VdwGrid::FAR;
                    for (int a = 0; a < model->atom.get_natom(); ++a) {
                        const double dx = near.xori + i * step - model->atom.get_x(a);
                        const double dy = near.yori + j * step - model->atom.get_y(a);
                        const double dz = near.zori + k * step - model->atom.get_z(a);
                        v = std::min(v, std::sqrt(dx * dx + dy * dy + dz * dz) -
                                            get_element_vdwradius(model->atom.get_atomnum(a)));
                    }
                    // The last index runs fastest: with ny = nz = 10, point (1, 2, 3) lands at
                    // 123. The cast comes first so that the product is not formed in int.
                    every[(static_cast<std::size_t>(i) * near.ny + j) * near.nz + k] = v;
                }
        // Copying the view keeps origin, steps and dimensions the same; only the pointer to the
        // values changes.
        GridView all = near;
        all.values = every.data();
        SurfacePolygons a, b;
        march_surface(near, level, 1, 1, &a);
        march_surface(all, level, 1, 1, &b);
        ASSERT_GT(a.x.size(), 0u);
        // Equality is exact, without tolerance, so even a last-bit rounding change in either
        // distance formula can fail here.
        EXPECT_EQ(a.nvertex, b.nvertex);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
        EXPECT_EQ(a.nx, b.nx);
        EXPECT_EQ(a.ny, b.ny);
        EXPECT_EQ(a.nz, b.nz);
    }
}

TEST(VdwSurface, MovedMoleculeStaysClosed)
{
    Panel p(ETHANOL);
    p.calculate("0.5");
    const double area = surface_area(p.surface());
    EXPECT_EQ(open_sides(p.surface()), 0);
    Atom& atom = p.model->atom;
    // A rigid shift must leave the area unchanged to one part in a million, which holds only if
    // the grid moves with the atoms.
    for (int a = 0; a < atom.get_natom(); ++a) {
        atom.set_x(a, atom.get_x(a) + 10.0);
        atom.set_y(a, atom.get_y(a) - 10.0);
        atom.set_z(a, atom.get_z(a) + 10.0);
    }
    p.calculate("0.5");
    EXPECT_EQ(open_sides(p.surface()), 0);
    EXPECT_NEAR(surface_area(p.surface()), area, 1e-6 * area);
    EXPECT_LT(p.off_level(0.25), 0.15);
}

TEST(VdwSurface, IsovalueRangeAndText)
{
    struct Step {
        const char* text;
        double isovalue;  // in force afterwards
    };
    Panel p(ETHANOL);
    // The rows share one panel and depend on their order: 10 and -1 are refused and leave 1.2 in
    // force, while 9.99 and -0.5 are accepted. Text that is no number gives 0.
    for (const Step& s : {Step{"1.2", 1.2}, Step{"10", 1.2}, Step{"-1", 1.2}, Step{"-0.5", -0.5}, Step{"9.99", 9.99},
                          Step{"abc", 0.0}}) {
        p.calculate(s.text, 0);
        EXPECT_EQ(p.panel.get_isovalue(), s.isovalue) << s.text;
    }
    EXPECT_TRUE(p.boxes.messages.empty());

    // The surface lies isovalue^2 outside the spheres, whatever the sign.
    p.calculate("1.2");
    EXPECT_LT(p.off_level(1.44), 0.15);
    const std::vector<double> plus = p.surface().x;
    p.calculate("-1.2");
    EXPECT_EQ(p.surface().x, plus);
}

TEST(VdwSurface, ColoursFollowTheChoiceAtTheNextCalculation)
{
    Panel p({{"O", 0.0, 0.0, 0.0}, {"H", 0.96, 0.0, 0.0}});
    p.calculate("0");
    p.panel.findChildren<QComboBox*>()[0]->setCurrentIndex(1);
    for (double b : p.surface().b)
        ASSERT_EQ(b, 1.0);
    p.panel.calcSurface();
    double oxygen[3], hydrogen[3];
    // The colour index is the atomic number less one: 7 for oxygen, 0 for hydrogen.
    p.model->atom.get_atom_colorF(7, &oxygen[0], &oxygen[1], &oxygen[2]);
    p.model->atom.get_atom_colorF(0, &hydrogen[0], &hydrogen[1], &hydrogen[2]);
    const SurfacePolygons& s = p.surface();
    for (std::size_t v = 0; v < s.x.size(); ++v) {
        // Vertices between -1.0 and 2.0 are left out, as either atom's colour may apply there.
        const double* expected = s.x[v] < -1.0 ? oxygen : s.x[v] > 2.0 ? hydrogen : nullptr;
        if (expected) {
            ASSERT_EQ(s.r[v], expected[0]);
            ASSERT_EQ(s.g[v], expected[1]);
            ASSERT_EQ(s.b[v], expected[2]);
        }
    }

    // By charge: the oxygen side lowest (red), the hydrogen side blue.
    p.model->atom.set_charge(0, -0.4);
    p.model->atom.set_charge(1, 0.4);
    p.panel.findChildren<QComboBox*>()[0]->setCurrentIndex(2);
    p.panel.calcSurface();
    ASSERT_EQ(p.panel.get_values().size(), s.x.size());
    // The minimum is expected near the hydrogen at 0.96, because a positive charge gives negative
    // values, and the lowest value is painted red. The reference s, taken before this
    // recalculation, must show the new colours.
    const auto low = std::min_element(p.panel.get_values().begin(), p.panel.get_values().end());
    const std::size_t v = static_cast<std::size_t>(low - p.panel.get_values().begin());
    EXPECT_GT(s.x[v], 0.5);
    EXPECT_EQ(std::vector<double>({s.r[v], s.g[v], s.b[v]}), std::vector<double>({1, 0, 0}));
}

TEST(VdwSurface, StyleButtonsRepaintAndKeepThePolygons)
{
    Panel p(ETHANOL);
    p.calculate("0");
    // A copy, so that the later comparison is not of the store with itself.
    const std::vector<int> polygons = p.surface().nvertex;
    int repaint = 0;
    QObject::connect(&p.panel, &dlgSurface::updateScreen, [&] { ++repaint; });
    p.panel.findChildren<QRadioButton*>()[1]->click();
    EXPECT_EQ(p.panel.get_surface_type(), 1);
    p.panel.findChildren<QRadioButton*>()[0]->click();
    EXPECT_EQ(p.panel.get_surface_type(), 0);
    EXPECT_EQ(repaint, 2);
    EXPECT_EQ(p.surface().nvertex, polygons);
}

TEST(VdwSurface, ResetEmptiesTheStoreAndRestoresTheDefaults)
{
    Panel p(ETHANOL);
    p.panel.findChildren<QComboBox*>()[0]->setCurrentIndex(1);
    p.calculate("0.7", 3);
    p.panel.set_surf();
    p.panel.init();
    EXPECT_TRUE(p.surface().nvertex.empty());
    EXPECT_EQ(p.panel.get_isovalue(), 0.0);
    EXPECT_EQ(p.panel.get_step(), 0.5);
    EXPECT_EQ(p.panel.get_color_by(), 0);
    EXPECT_EQ(p.panel.get_surface_type(), 0);
    // The button reads this text, so a leftover 0.7 would return at the next calculation.
    EXPECT_EQ(p.panel.findChild<QLineEdit*>()->text(), "0");
}

TEST(VdwSurface, NoAtomsNoPolygonsAndHugeGridsAreRefused)
{
    Panel empty({});
    empty.calculate("0", 4);
    EXPECT_TRUE(empty.surface().nvertex.empty());
    EXPECT_TRUE(empty.boxes.messages.empty());

    // The box spans at least 100 + 2 * 1.94 = 103.88 a side. At step 0.18 that is about 577 points
    // a side, some 192 million in all, so index 4 is refused and the coarser surface stays.
    Panel far({{"C", 0.0, 0.0, 0.0}, {"C", 100.0, 100.0, 100.0}});
    far.calculate("0", 0);
    const std::vector<int> kept = far.surface().nvertex;
    ASSERT_FALSE(kept.empty());
    far.calculate("0", 4);
    ASSERT_EQ(far.boxes.messages.size(), 1u);
    EXPECT_NE(far.boxes.messages[0].text.find("more than 50 million"), std::string::npos);
    EXPECT_EQ(far.surface().nvertex, kept);
}

}  // namespace
