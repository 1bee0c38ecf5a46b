// The Hessian rows of a model too large to visit every atom from every row:
// each row then visits the atoms of the cells near its atom, and the
// Hessian is still the derivative of the gradient, in every field's pair
// terms (buffered 14-7 and charges, Lennard-Jones and Coulomb, and the exp-6
// terms between placed hydrogens with MM3's hydrogen bonds).

#include "compute/compute.h"
#include "energy/pair_list.h"
#include "tests/compute/compute_job.h"

#include <Eigen/Core>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace {

class HessianRows : public testing::TestWithParam<Field> {};

TEST_P(HessianRows, LargeModelHessianIsTheGradientsDerivative)
{
    Job job;
    job.read("peptide.sdf");
    const int half = job.n();
    repeat_model(job.atom, 1);
    // The copy lifted until no atom of it comes within 2.5 angstrom of the
    // first, so that the gradient's rounding leaves the weak couplings
    // between the copies readable.
    auto closest = [&]() {
        double least = 1e9;
        for (int i = 0; i < half; ++i)
            for (int j = half; j < job.n(); ++j)
                least = std::min(least, (job.atom.get_coord(i) - job.atom.get_coord(j)).norm());
        return least;
    };
    while (closest() < 2.5)
        for (int j = half; j < job.n(); ++j)
            job.atom.set_coord(j, job.atom.get_coord(j) + Eigen::Vector3d(0.0, 0.0, 0.5));
    ASSERT_GT(job.n(), PairList::SMALL_ATOMS);
    ASSERT_TRUE(job.setup(GetParam()));
    Sparse sparse;
    sparse.fill(job.compute);
    const Eigen::MatrixXd h = sparse.dense();
    const double step = 1e-5;
    // Columns of atoms spread over both copies, hydrogens among them.
    for (int c = 0; c < 3 * job.n(); c += 3 * job.n() / 23 + 1) {
        job.shift(c, step);
        const Eigen::VectorXd gp = job.gradient();
        job.shift(c, -2.0 * step);
        const Eigen::VectorXd gm = job.gradient();
        job.shift(c, step);
        const Eigen::VectorXd column = (gp - gm) / (2.0 * step);
        // The rounding of gradients as large as a crowded start's, over the
        // step, bounds what the differences can tell.
        const double noise = 1e-15 * std::max(gp.cwiseAbs().maxCoeff(), 1.0) / step;
        for (int r = 0; r < 3 * job.n(); ++r)
            ASSERT_NEAR(h(r, c), column[r], 1e-4 + 100.0 * noise + 1e-4 * std::fabs(column[r]))
                << "row " << r << ", column " << c << ", largest gradient " << gp.cwiseAbs().maxCoeff();
    }
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(Fields, HessianRows, testing::Values(Field::MMFF94, Field::OPLSAA, Field::MM3, Field::MMX),
                         [](const testing::TestParamInfo<Field>& info) {
                             return field_case_name(info.param);
                         });

// Reads the molecule and appends a copy moved by the copies' 9 angstrom
// and further along x; gives the atoms of one copy.
int two_copies(Job& job, const std::string& name, double further)
{
    job.read(name);
    const int half = job.n();
    repeat_model(job.atom, 1);
    for (int j = half; j < job.n(); ++j)
        job.atom.set_coord(j, job.atom.get_coord(j) + Eigen::Vector3d(further, 0.0, 0.0));
    return half;
}

}  // namespace

// Under a block cut-off of 0 (the Newton steps far from a minimum) a block
// without an entry is still left out: two copies of a molecule over 200
// angstrom apart, beyond every cut-off, store nothing between them.
TEST(HessianStore, BlocksWithoutAnEntryAreNeverStored)
{
    Job job;
    const int half = two_copies(job, "ethanol.sdf", 200.0);
    ASSERT_TRUE(job.setup(Field::MMFF94));
    Sparse sparse;
    sparse.fill(job.compute);
    int between = 0;
    for (int r = 0; r < 3 * half; ++r)
        for (int p = sparse.hinit[r]; p < sparse.hstop[r]; ++p)
            between += sparse.hindex[p] >= 3 * half ? 1 : 0;
    EXPECT_EQ(between, 0);
    EXPECT_GT(sparse.stored(), 0);
    job.compute.end_calculation();
}

// The minimiser's Hessian leaves out the bond-dipole pairs (MM3) whose
// midpoints lie 10 angstrom or more apart, and nothing else: between atoms
// 2 to 8 angstrom apart (not the two atoms of one dipole) every entry is the
// full Hessian's, but for the order of its sums, while the far pairs that
// are gone change it by a small part.
TEST(HessianStore, NewtonRowsLeaveOutOnlyFarDipolePairs)
{
    Job job;
    two_copies(job, "peptide.sdf", 16.0);
    ASSERT_TRUE(job.setup(Field::MM3));
    Sparse full, near;
    full.fill(job.compute);
    job.compute.hessian(near, 0.0, 10.0);
    const Eigen::MatrixXd f = full.dense(), d = near.dense() - f;
    int close_pairs = 0;
    for (int i = 0; i < job.n(); ++i)
        for (int j = i + 1; j < job.n(); ++j) {
            const double r = (job.atom.get_coord(i) - job.atom.get_coord(j)).norm();
            if (r < 2.0 || r >= 8.0)
                continue;
            ++close_pairs;
            ASSERT_LE(d.block(3 * i, 3 * j, 3, 3).cwiseAbs().maxCoeff(),
                      1e-12 * (1.0 + f.block(3 * i, 3 * j, 3, 3).cwiseAbs().maxCoeff()))
                << i << ", " << j;
        }
    EXPECT_GT(close_pairs, 0);
    EXPECT_GT(d.cwiseAbs().maxCoeff(), 0.0);
    EXPECT_LT(d.norm(), 1e-3 * f.norm());
    job.compute.end_calculation();
}
