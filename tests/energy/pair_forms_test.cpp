// The gradient passes' first-derivative forms of the pair energies agree
// with the full forms and with central differences of the energy, inside
// and within the taper of the cut-off.

#include "energy/buffered_14_7.h"
#include "energy/coulomb.h"
#include "energy/cutoff_switch.h"
#include "energy/exp6.h"
#include "energy/lennard_jones.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Puts the two entry points of one pair energy behind a common signature, so a single test body
// can run every potential. The wrapped lambdas fix the pair's parameters; value and first must be
// given the same ones, or the test compares two different curves. The name becomes part of the
// test's name, so it has to be unique within its suite and made of letters and digits.
struct Form {
    const char* name;
    std::function<PairValue(double r2)> value;
    std::function<PairValue(double r2, double r)> first;
};

class PairForms : public testing::TestWithParam<Form> {};

// Both forms go through their own cut-off function before they are compared, so the slopes checked
// here include the taper's contribution as well as the bare potential's.
TEST_P(PairForms, FirstDerivativeFormMatchesTheFullFormAndDifferences)
{
    const Form& f = GetParam();
    const CutoffSwitch cut(10.0);
    for (const double r : {0.9, 1.7, 3.2, 5.5, 9.2, 9.7}) {
        const double r2 = r * r;
        const PairValue full = cut.apply(f.value(r2), r2);
        const PairValue first = cut.apply_first(f.first(r2, r), r2, r);
        // An energy-sized yardstick that stays useful where the energy crosses zero, because the
        // slope term is still large there. Dividing it by r gives the matching yardstick for
        // slopes.
        const double scale = std::fabs(full.energy) + std::fabs(full.dedr) * r;
        EXPECT_NEAR(first.energy, full.energy, 1e-13 * scale) << f.name << " r " << r;
        EXPECT_NEAR(first.dedr, full.dedr, 1e-12 * scale / r) << f.name << " r " << r;
        // The step is small enough that both samples stay on the same side of the cut-off: at r =
        // 9.7 they lie at 9.69999 and 9.70001, below 10.
        const double h = 1e-5;
        const double difference = (cut.apply(f.value((r + h) * (r + h)), (r + h) * (r + h)).energy -
                                   cut.apply(f.value((r - h) * (r - h)), (r - h) * (r - h)).energy) /
                                  (2.0 * h);
        // Subtracting two nearly equal energies loses digits, so this bound is far looser than the
        // 1e-12 above. Adding scale / r keeps it above zero where the slope itself vanishes.
        EXPECT_NEAR(first.dedr, difference, 1e-6 * (std::fabs(difference) + scale / r))
            << f.name << " r " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terms, PairForms,
    testing::Values(
        Form{"Buffered147", [](double r2) { return Buffered147::value(r2, 3.6, 0.2); },
             [](double r2, double r) { return Buffered147::first(r2, r, 3.6, 0.2); }},
        Form{"LennardJones", [](double r2) { return LennardJones::value(r2, 3.4, 0.1); },
             [](double r2, double r) { return LennardJones::first(r2, r, 3.4, 0.1); }},
        // MM3's constants; at 0.9 the pair is past the 12-power switch.
        Form{"Exp6",
             [](double r2) { return Exp6(184000.0, 12.0, 2.25, 9.5).value(r2, 3.7, 0.05, 1.0); },
             [](double, double r) {
                 // Exp6 takes r and its reciprocal here instead of the squared distance, so the
                 // wrapper drops its first argument.
                 return Exp6(184000.0, 12.0, 2.25, 9.5).first(r, 1.0 / r, 3.7, 0.05, 1.0);
             }},
        Form{"Coulomb", [](double r2) { return Coulomb::value(r2, -45.0); },
             [](double r2, double r) { return Coulomb::first(r2, r, -45.0); }},
        Form{"BufferedCoulomb", [](double r2) { return BufferedCoulomb::value(r2, 60.0); },
             [](double r2, double r) { return BufferedCoulomb::first(r2, r, 60.0); }}),
    [](const testing::TestParamInfo<Form>& info) { return info.param.name; });

// Two types without van der Waals rows give the pair radius and well depth
// 0: the pair adds nothing, and no form may turn that into a slope that is
// not a number.
class UnsizedPair : public testing::TestWithParam<Form> {};

// The comparisons are exact on purpose: a NaN equals nothing, so it fails them, while a negative
// zero still passes. No cut-off is applied, which leaves the bare forms to produce the zeros
// themselves.
TEST_P(UnsizedPair, AddsNothing)
{
    const Form& f = GetParam();
    for (const double r : {0.4, 2.6, 7.5}) {
        const PairValue full = f.value(r * r);
        const PairValue first = f.first(r * r, r);
        EXPECT_EQ(full.energy, 0.0) << f.name << " r " << r;
        EXPECT_EQ(full.dedr, 0.0) << f.name << " r " << r;
        EXPECT_EQ(full.d2edr2, 0.0) << f.name << " r " << r;
        EXPECT_EQ(first.energy, 0.0) << f.name << " r " << r;
        EXPECT_EQ(first.dedr, 0.0) << f.name << " r " << r;
    }
}

// Only forms that take a radius and a well depth belong here; the Coulomb ones take neither.
INSTANTIATE_TEST_SUITE_P(
    Terms, UnsizedPair,
    testing::Values(
        Form{"Buffered147", [](double r2) { return Buffered147::value(r2, 0.0, 0.0); },
             [](double r2, double r) { return Buffered147::first(r2, r, 0.0, 0.0); }},
        Form{"LennardJones", [](double r2) { return LennardJones::value(r2, 0.0, 0.0); },
             [](double r2, double r) { return LennardJones::first(r2, r, 0.0, 0.0); }},
        // MMX's constants, with and without the attraction.
        Form{"Exp6",
             [](double r2) { return Exp6(290000.0, 12.5, 2.25, 14.0).value(r2, 0.0, 0.0, 1.0); },
             [](double, double r) {
                 return Exp6(290000.0, 12.5, 2.25, 14.0).first(r, 1.0 / r, 0.0, 0.0, 1.0);
             }},
        Form{"Exp6NoAttraction",
             [](double r2) { return Exp6(290000.0, 12.5, 2.25, 14.0).value(r2, 0.0, 0.0, 0.0); },
             [](double, double r) {
                 return Exp6(290000.0, 12.5, 2.25, 14.0).first(r, 1.0 / r, 0.0, 0.0, 0.0);
             }}),
    [](const testing::TestParamInfo<Form>& info) { return info.param.name; });

}  // namespace
