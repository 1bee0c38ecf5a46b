#ifndef QUARVEX_CUTOFF_SWITCH_H
#define QUARVEX_CUTOFF_SWITCH_H

// The smooth end of a pair term at its cut-off. Over the last tenth of the
// range, from on = 0.9 cut-off to off = cut-off, the pair energy is
// multiplied by the quintic taper
//   S(x) = 1 - 10 x^3 + 15 x^4 - 6 x^5,   x = (r - on) / (off - on),
// which is 1 at on and 0 at off with its first and second derivatives 0 at
// both ends. A pair crossing the cut-off then changes neither the energy nor
// the gradient nor the Hessian by a jump, which a line search could not
// pass; closer than on a pair is untouched.

#include "energy/pair_value.h"
#include "energy/row_loops.h"

#include <cmath>

struct CutoffSwitch {
    static constexpr double START = 0.9;  // the taper's start, a fraction of the cut-off

    double on = 0.0;
    double off = 0.0;
    double inverse_width = 0.0;  // 1 / (off - on)

    explicit CutoffSwitch(double cutoff)
        : on(START * cutoff), off(cutoff), inverse_width(1.0 / (off - on))
    {
    }

    // True when a pair at r^2 lies in the taper.
    bool tapers(double r2) const { return r2 > on * on; }

    // S, dS/dr and d2S/dr2 at r; 1, 0, 0 before the taper and 0, 0, 0 past
    // the cut-off. x is clamped to [0, 1] rather than tested, so that the
    // pair rows that run several pairs at a time (vdw_rows.cpp) take the
    // same taper.
    ROW_INLINE PairValue taper(double r) const
    {
        double x = (r - on) * inverse_width;
        x = x < 0.0 ? 0.0 : x;
        x = x > 1.0 ? 1.0 : x;
        const double x2 = x * x;
        const double s = 1.0 - x2 * x * (10.0 - 15.0 * x + 6.0 * x2);
        const double ds = -30.0 * x2 * (1.0 - x) * (1.0 - x) * inverse_width;
        const double d2s =
            -60.0 * x * (1.0 - x) * (1.0 - 2.0 * x) * inverse_width * inverse_width;
        return {s, ds, d2s};
    }

    // The switched energy and dE/dr of a pair from its energy and dE/dr and
    // the taper s at its distance.
    static ROW_INLINE PairValue switch_first(const PairValue& v, const PairValue& s)
    {
        return {v.energy * s.energy, v.dedr * s.energy + v.energy * s.dedr, 0.0};
    }

    // The switched energy of a pair at r^2.
    double energy(double e, double r2) const
    {
        return tapers(r2) ? e * taper(std::sqrt(r2)).energy : e;
    }

    // The switched energy and dE/dr of a pair at r^2 = r * r, from its
    // energy and dE/dr (a gradient pass).
    PairValue apply_first(const PairValue& v, double r2, double r) const
    {
        return tapers(r2) ? switch_first(v, taper(r)) : v;
    }

    // The switched energy with its derivatives by r.
    PairValue apply(const PairValue& v, double r2) const
    {
        if (!tapers(r2))
            return v;
        const PairValue s = taper(std::sqrt(r2));
        return {v.energy * s.energy, v.dedr * s.energy + v.energy * s.dedr,
                v.d2edr2 * s.energy + 2.0 * v.dedr * s.dedr + v.energy * s.d2edr2};
    }
};

#endif
