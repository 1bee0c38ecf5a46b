// The exponential of the pair rows against the C library's, whose error is
// below an ulp: at the ends of its range and of the reduction's interval,
// and over the range the exp-6 passes meet (their exponents lie between
// about -60 and 0) and the whole range of normal results.

#include "energy/vector_exp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One ulp of 1 is 2.2e-16; the result may be off by about that, relative.
constexpr double MOST_RELATIVE = 3.0e-16;

double relative_error(double x)
{
    const double expected = std::exp(x);
    return std::fabs(vector_exp(x) - expected) / expected;
}

struct Case {
    const char* name;
    double x;
};

class VectorExpCases : public testing::TestWithParam<Case> {};

TEST_P(VectorExpCases, MatchesTheLibrary)
{
    EXPECT_LE(relative_error(GetParam().x), MOST_RELATIVE) << GetParam().x;
}

const double LN2 = std::log(2.0);

INSTANTIATE_TEST_SUITE_P(
    Points, VectorExpCases,
    testing::Values(Case{"Zero", 0.0}, Case{"NegativeZero", -0.0}, Case{"Tiny", -1e-300},
                    Case{"Small", -1e-10}, Case{"HalfLn2", -0.5 * LN2},
                    Case{"PastHalfLn2", -0.5 * LN2 - 1e-15}, Case{"MinusOne", -1.0},
                    Case{"KHalfway", -10.5 * LN2}, Case{"ExpSixClose", -3.9},
                    Case{"ExpSixFar", -60.0}, Case{"LastNormal", -708.3964185322641},
                    Case{"NearLastNormal", -708.39}, Case{"One", 1.0}, Case{"Highest", 709.0}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(VectorExp, WithinAnUlpOverTheRange)
{
    double worst = 0.0, at = 0.0;
    auto scan = [&](double from, double to, int steps) {
        for (int k = 0; k <= steps; ++k) {
            const double x = from + (to - from) * k / steps;
            const double e = relative_error(x);
            if (e > worst) {
                worst = e;
                at = x;
            }
        }
    };
    scan(-60.0, 0.0, 1000003);
    scan(-708.3964185322641, 709.0, 1000003);
    EXPECT_LE(worst, MOST_RELATIVE) << "at " << at;
}

TEST(VectorExp, BelowTheNormalNumbersGivesZero)
{
    for (double x : {-708.4, -720.0, -745.2, -1000.0, -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(vector_exp(x), 0.0) << x;
    EXPECT_TRUE(std::isnan(vector_exp(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
