/*
 * Checks the storage that Derivs keeps for energies, gradients and Hessian rows: it starts at zero
 * with one row per atom, its totals take in every term, and each zeroing call clears its own part.
 * The tests fill the terms through two helpers, one for the scalar energies and one that lists the
 * gradient arrays, so a skipped or doubled term changes the expected sum.
 */
#include "energy/derivs.h"

#include <gtest/gtest.h>

namespace {

// Distinct powers of two make every sum exact and show which fields it took.
void fill_energies(Derivs& d)
{
    double v = 1.0;
    for (double* e : {&d.e_bond, &d.e_angle, &d.e_strbnd, &d.e_vdw14, &d.e_vdw, &d.e_torsion,
                      &d.e_elec, &d.e_opbend, &d.e_angang, &d.e_strtor, &d.e_hbond, &d.e_spare1,
                      &d.e_imptor, &d.e_solv, &d.e_spare2}) {
        *e = v;
        v *= 2.0;
    }
    // Each component is far above 32767, the sum of all the energies, so any virial leaking into
    // the total would show.
    d.virial_x = d.virial_y = d.virial_z = 1e6;
}

// The pointers lead into d itself, so callers write and clear its arrays in place, and the list
// must not outlive d. g_total and g_born are not in it and are checked separately.
std::vector<GradientArray*> term_gradients(Derivs& d)
{
    return {&d.g_bond,  &d.g_angle,  &d.g_strbnd, &d.g_opbend, &d.g_torsion,
            &d.g_vdw14, &d.g_vdw,    &d.g_elec,   &d.g_angang, &d.g_strtor,
            &d.g_hbond, &d.g_imptor, &d.g_spare,  &d.g_solv};
}

}  // namespace

TEST(Derivs, FreshStoreIsZeroWithRowsForEveryAtom)
{
    for (int natom : {0, 1, 2, 5}) {
        Derivs d(natom);
        EXPECT_EQ(d.get_total_energy(), 0.0);
        d.compute_total_gradient();
        for (GradientArray* g : term_gradients(d))
            EXPECT_EQ(static_cast<int>(g->size()), natom);
        ASSERT_EQ(static_cast<int>(d.g_total.size()), natom);
        for (const auto& row : d.g_total)
            EXPECT_EQ(row, (std::array<double, 3>{0.0, 0.0, 0.0}));
        for (const HessianRows* rows : {&d.hess_x, &d.hess_y, &d.hess_z}) {
            ASSERT_EQ(static_cast<int>(rows->size()), natom);
            for (int j = 0; j < natom; ++j)
                EXPECT_EQ((*rows)[j], (std::array<double, 3>{0.0, 0.0, 0.0}));
            EXPECT_TRUE(rows->written().empty());
        }
        EXPECT_EQ(static_cast<int>(d.g_born.size()), natom);
    }
}

TEST(Derivs, TotalEnergySumsAllFifteenTermsIncludingSparesButNotTheVirial)
{
    Derivs d(0);
    fill_energies(d);
    // 1 + 2 + 4 + ... + 2^14 = 2^15 - 1 = 32767, which a double holds exactly, so equality needs
    // no tolerance.
    EXPECT_EQ(d.get_total_energy(), 32767.0);
    EXPECT_EQ(d.e_total, 32767.0);
    d.zero_energies();
    EXPECT_EQ(d.get_total_energy(), 0.0);
    EXPECT_EQ(d.virial_x + d.virial_y + d.virial_z, 0.0);
}

TEST(Derivs, TotalGradientSumsAllFourteenArraysIncludingTheSpare)
{
    Derivs d(2);
    double v = 1.0;
    for (GradientArray* g : term_gradients(d)) {
        (*g)[1] = {v, 2.0 * v, -v};
        v *= 2.0;
    }
    d.compute_total_gradient();
    EXPECT_EQ(d.g_total[0], (std::array<double, 3>{0.0, 0.0, 0.0}));
    // Fourteen powers of two add up to 2^14 - 1 = 16383, here times 1, 2 and -1. The three
    // different factors would expose swapped components, and the zero row above shows that atoms
    // do not mix.
    EXPECT_EQ(d.g_total[1], (std::array<double, 3>{16383.0, 32766.0, -16383.0}));
}

TEST(Derivs, ZeroGradientClearsArraysAndTotalButKeepsEnergiesVirialAndHessian)
{
    Derivs d(1);
    fill_energies(d);
    for (GradientArray* g : term_gradients(d))
        (*g)[0] = {1.0, 1.0, 1.0};
    d.g_total[0] = {3.0, 3.0, 3.0};
    d.g_born[0] = 4.0;
    d.hess_x[0] = {5.0, 0.0, 0.0};
    d.zero_gradient();
    for (GradientArray* g : term_gradients(d))
        EXPECT_EQ((*g)[0], (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_EQ(d.g_total[0], (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_EQ(d.g_born[0], 0.0);
    EXPECT_EQ(d.hess_x[0][0], 5.0);
    EXPECT_EQ(d.virial_x, 1e6);
    EXPECT_EQ(d.get_total_energy(), 32767.0);
}
