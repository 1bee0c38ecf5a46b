/*
 * Tests the checks that decide whether a changed geometry is still acceptable: stereocentres,
 * pyramidal and square-planar centres, double bonds, close contacts and 1,5 pairs. Apart from the
 * contact test, which looks at one geometry alone, they work in two steps. A call with 0 records a
 * reference from the current coordinates in the Vorn object; after atoms have been moved, a call
 * with 1 compares with it and gives 1 for a pass and 0 for a failure. The builders fix the atom
 * numbering on which the expected values rely.
 */
#include "model/atomflags.h"
#include "perception/rings.h"
#include "tests/compute/compute_job.h"
#include "tests/confsearch/vorn_kit.h"
#include "tests/support/note_capture.h"
#include "tests/support/stereo_models.h"

#include <gtest/gtest.h>

namespace {

// Copies by index, so both molecules must number their atoms alike, and to needs at least as many
// atoms as from.
void copy_coordinates(Atom& to, const Atom& from)
{
    for (int i = 0; i < from.get_natom(); ++i)
        to.set_coord(i, from.get_coord(i));
}

// Trimethylphosphine without hydrogens: P (0) at height z over its carbons.
std::unique_ptr<TestModel> phosphine(double z)
{
    return build_model({{"P", 0, 0, z}, {"C", 1.5, 0, 0}, {"C", -0.75, 1.3, 0}, {"C", -0.75, -1.3, 0}},
                       {{0, 1}, {0, 2}, {0, 3}});
}

// A square-planar platinum (0) with four chlorines at the given angles in
// the xy plane, in slot order.
std::unique_ptr<TestModel> square_planar(const std::vector<double>& degrees)
{
    std::vector<ModelAtom> atoms = {{"Pt", 0, 0, 0, 301}};
    std::vector<ModelBond> bonds;
    for (double d : degrees) {
        const double t = d * M_PI / 180.0;
        atoms.push_back({"Cl", 2.3 * std::cos(t), 2.3 * std::sin(t), 0.0});
        // The chlorine just added is the last atom, so the angles belong to atoms 1, 2, 3 and so
        // on in their order.
        bonds.push_back({0, static_cast<int>(atoms.size()) - 1});
    }
    auto model = build_model(atoms, bonds);
    model->atom.set_flags(0, 32 | 128);
    return model;
}

void place_ligand(Atom& m, int i, double degrees)
{
    const double t = degrees * M_PI / 180.0;
    m.set_coord(i, {2.3 * std::cos(t), 2.3 * std::sin(t), 0.0});
}

// 2-butene: C1 (0), C2 (1) = C3 (2), C4 (3), H on C2 (4) and on C3 (5); the
// torsion C1-C2-C3-C4 is 0 until set_butene_torsion turns it.
std::unique_ptr<TestModel> butene()
{
    auto model = build_model({{"C", -0.7, 1.2, 0}, {"C", 0, 0, 0}, {"C", 1.34, 0, 0}, {"C", 2.04, 1.2, 0},
                              {"H", -0.5, -0.9, 0}, {"H", 1.84, -0.9, 0}},
                             {{0, 1}, {1, 2, 2}, {2, 3}, {1, 4}, {2, 5}});
    fill_hydrogens(model->atom);
    return model;
}

// Turns C4 and the hydrogen on C3 together about the C2-C3 axis, which lies along x: 0 puts C4 on
// the side of C1 and 180 puts it opposite. The hydrogens of the methyl groups stay where they are.
void set_butene_torsion(Atom& m, double phi)
{
    const double t = phi * M_PI / 180.0;
    m.set_coord(3, {2.04, 1.2 * std::cos(t), 1.2 * std::sin(t)});
    m.set_coord(5, {1.84, -0.9 * std::cos(t), -0.9 * std::sin(t)});
}

}  // namespace

TEST(Epimer, InvertedStereocentreFails)
{
    VornModel m(butan_2_ol());
    // The recording call returns 0 as well, so its result is no verdict on the structure.
    EXPECT_EQ(m.vorn.lepimer(0), 0);
    EXPECT_NE(m.vorn.chiral_sign[0], 0);
    for (int i = 1; i < m.atom().get_natom(); ++i)
        EXPECT_EQ(m.vorn.chiral_sign[i], 0) << i;  // CH2, CH3 and O are no centres
    EXPECT_EQ(m.vorn.lepimer(1), 1);
    copy_coordinates(m.atom(), butan_2_ol(true)->atom);
    EXPECT_EQ(m.vorn.lepimer(1), 0);
    EXPECT_EQ(m.vorn.lepimer(2), 0);
    // The fixture's hydrogens touch, so the contact check alone decides then.
    m.vorn.check_chirality = false;
    EXPECT_EQ(m.vorn.check_structure(), m.vorn.close_contact());
}

TEST(Epimer, NearlyPlanarCentreIsNotRecorded)
{
    VornModel m(butan_2_ol());
    Atom& a = m.atom();
    // Flatten the centre: every neighbour into the xy plane.
    for (int k = 0; k < 4; ++k) {
        const int n = a.get_iat(0, k);
        const double t = k * M_PI / 2.0;
        a.set_coord(n, {1.5 * std::cos(t), 1.5 * std::sin(t), 0.0});
    }
    m.vorn.lepimer(0);
    EXPECT_EQ(m.vorn.chiral_sign[0], 0);
    copy_coordinates(a, butan_2_ol(true)->atom);
    // A centre without a recorded sign is not compared, so the mirror image that failed in the
    // test above passes here.
    EXPECT_EQ(m.vorn.lepimer(1), 1);
}

TEST(Epimer, PhosphorusPushedThroughItsPlaneFails)
{
    VornModel m(phosphine(0.8));
    m.vorn.lepimer(0);
    ASSERT_EQ(m.vorn.pyramid_centres.size(), 1u);
    EXPECT_EQ(m.vorn.pyramid_centres[0].e, 1);
    EXPECT_EQ(m.vorn.lepimer(1), 1);
    m.atom().set_z(0, -0.8);
    EXPECT_EQ(m.vorn.lepimer(1), 0);
}

// Just above the plane counts as below: the side is +1 only beyond 0.1 angstrom.
TEST(Epimer, OrientxyGivesMinusOneJustAboveAndJustBelowThePlane)
{
    struct Case {
        double z;
        int side;
    };
    for (const Case& c : {Case{0.05, -1}, Case{-0.05, -1}, Case{0.0005, 0}, Case{-0.0005, 0}, Case{0.1, -1},
                          Case{0.11, 1}, Case{-0.8, -1}, Case{0.8, 1}}) {
        VornModel m(phosphine(c.z));
        EXPECT_EQ(m.vorn.orientxy(0, 1, 2, 3), c.side) << c.z;
        EXPECT_EQ(m.atom().get_z(0), c.z);
    }
}

TEST(Epimer, SquarePlanarMetalFailsBelowATransAngleOf160)
{
    VornModel m(square_planar({0, 180, 90, 270}));
    m.vorn.lepimer(0);
    ASSERT_EQ(m.vorn.planar_metals.size(), 1u);
    const PENTAD p = m.vorn.planar_metals[0];
    EXPECT_EQ(p.a, 0);
    EXPECT_EQ(p.b, 1);
    EXPECT_EQ(p.c, 2);
    EXPECT_EQ(p.d, 3);
    EXPECT_EQ(p.e, 4);
    // Atoms 1 and 2 are the first recorded trans pair. Turning atom 2 from 180 to 160.0001 keeps
    // their angle just above the limit, and 159 drops below it.
    place_ligand(m.atom(), 2, 160.0 + 1e-4);
    EXPECT_EQ(m.vorn.lepimer(1), 1);
    place_ligand(m.atom(), 2, 159.0);
    EXPECT_EQ(m.vorn.lepimer(1), 0);
}

TEST(Epimer, SquarePlanarMetalWithoutTwoTransPairsIsReported)
{
    // Trans pairs a-d and b-c need more than 160 degrees, unlike the other pairings.
    VornModel recorded(square_planar({0, 200 + 1e-4, 40, 160 + 1e-4}));
    recorded.vorn.lepimer(0);
    ASSERT_EQ(recorded.vorn.planar_metals.size(), 1u);
    // Atoms 1 and 4 and atoms 2 and 3 are each 160.0001 degrees apart, while 1 and 2 are only
    // 159.9999 apart, so 4 is stored as the partner of 1.
    EXPECT_EQ(recorded.vorn.planar_metals[0].c, 4);

    // Now 1-4 and 2-3 fall to 159.9999. The pair 1-2 rises to 160.0001, but its counterpart 3-4 is
    // only 119.9999 apart, so no pairing has both angles above the limit.
    VornModel m(square_planar({0, 200 - 1e-4, 40, 160 - 1e-4}));
    NoteCapture out;
    m.vorn.lepimer(0);
    EXPECT_TRUE(m.vorn.planar_metals.empty());
    EXPECT_EQ(out.text().rfind("did not find trans groups in sq planar metal, angles 40 160 160 40\n", 0), 0u)
        << out.text();
}

TEST(DoubleBond, TurnFromCisToTransFailsAndAcrossOneEightyPasses)
{
    struct Case {
        double start;
        double moved;
        int passes;
    };
    // What counts is the side of 90 degrees, not the size of the turn. From 170 to -170 both
    // magnitudes exceed 90 and the bond passes, whereas 10 to 95 crosses the limit and fails; 10
    // to 80 stays below it.
    for (const Case& c : {Case{0.0, 180.0, 0}, Case{170.0, -170.0, 1}, Case{170.0, 80.0, 0},
                          Case{10.0, 80.0, 1}, Case{10.0, 95.0, 0}}) {
        VornModel m(butene());
        set_butene_torsion(m.atom(), c.start);
        m.vorn.bstereo(0);
        ASSERT_EQ(m.vorn.double_bond_stereo.size(), 1u);
        const Vorn::PENT p = m.vorn.double_bond_stereo[0];
        EXPECT_EQ(p.a, 0);
        EXPECT_EQ(p.d, 3);
        EXPECT_EQ(p.e, std::fabs(c.start) > 90.0 ? 2 : 1);
        set_butene_torsion(m.atom(), c.moved);
        EXPECT_EQ(m.vorn.bstereo(1), c.passes) << c.start << " to " << c.moved;
    }
}

TEST(DoubleBond, MethyleneEndSixRingAndSearchableBondAreNotTested)
{
    // Propene: the CH2 end has two hydrogens.
    VornModel propene(build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 2.2, 1.2, 0}}, {{0, 1}, {1, 2, 2}}));
    fill_hydrogens(propene.atom());
    propene.vorn.bstereo(0);
    EXPECT_TRUE(propene.vorn.double_bond_stereo.empty());

    std::vector<ModelAtom> ring;
    for (int k = 0; k < 6; ++k)
        ring.push_back({"C", 1.4 * std::cos(k * M_PI / 3), 1.4 * std::sin(k * M_PI / 3), 0.1 * (k % 2)});
    VornModel hexene(build_model(ring, ring_bonds(atom_range(0, 6), {2})));
    fill_hydrogens(hexene.atom());
    // The ring list has to be filled before bstereo records, so that the double bond can be
    // recognised as part of a six-ring.
    hexene.atom().rings->find_small_rings();
    hexene.vorn.bstereo(0);
    EXPECT_TRUE(hexene.vorn.double_bond_stereo.empty());

    // The bond is given in both atom orders because either must match the double bond between 1
    // and 2. With nothing recorded, even the full turn from 0 to 180 passes.
    for (TRIPLE searched : {TRIPLE{1, 2, 60}, TRIPLE{2, 1, 60}}) {
        VornModel m(butene());
        m.vorn.search_bonds = {searched};
        m.vorn.bstereo(0);
        EXPECT_TRUE(m.vorn.double_bond_stereo.empty());
        set_butene_torsion(m.atom(), 180.0);
        EXPECT_EQ(m.vorn.bstereo(1), 1);
    }
}

TEST(CloseContact, CoordinateDifferencesOfExactlyPointSixPass)
{
    struct Case {
        Eigen::Vector3d second;
        int passes;
    };
    // The absolute x, y and z differences are added up instead of taking the distance. 0.25 + 0.25
    // + 0.125 = 0.625 passes although the atoms are only 0.375 apart; 0.2 + 0.2 + 0.19 = 0.59
    // fails.
    for (const Case& c : {Case{{0.6, 0, 0}, 1}, Case{{0.59, 0, 0}, 0}, Case{{0.25, 0.25, 0.125}, 1},
                          Case{{0.2, -0.2, 0.19}, 0}, Case{{0.5, 0.5, 0.5}, 1}}) {
        VornModel m(build_model({{"C", 0, 0, 0}, {"H", c.second.x(), c.second.y(), c.second.z()}}));
        EXPECT_EQ(m.vorn.close_contact(0), c.passes) << c.second.transpose();
        m.vorn.check_chirality = m.vorn.check_double_bond = false;
        EXPECT_EQ(m.vorn.check_structure(), c.passes);
    }
}

// Hexane C1 .. C6 (atoms 0 to 5) with its hydrogens; its 1,5 carbon pairs
// come from the torsion list of a calculation.
TEST(Bad15, OneShortPairOfTheStartIsAllowedASecondIsNot)
{
    Job job;
    Atom& a = job.atom;
    a.nmolecule = 0;
    for (int k = 0; k < 6; ++k) {
        a.make_atom("C", 1.25 * k, (k % 2) * 0.9, 0.0);
        if (k > 0)
            a.make_bond(k - 1, k, 1);
    }
    fill_hydrogens(a);
    ASSERT_TRUE(job.setup(Field::MMFF94));
    Vorn vorn(&a, &job.compute, nullptr);
    const Eigen::Vector3d c5 = a.get_coord(4), c6 = a.get_coord(5);

    vorn.check_bad15(0);
    ASSERT_EQ(vorn.bad15_pairs.size(), 2u);
    EXPECT_EQ(vorn.bad15_pairs[0], std::make_pair(0, 4));
    EXPECT_EQ(vorn.bad15_pairs[1], std::make_pair(1, 5));
    EXPECT_EQ(vorn.bad15_count, 0);
    // The offset has the length sqrt(0.09 + 0.25 + 0.16), about 0.71, which counts as short. The
    // reference has no short pair, so this single one fails.
    a.set_coord(4, a.get_coord(0) + Eigen::Vector3d(0.3, 0.5, 0.4));
    EXPECT_EQ(vorn.check_bad15(1), 0);

    // Recording again in this geometry raises the allowed number to one. The limit is on the
    // count, not on the pair: shortening 1-5 instead of 0-4 also passes, and only both together
    // fail.
    vorn.check_bad15(0);
    EXPECT_EQ(vorn.bad15_count, 1);
    EXPECT_EQ(vorn.check_bad15(1), 1);
    a.set_coord(4, c5);
    a.set_coord(5, a.get_coord(1) + Eigen::Vector3d(0.3, -0.5, 0.4));
    EXPECT_EQ(vorn.check_bad15(1), 1);
    a.set_coord(4, a.get_coord(0) + Eigen::Vector3d(0.3, 0.5, 0.4));
    EXPECT_EQ(vorn.check_bad15(1), 0);
    vorn.check_chirality = vorn.check_double_bond = false;
    EXPECT_EQ(vorn.check_structure(), 0);
    a.set_coord(5, c6);
    EXPECT_EQ(vorn.check_bad15(1), 1);
    vorn.bad15_dist = 0.5;
    EXPECT_EQ(vorn.check_bad15(1), 1);
    EXPECT_EQ(vorn.check_bad15(7), 1);
    job.compute.end_calculation();
}
