/*
 * Minimizes a function from its values and gradients by a variable metric method, holding a factor
 * J so that J^T J plays the part of the inverse Hessian. Each outer pass in ocvm tries steps along
 * -J^T J g until one shows positive curvature, then update folds what that step revealed into J.
 * Throughout, e equals J times the gradient at x, so it must be refreshed before update runs. On
 * return x is the last accepted point and *fret its value.
 */
#include "builders/ocvm.h"

#include <cmath>

namespace {

constexpr double FMIN = -10000000.0;
constexpr int MAXITER = 1000000;
constexpr double STPMAX = 5.0;
// A line search halves its step at each rejected trial; after this many
// the step is far below any meaningful change.
constexpr int MAX_TRIALS = 200;

using Vec = std::vector<double>;

double dot(const Vec& a, const Vec& b)
{
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

bool finite(double f, const Vec& v)
{
    if (!std::isfinite(f))
        return false;
    for (double x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

// J is n x n, row-major: J[q * n + s]. J v, or J^T v when transposed.
Vec times(const Vec& J, const Vec& v, bool transposed = false)
{
    const size_t n = v.size();
    Vec r(n, 0.0);
    for (size_t q = 0; q < n; ++q)
        for (size_t s = 0; s < n; ++s) {
            if (transposed)
                r[s] += J[q * n + s] * v[q];
            else
                r[q] += J[q * n + s] * v[s];
        }
    return r;
}

void scale(Vec& v, double f)
{
    for (double& x : v)
        x *= f;
}

// The rank-one update of J from the change u of J g over the step b.
void update(Vec& J, Vec& e, Vec& c, const Vec& u, const Vec& b, double kappa, double eps)
{
    const size_t n = u.size();
    const double m = dot(u, u);
    // A vanishing u means J already maps the gradient change onto the step b, so there is nothing
    // to correct.
    if (m < eps)
        return;
    const double ub = dot(u, b);
    const double v = ub - m;
    const double uc = dot(u, c) / m;
    Vec h(n), w(n, 0.0);
    for (size_t q = 0; q < n; ++q)
        h[q] = c[q] - u[q] * uc;
    const double hh = dot(h, h);
    double ww = 0;
    if (m * hh >= eps) {
        const double hb = dot(h, b);
        for (size_t q = 0; q < n; ++q)
            w[q] = h[q] * (hb / hh);
        ww = hb * hb / hh;
    }
    double z = ww + v * ub / m;
    if (z < eps) {
        // Fall back to the part of b orthogonal to u; ww is then its squared length, since kappa
        // equals b.b - ub.
        for (size_t q = 0; q < n; ++q)
            w[q] = b[q] - u[q] * (ub / m);
        ww = kappa - v * ub / m;
        z = kappa;
    }
    double gamma = 0, delta = 0;
    if (v * ub < m * ww) {
        const double a1 = z - v, a2 = z + ub;
        gamma = std::sqrt((1 - v * ub / (m * ww)) / (a1 * z));
        delta = std::sqrt(a2 / a1);
        if (a2 < a1)
            gamma = -gamma;
    } else {
        // With gamma left at 0, w drops out of l and p: ub = 4 and m = 3 give v = 1, delta = 2,
        // theta = 6, so l = 2u and p = u/6.
        delta = std::sqrt(ub / v);
    }
    const double theta = ub + v * delta + m * ww * gamma;
    Vec l(n), p(n);
    for (size_t q = 0; q < n; ++q) {
        l[q] = u[q] * (delta - ww * gamma) + w[q] * gamma * ub;
        p[q] = u[q] * (1 + ww * gamma) / theta - w[q] * gamma * v / theta;
        c[q] = u[q] * ww * (1 + gamma * v * ub) / theta - w[q] * (1 + delta) * v * ub / theta;
    }
    // J and e both get the left factor I + l p^T, which keeps e equal to J g. Take pe and o first,
    // because the loops overwrite e and J.
    const double pe = dot(p, e);
    for (size_t q = 0; q < n; ++q)
        e[q] += l[q] * pe;
    const Vec o = times(J, p, true);
    for (size_t q = 0; q < n; ++q)
        for (size_t s = 0; s < n; ++s)
            J[q * n + s] += l[q] * o[s];
    if (ww <= 0)
        c = e;
}

}  // namespace

void ocvm(OcvmObjective& objective, int n, std::vector<double>& x, double* fret, double grdmin)
{
    double eps = 1.0;
    while (1.0 + eps != 1.0)
        eps /= 1.1;
    Vec g(n), gt(n), xt(n), b(n), u(n);
    double f = objective.evaluate(x, g);
    *fret = f;
    if (!finite(f, g))
        return;
    Vec J(static_cast<size_t>(n) * n, 0.0);
    // J^T J starts as 0.16 I, so a gradient of norm 10 gives a first step of length 1.6.
    for (int q = 0; q < n; ++q)
        J[q * n + q] = 0.4;
    Vec e = times(J, g);
    Vec c = e;
    const double gscale = std::sqrt(double(n)) / std::sqrt(6.0);
    for (int iter = 0;; ++iter) {
        *fret = f;
        if (std::sqrt(dot(g, g)) / gscale < grdmin || f < FMIN || iter > MAXITER)
            return;
        for (int q = 0; q < n; ++q)
            b[q] = -e[q];
        // mu is the slope g.s along the step; it is linear in b, so every rescaling of b must
        // rescale mu alike.
        double mu = -dot(b, b);
        if (-mu > 4 * (f - FMIN)) {
            scale(b, 4 * (f - FMIN) / (-mu));
            mu = -4 * (f - FMIN);
        }
        double lambda = 2.0;
        double kappa = 0;
        for (int trials = 0;; ++trials) {
            Vec s = times(J, b, true);
            const double length = std::sqrt(dot(s, s));
            if (length > STPMAX) {
                const double r = STPMAX / length;
                scale(b, r);
                scale(s, r);
                mu *= r;
                lambda = 0.5;
            }
            if (-mu < eps || trials == MAX_TRIALS || !finite(mu, s))
                return;
            for (int q = 0; q < n; ++q)
                xt[q] = x[q] + s[q];
            const double ft = objective.evaluate(xt, gt);
            // Test before comparing: a NaN would fail ft > f and be accepted.
            if (!finite(ft, gt))
                return;
            if (ft > f) {
                scale(b, 0.5);
                mu *= 0.5;
                lambda = 0.5;
                continue;
            }
            const Vec d = times(J, gt);
            const double nu = dot(d, b);
            kappa = nu - mu;
            // Needs the old e, so it must precede e = d.
            for (int q = 0; q < n; ++q)
                u[q] = b[q] + e[q] - d[q];
            e = d;
            x = xt;
            g = gt;
            f = ft;
            *fret = f;
            mu = nu;
            // Too little curvature to update J: go on from the new point along the same b,
            // doubled, or halved if any trial was cut or rejected.
            if (kappa >= eps)
                break;
            scale(b, lambda);
            mu *= lambda;
        }
        update(J, e, c, u, b, kappa, eps);
    }
}
