#ifndef QUARVEX_VECTOR_SUMS_H
#define QUARVEX_VECTOR_SUMS_H

// Dot product and length over the first n entries of the minimisers'
// vectors (the active variables; the rest of the room is not used), or of
// n entries from the given ones.

#include <cmath>
#include <vector>

inline double dot(const double* a, const double* b, int n)
{
    // Eight running sums side by side: a single one waits for each addition
    // to finish before the next, and the limited-memory steps of a large
    // structure take 32 such products each.
    constexpr int WAYS = 8;
    double s[WAYS] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    int i = 0;
    for (; i + WAYS <= n; i += WAYS)
        for (int k = 0; k < WAYS; ++k)
            s[k] += a[i + k] * b[i + k];
    for (; i < n; ++i)
        s[0] += a[i] * b[i];
    return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

inline double dot(const std::vector<double>& a, const std::vector<double>& b, int n)
{
    return dot(a.data(), b.data(), n);
}

inline double norm(const std::vector<double>& a, int n)
{
    return std::sqrt(dot(a, a, n));
}

#endif
