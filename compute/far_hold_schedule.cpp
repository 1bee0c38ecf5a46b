#include "compute/far_hold_schedule.h"

namespace {

// A take once an atom has moved this far (angstrom) since the last one,
// whatever the error.
constexpr double MOST_MOVE = 0.5;
// The fraction of the RMS gradient the held gradient's error may reach.
constexpr double ERROR_FRACTION = 0.25;
// Where the error allows only shorter moves than this between takes, the
// takes would come at nearly every step: the far pairs are summed in full.
constexpr double LEAST_MOVE = 0.02;
// A structure that finds a way down while its far pairs are summed in full
// moves far again: they are held again once the gradient allows moves of
// this many times the least. Twice keeps a gradient that wavers about the
// switch from going back and forth.
constexpr double RESUME_MOVES = 2.0;

}  // namespace

bool FarHoldSchedule::due(FarPairs mode, double moved, double rms, bool now) const
{
    if (mode == FarPairs::Exact)
        return !now && error * LEAST_MOVE * RESUME_MOVES < ERROR_FRACTION * rms;
    if (mode != FarPairs::Held)
        return false;
    if (now)
        return moved > 0.0;
    return !(moved < MOST_MOVE) || error * moved > ERROR_FRACTION * rms;
}

FarPairs FarHoldSchedule::after_take(double moved, double change, double rms)
{
    error = change / moved;
    return error * LEAST_MOVE > ERROR_FRACTION * rms ? FarPairs::Exact : FarPairs::Held;
}
