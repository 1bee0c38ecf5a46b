// The van der Waals passes of a model large enough to keep its pair list,
// which run a row of pairs at a time, give the energies and gradients of
// the plain sum over every pair one at a time to rounding: MMFF94's
// buffered 14-7 and OPLS-AA's Lennard-Jones, with their 1-4 pairs and with
// fixed atoms, whose pairs with one another are left out.

#include "compute/compute.h"
#include "energy/buffered_14_7.h"
#include "energy/cutoff_switch.h"
#include "energy/derivs.h"
#include "energy/lennard_jones.h"
#include "energy/nonbond.h"
#include "energy/pair_list.h"
#include "tests/compute/compute_job.h"
#include "tests/compute/pair_sums.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

template <class Pair>
PairSums sum_pairs(Job& job, bool metal_angles)
{
    Nonbond& nonbond = *job.compute.get_nonbond();
    const VdwTypePairs& types = nonbond.get_vdw_types();
    const int n = job.n();
    const CutoffSwitch cut(nonbond.vdw_cutoff);
    PairSums sums(n);
    for (int i = 0; i < n; ++i) {
        nonbond.mark_reset();
        nonbond.mark_bonded(i);
        nonbond.mark_13(i);
        nonbond.mark_14(i);
        if (metal_angles)
            nonbond.mark_metal_angles(i);
        const Eigen::Vector3d a = job.atom.get_coord(i);
        for (int j = i + 1; j < n; ++j) {
            const int mark = nonbond.get_pair_mark(j);
            if (mark == n + 1 || !(job.atom.get_use(i) || job.atom.get_use(j)))
                continue;
            const Eigen::Vector3d d = a - job.atom.get_coord(j);
            const double r2 = d.squaredNorm();
            if (!(r2 < cut.off * cut.off))
                continue;
            const int c = types.cell(job.atom.get_type(i), job.atom.get_type(j));
            const int which = mark == -(n + 1) ? 1 : 0;
            const double eps = which == 1 ? types.eps(c) / job.forcefield.vdwscale : types.eps(c);
            const double r = std::sqrt(r2);
            const PairValue v = cut.apply_first(Pair::first(r2, r, types.rad(c), eps), r2, r);
            sums.energy[which].add(v.energy);
            for (int m = 0; m < 3; ++m) {
                sums.gradient[which][i][m].add(v.dedr / r * d[m]);
                sums.gradient[which][j][m].add(-v.dedr / r * d[m]);
            }
        }
    }
    nonbond.mark_reset();
    return sums;
}

struct Case {
    const char* name;
    Field field;
};

class VdwRows : public testing::TestWithParam<Case> {};

TEST_P(VdwRows, KeptListRowsGiveThePairByPairSums)
{
    Job job;
    read_fixed_tiles(job, 14);
    ASSERT_TRUE(job.setup(GetParam().field));
    const bool lj = GetParam().field == Field::OPLSAA;
    const PairSums expected =
        lj ? sum_pairs<LennardJones>(job, true) : sum_pairs<Buffered147>(job, false);
    ASSERT_GT(expected.energy[1].size, 0.0);

    expect_pair_sums(job, expected);
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(Fields, VdwRows,
                         testing::Values(Case{"Mmff94", Field::MMFF94}, Case{"OplsAa", Field::OPLSAA}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
