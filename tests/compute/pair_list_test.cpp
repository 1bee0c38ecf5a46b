// The pair terms keep their pairs between evaluations: after the atoms
// move, by less and by more than half the list's skin since the pairs were
// found, the energies and the gradient are those of the calculation set up
// afresh at the new positions, to the last bit.

#include "compute/compute.h"
#include "energy/derivs.h"
#include "energy/pair_list.h"
#include "tests/compute/compute_job.h"

#include <Eigen/Core>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

struct Evaluation {
    std::vector<double> energies;
    Eigen::VectorXd gradient;
};

Evaluation evaluate(Job& job)
{
    Evaluation e;
    e.gradient = job.gradient();
    const Derivs& d = *job.compute.get_derivs();
    e.energies = {d.e_vdw, d.e_vdw14, d.e_elec};
    job.compute.energy();
    e.energies.insert(e.energies.end(), {d.e_vdw, d.e_vdw14, d.e_elec, d.e_total});
    return e;
}

class KeptPairs : public testing::TestWithParam<int> {};

TEST_P(KeptPairs, MovedAtomsGiveTheFreshCalculation)
{
    const int field = GetParam();
    Job kept;
    kept.read("peptide.sdf");
    const int half = kept.n();
    repeat_model(kept.atom, 1);
    ASSERT_GT(kept.n(), PairList::SMALL_ATOMS);
    ASSERT_TRUE(kept.setup(field));
    evaluate(kept);

    std::mt19937 random(11);
    std::uniform_real_distribution<double> jiggle(-0.05, 0.05);
    // MMX's set-up appends lone pairs, which go with their atoms.
    auto in_second_copy = [&](int i) {
        const int k = i < 2 * half ? i : kept.atom.get_iat(i, 0);
        return k >= half && k < 2 * half;
    };
    // The second copy comes closer to the first, 2.85 angstrom in all.
    for (const double step : {0.1, 0.2, 0.45, 0.6, 1.5}) {
        for (int i = 0; i < kept.n(); ++i) {
            if (!in_second_copy(i))
                continue;
            Eigen::Vector3d p = kept.atom.get_coord(i);
            p += Eigen::Vector3d(-step + jiggle(random), jiggle(random), jiggle(random));
            kept.atom.set_coord(i, p);
        }
        const Evaluation moved = evaluate(kept);
        // The next step starts from the pairs found here.
        kept.compute.end_calculation();
        ASSERT_TRUE(kept.setup(field));
        const Evaluation expected = evaluate(kept);

        for (size_t k = 0; k < expected.energies.size(); ++k)
            EXPECT_EQ(moved.energies[k], expected.energies[k]) << "step " << step << " energy " << k;
        EXPECT_EQ(moved.gradient, expected.gradient) << "step " << step;
    }
    kept.compute.end_calculation();
}

// MMFF94 (buffered terms), OPLS-AA (Lennard-Jones and Coulomb), MM3 and
// MMX (exp-6 between placed hydrogens).
INSTANTIATE_TEST_SUITE_P(Fields, KeptPairs, testing::Values(7, 9, 3, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return field_case_name(info.param);
                         });

}  // namespace
