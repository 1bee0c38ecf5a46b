/*
 * Evaluates coupling curves over a torsion from small constant tables. karplus_general takes its
 * parameters through karplus_row and answers -999.9 for a substituent count without a row.
 */
#include "model/karplus.h"

#include "model/numeric.h"

#include <cmath>

namespace {

// The entry at index 0 is a filler that lets the type number serve as the index.
const float kNegativity[61] = {
    0.0f,
    2.60f, 2.60f, 2.60f, 2.60f, 2.20f, 3.50f, 3.50f, 3.05f, 3.05f, 3.05f,   //  1-10
    3.90f, 3.15f, 2.95f, 2.65f, 2.60f, 2.44f, 2.44f, 2.44f, 1.90f, 0.0f,    // 11-20
    2.20f, 2.60f, 2.20f, 2.20f, 2.15f, 2.05f, 2.05f, 2.20f, 2.60f, 2.60f,   // 21-30
    1.90f, 1.90f, 1.55f, 2.55f, 2.30f, 2.20f, 3.05f, 2.44f, 2.48f, 2.60f,   // 31-40
    3.05f, 3.50f, 0.0f, 1.47f, 0.0f, 3.50f, 2.06f, 2.60f, 0.0f, 0.0f,      // 41-50
    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.60f, 2.60f, 0.0f, 0.0f, 0.0f,          // 51-60
};

const float kRows[4][7] = {
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {13.70f, -0.73f, 0.0f, 0.56f, -2.47f, 16.9f, 0.14f},
    {13.22f, -0.99f, 0.0f, 0.87f, -2.46f, 19.9f, 0.0f},
    {13.24f, -0.91f, 0.0f, 0.53f, -2.41f, 15.5f, 0.19f},
};

}

float karplus_negativity(int mmx_type)
{
    if (mmx_type < 1 || mmx_type > 60)
        return 0.0f;
    return kNegativity[mmx_type];
}

const float* karplus_row(int n)
{
    if (n < 1 || n > 4)
        return nullptr;
    return kRows[n - 1];
}

double karplus_sp3_sp2(double phi)
{
    const double r = phi * RADIANS_PER_DEGREE;
    // The squared cosine vanishes at 90 degrees, so changing the amplitude there causes no jump:
    // the curve gives 6.6 at 0, 2.6 at 90 and 11.6 at 180. The test presumes phi within -180 to
    // 180.
    const double a = std::fabs(phi) <= 90.0 ? 6.6 : 11.6;
    const double c = std::cos(r);
    const double s = std::sin(r);
    return a * c * c + 2.6 * s * s;
}

double karplus_general(int n, double r, const double dchi[2][3], const int xi[2][3])
{
    const float* p = karplus_row(n);
    if (!p)
        return -999.9;
    const double c = std::cos(r);
    double j = p[0] * c * c + p[1] * c + p[2];
    for (int k = 0; k < 2; ++k)
        for (int s = 1; s < 3; ++s) {
            // p[5] times dchi is an angle in degrees: 15.5 with a dchi of 1.3 shifts the phase by
            // 20.15 degrees.
            const double t = std::cos(xi[k][s] * r + p[5] * std::fabs(RADIANS_PER_DEGREE * dchi[k][s]));
            j += dchi[k][s] * (p[3] + p[4] * t * t);
        }
    // The row for one substituent is all zeros, so j arrives here as 0 and the fixed 7.0 replaces
    // it.
    if (n == 1 && std::fabs(j) < 0.01)
        j = 7.0;
    return j;
}
