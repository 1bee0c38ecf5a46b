// When a minimisation takes its held far pairs again: after a long move,
// before the held gradient's error would pass a quarter of the gradient,
// summed in full where that leaves only short moves, and held again once a
// structure that found a way down has a gradient that allows long ones.

#include "compute/far_hold_schedule.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A schedule whose last take found the held gradient's RMS error to grow
// by `error` per angstrom, giving mode at an RMS gradient of rms.
FarHoldSchedule measured(double error, double rms, FarPairs expected)
{
    FarHoldSchedule schedule;
    EXPECT_EQ(schedule.after_take(0.1, 0.1 * error, rms), expected);
    return schedule;
}

struct DueCase {
    const char* what;
    FarPairs mode;
    double moved, rms;
    bool now, due;
};

// A take measured 0.01 kcal/mol/A of error per angstrom at an RMS gradient
// of 0.1: held, moves up to 2.5 A would keep the error within a quarter.
class FarHoldScheduleDue : public testing::TestWithParam<DueCase> {};

TEST_P(FarHoldScheduleDue, TakesWhenTheHeldErrorOrTheMoveWouldGrowTooLarge)
{
    const FarHoldSchedule schedule = measured(0.01, 0.1, FarPairs::Held);
    const DueCase& c = GetParam();
    EXPECT_EQ(schedule.due(c.mode, c.moved, c.rms, c.now), c.due) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FarHoldScheduleDue,
    testing::Values(
        DueCase{"a short move", FarPairs::Held, 0.1, 0.1, false, false},
        DueCase{"a long move, whatever the error", FarPairs::Held, 0.5, 0.1, false, true},
        DueCase{"an error above a quarter of the gradient", FarPairs::Held, 0.3, 0.01, false, true},
        DueCase{"an error within a quarter of the gradient", FarPairs::Held, 0.2, 0.01, false, false},
        DueCase{"at a stop after any move", FarPairs::Held, 1e-9, 0.1, true, true},
        DueCase{"at a stop where the take was", FarPairs::Held, 0.0, 0.1, true, false},
        DueCase{"a take under way", FarPairs::Take, 1.0, 0.1, false, false},
        DueCase{"summed in full while the gradient is small", FarPairs::Exact, 0.0, 0.0015, false,
                false},
        DueCase{"summed in full, the gradient grown", FarPairs::Exact, 0.0, 0.002, false, true},
        DueCase{"summed in full at a stop", FarPairs::Exact, 0.0, 0.002, true, false}),
    [](const testing::TestParamInfo<DueCase>& info) { return std::to_string(info.index); });

// Near a minimum the error allows only short moves and the far pairs are
// summed in full. A structure that then finds a way down (a gradient that
// grows again a hundredfold, as a run of 4,864 atoms of peptide does) holds
// them again, where before it went on summing them in full to the end; a
// gradient that only wavers about the switch does not.
TEST(FarHoldSchedule, SummedInFullNearTheMinimumAndHeldAgainAfterAWayDown)
{
    // 0.003 per angstrom: at an RMS gradient of 0.0002, moves of 0.017 A.
    const FarHoldSchedule schedule = measured(0.003, 0.0002, FarPairs::Exact);
    EXPECT_FALSE(schedule.due(FarPairs::Exact, 0.0, 0.0002, false));
    EXPECT_FALSE(schedule.due(FarPairs::Exact, 0.0, 0.0003, false));
    EXPECT_TRUE(schedule.due(FarPairs::Exact, 0.0, 0.009, false));
    // Moves of 0.025 A are long enough to hold.
    measured(0.003, 0.0003, FarPairs::Held);
}

}  // namespace
