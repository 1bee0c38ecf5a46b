#ifndef QUARVEX_PLOTSCALE_H
#define QUARVEX_PLOTSCALE_H

// Placing values of the scan plots on the screen without undefined
// conversions: energies and positions come from files and may be huge, and
// a range of 0 (all values equal) would divide by zero.

#include <algorithm>
#include <cmath>

// Where v lies between low and low + range, as a fraction 0 … 1. A range of
// 0 (one value, or all equal) places every value at 0; so does a value or
// range that is not finite.
inline double fraction_of(double v, double low, double range)
{
    if (!(range > 0.0) || !std::isfinite(range))
        return 0.0;
    const double f = (v - low) / range;
    if (!std::isfinite(f))
        return 0.0;
    return std::clamp(f, 0.0, 1.0);
}

// The pixel at fraction f of the way from `from` to `to`, truncated as the
// plots have always placed their points; positions past any screen are
// pinned before the conversion.
inline int scale_to_pixel(double f, int from, int to)
{
    const double p = f * (to - from) + from;
    if (!std::isfinite(p))
        return from;
    return static_cast<int>(std::clamp(p, -1.0e8, 1.0e8));
}

#endif
