#ifndef QUARVEX_VECTOR_EXP_H
#define QUARVEX_VECTOR_EXP_H

// exp(x) in plain arithmetic, so that a pair loop that runs several pairs
// at a time (row_loops.h) can take it: the compiler runs no loop that calls
// std::exp several pairs at once. x = k ln 2 + r with k whole and
// |r| <= ln 2 / 2, ln 2 taken in two parts so that r is exact (Cody and
// Waite); exp(r) by its Taylor series to r^13, whose remainder is below
// 1e-17 there; 2^k by writing k into the exponent bits. Within an ulp of
// std::exp, 2.3e-16 relative, from -708.39 to 709
// (tests/energy/vector_exp_test.cpp). Below -708.39, where the result would
// leave the normal numbers, it gives 0; x must not exceed 709.

#include "energy/row_loops.h"

#include <cstdint>
#include <cstring>

ROW_INLINE double vector_exp(double x)
{
    constexpr double LOG2E = 1.4426950408889634074;
    // 1.5 2^52: adding it rounds to a whole number and leaves that number
    // in the low bits of the sum.
    constexpr double SHIFT = 6755399441055744.0;
    // ln 2 = LN2_HIGH + LN2_LOW, LN2_HIGH with its last 32 bits 0, so that k
    // LN2_HIGH is exact for the k met here.
    constexpr double LN2_HIGH = 6.93147180369123816490e-01;
    constexpr double LN2_LOW = 1.90821492927058770002e-10;
    // ln of the smallest normal number, 2^-1022.
    constexpr double LOWEST = -708.3964185322641;
    const double xc = x < LOWEST ? LOWEST : x;
    const double shifted = xc * LOG2E + SHIFT;
    const double k = shifted - SHIFT;
    const double r = (xc - k * LN2_HIGH) - k * LN2_LOW;
    // 1 + r + r^2/2 + ... + r^13/13!, the terms from r^2/2 on in pairs by
    // powers of r^2 (Estrin's scheme): five steps wait on one another
    // rather than Horner's twelve, which a loop of one pair at a time feels.
    const double r2 = r * r, r4 = r2 * r2;
    const double a0 = 0.5 + r * (1.0 / 6.0);
    const double a1 = 1.0 / 24.0 + r * (1.0 / 120.0);
    const double a2 = 1.0 / 720.0 + r * (1.0 / 5040.0);
    const double a3 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
    const double a4 = 1.0 / 3628800.0 + r * (1.0 / 39916800.0);
    const double a5 = 1.0 / 479001600.0 + r * (1.0 / 6227020800.0);
    const double q = (a0 + r2 * a1) + r4 * ((a2 + r2 * a3) + r4 * (a4 + r2 * a5));
    const double e = 1.0 + (r + r2 * q);
    // The low bits of `shifted` hold k: 2^k is k + 1023 in the exponent.
    std::uint64_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    std::uint64_t shift_bits;
    std::memcpy(&shift_bits, &SHIFT, sizeof shift_bits);
    const std::uint64_t scale_bits = (bits - shift_bits + 1023) << 52;
    double scale;
    std::memcpy(&scale, &scale_bits, sizeof scale);
    return x < LOWEST ? 0.0 : e * scale;
}

#endif
