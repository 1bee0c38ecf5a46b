/*
 * Checks the whole point-group search, from coordinates and masses to name, rotor shape, symmetry
 * number and chirality, against structures whose answer is known. One list of cases is built by
 * closing generators into a group and spreading a few atoms with it; the other holds small
 * molecules, written out or built the same way. Both feed one parameterised test, which takes the
 * structure as built and then five disturbed copies, with a new finder each time. Two separate
 * tests cover the principal moments and axes, and the constructor that works directly on a model
 * and moves its atoms.
 */
#include "perception/ptgrp.h"
#include "tests/perception/symmetry_shapes.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Coords = Ptgrp::Coords;
using Eigen::Matrix3d;
using Eigen::Vector3d;

namespace {

struct Result {
    std::string group;
    int shape = 0;
    int symmetry_number = 0;
    bool chiral = false;
};

// Runs the search on bare arrays, without a model. Entry i of the masses belongs to entry i of the
// coordinates, so both must have the same length and order.
Result point_group(const Structure& s)
{
    Ptgrp finder(s.mass);
    Result r;
    finder.ptgrp(r.group, s.xyz, &r.shape, &r.symmetry_number, &r.chiral);
    return r;
}

const Vector3d X = Vector3d::UnitX();
const Vector3d Z = Vector3d::UnitZ();

Matrix3d cn(int n)
{
    return turn(Z, 2.0 * M_PI / n);
}

// A mirror plane containing z, at angle a from the xz plane.
Matrix3d vertical_mirror(double a)
{
    // The mirror is given by its normal, which is at right angles to the in-plane direction (cos
    // a, sin a, 0). For a = 0 the normal is y and the plane is xz.
    return mirror(Vector3d(-std::sin(a), std::cos(a), 0.0));
}

// General positions of three elements, none on an element of any group below,
// spread along z so that the symmetric rotors are far from spherical ones
// (near-equal moments would let noise turn the principal axes freely).
const std::vector<Seed> SEEDS = {{Vector3d(1.21, 0.37, 0.43), 12.011},
                                 {Vector3d(0.46, -1.07, -1.52), 14.007},
                                 {Vector3d(-0.31, 0.54, 2.38), 15.999}};

// A structure with the name, symmetry number and chirality it must get, and
// its rotor shape where the case fixes one (0: any).
struct GroupCase {
    // Becomes part of the gtest name, so it must be unique within its list and hold just letters,
    // digits and underscores. A group such as "D*h" could not serve as its own label.
    std::string label;
    Structure structure;
    std::string group;
    // For the generated cases, the number of proper rotations in the group; mirrors, inversion and
    // improper turns do not count.
    int symmetry_number;
    bool chiral;
    int shape = 0;
};

// Uses the group name as the label too, so it suits names without a star. The shape is left at its
// default 0, which turns the shape check off.
GroupCase generated(const std::string& group, const std::vector<Matrix3d>& generators,
                    const std::vector<Seed>& seeds, int symmetry_number, bool chiral)
{
    return {group, orbit(group_of(generators), seeds), group, symmetry_number, chiral};
}

std::vector<GroupCase> generated_groups()
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    const Vector3d diagonal(1, 1, 1);
    // An atom in a general position yields one image per operation, so large groups need few
    // seeds: Ih with its 120 operations makes 120 atoms from one.
    const std::vector<Seed> two(SEEDS.begin(), SEEDS.begin() + 2);
    const std::vector<Seed> one(SEEDS.begin(), SEEDS.begin() + 1);
    // C1 has no operation to multiply its seeds, and three atoms always share a plane, which would
    // be a mirror. More than three, not all in one plane, are needed for a structure without
    // symmetry.
    std::vector<Seed> five = SEEDS;
    five.push_back({Vector3d(0.28, 1.52, -1.19), 1.008});
    five.push_back({Vector3d(-1.3, -0.6, -0.2), 32.06});

    // A third of a turn about the diagonal permutes x, y and z, so with a twofold turn about z it
    // generates T, and with a fourfold one O.
    const Matrix3d c3 = turn(diagonal, 2.0 * M_PI / 3.0);
    // (0, 1, phi) points at a corner of the icosahedron whose corners are permuted by c3. The
    // golden ratio makes the two axes fit; another ratio would not close to the 60 turns of I.
    const Matrix3d c5 = turn(Vector3d(0, 1, phi), 2.0 * M_PI / 5.0);
    std::vector<GroupCase> cases = {
        generated("C1", {}, five, 1, true),
        generated("Cs", {mirror(Z)}, SEEDS, 1, false),
        generated("Ci", {inversion()}, SEEDS, 1, false),
        generated("T", {c3, turn(Z, M_PI)}, two, 12, true),
        generated("Td", {c3, turn(Z, M_PI), mirror(Vector3d(1, -1, 0))}, two, 12, false),
        generated("Th", {c3, turn(Z, M_PI), inversion()}, two, 12, false),
        generated("O", {cn(4), c3}, two, 24, true),
        generated("Oh", {cn(4), c3, inversion()}, two, 24, false),
        generated("I", {c5, c3}, one, 60, true),
        generated("Ih", {c5, c3, inversion()}, one, 60, false),
    };
    for (int n = 2; n <= 6; ++n) {
        const std::string k = std::to_string(n);
        const std::string d = std::to_string(2 * n);
        cases.push_back(generated("C" + k, {cn(n)}, SEEDS, n, true));
        cases.push_back(generated("C" + k + "v", {cn(n), vertical_mirror(0.0)}, SEEDS, n, false));
        cases.push_back(generated("C" + k + "h", {cn(n), mirror(Z)}, SEEDS, n, false));
        cases.push_back(generated("D" + k, {cn(n), turn(X, M_PI)}, SEEDS, 2 * n, true));
        cases.push_back(generated("D" + k + "h", {cn(n), turn(X, M_PI), mirror(Z)}, SEEDS, 2 * n, false));
        // The twofold axes lie pi/n apart, starting at x, so this plane falls halfway between two
        // of them: at 30 degrees for n = 3. A plane at angle 0 would contain the x axis and
        // produce Dnh instead.
        cases.push_back(generated("D" + k + "d", {cn(n), turn(X, M_PI), vertical_mirror(M_PI / (2 * n))},
                                  SEEDS, 2 * n, false));
        // Turning by pi/n with a reflection gives S2n. Applied twice it is a plain turn by 2 pi/n,
        // so half of the 2n operations are proper and the symmetry number is n.
        cases.push_back(generated("S" + d, {improper(Z, M_PI / n)}, SEEDS, n, false));
    }
    return cases;
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of GroupCase.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const GroupCase& c, std::ostream* out)
{
    *out << c.label;
}

std::string case_label(const testing::TestParamInfo<GroupCase>& info)
{
    return info.param.label;
}

// Masses in amu. They stand for the elements, since the finder gets no other information about
// what an atom is.
const double H = 1.008, C = 12.011, N = 14.007, O = 15.999;

Structure atoms(std::vector<Vector3d> xyz, std::vector<double> mass)
{
    return {std::move(xyz), std::move(mass)};
}

// The atoms of a keep their indices and those of b follow. Coordinates and masses are appended in
// the same order, which keeps them paired.
Structure joined(const Structure& a, const Structure& b)
{
    Structure s = a;
    s.xyz.insert(s.xyz.end(), b.xyz.begin(), b.xyz.end());
    s.mass.insert(s.mass.end(), b.mass.begin(), b.mass.end());
    return s;
}

// The ligands take alternate corners of a cube of half edge d, about 0.629, so each is sqrt(3) d =
// 1.09 from the centre.
Structure tetrahedral(double centre_mass, double ligand_mass)
{
    const double d = 1.09 / std::sqrt(3.0);
    return atoms({Vector3d::Zero(), Vector3d(d, d, d), Vector3d(-d, -d, d), Vector3d(-d, d, -d),
                  Vector3d(d, -d, -d)},
                 {centre_mass, ligand_mass, ligand_mass, ligand_mass, ligand_mass});
}

std::vector<GroupCase> molecules()
{
    const double f = 18.998;
    Structure ch3d = tetrahedral(C, H);
    // One heavier ligand leaves just the threefold axis through it and the three planes containing
    // that axis, so Td with 12 becomes C3v with 3.
    ch3d.mass[4] = 2.014;
    // The generators are turns alone, but the seed lies on a fourfold axis, so its images are the
    // six points on +-x, +-y and +-z. That set also has mirrors and an inversion centre, hence Oh.
    const Structure sf6 = joined(atoms({Vector3d::Zero()}, {32.06}),
                                 orbit(group_of({cn(4), turn(Vector3d(1, 1, 1), 2.0 * M_PI / 3.0)}),
                                       {{Vector3d(1.56, 0, 0), f}}));
    // The hydrogens lie in the dihedral mirror planes, 30 degrees off x.
    const Structure ethane =
        orbit(group_of({cn(3), turn(X, M_PI), vertical_mirror(M_PI / 6.0)}),
              {{Vector3d(0, 0, 0.765), C}, {Vector3d(0.883, 0.51, 1.16), H}});
    // Nitrogen sits on the axis and hydrogen in a mirror plane, so the six operations give one and
    // three distinct places.
    const Structure ammonia = orbit(group_of({cn(3), vertical_mirror(0.0)}),
                                    {{Vector3d(0, 0, 0.07), N}, {Vector3d(0.94, 0, -0.31), H}});
    // Equal moments from pairs of 1, 4 and 9 amu at 3, 1.5 and 1 A: every
    // shell has two atoms, so no cubic axis is found; the symmetry number
    // must still be one the entropy can take the logarithm of.
    const Structure no_cubic_axes = atoms({Vector3d(3, 0, 0), Vector3d(-3, 0, 0), Vector3d(0, 1.5, 0),
                                           Vector3d(0, -1.5, 0), Vector3d(0, 0, 1), Vector3d(0, 0, -1)},
                                          {1.0, 1.0, 4.0, 4.0, 9.0, 9.0});
    // A flat D2d rotor (like the tub of cyclooctatetraene) as a file in
    // standard orientation holds it: S4 on z, the twofold axes on x and y.
    const Structure flat_d2d = orbit(group_of({cn(2), turn(X, M_PI), vertical_mirror(M_PI / 4.0)}),
                                     {{Vector3d(1.5, 0.3, 0.2), C}, {Vector3d(0.4, 1.9, -0.3), H}});
    // Linear structures with interchangeable ends expect D*h and 2, those with different ends C*v
    // and 1. A planar structure without an axis expects C1h, whereas the non-planar mirror case of
    // the generated list expects Cs.
    return {
        {"OneAtom", atoms({Vector3d(0.3, -0.2, 1.0)}, {C}), "D*h", 2, false, Ptgrp::LINEAR},
        {"TwoEqualAtoms", atoms({Vector3d(0, 0, 0), Vector3d(0.74, 0, 0)}, {H, H}), "D*h", 2, false,
         Ptgrp::LINEAR},
        {"TwoDifferentAtoms", atoms({Vector3d(0, 0, 0), Vector3d(0, 1.27, 0)}, {H, 35.45}), "C*v", 1,
         false, Ptgrp::LINEAR},
        {"CarbonDioxide", atoms({Vector3d(0, 0, 0), Vector3d(1.16, 0, 0), Vector3d(-1.16, 0, 0)}, {C, O, O}),
         "D*h", 2, false, Ptgrp::LINEAR},
        {"HydrogenCyanide",
         atoms({Vector3d(0, 0, -1.066), Vector3d(0, 0, 0), Vector3d(0, 0, 1.156)}, {H, C, N}), "C*v", 1,
         false, Ptgrp::LINEAR},
        {"Water", atoms({Vector3d(0, 0, 0.117), Vector3d(0, 0.757, -0.469), Vector3d(0, -0.757, -0.469)},
                        {O, H, H}),
         "C2v", 2, false, Ptgrp::PLANAR},
        {"FormicAcid",
         atoms({Vector3d(0, 0.42, 0), Vector3d(1.2, 0.62, 0), Vector3d(-0.93, 1.39, 0),
                Vector3d(-0.55, -0.53, 0), Vector3d(-1.82, 1.02, 0)},
               {C, O, O, H, H}),
         "C1h", 1, false, Ptgrp::PLANAR},
        {"Benzene", orbit(group_of({cn(6)}), {{Vector3d(1.39, 0, 0), C}, {Vector3d(2.47, 0, 0), H}}),
         "D6h", 12, false, Ptgrp::PLANAR},
        {"Octagon", orbit(group_of({cn(8)}), {{Vector3d(1.8, 0, 0), C}}), "D4h", 8, false, Ptgrp::PLANAR},
        {"Ammonia", ammonia, "C3v", 3, false, Ptgrp::OBLATE},
        {"StaggeredEthane", ethane, "D3d", 6, false, Ptgrp::PROLATE},
        {"Allene",
         atoms({Vector3d(0, 0, 0), Vector3d(0, 0, 1.31), Vector3d(0, 0, -1.31), Vector3d(0.93, 0, 1.87),
                Vector3d(-0.93, 0, 1.87), Vector3d(0, 0.93, -1.87), Vector3d(0, -0.93, -1.87)},
               {C, C, C, H, H, H, H}),
         "D2d", 4, false, Ptgrp::PROLATE},
        {"HydrogenPeroxide",
         atoms({Vector3d(0, 0.7375, -0.0528), Vector3d(0, -0.7375, -0.0528), Vector3d(0.8867, 0.7951, 0.4225),
                Vector3d(-0.8867, -0.7951, 0.4225)},
               {O, O, H, H}),
         "C2", 2, true, Ptgrp::ASYMMETRIC},
        {"Methane", tetrahedral(C, H), "Td", 12, false, Ptgrp::SPHERICAL},
        {"MonodeuteroMethane", ch3d, "C3v", 3, false, Ptgrp::PROLATE},
        {"SulfurHexafluoride", sf6, "Oh", 24, false, Ptgrp::SPHERICAL},
        {"Fullerene", fullerene(), "Ih", 60, false, Ptgrp::SPHERICAL},
        {"SphericalWithoutCubicAxes", no_cubic_axes, "Cs", 1, false, Ptgrp::SPHERICAL},
        {"FlatD2dOnTheAxes", flat_d2d, "D2d", 4, false, Ptgrp::OBLATE},
    };
}

class PointGroup : public testing::TestWithParam<GroupCase> {};

}  // namespace

// The answer must not depend on orientation, atom order or small errors in the coordinates.
TEST_P(PointGroup, NameSymmetryNumberAndChiralityAlsoTurnedRenumberedAndNoisy)
{
    const GroupCase& c = GetParam();
    for (unsigned trial = 0; trial <= 5; ++trial) {
        // Trial 0 is exact; the others use the trial number to select a disturbance. The noise of
        // 1e-4 A is far below the roughly 0.045 A by which matched atoms may differ.
        const Result r = point_group(trial == 0 ? c.structure : disturbed(c.structure, trial, 1e-4));
        EXPECT_EQ(r.group, c.group) << "trial " << trial;
        EXPECT_EQ(r.symmetry_number, c.symmetry_number) << "trial " << trial;
        EXPECT_EQ(r.chiral, c.chiral) << "trial " << trial;
        if (c.shape != 0) {
            EXPECT_EQ(r.shape, c.shape) << "trial " << trial;
        }
    }
}

// The prefixes put the two lists in separate suites, so a label may occur in both.
INSTANTIATE_TEST_SUITE_P(Generated, PointGroup, testing::ValuesIn(generated_groups()), case_label);
INSTANTIATE_TEST_SUITE_P(Molecules, PointGroup, testing::ValuesIn(molecules()), case_label);

TEST(Ptgrp, SecmomGivesAscendingMomentsInThePrincipalFrame)
{
    // Turned and renumbered but with zero noise, so that the moments can be compared with the
    // closed formulas to 1e-9. The masses must be read from the disturbed structure, whose order
    // may differ.
    const Structure water = disturbed(
        atoms({Vector3d(0, 0, 0.117), Vector3d(0, 0.757, -0.469), Vector3d(0, -0.757, -0.469)}, {O, H, H}),
        7, 0.0);
    Ptgrp finder(water.mass);
    Coords xyz = water.xyz;
    double ia = 0, ib = 0, ic = 0;
    int shape = 0;
    finder.secmom(xyz, &ia, &ib, &ic, &shape);
    // Sum m r^2 in amu A^2 over 6.0228 about the three axes.
    const double m_h = 2.0 * H * 0.757 * 0.757;
    const double total = O + 2.0 * H;
    // The hydrogens are at z = -0.469, so this is (1.872 - 0.946) / 18.015, about 0.0514.
    const double z_com = (O * 0.117 - 2.0 * H * 0.469) / total;
    const double m_z = O * std::pow(0.117 - z_com, 2) + 2.0 * H * std::pow(0.469 + z_com, 2);
    // With the molecule in the yz plane, the moment about y takes the z distances and the moment
    // about z the y distances. They are about 0.102 and 0.192; the moment normal to the plane is
    // their sum, about 0.294, which fixes the ascending order.
    EXPECT_NEAR(ia, m_z / 6.0228, 1e-9);
    EXPECT_NEAR(ib, m_h / 6.0228, 1e-9);
    EXPECT_NEAR(ic, (m_h + m_z) / 6.0228, 1e-9);
    EXPECT_EQ(shape, Ptgrp::PLANAR);
    // Centred on the centre of mass, with a diagonal inertia tensor.
    Vector3d centre = Vector3d::Zero();
    // Off the diagonal, the inertia tensor is the negative of this matrix, so zeros here show that
    // it is diagonal.
    Matrix3d second = Matrix3d::Zero();
    for (size_t i = 0; i < xyz.size(); ++i) {
        centre += water.mass[i] * xyz[i];
        second += water.mass[i] * xyz[i] * xyz[i].transpose();
    }
    EXPECT_LT(centre.norm(), 1e-12);
    EXPECT_NEAR(second(0, 1), 0.0, 1e-12);
    EXPECT_NEAR(second(0, 2), 0.0, 1e-12);
    EXPECT_NEAR(second(1, 2), 0.0, 1e-12);
}

TEST(Ptgrp, OnTheModelCentresItAndGivesGroupAndMoments)
{
    // Methane off the origin: the finder moves the model to its geometric
    // centre and reads the element masses the model stores.
    const double d = 1.09 / std::sqrt(3.0);
    const Vector3d shift(2.0, -1.0, 0.5);
    std::vector<ModelAtom> list = {{"C", shift.x(), shift.y(), shift.z()}};
    for (const Vector3d& p :
         {Vector3d(d, d, d), Vector3d(-d, -d, d), Vector3d(-d, d, -d), Vector3d(d, -d, -d)})
        list.push_back({"H", p.x() + shift.x(), p.y() + shift.y(), p.z() + shift.z()});
    auto model = build_model(list);
    Atom& atom = model->atom;
    // No moment can be negative, so a value the finder failed to write would show up in the checks
    // below.
    double ix = -1, iy = -1, iz = -1;
    std::string group;
    // The constructor does the whole job: the group and moments come back through its arguments
    // and the model's atoms are moved, with no further call.
    Ptgrp finder(&atom, &ix, &iy, &iz, group);
    EXPECT_EQ(group, "Td");
    EXPECT_EQ(finder.get_natom(), 5);
    // 4 m_H (2/3) r^2 about every axis, in 1e-39 g cm^2.
    const double moment = 4.0 * atom.get_atomwt(1) * 1.09 * 1.09 * 2.0 / 3.0 / 6.0228;
    EXPECT_NEAR(ix, moment, 1e-9);
    EXPECT_NEAR(iy, moment, 1e-9);
    EXPECT_NEAR(iz, moment, 1e-9);
    Vector3d mean = Vector3d::Zero();
    for (int i = 0; i < atom.get_natom(); ++i)
        mean += atom.get_coord(i);
    EXPECT_LT(mean.norm(), 1e-12);
    // The four ligand offsets add up to zero, so the geometric centre of the methane is its
    // carbon, atom 0.
    EXPECT_LT(atom.get_coord(0).norm(), 1e-12);
}
