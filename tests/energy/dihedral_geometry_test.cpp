/*
 * Checks the sine and cosine of a dihedral angle at a known turn, then its first and second
 * derivatives against central differences. The four atoms are packed into twelve coordinates,
 * three per atom, so one loop can shift each in turn. The first derivatives are checked against
 * the angle itself, and the second against differences of those first derivatives.
 */
#include "energy/dihedral_geometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Coords = Eigen::Matrix<double, 12, 1>;

Eigen::Vector3d at(const Coords& x, int k) { return x.segment<3>(3 * k); }

double phi(const Coords& x)
{
    const Dihedral g = dihedral(at(x, 0), at(x, 1), at(x, 2), at(x, 3));
    // Using both sine and cosine keeps the sign of the turn and gives the full range from -pi to
    // pi.
    return std::atan2(g.sine, g.cosine);
}

DihedralDerivatives derivatives(const Coords& x)
{
    return dihedral_derivatives(at(x, 0), at(x, 1), at(x, 2), at(x, 3), true);
}

}  // namespace

TEST(DihedralGeometry, SignFollowsTheTripleProduct)
{
    // d turned by +60 degrees about b-c from a's side.
    const double s = std::sin(M_PI / 3), c = std::cos(M_PI / 3);
    Coords x;
    x << -0.5, 1.4, 0, 0, 0, 0, 1.5, 0, 0, 2.0, 1.4 * c, 1.4 * s;
    const Dihedral g = dihedral(at(x, 0), at(x, 1), at(x, 2), at(x, 3));
    EXPECT_NEAR(g.cosine, c, 1e-14);
    EXPECT_NEAR(g.sine, s, 1e-14);
    // Each factor of 1.5 * 1.4 is the b-c length times an end atom's distance from that axis; the
    // x offsets of a and d do not count.
    EXPECT_NEAR(g.rtru, 1.5 * 1.4 * 1.5 * 1.4, 1e-12);
}

TEST(DihedralGeometry, FirstAndSecondDerivativesMatchCentralDifferences)
{
    const std::vector<Coords> cases = [] {
        std::vector<Coords> v(4);
        v[0] << 0.1, 1.3, -0.2, 0, 0, 0, 1.5, 0.1, 0.05, 2.1, -0.9, 1.0;  // gauche
        v[1] << -0.4, 1.2, 0.3, 0.1, 0, 0, 1.4, 0.2, -0.1, 1.9, -1.3, -0.2;  // near trans
        v[2] << 0.3, 1.1, 0.2, 0, 0.1, 0, 1.5, 0, 0.1, 1.8, 1.2, 0.25;    // near eclipsed
        v[3] << 1.2, 0.9, 0.4, 0, 0, 0, 0.9, -0.8, 0.6, 2.4, -0.3, 0.2;   // acute angles
        return v;
    }();
    const double h = 1e-6;
    for (const Coords& x : cases) {
        const DihedralDerivatives d = derivatives(x);
        for (int k = 0; k < 12; ++k) {
            Coords p = x, m = x;
            p[k] += h;
            m[k] -= h;
            double dphi = phi(p) - phi(m);
            // Near trans the two angles can fall on either side of the cut at pi: 3.1415 and
            // -3.1415 differ by 6.283, which this brings back to about -0.0002.
            dphi = std::remainder(dphi, 2.0 * M_PI);
            EXPECT_NEAR(d.first[k], dphi / (2.0 * h), 1e-7) << "coordinate " << k;
            // Differencing the analytic gradient once divides rounding errors by h only; a second
            // difference of phi would divide them by h squared, 1e-12, and drown the result.
            const Coords row = (derivatives(p).first - derivatives(m).first) / (2.0 * h);
            EXPECT_LE((d.second.row(k).transpose() - row).cwiseAbs().maxCoeff(), 1e-6)
                << "row " << k;
        }
        EXPECT_LE((d.second - d.second.transpose()).cwiseAbs().maxCoeff(), 1e-12);
        // a enters only through ba, d only through dc.
        EXPECT_EQ((d.second.block<3, 3>(0, 9).cwiseAbs().maxCoeff()), 0.0);
        // Moving the whole torsion changes nothing.
        for (int m = 0; m < 3; ++m)
            EXPECT_NEAR(d.first[m] + d.first[3 + m] + d.first[6 + m] + d.first[9 + m], 0.0, 1e-12);
    }
}
