// The pair terms keep their pairs between evaluations: after the atoms
// move, by less and by more than the list's skin allows since the pairs were
// found, the energies and the gradient are those of the calculation set up
// afresh at the new positions, to the last bit.

#include "compute/compute.h"
#include "energy/derivs.h"
#include "energy/energy_threads.h"
#include "energy/nonbond.h"
#include "energy/pair_list.h"
#include "energy/parallel_pass.h"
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

class KeptPairs : public testing::TestWithParam<Field> {
protected:
    // A test that sets the energy threads gives the machine's count back.
    void TearDown() override { set_energy_threads(0); }
};

TEST_P(KeptPairs, MovedAtomsGiveTheFreshCalculation)
{
    const Field field = GetParam();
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

// Two atoms just beyond the list's reach each move a little over half the
// skin towards each other: neither moved a whole skin, but together they
// come within the cut-off, so the list must be found again. In a model large
// enough for the threads the two lie in different blocks of the search for
// the longest moves, so the blocks' two longest must be merged; that search
// is the same in every field, and MMX is left out there, as settling the
// lone pairs of eight peptides takes its set-up some twenty seconds.
TEST_P(KeptPairs, TwoAtomsMovingTogetherIntoReachAreFound)
{
    const Field field = GetParam();
    struct Model {
        int copies;
        int threads;
    };
    std::vector<Model> models = {{1, 1}};
    if (field != Field::MMX)
        models.push_back({7, 3});
    for (const Model model : models) {
        set_energy_threads(model.threads);
        Job kept;
        kept.read("peptide.sdf");
        repeat_model(kept.atom, model.copies);
        ASSERT_TRUE(kept.setup(field));
        const int n = kept.n();
        ASSERT_EQ(n >= PARALLEL_LEAST_SUM_ATOMS, model.threads > 1);
        const auto block = [&](int i) { return static_cast<long long>(i) * model.threads / n; };
        const double cutoff = kept.compute.get_nonbond()->vdw_cutoff;
        const double reach = cutoff + PairList::SKIN;
        // Heavy atoms: MM3 places its hydrogens off their atoms, and
        // OPLS-AA gives polar hydrogens no van der Waals term.
        const auto heavy = [&](int i) { return kept.atom.get_atomnum(i) > 1; };
        int a = -1, b = -1;
        for (int i = 0; i < n && a < 0; ++i)
            for (int j = i + 1; j < n && heavy(i); ++j) {
                const double d = (kept.atom.get_coord(i) - kept.atom.get_coord(j)).norm();
                if (heavy(j) && d > reach + 0.005 && d < reach + 0.05 &&
                    (model.threads == 1 || block(i) != block(j))) {
                    a = i;
                    b = j;
                    break;
                }
            }
        ASSERT_GE(a, 0) << "no pair just beyond the reach";
        evaluate(kept);

        const Eigen::Vector3d pa = kept.atom.get_coord(a), pb = kept.atom.get_coord(b);
        const Eigen::Vector3d u = (pb - pa).normalized();
        const double each = 0.5 * ((pb - pa).norm() - (cutoff - 0.05));
        ASSERT_LT(each, PairList::SKIN);
        kept.atom.set_coord(a, pa + each * u);
        kept.atom.set_coord(b, pb - each * u);
        const Evaluation moved = evaluate(kept);
        kept.compute.end_calculation();
        ASSERT_TRUE(kept.setup(field));
        const Evaluation expected = evaluate(kept);
        for (size_t k = 0; k < expected.energies.size(); ++k)
            EXPECT_EQ(moved.energies[k], expected.energies[k])
                << model.copies << " copies, energy " << k;
        EXPECT_EQ(moved.gradient, expected.gradient) << model.copies << " copies";
        kept.compute.end_calculation();
    }
}

// MMFF94 (buffered terms), OPLS-AA (Lennard-Jones and Coulomb), MM3 and
// MMX (exp-6 between placed hydrogens).
INSTANTIATE_TEST_SUITE_P(Fields, KeptPairs, testing::Values(Field::MMFF94, Field::OPLSAA, Field::MM3, Field::MMX),
                         [](const testing::TestParamInfo<Field>& info) {
                             return field_case_name(info.param);
                         });

}  // namespace
