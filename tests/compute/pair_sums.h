#ifndef QUARVEX_TESTS_COMPUTE_PAIR_SUMS_H
#define QUARVEX_TESTS_COMPUTE_PAIR_SUMS_H

// The sums of the pair-by-pair references that the tests of the pair rows
// compare the passes with.

#include "energy/derivs.h"
#include "energy/pair_list.h"
#include "tests/compute/compute_job.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A sum with the sum of its terms' sizes, which bounds its rounding.
struct Sum {
    double value = 0.0;
    double size = 0.0;

    void add(double x)
    {
        value += x;
        size += std::fabs(x);
    }
};

inline void expect_sum(double found, const Sum& expected, const std::string& what)
{
    EXPECT_NEAR(found, expected.value, 1e-12 * expected.size + 1e-300) << what;
}

// Copies of a peptide of 304 atoms, enough to keep the pair lists, with a
// block of fixed atoms and scattered ones: pairs of two fixed atoms drop
// out, pairs of a fixed atom with a free one stay.
inline void read_fixed_tiles(Job& job, int copies)
{
    job.read("peptide.sdf");
    repeat_model(job.atom, copies - 1);
    ASSERT_GT(job.n(), PairList::SMALL_ATOMS);
    for (int i = 0; i < job.n(); ++i)
        if (i < 40 || i % 7 == 3)
            job.fixed.set_fixed_atoms(i);
}

// The van der Waals energies and gradients of every pair taken one at a
// time: ordinary [0] and 1-4 [1].
struct PairSums {
    Sum energy[2];
    std::vector<std::array<Sum, 3>> gradient[2];

    explicit PairSums(int natom)
    {
        for (auto& g : gradient)
            g.resize(natom);
    }
};

// The van der Waals energies and gradients of the job's gradient pass, and
// the energies of its energy pass, against the pair-by-pair sums.
inline void expect_pair_sums(Job& job, const PairSums& expected)
{
    const Derivs& d = *job.compute.get_derivs();
    job.compute.gradient();
    expect_sum(d.e_vdw, expected.energy[0], "gradient pass, energy");
    expect_sum(d.e_vdw14, expected.energy[1], "gradient pass, 1-4 energy");
    const GradientArray* found[2] = {&d.g_vdw, &d.g_vdw14};
    for (int which = 0; which < 2; ++which)
        for (int i = 0; i < job.n(); ++i)
            for (int m = 0; m < 3; ++m)
                expect_sum((*found[which])[i][m], expected.gradient[which][i][m],
                           "gradient " + std::to_string(which) + " of atom " + std::to_string(i));

    job.compute.energy();
    expect_sum(d.e_vdw, expected.energy[0], "energy pass");
    expect_sum(d.e_vdw14, expected.energy[1], "energy pass, 1-4");
}

#endif
