#ifndef QUARVEX_FAR_HOLD_SCHEDULE_H
#define QUARVEX_FAR_HOLD_SCHEDULE_H

// When a minimisation takes its held far pairs again (energy/far_hold.h).
// Between takes the RMS error of the held gradient grows about in
// proportion to the largest move of an atom; each take measures that rate,
// and the next comes before the error would pass a fraction of the RMS
// gradient. Where that leaves too short a move between takes, the far pairs
// are summed in full, until the gradient grows enough to allow long moves
// again.

#include "energy/derivs.h"

class FarHoldSchedule {
public:
    // Whether the far pairs are to be taken now, in mode, with the largest
    // move of an atom since the last take (angstrom) and the RMS gradient
    // (kcal/mol/angstrom); `now` asks at a point where a minimiser stops,
    // where any move from the take is due and summing in full goes on.
    bool due(FarPairs mode, double moved, double rms, bool now) const;
    // The mode the evaluations go on in after a take: from the largest move
    // since the take before, the RMS change the take made to the gradient,
    // and the RMS gradient the take gave.
    FarPairs after_take(double moved, double change, double rms);

private:
    double error = 0.0;  // of the held gradient, per angstrom of the largest move
};

#endif
