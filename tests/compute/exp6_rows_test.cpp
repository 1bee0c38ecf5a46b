// The exp-6 passes of a model large enough to keep its pair list, which run
// a row of pairs at a time, give the energies and gradients of the plain
// sum over every pair one at a time to rounding: MM3 with its hydrogens
// placed towards their parents and its hydrogen bonds, whose attraction
// follows the angle at the hydrogen's parent, and MMX with its own placed
// hydrogens and left-out hydrogen-bond pairs; with 1-4 pairs and fixed
// atoms.

#include "compute/compute.h"
#include "energy/bonds.h"
#include "energy/cutoff_switch.h"
#include "energy/exp6.h"
#include "energy/hbond_direction.h"
#include "energy/nonbond.h"
#include "tests/compute/compute_job.h"
#include "tests/compute/pair_sums.h"

#include <Eigen/Core>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// MMX relaxes its lone pairs on every set-up, by Newton steps on the whole
// model: two copies of the peptide keep its test quick.
struct Case {
    const char* name;
    Field field;
    bool mm3;
    int copies;
};

// Atom i's weight in its placed position: an MM3 hydrogen sits 0.923 of the
// way from its parent, an MMX hydrogen of type 5 or 36 0.915.
double placed_weight(const Job& job, int i, bool mm3)
{
    if (job.atom.get_iat(i, 0) < 0)
        return 1.0;
    if (mm3)
        return job.atom.get_atomnum(i) == 1 ? 0.923 : 1.0;
    const int t = job.atom.get_type(i);
    return t == 5 || t == 36 ? 0.915 : 1.0;
}

struct Sums : PairSums {
    using PairSums::PairSums;
    int hbonds = 0;     // MM3 hydrogen-bond pairs
    int placed = 0;     // pairs with a placed hydrogen
    int one_fours = 0;  // 1-4 pairs

    // Adds g to the gradient of the position that moves with atom i by w
    // and with atom q by 1 - w.
    void add_gradient(int which, int i, int q, double w, const Eigen::Vector3d& g)
    {
        for (int m = 0; m < 3; ++m) {
            gradient[which][i][m].add(w * g[m]);
            gradient[which][q][m].add((1.0 - w) * g[m]);
        }
    }
};

// The pair-by-pair sums into sums.
void sum_pairs(Job& job, bool mm3, Sums& sums)
{
    Nonbond& nonbond = *job.compute.get_nonbond();
    const VdwTypePairs& types = nonbond.get_vdw_types();
    const ForceField& ff = job.forcefield;
    const int n = job.n();
    const CutoffSwitch cut(nonbond.vdw_cutoff);
    const Exp6 pair(ff.aterm, ff.bterm, ff.cterm, mm3 ? 9.5 : 14.0);
    std::vector<double> weight(n);
    std::vector<int> parent(n);
    std::vector<Eigen::Vector3d> placed(n);
    for (int i = 0; i < n; ++i) {
        weight[i] = placed_weight(job, i, mm3);
        parent[i] = weight[i] != 1.0 ? job.atom.get_iat(i, 0) : i;
        placed[i] = weight[i] * job.atom.get_coord(i) +
                    (1.0 - weight[i]) * job.atom.get_coord(parent[i]);
    }
    for (int i = 0; i < n; ++i) {
        nonbond.mark_reset();
        nonbond.mark_bonded(i);
        nonbond.mark_13(i);
        nonbond.mark_14(i);
        if (!mm3)
            nonbond.mark_hbond_pairs(i);
        nonbond.mark_metal_angles(i);
        nonbond.mark_coord_bonds(i);
        for (int j = i + 1; j < n; ++j) {
            const int mark = nonbond.get_pair_mark(j);
            if (mark == n + 1 || !(job.atom.get_use(i) || job.atom.get_use(j)))
                continue;
            const Eigen::Vector3d d = placed[i] - placed[j];
            const double r2 = d.squaredNorm();
            if (!(r2 < cut.off * cut.off) || r2 == 0.0)
                continue;
            const int c = types.cell(job.atom.get_type(i), job.atom.get_type(j));
            const int which = mark == -(n + 1) ? 1 : 0;
            double radius = types.rad(c), eps = types.eps(c), attract = types.attract(c);
            // MM3 by the atoms too: conjugated amines' hydrogens and nitrogens.
            if (mm3 && which == 0)
                types.mm3_values(i, j, c, &radius, &eps);
            if (which == 1) {
                radius = types.rad14(c);
                eps = types.eps14(c) / ff.vdwscale;
                attract = 1.0;
                ++sums.one_fours;
            }
            sums.placed += weight[i] != 1.0 || weight[j] != 1.0;
            const double r = std::sqrt(r2);
            const bool hbond = mm3 && which == 0 && nonbond.is_hbondmm3(i, j);
            if (hbond) {
                // The hydrogen, its parent and the acceptor at their own
                // positions give the factor on the attraction.
                ++sums.hbonds;
                eps /= ff.dielectric;
                const int h = job.atom.get_atomnum(i) == 1 ? i : j;
                const int a = h == i ? j : i;
                const int x = job.atom.get_iat(h, 0);
                ASSERT_GE(x, 0);
                const double r0 = job.compute.get_bonds()->get_bondlength(h, x);
                const Eigen::Vector3d at = job.atom.get_coord(x);
                const HBondDirection dir = hbond_direction(job.atom.get_coord(h) - at,
                                                           job.atom.get_coord(a) - at, r0);
                const double k = attract * pair.dispersion(r2, radius, eps) * cut.taper(r).energy;
                attract *= dir.f;
                // The parent moves both u and v.
                sums.add_gradient(0, h, x, 1.0, -k * dir.du);
                sums.add_gradient(0, a, x, 1.0, -k * dir.dv);
                sums.add_gradient(0, x, x, 1.0, k * (dir.du + dir.dv));
            }
            const PairValue v =
                cut.apply_first(pair.first(r, 1.0 / r, radius, eps, attract), r2, r);
            sums.energy[which].add(v.energy);
            const Eigen::Vector3d g = v.dedr / r * d;
            sums.add_gradient(which, i, parent[i], weight[i], g);
            sums.add_gradient(which, j, parent[j], weight[j], -g);
        }
    }
    nonbond.mark_reset();
}

class Exp6Rows : public testing::TestWithParam<Case> {};

TEST_P(Exp6Rows, KeptListRowsGiveThePairByPairSums)
{
    Job job;
    read_fixed_tiles(job, GetParam().copies);
    ASSERT_TRUE(job.setup(GetParam().field));
    // MM3 and MMX take 1-4 pairs whole; a scale of their own shows that the
    // rows divide the well depth by it.
    job.forcefield.set_field_vdwscale(2.0);
    Sums expected(job.n());
    sum_pairs(job, GetParam().mm3, expected);
    ASSERT_GT(expected.one_fours, 0);
    ASSERT_GT(expected.placed, 0);
    if (GetParam().mm3) {
        ASSERT_GT(expected.hbonds, 0);
    }
    expect_pair_sums(job, expected);
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(Fields, Exp6Rows,
                         testing::Values(Case{"Mm3", Field::MM3, true, 14}, Case{"Mmx", Field::MMX, false, 2}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
