// Two-centre overlap of Slater orbitals after Mulliken, Rieke, Orloff and
// Orloff: the product of the two orbitals, written in prolate spheroidal
// coordinates, is a polynomial in xi and eta whose terms integrate to
// products A_i(p) B_j(t) of the auxiliary integrals.

#include "compute/slater.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double BOHR = 0.5291772;

constexpr std::array<double, SLATER_MAX_Z + 1> EXPONENT = {
    0.0,   1.0,  1.7,   0.65,  0.975, 1.3,   1.625, 1.95,  2.275, 2.6,
    2.925, 0.733, 0.95, 1.167, 1.383, 1.6,   1.817, 2.033, 2.25};

constexpr std::array<double, 15> FACTORIAL = {
    1.0,      1.0,       2.0,        6.0,         24.0,         120.0,         720.0,
    5040.0,   40320.0,   362880.0,   3628800.0,   39916800.0,   479001600.0,   6227020800.0,
    87178291200.0};

// Angular normalisation, by l(l+1)/2 + m: s, p sigma, p pi.
constexpr std::array<double, 3> ANGULAR = {0.7071068, 1.224745, 0.8660254};

// The auxiliary integrals that orbitals up to n = 3 need, with room to spare.
constexpr int MAX_AUXILIARY = 200;

// The series of B_n converges within a few terms where bset uses it; the cap
// ends it for an argument that is not a number.
constexpr int MAX_SERIES_TERMS = 100;

double binomial(int k, int i) { return FACTORIAL[k] / (FACTORIAL[i] * FACTORIAL[k - i]); }

int principal(int z) { return z <= 10 ? 2 : 3; }

// Sum of w A_xi B_eta over the terms that are not negligible.
double integrate(const SlaterPolynomial& p, const double* a, const double* b)
{
    double sum = 0.0;
    for (int i = 0; i < p.count; ++i) {
        if (std::fabs(p.coef[i]) >= 1e-8)
            sum += p.coef[i] * a[p.xi[i]] * b[p.eta[i]];
    }
    return sum;
}

}  // namespace

bool has_slater_exponent(int z) { return z >= 1 && z <= SLATER_MAX_Z; }

double overlap(int za, int zb, double r, double* s)
{
    double out[3] = {0.0, 0.0, 0.0};
    if (has_slater_exponent(za) && has_slater_exponent(zb))
        slater(principal(za), 1, EXPONENT[za], principal(zb), 1, EXPONENT[zb], r / BOHR, out);
    *s = out[1];
    return out[1];
}

void slater(int na, int la, double zeta_a, int nb, int lb, double zeta_b, double rr, double out[3])
{
    out[0] = out[1] = out[2] = 0.0;
    if (na < 1 || na > 3 || nb < 1 || nb > 3 || la < 0 || la > 1 || lb < 0 || lb > 1)
        return;
    const double norm_a = std::pow(2.0 * zeta_a, 2 * na + 1) / FACTORIAL[2 * na];
    const double norm_b = std::pow(2.0 * zeta_b, 2 * nb + 1) / FACTORIAL[2 * nb];
    if (rr < 1e-6) {
        out[0] = std::sqrt(norm_a * norm_b) * FACTORIAL[na + nb]
                 / std::pow(zeta_a + zeta_b, na + nb + 1);
        return;
    }
    const double rho = rr / 2.0;
    const int n = na + nb;
    double a[MAX_AUXILIARY];
    double b[MAX_AUXILIARY];
    aset(rho * (zeta_a + zeta_b), n, a);
    bset(rho * (zeta_a - zeta_b), n, b);

    const int ka = na - la;
    const int kb = nb - lb;
    const int nt = ka + kb + 1;
    // The radial terms start both components; only they are filled, the
    // rest of the room stays unread.
    SlaterPolynomial sigma;
    for (int q = 0; q < nt; ++q) {
        sigma.coef[q] = cjkm(q, ka, kb);
        sigma.xi[q] = q;
        sigma.eta[q] = nt - 1 - q;
    }
    sigma.count = nt;
    SlaterPolynomial pi;
    std::copy_n(sigma.coef.begin(), nt, pi.coef.begin());
    std::copy_n(sigma.xi.begin(), nt, pi.xi.begin());
    std::copy_n(sigma.eta.begin(), nt, pi.eta.begin());
    pi.count = nt;

    if (la == 1)
        polyp(sigma, SlaterFactor{{1.0, 1.0}, {0, 1}, {0, 1}, 2});
    if (lb == 1)
        polyp(sigma, SlaterFactor{{-1.0, 1.0}, {0, 1}, {0, 1}, 2});
    out[0] = integrate(sigma, a, b) * ANGULAR[la * (la + 1) / 2] * ANGULAR[lb * (lb + 1) / 2];

    if (la == 1 && lb == 1) {
        polyp(pi, SlaterFactor{{-1.0, 1.0, 1.0, -1.0}, {0, 2, 0, 2}, {0, 0, 2, 2}, 4});
        out[1] = integrate(pi, a, b) * ANGULAR[2] * ANGULAR[2];
    }
    const double scale = std::sqrt(norm_a * norm_b) * std::pow(rho, n + 1);
    for (int k = 0; k < 3; ++k)
        out[k] *= scale;
}

void aset(double x, int n, double* a)
{
    a[0] = std::exp(-x) / x;
    for (int k = 1; k <= n; ++k)
        a[k] = a[0] + k * a[k - 1] / x;
}

void bset(double x, int n, double* b)
{
    if (std::fabs(x) < 1e-6) {
        for (int k = 0; k <= n; ++k)
            b[k] = k % 2 == 0 ? 2.0 / (k + 1) : 0.0;
        return;
    }
    const double ep = std::exp(x);
    const double em = std::exp(-x);
    if (std::fabs(x) > n / 2.3) {
        // Upward recursion is stable once |x| is large against n.
        b[0] = (ep - em) / x;
        for (int k = 1; k <= n; ++k)
            b[k] = ((k % 2 == 0 ? ep : -ep) - em + k * b[k - 1]) / x;
        return;
    }
    b[n] = bmax(x, n);
    for (int k = n; k >= 1; --k)
        b[k - 1] = (x * b[k] + em - (k % 2 == 0 ? ep : -ep)) / k;
}

double bmax(double x, int n)
{
    const bool even = n % 2 == 0;
    double term = even ? 1.0 / (n + 1) : x / (n + 2);
    double sum = term;
    const double x2 = x * x;
    for (int f = even ? 2 : 3, k = 0; std::fabs(term) >= 1e-7 && k < MAX_SERIES_TERMS;
         f += 2, ++k) {
        term *= x2 * (n + f - 1) / (f * (f - 1.0) * (n + f + 1));
        sum += term;
    }
    return even ? 2.0 * sum : -2.0 * sum;
}

double cjkm(int j, int k, int m)
{
    double sum = 0.0;
    for (int i = std::max(0, j - m); i <= std::min(j, k); ++i)
        sum += binomial(k, i) * binomial(m, j - i) * (i % 2 == 0 ? 1.0 : -1.0);
    return (m - j) % 2 == 0 ? sum : -sum;
}

bool polyp(SlaterPolynomial& p, const SlaterFactor& factor)
{
    const int count = p.count;
    if (count * factor.count > SLATER_TERMS)
        return false;
    for (int i = 0; i < count; ++i) {
        // The factor's first term overwrites term i, so it comes last.
        for (int f = factor.count - 1; f >= 0; --f) {
            const int to = i + f * count;
            p.coef[to] = p.coef[i] * factor.coef[f];
            p.xi[to] = p.xi[i] + factor.xi[f];
            p.eta[to] = p.eta[i] + factor.eta[f];
        }
    }
    p.count = count * factor.count;
    return true;
}
