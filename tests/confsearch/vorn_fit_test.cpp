/*
 * Checks the superposition routines against turns that are known beforehand and against reference
 * values from RDKit. The helpers make a set of points, centre it and turn a copy; fndumt or
 * slow_compare then turns the second set in place, and plain_rms measures what is left
 * independently of the tested class. Sets are centred first because a rotation about the origin
 * cannot remove a shift. Coordinates are passed as arguments, so a model without atoms is enough.
 */
#include "tests/confsearch/vorn_kit.h"

#include <Eigen/Geometry>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

using Coords = Vorn::Coords;
using PairList = Vorn::PairList;

PairList identity_pairs(int n)
{
    PairList p(n);
    for (int i = 0; i < n; ++i)
        p[i] = {i, i};
    return p;
}

// The generator is taken by reference, so successive calls continue its sequence and give
// different clouds.
Coords random_cloud(std::mt19937& rng, int n, double spread)
{
    std::uniform_real_distribution<double> u(-spread, spread);
    Coords c(n);
    for (auto& row : c)
        row = {u(rng), u(rng), u(rng)};
    return c;
}

// Uses the unweighted mean, which suits plain_rms, where each atom counts the same.
void centre_all(Coords& c)
{
    Eigen::Vector3d m = Eigen::Vector3d::Zero();
    for (const auto& row : c)
        m += Eigen::Vector3d(row[0], row[1], row[2]);
    m /= static_cast<double>(c.size());
    for (auto& row : c)
        for (int k = 0; k < 3; ++k)
            row[k] -= m[k];
}

Coords transformed(const Coords& c, const Eigen::Matrix3d& r)
{
    Coords out(c.size());
    for (size_t i = 0; i < c.size(); ++i) {
        const Eigen::Vector3d x = r * Eigen::Vector3d(c[i][0], c[i][1], c[i][2]);
        out[i] = {x.x(), x.y(), x.z()};
    }
    return out;
}

double plain_rms(int n, const Coords& a, const Coords& b)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            s += (a[i][k] - b[i][k]) * (a[i][k] - b[i][k]);
    // Divides by the number of atoms, not of coordinates: one atom of nine displaced by 0.3 gives
    // sqrt(0.09 / 9) = 0.1.
    return std::sqrt(s / n);
}

// Appends the three unit vectors to the second set, unpaired: after a fit
// they hold the columns of the rotation that was applied.
Eigen::Matrix3d fit_and_get_rotation(const Vorn& v, int n, const Coords& first, Coords& second)
{
    second.push_back({1, 0, 0});
    second.push_back({0, 1, 0});
    second.push_back({0, 0, 1});
    // Gives both sets the same length. The zero rows have no influence on the fit, since only the
    // first n atoms are paired.
    Coords padded = first;
    padded.resize(second.size(), {0, 0, 0});
    EXPECT_EQ(v.fndumt(n, identity_pairs(n), padded, second), 1);
    Eigen::Matrix3d r;
    // A rotation takes unit vector k to its own column k, so the turned rows are copied in as
    // columns.
    for (int k = 0; k < 3; ++k)
        r.col(k) = Eigen::Vector3d(second[n + k][0], second[n + k][1], second[n + k][2]);
    second.resize(n);
    return r;
}

}  // namespace

TEST(Fndumt, RecoversRandomRotationsWithAProperRotation)
{
    VornModel m(build_model({}));
    std::mt19937 rng(2024);
    std::vector<Coords> fixtures;
    // A nearly collinear set is left unturned by design; these are well spread.
    fixtures.push_back({{0, 0, 0}, {2.5, 0, 0}, {1.25, 2.165, 0}});
    // The box grows with the number of atoms, from a half-width of 2.4 for 4 atoms to 8 for 60.
    for (int n : {4, 5, 6, 8, 12, 20, 40, 60})
        fixtures.push_back(random_cloud(rng, n, 2.0 + n * 0.1));
    fixtures.push_back(coords_of_chair());
    for (Coords& f : fixtures) {
        centre_all(f);
        const int n = static_cast<int>(f.size());
        for (int trial = 0; trial < 1000; ++trial) {
            // Eigen draws this from its own random source, so the seed above fixes the clouds but
            // not the rotations.
            const Eigen::Matrix3d r = Eigen::Quaterniond::UnitRandom().toRotationMatrix();
            Coords second = transformed(f, r);
            const Eigen::Matrix3d applied = fit_and_get_rotation(m.vorn, n, f, second);
            ASSERT_LT(plain_rms(n, f, second), 1e-6) << n << " atoms, trial " << trial;
            // A determinant of +1 excludes a reflection, and the orthogonality check below
            // excludes scaling and shear; a small RMS alone would not show either.
            EXPECT_NEAR(applied.determinant(), 1.0, 1e-9);
            EXPECT_LT((applied.transpose() * applied - Eigen::Matrix3d::Identity()).norm(), 1e-9);
        }
    }
}

TEST(Fndumt, MirrorImageGetsAProperRotation)
{
    VornModel m(build_model({}));
    std::mt19937 rng(7);
    for (int trial = 0; trial < 100; ++trial) {
        Coords f = random_cloud(rng, 7, 2.0);
        centre_all(f);
        Eigen::Matrix3d mirror = Eigen::Quaterniond::UnitRandom().toRotationMatrix();
        // Negating one column turns the determinant from +1 to -1, so the second set becomes a
        // mirror image.
        mirror.col(2) *= -1.0;
        Coords second = transformed(f, mirror);
        const Eigen::Matrix3d applied = fit_and_get_rotation(m.vorn, 7, f, second);
        EXPECT_NEAR(applied.determinant(), 1.0, 1e-9);
        // Seven random points have no mirror symmetry, so a proper rotation must leave a residue;
        // a vanishing one would mean that a reflection had been applied.
        EXPECT_GT(plain_rms(7, f, second), 0.01);
    }
}

TEST(Fndumt, IdenticalSetsStayAndCollinearSetsAreNotTurned)
{
    VornModel m(build_model({}));
    std::mt19937 rng(3);
    Coords f = random_cloud(rng, 5, 2.0);
    centre_all(f);
    Coords same = f;
    EXPECT_EQ(m.vorn.fndumt(5, identity_pairs(5), f, same), 1);
    EXPECT_LT(plain_rms(5, f, same), 1e-12);

    const Coords line = {{-1.5, 0, 0}, {0, 0, 0}, {1.5, 0, 0}};
    Coords turned = {{0, -1.5, 0}, {0, 0, 0}, {0, 1.5, 0}};
    const Coords before = turned;
    // The result is 1 although nothing was turned, so callers cannot recognise a collinear set by
    // the return value.
    EXPECT_EQ(m.vorn.fndumt(3, identity_pairs(3), line, turned), 1);
    EXPECT_EQ(turned, before);
}

TEST(SlowCompare, UndoesANinetyDegreeTurnAboutZInItsFirstLevel)
{
    VornModel m(build_model({}));
    std::mt19937 rng(5);
    const Eigen::Matrix3d quarter = Eigen::AngleAxisd(M_PI / 2, Eigen::Vector3d::UnitZ()).toRotationMatrix();
    // A set in the xy plane: no turn about x or y helps, and nine steps of
    // the first level's 10 degrees about z bring it back, within the 1e-9
    // by which the step differs from 10 degrees.
    Coords flat = random_cloud(rng, 8, 2.0);
    for (auto& row : flat)
        row[2] = 0.0;
    centre_all(flat);
    Coords second = transformed(flat, quarter);
    EXPECT_EQ(m.vorn.slow_compare(8, identity_pairs(8), flat, second), 1);
    EXPECT_LT(plain_rms(8, flat, second), 1e-8);
    // Any set comes back to within the last level's tenth of a degree.
    Coords f = random_cloud(rng, 8, 2.0);
    centre_all(f);
    second = transformed(f, quarter);
    EXPECT_EQ(m.vorn.slow_compare(8, identity_pairs(8), f, second), 1);
    // A tenth of a degree is about 0.00175 radians, which moves an atom 3 units from the origin by
    // about 0.005, hence the looser limit than for the flat set.
    EXPECT_LT(plain_rms(8, f, second), 0.01);
}

// The plain RMS after our fit against the RMSD of RDKit's AlignMol for the
// same pairs of ETKDG conformers (tools/make_rmsd_pairs.py).
TEST(Fndumt, RmsdAgreesWithRdkitAlignMol)
{
    std::ifstream in(QUARVEX_SOURCE_DIR "/tests/data/confsearch/rmsd_pairs.txt");
    ASSERT_TRUE(in);
    VornModel m(build_model({}));
    int pairs = 0;
    std::string word, name;
    while (in >> word >> name) {
        // Each block is a header and n atom rows; a wrong atom count would put the reader out of
        // step and show up here.
        ASSERT_EQ(word, "pair");
        int n;
        double rmsd;
        in >> n >> rmsd;
        Coords a(n), b(n);
        for (int i = 0; i < n; ++i) {
            int z;
            in >> z >> a[i][0] >> a[i][1] >> a[i][2] >> b[i][0] >> b[i][1] >> b[i][2];
        }
        // The reference values allow for the best shift as well as the best turn, and centring
        // both sets supplies the shift.
        centre_all(a);
        centre_all(b);
        ASSERT_EQ(m.vorn.fndumt(n, identity_pairs(n), a, b), 1);
        EXPECT_NEAR(plain_rms(n, a, b), rmsd, 1e-6) << name << " pair " << pairs;
        // The cut is lifted far above the RMSDs for this comparison and set back to 0.25 before
        // the next pair. By now b has already been fitted to a.
        m.vorn.rms_cut = 1e9;
        EXPECT_NEAR(m.vorn.compute_rms(n, identity_pairs(n), a, b), rmsd, 1e-6);
        m.vorn.rms_cut = 0.25;
        ++pairs;
    }
    // A file that ends early would simply end the loop, so the count makes sure that all pairs
    // were compared.
    EXPECT_EQ(pairs, 40);
}
