/*
 * Turns the limits of a drive or scan into counts, widening or range-checking before any
 * narrowing.
 */
#include "restraints/scangrid.h"

#include <climits>
#include <cmath>

long long driver_grid_count(int start, int stop, int step)
{
    if (step == 0)
        return 0;
    const long long quotient = (static_cast<long long>(stop) - start) / step;
    return quotient < 0 ? 0 : quotient + 1;
}

int scan_steps(double start, double stop, double step)
{
    const double quotient = (stop - start) / step;
    // Casting an out-of-range double to int is undefined, so the test comes first; it also catches
    // a zero step.
    if (!std::isfinite(quotient) || quotient <= -1.0 || quotient >= static_cast<double>(INT_MAX))
        return -1;
    return static_cast<int>(quotient);
}
