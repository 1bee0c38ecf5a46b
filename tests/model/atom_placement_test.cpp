/*
 * Checks how Atom moves, scales and turns a structure: its first placement in the view box, shifts
 * of a molecule or one atom, rescaling of drawn bonds, setting a new molecule beside others, and
 * laying three atoms into the xy plane. The tests build small models and compare the result with
 * places worked out by hand. Places that must stay exactly as they were are compared through
 * positions(), computed ones within a tolerance through expect_near.
 */
#include "model/atom.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
void expect_cube(const Atom& m, double half)
{
    for (double v : {m.get_xmax(), m.get_ymax(), m.get_zmax()})
        EXPECT_DOUBLE_EQ(v, half);
    for (double v : {m.get_xmin(), m.get_ymin(), m.get_zmin()})
        EXPECT_DOUBLE_EQ(v, -half);
    for (double v : {m.get_xrange(), m.get_yrange(), m.get_zrange()})
        EXPECT_DOUBLE_EQ(v, 2 * half);
    EXPECT_DOUBLE_EQ(m.get_mol_radius(), half);
}

void expect_near(const Eigen::Vector3d& got, const Eigen::Vector3d& want, double tol = 1e-9)
{
    EXPECT_LT((got - want).norm(), tol) << got.transpose() << " vs " << want.transpose();
}

std::vector<Eigen::Vector3d> positions(const Atom& m)
{
    std::vector<Eigen::Vector3d> p;
    for (int i = 0; i < m.get_natom(); ++i)
        p.push_back(m.get_coord(i));
    return p;
}
}  // namespace

TEST(InitialTransform, EmptyModelGetsTheSmallCube)
{
    TestModel model;
    expect_cube(model.atom, 3.5);
    EXPECT_EQ(model.atom.center(), Eigen::Vector3d::Zero());
    EXPECT_EQ(model.atom.normal_vector(), Eigen::Vector3d(0, 0, 1));
}

TEST(InitialTransform, SmallMoleculeIsNotMoved)
{
    // The largest extent is 1.2, from 9.76 to 10.96 in x. The atoms stay near 10 although the box
    // is centred on the origin.
    auto model = build_model({{"O", 10, 10, 10}, {"H", 10.96, 10, 10}, {"H", 9.76, 10.93, 10}});
    Atom& m = model->atom;
    const auto before = positions(m);
    m.initialTransform();
    EXPECT_EQ(positions(m), before);
    expect_cube(m, 3.5);
    EXPECT_EQ(m.center(), Eigen::Vector3d::Zero());
}

TEST(InitialTransform, LargeMoleculeIsCentredInACube)
{
    // The limits 0 to 10, 0 to 4 and 0 to 2 have their midpoint at (5, 2, 1). The mean of the
    // atoms, about (4.33, 1.67, 1), would give other places.
    auto model = build_model({{"C", 0, 0, 0}, {"C", 10, 4, 2}, {"C", 3, 1, 1}}, {{0, 2}});
    Atom& m = model->atom;
    m.initialTransform();
    expect_near(m.get_coord(0), {-5, -2, -1});
    expect_near(m.get_coord(1), {5, 2, 1});
    // The edge is 1.75 times the largest extent: 10 * 1.75 = 17.5, half of which is 8.75.
    expect_cube(m, 8.75);
    EXPECT_EQ(m.center(), Eigen::Vector3d(5, 2, 1));
    // The bond list is rebuilt.
    EXPECT_EQ(m.get_nbond(), 1);
}

TEST(InitialTransform, FlatComplexTakesItsLargestExtent)
{
    auto model = build_model(
        {{"Pt", 0, 0, 0}, {"Cl", 2.3, 0, 0}, {"Cl", -2.3, 0, 0}, {"N", 0, 2.3, 0}, {"N", 0, -2.3, 0}});
    // Both x and y span 4.6, so the edge is 4.6 * 1.75 = 8.05, and the flat z axis gets it too.
    model->atom.initialTransform();
    expect_cube(model->atom, 8.05 / 2);
}

TEST(Placement, TranslateScaleAndCentre)
{
    auto model = build_model({{"C", 1, 2, 3}, {"C", 3, 2, 1}, {"C", 2, 8, 2}});
    Atom& m = model->atom;
    m.translateMolecule(1, -1, 0.5);
    expect_near(m.get_coord(0), {2, 1, 3.5});
    m.translateAtom(1, 0, 0, -1);
    expect_near(m.get_coord(1), {4, 1, 0.5});
    // Scaling is about the origin: (3, 7, 2.5) becomes (6, 3.5, -2.5).
    m.scaleAtom(2, 2, 0.5, -1);
    expect_near(m.get_coord(2), {6, 3.5, -2.5});
    m.centerMolecule();
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (const auto& p : positions(m))
        mean += p;
    expect_near(mean, Eigen::Vector3d::Zero());
    // Taken before atom 2 goes to the origin; from then on this vector is the position of atom 0
    // itself.
    const Eigen::Vector3d shift = m.get_coord(0) - m.get_coord(2);
    m.centerByAtom(2);
    expect_near(m.get_coord(2), Eigen::Vector3d::Zero());
    expect_near(m.get_coord(0), shift);

    TestModel empty;
    empty.atom.centerMolecule();
    EXPECT_EQ(empty.atom.get_natom(), 0);
}

TEST(Placement, SaveGrowsOnlyShortVectorsAndRestorePutsBack)
{
    auto model = build_model({{"C", 1, 2, 3}, {"O", 4, 5, 6}});
    Atom& m = model->atom;
    std::vector<double> vx, vy, vz;
    EXPECT_EQ(m.save_coordinates(vx, vy, vz), 2);
    EXPECT_EQ(vx, (std::vector<double>{1, 4}));
    EXPECT_EQ(vz, (std::vector<double>{3, 6}));
    // Longer vectors keep their length: two entries are overwritten and the other 9s stay.
    std::vector<double> lx(4, 9.0), ly(4, 9.0), lz(4, 9.0);
    m.save_coordinates(lx, ly, lz);
    EXPECT_EQ(ly, (std::vector<double>{2, 5, 9, 9}));

    m.translateMolecule(10, 10, 10);
    m.restore_coordinates(vx, vy, vz);
    expect_near(m.get_coord(1), {4, 5, 6});
}

TEST(AverageBondlengths, ScalesDrawingsToRealisticBonds)
{
    struct Case {
        const char* name;
        std::vector<ModelAtom> atoms;
        std::vector<ModelBond> bonds;
        double factor;
    };
    // The factor is a target length over the drawn one. In ethane the C-C bond of 1 gives 1.53 and
    // the C-H bonds of 0.8 have no say. O-H bonds of 0.5 give 1.1 / 0.5 = 2.2 with oxygen first;
    // with hydrogens first the factor is 1.2, as for two atoms without a bond.
    const Case cases[] = {
        {"ethane: C-C alone counts",
         {{"C", 0, 0, 0}, {"C", 1, 0, 0}, {"H", 0, 0.8, 0}, {"H", 1, 0.8, 0}},
         {{0, 1}, {0, 2}, {1, 3}},
         1.53},
        {"water drawn oxygen first",
         {{"O", 0, 0, 0}, {"H", 0.5, 0, 0}, {"H", 0, 0.5, 0}},
         {{0, 1}, {0, 2}},
         2.2},
        {"water drawn hydrogens first",
         {{"H", 0.5, 0, 0}, {"H", 0, 0.5, 0}, {"O", 0, 0, 0}},
         {{2, 0}, {2, 1}},
         1.2},
        {"two unbonded atoms", {{"C", 1, 0, 0}, {"C", 0, 1, 0}}, {}, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = build_model(c.atoms, c.bonds);
        const auto before = positions(model->atom);
        model->atom.average_bondlengths();
        const auto after = positions(model->atom);
        for (size_t i = 0; i < before.size(); ++i)
            expect_near(after[i], before[i] * c.factor, 1e-12);
    }
}

TEST(AverageBondlengths, CoincidentAtomsStayFinite)
{
    // A heavy-atom bond of length 0, and a water whose hydrogens sit on the oxygen.
    const std::vector<std::vector<ModelAtom>> drawings = {
        {{"C", 1, 1, 0}, {"C", 1, 1, 0}, {"H", 2, 1, 0}},
        {{"O", 1, 2, 3}, {"H", 1, 2, 3}, {"H", 1, 2, 3}},
    };
    for (const auto& atoms : drawings) {
        auto model = build_model(atoms, {{0, 1}, {0, 2}});
        const auto before = positions(model->atom);
        model->atom.average_bondlengths();
        // Exact equality also rules out NaN from a division by the zero length, since NaN is
        // unequal to itself.
        EXPECT_EQ(positions(model->atom), before);
    }
    auto single = build_model({{"C", 1, 1, 1}});
    single->atom.average_bondlengths();
    EXPECT_EQ(single->atom.get_coord(0), Eigen::Vector3d(1, 1, 1));
}

TEST(SubstrScale, NewMoleculeGoesBesideTheOthers)
{
    struct Case {
        double new_xmin, new_xmax;
        // The least left edge is 5 + 2.5 = 7.5, so a molecule starting at 0 moves by 7.5, one at 6
        // by 1.5, and one at 7.5 or beyond stays.
        double shift_x;
    };
    // Others span x 1 .. 5 and y 0 .. 2; the new molecule spans y 4 .. 8. It
    // goes at least 2.5 to the right of the others.
    for (const Case& c : {Case{0, 3, 7.5}, Case{6, 9, 1.5}, Case{7.5, 9, 0}, Case{8, 11, 0}}) {
        auto model = build_model({{"C", 1, 0, 1}, {"C", 5, 2, 2}});
        Atom& m = model->atom;
        // Set before make_atom, so that the two O atoms count as the new molecule and the carbons
        // as the others.
        m.nmolecule = 1;
        m.make_atom("O", c.new_xmin, 4, 7);
        m.make_atom("O", c.new_xmax, 8, -7);
        m.substr_scale();
        // In y the middle of the new molecule, 6, comes to that of the others, 1, a shift of -5; z
        // is kept.
        expect_near(m.get_coord(2), {c.new_xmin + c.shift_x, -1, 7});
        expect_near(m.get_coord(3), {c.new_xmax + c.shift_x, 3, -7});
        expect_near(m.get_coord(0), {1, 0, 1});
    }
}

TEST(SubstrScale, OneMoleculeStaysAndAMoleculeAloneIsCentredInY)
{
    auto model = build_model({{"C", -3, 4, 0}, {"C", 1, 6, 0}});
    Atom& m = model->atom;
    m.substr_scale();
    expect_near(m.get_coord(0), {-3, 4, 0});
    // With both atoms in molecule 1 there are no others to stand beside: x is kept and the y
    // middle, 5, goes to 0.
    m.nmolecule = 1;
    m.molecule[0] = m.molecule[1] = 1;
    m.substr_scale();
    expect_near(m.get_coord(0), {-3, -1, 0});
    expect_near(m.get_coord(1), {1, 1, 0});
}

TEST(Orientxy, PutsThreeAtomsIntoTheXyPlane)
{
    auto model = build_model(
        {{"C", 1, 2, 3}, {"C", 2.2, 2.5, 3.4}, {"C", 0.5, 3.1, 2.0}, {"O", -1, 0.3, 4.2}});
    Atom& m = model->atom;
    const auto before = positions(m);
    m.orientxy(0, 1, 2);
    expect_near(m.get_coord(0), Eigen::Vector3d::Zero());
    EXPECT_NEAR(m.get_y(1), 0, 1e-9);
    EXPECT_NEAR(m.get_z(1), 0, 1e-9);
    EXPECT_GT(m.get_x(1), 0);
    EXPECT_NEAR(m.get_z(2), 0, 1e-9);
    EXPECT_GT(m.get_y(2), 0);
    const auto after = positions(m);
    for (size_t i = 0; i < before.size(); ++i)
        for (size_t j = 0; j < before.size(); ++j)
            EXPECT_NEAR((after[i] - after[j]).norm(), (before[i] - before[j]).norm(), 1e-9);
}

TEST(Orientxy, AtomsAlreadyInPlaceAreNotTurned)
{
    // b on the negative x axis stays there; c already in the plane is not turned.
    auto model = build_model({{"C", 1, 1, 1}, {"C", -0.5, 1.0005, 1}, {"C", 1, 0, 1.0009}});
    Atom& m = model->atom;
    // With atom 0 at the origin, b is 0.0005 off the x axis and c 0.0009 off the plane. A turn to
    // remove even these offsets would fail the 1e-9 tolerance below.
    m.orientxy(0, 1, 2);
    expect_near(m.get_coord(1), {-1.5, 0.0005, 0});
    expect_near(m.get_coord(2), {0, -1, 0.0009});
}
