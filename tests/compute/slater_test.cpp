/*
 * Checks the Slater-orbital overlap code against values got independently of it: published
 * figures, closed formulas and numerical integration. An anonymous namespace holds the reference
 * side, a table of exponents and a two-dimensional Simpson integration of the p-pi overlap, which
 * share only the bohr conversion with the tests. The tests work at several levels, from whole
 * overlaps of element pairs down to the auxiliary integrals and the polynomial expansion. Edge
 * cases cover elements without an exponent, a distance that is not a number and a polynomial too
 * long to store.
 */
#include "compute/slater.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Angstroms in one bohr. The exponents are per bohr, so distances in angstroms are divided by this
// before the two are multiplied.
constexpr double BOHR = 0.5291772;

// Indexed directly by atomic number with no range check, so z must lie in 0 to 18; entry 0 only
// pads the table. Carbon, z = 6, gives 1.625.
double slater_exponent(int z)
{
    const double table[] = {0.0,   1.0,  1.7,   0.65,  0.975, 1.3,   1.625, 1.95,  2.275, 2.6,
                            2.925, 0.733, 0.95, 1.167, 1.383, 1.6,   1.817, 2.033, 2.25};
    return table[z];
}

// The p-pi overlap integrated numerically in prolate spheroidal coordinates:
// the product of two normalised Slater p orbitals perpendicular to the axis,
// Simpson's rule over eta in [-1, 1] and xi in [1, 1 + 60 / p].
double pi_overlap_by_quadrature(int za, int zb, double r)
{
    // Shell number of the valence p orbital: 2 up to neon, 3 beyond. It holds for z from 3 to 18,
    // the rows that have valence p orbitals of these shells.
    const int na = za <= 10 ? 2 : 3;
    const int nb = zb <= 10 ? 2 : 3;
    const double ka = slater_exponent(za);
    const double kb = slater_exponent(zb);
    // Half the internuclear distance in bohr, the scale of the spheroidal coordinates: 1.40
    // angstroms gives about 1.323.
    const double half = r / BOHR / 2.0;
    // Normalises r^(n-1) e^(-kr): the loop builds (2n)!, which is 24 for n = 2 and 720 for n = 3.
    const auto radial_norm = [](int n, double k) {
        double f = 1.0;
        for (int i = 2; i <= 2 * n; ++i)
            f *= i;
        return std::pow(2.0 * k, n + 0.5) / std::sqrt(f);
    };
    // Angular parts sqrt(3/4pi) sin(theta) cos(phi), the phi integral of cos^2 being pi.
    const double norm = radial_norm(na, ka) * radial_norm(nb, kb) * 3.0 / (4.0 * M_PI) * M_PI;
    // Over this span the exponential falls by a factor of e^-60, so the tail cut off is negligible
    // whatever the distance or exponents.
    const double xi_span = 60.0 / (half * (ka + kb));
    // Simpson's rule needs an even number of intervals.
    const int steps = 1200;
    const auto simpson_weight = [&](int i) { return i == 0 || i == steps ? 1.0 : (i % 2 ? 4.0 : 2.0); };
    double sum = 0.0;
    for (int i = 0; i <= steps; ++i) {
        const double xi = 1.0 + xi_span * i / steps;
        for (int j = 0; j <= steps; ++j) {
            const double eta = -1.0 + 2.0 * j / steps;
            const double ra = half * (xi + eta);
            const double rb = half * (xi - eta);
            // At a nucleus rho2 is zero, so skipping the point loses nothing from the sum.
            if (ra <= 0.0 || rb <= 0.0)
                continue;
            // Squared distance from the axis. Each orbital's r sin(theta) equals this distance, so
            // the pair supplies rho2 and leaves only r^(n-2) from each radial part.
            const double rho2 = half * half * (xi * xi - 1.0) * (1.0 - eta * eta);
            const double f = std::pow(ra, na - 2) * std::pow(rb, nb - 2) * rho2
                             * std::exp(-ka * ra - kb * rb) * half * half * half
                             * (xi * xi - eta * eta);
            sum += simpson_weight(i) * simpson_weight(j) * f;
        }
    }
    return norm * sum * (xi_span / steps / 3.0) * (2.0 / steps / 3.0);
}

}  // namespace

TEST(Overlap, PublishedPairsToThreeFigures)
{
    struct Case {
        int za, zb;
        double r, want;
    };
    for (const Case& c : {Case{6, 6, 1.40, 0.244}, Case{6, 16, 1.72, 0.180},
                          Case{16, 6, 1.72, 0.180}, Case{16, 16, 2.0, 0.147},
                          Case{6, 8, 1.22, 0.215}, Case{8, 6, 1.22, 0.215}}) {
        // Starts at a value no overlap here takes, so the equality check below fails if the output
        // argument is left unwritten.
        double s = -1.0;
        const double got = overlap(c.za, c.zb, c.r, &s);
        EXPECT_NEAR(got, c.want, 0.0005) << c.za << "-" << c.zb << " at " << c.r;
        EXPECT_EQ(s, got);
    }
}

// Tests to 2e-5, far tighter than three published figures allow, and at pairs and distances
// outside that list.
TEST(Overlap, AgreesWithNumericalIntegration)
{
    struct Case {
        int za, zb;
        double r;
    };
    // Equal and unequal exponents, second-row and third-row atoms, both
    // branches of B_k.
    for (const Case& c : {Case{6, 6, 1.40}, Case{6, 8, 1.22}, Case{6, 8, 4.0}, Case{7, 6, 1.16},
                          Case{6, 16, 1.72}, Case{16, 16, 2.0}, Case{14, 6, 1.9}}) {
        double s = 0.0;
        EXPECT_NEAR(overlap(c.za, c.zb, c.r, &s), pi_overlap_by_quadrature(c.za, c.zb, c.r), 2e-5)
            << c.za << "-" << c.zb << " at " << c.r;
    }
}

TEST(Overlap, EqualExponentsFollowTheClosedForms)
{
    // Two 2p orbitals of one exponent: S(pi) = e^-p (1 + p + 2p^2/5 + p^3/15)
    // and S(sigma) = -e^-p (-1 - p - p^2/5 + 2p^3/15 + p^4/15), p = zeta R,
    // in the sign convention of orbitals pointing the same way.
    for (double r : {0.9, 1.2, 1.34, 1.40, 1.54, 2.5, 4.0}) {
        const double p = 1.625 * r / BOHR;
        double out[3];
        // Unlike overlap, slater takes its distance in bohr. It fills out[0] with sigma and out[1]
        // with pi; out[2] must be exactly zero for two p orbitals.
        slater(2, 1, 1.625, 2, 1, 1.625, r / BOHR, out);
        const double pi = std::exp(-p) * (1 + p + 2 * p * p / 5 + p * p * p / 15);
        const double sigma = -std::exp(-p) * (-1 - p - p * p / 5 + 2 * p * p * p / 15
                                              + p * p * p * p / 15);
        EXPECT_NEAR(out[1], pi, 1e-6) << r;
        EXPECT_NEAR(out[0], sigma, 1e-6) << r;
        EXPECT_EQ(out[2], 0.0);
    }
    double out[3];
    slater(2, 1, 1.625, 2, 1, 1.625, 1.40 / BOHR, out);
    // Here p is about 4.299, and the sigma formula gives -0.01358 * 24.37 = -0.331. It is negative
    // because orbitals pointing the same way bring lobes of opposite sign together.
    EXPECT_NEAR(out[0], -0.331, 0.0005);
}

TEST(Overlap, FallsTowardsZeroWithDistance)
{
    double s = 0.0;
    const double at4 = overlap(6, 8, 4.0, &s);
    EXPECT_GT(at4, 0.0);
    EXPECT_NEAR(at4, 1.8e-4, 0.2e-4);
    double previous = overlap(6, 8, 1.0, &s);
    // The comparison is strict, so a cutoff that returned zero at two successive distances up to
    // 10 would fail. Steps of 0.5 are exact in binary, so r = 10 is included.
    for (double r = 1.5; r <= 10.0; r += 0.5) {
        const double now = overlap(6, 8, r, &s);
        EXPECT_LT(now, previous) << r;
        EXPECT_GE(now, 0.0) << r;
        previous = now;
    }
}

TEST(Overlap, ElementsWithoutExponentGiveZeroAndReadNothingBeyondTheTable)
{
    // Values just outside both ends of the range 1 to 18, and well beyond it. Each is tried in
    // either position, since both elements need an exponent.
    for (int z : {0, -1, 19, 34, 52, 104}) {
        double s = -1.0;
        EXPECT_EQ(overlap(z, 6, 1.9, &s), 0.0) << z;
        EXPECT_EQ(s, 0.0);
        EXPECT_EQ(overlap(6, z, 1.9, &s), 0.0) << z;
        EXPECT_FALSE(has_slater_exponent(z));
    }
    EXPECT_TRUE(has_slater_exponent(1));
    EXPECT_TRUE(has_slater_exponent(18));
}

// Passes only if the call returns at all and carries the NaN through, instead of looping on or
// giving an ordinary number.
TEST(Overlap, UndefinedDistanceEnds)
{
    double s = 0.0;
    EXPECT_TRUE(std::isnan(overlap(6, 8, std::numeric_limits<double>::quiet_NaN(), &s)));
}

TEST(AuxiliaryIntegrals, MatchTheirIntegrals)
{
    // A_k(x) = int_1^inf t^k e^-xt dt and B_k(x) = int_-1^1 t^k e^-xt dt,
    // by Simpson's rule; the x values reach all three branches of bset for n = 6.
    const auto simpson = [](auto f, double lo, double hi) {
        const int steps = 20000;
        const double h = (hi - lo) / steps;
        double sum = f(lo) + f(hi);
        for (int i = 1; i < steps; ++i)
            sum += (i % 2 ? 4.0 : 2.0) * f(lo + i * h);
        return sum * h / 3.0;
    };
    const int n = 6;
    for (double x : {0.0, 3e-7, 0.2, -1.1, 2.0, 2.7, -4.0, 8.0}) {
        // Orders 0 to n inclusive, hence n + 1 entries.
        double b[n + 1];
        bset(x, n, b);
        for (int k = 0; k <= n; ++k) {
            const double want = simpson([&](double t) { return std::pow(t, k) * std::exp(-x * t); },
                                        -1.0, 1.0);
            // Near 0 the values at 0 stand in, off by about x.
            const double tol = std::fabs(x) < 1e-6 ? 1e-6 : 1e-7 * std::max(1.0, std::fabs(want));
            // Away from zero the tolerance is relative for integrals above 1 and absolute below:
            // B_0(8) is about 373, allowing 3.7e-5.
            EXPECT_NEAR(b[k], want, tol) << "B" << k << " " << x;
        }
    }
    for (double x : {0.5, 3.0, 9.0}) {
        double a[n + 1];
        aset(x, n, a);
        for (int k = 0; k <= n; ++k) {
            // The infinite upper limit is replaced by the point where the exponential has dropped
            // by e^-80 from its value at 1, for every x.
            const double want = simpson(
                [&](double t) { return std::pow(t, k) * std::exp(-x * t); }, 1.0, 1.0 + 80.0 / x);
            EXPECT_NEAR(a[k], want, 1e-7 * std::max(1.0, want)) << "A" << k << " " << x;
        }
    }
    EXPECT_TRUE(std::isnan(bmax(std::numeric_limits<double>::quiet_NaN(), 3)));
}

TEST(RadialPolynomial, CoefficientsExpandTheProduct)
{
    // (xi + eta)^k (xi - eta)^m, expanded by repeated multiplication.
    for (int k = 0; k <= 3; ++k) {
        for (int m = 0; m <= 3; ++m) {
            std::vector<double> poly{1.0};  // coefficient of xi^j
            for (int f = 0; f < k + m; ++f) {
                // The first k factors are xi + eta, the other m are xi - eta.
                const double sign = f < k ? 1.0 : -1.0;
                std::vector<double> next(poly.size() + 1, 0.0);
                for (std::size_t j = 0; j < poly.size(); ++j) {
                    // Multiplying by xi raises the power by one; multiplying by plus or minus eta
                    // leaves it. For k = m = 1 the list goes {1}, {1, 1}, {-1, 0, 1}, which is
                    // xi^2 - eta^2. The eta power needs no storage, being k + m - j.
                    next[j + 1] += poly[j];
                    next[j] += sign * poly[j];
                }
                poly = next;
            }
            for (int j = 0; j <= k + m; ++j)
                EXPECT_EQ(cjkm(j, k, m), poly[j]) << j << " " << k << " " << m;
        }
    }
    // Sulfur's 3p orbital: ka = 2 and the binomials 1, 2, 1.
    EXPECT_EQ(cjkm(0, 2, 0), 1.0);
    EXPECT_EQ(cjkm(1, 2, 0), 2.0);
    EXPECT_EQ(cjkm(2, 2, 0), 1.0);
}

TEST(RadialPolynomial, MultiplicationKeepsTheFirstTermsAndRefusesOverflow)
{
    SlaterPolynomial p;
    p.coef[0] = 2.0;
    p.xi[0] = 1;
    p.eta[0] = 0;
    p.coef[1] = -3.0;
    p.xi[1] = 0;
    p.eta[1] = 1;
    p.count = 2;
    // Multiplies 2 xi - 3 eta by 1 + 5 xi eta^2. The factor's leading 1 keeps the original two
    // terms in place, and its second term appends 10 xi^2 eta^2 and -15 xi eta^3.
    ASSERT_TRUE(polyp(p, SlaterFactor{{1.0, 5.0}, {0, 1}, {0, 2}, 2}));
    ASSERT_EQ(p.count, 4);
    EXPECT_EQ(p.coef[0], 2.0);
    EXPECT_EQ(p.xi[0], 1);
    EXPECT_EQ(p.coef[1], -3.0);
    EXPECT_EQ(p.eta[1], 1);
    EXPECT_EQ(p.coef[2], 10.0);
    EXPECT_EQ(p.xi[2], 2);
    EXPECT_EQ(p.eta[2], 2);
    EXPECT_EQ(p.coef[3], -15.0);
    EXPECT_EQ(p.xi[3], 1);
    EXPECT_EQ(p.eta[3], 3);

    // Sixty terms times four would make 240; the refusal must leave the count as it was.
    p.count = 60;
    EXPECT_FALSE(polyp(p, SlaterFactor{{1.0, 1.0, 1.0, 1.0}, {0, 1, 0, 1}, {0, 0, 1, 1}, 4}));
    EXPECT_EQ(p.count, 60);
}
