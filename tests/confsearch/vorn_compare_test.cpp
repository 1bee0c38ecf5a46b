/*
 * Tests how Vorn decides that two coordinate sets are the same conformer, together with its
 * numerical helpers. fast_compare returns 1 for a match; vorn_comp selects the method, and
 * conf_status tells how the match came about, 1 for the plain numbering and 7 for a shifted one.
 * Moved copies differ by a rigid motion only, so a difference found must come from the shape or
 * the numbering. Each fast_compare call gets its own coordinate sets, so nothing it does to them
 * can affect the next call.
 */
#include "tests/confsearch/vorn_kit.h"
#include "tests/support/note_capture.h"
#include "tests/support/stereo_models.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>
#include <random>

namespace {

using Coords = Vorn::Coords;

Coords moved(const Coords& c, const Eigen::Matrix3d& r, const Eigen::Vector3d& t)
{
    Coords out(c.size());
    for (size_t i = 0; i < c.size(); ++i) {
        const Eigen::Vector3d x = r * Eigen::Vector3d(c[i][0], c[i][1], c[i][2]) + t;
        out[i] = {x.x(), x.y(), x.z()};
    }
    return out;
}

// AngleAxisd needs a unit axis, hence normalized; otherwise the matrix would not be a pure
// rotation and the copies would be distorted.
const Eigen::Matrix3d some_turn = Eigen::AngleAxisd(1.1, Eigen::Vector3d(1, 2, -0.5).normalized()).toRotationMatrix();
const Eigen::Vector3d some_shift(3.0, -2.0, 7.5);

// Butane's carbons with the torsion phi.
std::unique_ptr<TestModel> butane(double phi)
{
    // Only the last carbon depends on phi, so butane(-65) is the exact mirror image of butane(65)
    // in the xy plane.
    const double t = phi * M_PI / 180.0;
    return build_model({{"C", -0.5, 1.4, 0},
                        {"C", 0, 0, 0},
                        {"C", 1.54, 0, 0},
                        {"C", 2.04, 1.4 * std::cos(t), 1.4 * std::sin(t)}},
                       {{0, 1}, {1, 2}, {2, 3}});
}

}  // namespace

TEST(FastCompare, RotatedAndTranslatedCopyIsTheSameInModesZeroFiveAndSix)
{
    for (int mode : {0, 5, 6}) {
        VornModel m(butan_2_ol());
        m.vorn.vorn_comp = mode;
        m.vorn.ncompare = 3;
        m.vorn.compare_atoms[0] = 0;
        m.vorn.compare_atoms[1] = 2;
        m.vorn.compare_atoms[2] = 5;
        Coords a = coords_of(m.atom());
        Coords b = moved(a, some_turn, some_shift);
        // The 9 is a marker that is not expected from any match here, so finding 1 afterwards
        // shows that the call set it.
        m.vorn.conf_status = 9;
        EXPECT_EQ(m.vorn.fast_compare(a, b), 1) << mode;
        EXPECT_EQ(m.vorn.conf_status, 1);
    }
}

TEST(FastCompare, OtherModesAlwaysGiveZero)
{
    for (int mode : {1, 2, 4, 7, -1}) {
        VornModel m(butan_2_ol());
        m.vorn.vorn_comp = mode;
        // The two sets are identical, so the 0 does not mean that a difference was found; these
        // modes simply report no match.
        Coords a = coords_of(m.atom()), b = a;
        EXPECT_EQ(m.vorn.fast_compare(a, b), 0) << mode;
    }
}

TEST(ComputeRms, OneAtomMovedGivesItsDistance)
{
    VornModel m(butan_2_ol());
    const Coords a = coords_of(m.atom());
    Coords b = a;
    b[3][1] += 0.3;
    Vorn::PairList pairs;
    for (int i = 0; i < m.atom().get_natom(); ++i)
        pairs.push_back({i, i});
    const int n = static_cast<int>(pairs.size());
    // At the default cut-off, one atom that is 0.3 off comes back as 0.3 and is not averaged away
    // among the n atoms. With the cut-off raised to 1.0 below, the same shift gives the true mean,
    // 0.3 / sqrt(n).
    EXPECT_NEAR(m.vorn.compute_rms(n, pairs, a, b), 0.3, 1e-12);
    EXPECT_NEAR(m.vorn.compute_rmsa(n, a, b), 0.3, 1e-12);
    std::vector<int> index(n);
    for (int i = 0; i < n; ++i)
        index[i] = i;
    EXPECT_NEAR(m.vorn.compute_rmsx(n, index, index, a, b), 0.3, 1e-12);
    EXPECT_EQ(m.vorn.compute_rms(n, pairs, a, a), 0.0);
    m.vorn.rms_cut = 1.0;
    EXPECT_NEAR(m.vorn.compute_rms(n, pairs, a, b), 0.3 / std::sqrt(n), 1e-12);
}

// A fragment that drifted far away makes the sets differ, however far.
TEST(ComputeRms, AtomFarAwayExceedsTheCutOff)
{
    VornModel m(butan_2_ol());
    const Coords a = coords_of(m.atom());
    for (double far : {50.0, 101.0, 500.0, 1e5}) {
        Coords b = a;
        b[2][0] += far;
        Vorn::PairList pairs;
        for (int i = 0; i < m.atom().get_natom(); ++i)
            pairs.push_back({i, i});
        EXPECT_GT(m.vorn.compute_rms(static_cast<int>(pairs.size()), pairs, a, b), m.vorn.rms_cut) << far;
        Coords c = a, d = b;
        EXPECT_EQ(m.vorn.fast_compare(c, d), 0) << far;
    }
}

TEST(FastCompare, NumericalIsomerByCyclicShiftGivesSevenAndIdentityOne)
{
    // The fixed seed repeats the same irregular points from run to run; as they have no symmetry,
    // only the right shift can bring the sets together.
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    std::vector<ModelAtom> atoms;
    for (int i = 0; i < 6; ++i)
        atoms.push_back({"C", u(rng), u(rng), u(rng)});
    atoms.push_back({"H", 5, 5, 5});
    VornModel m(build_model(atoms));
    m.vorn.vorn_comp = 3;
    const Coords base = coords_of(m.atom());
    for (bool reverse : {false, true}) {
        for (int s = 0; s < 6; ++s) {
            // Atom (i + s) of the second set sits where atom i of the first is.
            Coords renumbered = base;
            // With s = 2, atom 5 goes to (5 + 2) % 6 = 1 forward and to (6 + 2 - 5) % 6 = 3 in
            // reverse; the added 6 keeps the left side of % from going negative.
            for (int i = 0; i < 6; ++i)
                renumbered[reverse ? (6 + s - i) % 6 : (i + s) % 6] = base[i];
            Coords a = base;
            Coords b = moved(renumbered, some_turn, some_shift);
            m.vorn.conf_status = 9;
            EXPECT_EQ(m.vorn.fast_compare(a, b), 1) << s << (reverse ? " reverse" : "");
            // The reverse numbering without shift counts as the identity, as the forward one does.
            EXPECT_EQ(m.vorn.conf_status, s == 0 ? 1 : 7) << s;
        }
    }
    // A different structure is no numerical isomer.
    Coords a = base, b = base;
    b[0][0] += 1.0;
    b[3][2] -= 1.0;
    m.vorn.conf_status = 9;
    EXPECT_EQ(m.vorn.fast_compare(a, b), 0);
    // A mismatch in mode 3 leaves conf_status alone, whereas mode 0 sets it to 0 in the butane
    // test below.
    EXPECT_EQ(m.vorn.conf_status, 9);
}

TEST(FastCompare, RegularChairFitsEveryShiftBySymmetry)
{
    VornModel m(chair());
    m.vorn.vorn_comp = 3;
    const Coords base = coords_of(m.atom());
    for (int s = 0; s < 6; ++s) {
        Coords renumbered(6);
        for (int i = 0; i < 6; ++i)
            renumbered[(i + s) % 6] = base[i];
        Coords a = base, b = moved(renumbered, some_turn, some_shift);
        EXPECT_EQ(m.vorn.fast_compare(a, b), 1) << s;
        EXPECT_EQ(m.vorn.conf_status, 1) << s;
    }
}

TEST(FastCompare, GaucheButaneAndItsMirrorImageAreTheSameInModeZero)
{
    VornModel m(butane(65.0));
    Coords a = coords_of(m.atom());
    Coords b = moved(coords_of(butane(-65.0)->atom), some_turn, some_shift);
    Coords a2 = a, b2 = b;
    // The fit alone tells them apart; the moments and the missing stereocentres do not.
    Vorn::PairList pairs = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    m.vorn.vorn_comp = 5;
    m.vorn.ncompare = 4;
    for (int i = 0; i < 4; ++i)
        m.vorn.compare_atoms[i] = i;
    EXPECT_EQ(m.vorn.fast_compare(a2, b2), 0);
    EXPECT_GT(m.vorn.compute_rms(4, pairs, a2, b2), m.vorn.rms_cut);
    m.vorn.vorn_comp = 0;
    m.vorn.conf_status = 9;
    EXPECT_EQ(m.vorn.fast_compare(a, b), 1);
    EXPECT_EQ(m.vorn.conf_status, 1);
    // Anti butane has other moments.
    Coords c = coords_of(m.atom()), d = coords_of(butane(180.0)->atom);
    EXPECT_EQ(m.vorn.fast_compare(c, d), 0);
    EXPECT_EQ(m.vorn.conf_status, 0);
}

TEST(FastCompare, EnantiomerWithEqualMomentsIsToldApartByTheReferenceChirality)
{
    VornModel m(butan_2_ol());
    // The reference signs have to be recorded first, because the moments of mirror images are
    // equal and cannot tell them apart.
    m.vorn.lepimer(0);
    Coords a = coords_of(m.atom());
    Coords b = moved(coords_of(butan_2_ol(true)->atom), some_turn, some_shift);
    m.vorn.conf_status = 9;
    EXPECT_EQ(m.vorn.fast_compare(a, b), 0);
    EXPECT_EQ(m.vorn.conf_status, 0);
}

// Mode 5 without compare atoms compares the non-volatile atoms; mode 6
// compares the moments of all atoms.
TEST(FastCompare, SelectedModeWithoutAtomsAndInertiaModeTellConformersApart)
{
    for (int mode : {5, 6}) {
        VornModel m(butane(65.0));
        m.vorn.vorn_comp = mode;
        Coords a = coords_of(m.atom()), b = coords_of(butane(180.0)->atom);
        EXPECT_EQ(m.vorn.fast_compare(a, b), 0) << mode;
        Coords c = coords_of(m.atom()), d = moved(c, some_turn, some_shift);
        EXPECT_EQ(m.vorn.fast_compare(c, d), 1) << mode;
    }
    // Compare atoms outside the molecule are not compared.
    VornModel m(butane(65.0));
    m.vorn.vorn_comp = 5;
    m.vorn.ncompare = 2;
    // The molecule has atoms 0 to 3, so neither index is usable; having nothing valid to compare
    // must not turn two different conformers into a match.
    m.vorn.compare_atoms[0] = 40;
    m.vorn.compare_atoms[1] = -3;
    Coords a = coords_of(m.atom()), b = coords_of(butane(180.0)->atom);
    EXPECT_EQ(m.vorn.fast_compare(a, b), 0);
}

TEST(Moments, SingleAtomTetrahedronAndLinearMolecule)
{
    VornModel m(build_model({}));
    double i1, i2, i3;
    // The model is empty, so the data come from the arguments alone. One atom is its own centre of
    // mass, so all three moments vanish even away from the origin.
    m.vorn.local_mom1(1, {6}, {{1.0, 2.0, 3.0}}, &i1, &i2, &i3);
    EXPECT_EQ(i1, 0.0);
    EXPECT_EQ(i2, 0.0);
    EXPECT_EQ(i3, 0.0);

    const Vorn::Coords tetra = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    m.vorn.local_mom1(4, {9, 9, 9, 9}, tetra, &i1, &i2, &i3);
    // Each moment is sum w d^2 = 4 * 18 * (2/3 * 3) = 144, over 6.0228.
    EXPECT_NEAR(i1, 144.0 / 6.0228, 1e-9);
    EXPECT_NEAR(i2, 144.0 / 6.0228, 1e-9);
    EXPECT_NEAR(i3, 144.0 / 6.0228, 1e-9);

    // Carbon dioxide along a tilted line.
    const Eigen::Vector3d axis = Eigen::Vector3d(1, 2, 2) / 3.0;
    Vorn::Coords co2;
    for (double s : {-1.16, 0.0, 1.16}) {
        // The offset moves the centre of mass off the origin, so it has to be taken out of the
        // moments. The axis has unit length and each oxygen of weight 16 lies 1.16 from the
        // carbon, giving 2 * 16 * 1.3456 / 6.0228, about 7.15, for the two larger moments.
        const Eigen::Vector3d p = s * axis + Eigen::Vector3d(0.5, 0.1, -2.0);
        co2.push_back({p.x(), p.y(), p.z()});
    }
    m.vorn.local_mom1(3, {8, 6, 8}, co2, &i1, &i2, &i3);
    const double expected = 2.0 * 16.0 * 1.16 * 1.16 / 6.0228;
    EXPECT_NEAR(i1, 0.0, 1e-9);
    EXPECT_NEAR(i2, expected, 1e-9);
    EXPECT_NEAR(i3, expected, 1e-9);
}

TEST(Dihedral, PlaneCisIsZeroTransIsOneEightyAndABadIndexIsReported)
{
    VornModel m(build_model({}));
    const Vorn::Coords cis = {{0, 1, 0}, {0, 0, 0}, {1.5, 0, 0}, {1.5, 1, 0}};
    const Vorn::Coords trans = {{0, 1, 0}, {0, 0, 0}, {1.5, 0, 0}, {1.5, -1, 0}};
    const Vorn::Coords gauche = {{0, 1, 0}, {0, 0, 0}, {1.5, 0, 0}, {1.5, 0.5, 0.8660254}};
    EXPECT_NEAR(m.vorn.dihdrl(0, 1, 2, 3, cis), 0.0, 1e-9);
    EXPECT_NEAR(m.vorn.dihdrl(0, 1, 2, 3, trans), 180.0, 1e-4);
    EXPECT_NEAR(std::fabs(m.vorn.dihdrl(0, 1, 2, 3, gauche)), 60.0, 1e-4);
    EXPECT_NEAR(m.vorn.dihdrl(0, 1, 2, 3, gauche), m.vorn.dihdrl(3, 2, 1, 0, gauche), 1e-9);
    // A bad index gives 0.0, the same value as a true cis torsion, so the result alone does not
    // reveal the error.
    EXPECT_EQ(m.vorn.dihdrl(-1, 1, 2, 3, cis), 0.0);
    NoteCapture out;
    EXPECT_EQ(m.vorn.dihdrl(4, 1, 2, 3, cis), 0.0);
    EXPECT_EQ(out.text(), "bad input dihdrl4 1 2 3 4\n");
    EXPECT_TRUE(m.vorn.check_stereochemistry(cis));
}

TEST(SortCoord, OrdersByKeyThenLargestCoordinatesFirst)
{
    VornModel m(build_model({}));
    Vorn::Coords c = {{0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {1.01, 2, 0}, {1.0, 2, 3}};
    // Smaller keys come first, so atom 2 leads and atom 0 is last. Within key 1 the x, y and z
    // values each come out in falling order: z = 3 of atom 4 ends up beside x = 1.01 of atom 3, so
    // a sorted row need not be the position of one atom.
    m.vorn.sort_coord(5, {2, 1, 0, 1, 1}, c);
    EXPECT_EQ(c[0], (std::array<double, 3>{5, 5, 5}));
    EXPECT_EQ(c[1], (std::array<double, 3>{1.01, 2, 3}));
    EXPECT_EQ(c[2], (std::array<double, 3>{1.0, 2, 0}));
    EXPECT_EQ(c[3], (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(c[4], (std::array<double, 3>{0, 0, 0}));
}

TEST(ComputeRmse, SwapsOfEquivalentAtomsAreTried)
{
    VornModel m(build_model({}));
    const Vorn::Coords a = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 2, 2}};
    const Vorn::Coords b = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {2, 2, 2}};
    Vorn::PairList pairs = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    EXPECT_GT(m.vorn.compute_rms(5, pairs, a, b), m.vorn.rms_cut);
    // In b atoms 1 and 2 are exchanged, which the second group undoes. Exchanging 3 and 4 would
    // set (0, 0, 1) against (2, 2, 2), so the result of 0.0 also shows that an exchange that
    // worsens the fit is not kept.
    m.vorn.equiv_pairs = {{3, 4, 4, 3}, {1, 2, 0, 0}};
    EXPECT_EQ(m.vorn.compute_rmse(5, pairs, a, b), 0.0);
}
