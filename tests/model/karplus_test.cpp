/*
 * Checks the coupling-constant curves and their lookup tables against fixed values and one
 * calculation done by hand. The general equation combines a table row with electronegativity
 * differences and the signs of the substituents, so the table checks come before it.
 */
#include "model/karplus.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Karplus, Sp3Sp2CurveHasTwoBranches)
{
    // The ends differ, 6.6 at 0 and 11.6 at 180 degrees, and the sign of the angle makes no
    // difference.
    EXPECT_NEAR(karplus_sp3_sp2(0), 6.6, 1e-9);
    EXPECT_NEAR(karplus_sp3_sp2(180), 11.6, 1e-9);
    EXPECT_NEAR(karplus_sp3_sp2(-180), 11.6, 1e-9);
    EXPECT_NEAR(karplus_sp3_sp2(90), 2.6, 1e-9);
    EXPECT_NEAR(karplus_sp3_sp2(-90), 2.6, 1e-9);
}

TEST(Karplus, TablesHoldSinglePrecisionValues)
{
    // The f suffix matters: EXPECT_EQ is exact, and the double 2.20 is not equal to the float
    // 2.20f.
    EXPECT_EQ(karplus_negativity(5), 2.20f);
    EXPECT_EQ(karplus_negativity(12), 3.15f);
    EXPECT_EQ(karplus_negativity(11), 3.90f);
    EXPECT_EQ(karplus_negativity(47), 2.06f);
    EXPECT_EQ(karplus_negativity(57), 2.60f);
    // Indices without a value, among them 300, answer zero.
    for (int t : {0, 20, 43, 45, 49, 55, 58, 60, 61, 300})
        EXPECT_EQ(karplus_negativity(t), 0.0f) << t;
    ASSERT_NE(karplus_row(2), nullptr);
    EXPECT_EQ(karplus_row(2)[5], 16.9f);
    EXPECT_EQ(karplus_row(4)[6], 0.19f);
    EXPECT_EQ(karplus_row(0), nullptr);
    EXPECT_EQ(karplus_row(5), nullptr);
}

TEST(Karplus, GeneralEquationByHand)
{
    // 1,2-Dichloroethane-like: one chlorine on each carbon, gauche to each
    // other's hydrogen with opposite signs, phi = 60 degrees.
    // dchi = E(Cl) - E(H) = 3.15 - 2.20 = 0.95; row n = 2.
    // 13.70 cos^2 60 - 0.73 cos 60 = 3.425 - 0.365 = 3.06
    // phase = 16.9 * 0.95 = 16.055 degrees
    // +Cl: 0.95 (0.56 - 2.47 cos^2(60 + 16.055)) = 0.95 (0.56 - 2.47 * 0.05808) = 0.3957
    // -Cl: 0.95 (0.56 - 2.47 cos^2(-60 + 16.055)) = 0.95 (0.56 - 2.47 * 0.51840) = -0.6844
    // J = 3.06 + 0.3957 - 0.6844 = 2.7713
    const double dchi[2][3] = {{0, 3.15f - 2.20f, 0}, {0, 3.15f - 2.20f, 0}};
    // The -1 stands at the place of the second chlorine; signs beside a zero difference add
    // nothing to the sum.
    const int xi[2][3] = {{1, 1, 1}, {1, -1, 1}};
    EXPECT_NEAR(karplus_general(2, 60 * M_PI / 180, dchi, xi), 2.7713, 2e-4);
}

TEST(Karplus, OneSubstituentGivesSeven)
{
    const double dchi[2][3] = {{0, 0.95, 0}, {0, 0, 0}};
    const int xi[2][3] = {{1, 1, 1}, {1, 1, 1}};
    EXPECT_EQ(karplus_general(1, 1.0, dchi, xi), 7.0);
    // Row 5 does not exist, as karplus_row(5) shows, and the equation answers -999.9 instead of a
    // coupling.
    EXPECT_EQ(karplus_general(5, 1.0, dchi, xi), -999.9);
}
