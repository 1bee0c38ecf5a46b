#ifndef QUARVEX_VECTOR_SUMS_H
#define QUARVEX_VECTOR_SUMS_H

// Dot product and length over the first n entries of the minimisers'
// vectors (the active variables; the rest of the room is not used).

#include <cmath>
#include <vector>

inline double dot(const std::vector<double>& a, const std::vector<double>& b, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += a[i] * b[i];
    return s;
}

inline double norm(const std::vector<double>& a, int n)
{
    return std::sqrt(dot(a, a, n));
}

#endif
