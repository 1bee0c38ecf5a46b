#include "compute/newton_step.h"

#include "compute/vector_sums.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double NEAR_MINIMUM_RMS = 0.001;
// The length of the step of a gradient-difference product. The rounding in
// the gradient of a large structure, divided by a step of 1e-7 angstrom,
// swamped the soft curvatures of the molecules' motions against each other,
// and the Newton steps of a structure of 918 atoms stalled 65 kcal/mol above
// its minimum. Over 1e-5 the rounding counts a hundred times less, and the
// error of the difference (the third derivative times half the step) stays
// a small fraction of the stiff curvatures it meets.
constexpr double PRODUCT_STEP = 1e-5;

double curvature(double d)
{
    return d != 0.0 ? d : 1.0;
}

}  // namespace

void NewtonStep::solve(int n, const std::vector<double>& x, std::vector<double>& g,
                       SparseHessian& hessian, const Options& options, std::vector<double>& p)
{
    const std::size_t size = x.size();
    for (std::vector<double>* v : {&r, &z, &d, &q, &xp, &gp})
        v->resize(size);
    c.assign(size, 1.0);

    // Stored products work on the system scaled to a unit diagonal; a
    // variable without curvature keeps its scale.
    const bool stored = options.products == Products::StoredHessian;
    if (stored) {
        for (int i = 0; i < n; ++i) {
            c[i] = 1.0 / std::sqrt(std::fabs(curvature(hessian.hdiag[i])));
            g[i] *= c[i];
            hessian.hdiag[i] *= c[i] * c[i];
        }
        for (int i = 0; i < n; ++i)
            for (int e = hessian.hinit[i]; e < hessian.hstop[i]; ++e)
                hessian.h[e] *= c[i] * c[hessian.hindex[e]];
    }
    for (int i = 0; i < n; ++i) {
        p[i] = 0.0;
        r[i] = -g[i];
    }
    const double r0 = norm(g, n);
    // At a stationary point the step is zero.
    if (r0 > 0.0) {
        preconditioner.prepare(options.preconditioner, hessian, n);
        preconditioner.apply(r, z);
        d = z;
        double rho = dot(r, z, n);
        const double root_n = std::sqrt(static_cast<double>(n));
        const double eps = std::min(1.0 / options.outer_iteration, r0 / root_n);
        // Near the minimum of a structure of many molecules the soft motions
        // of the molecules against each other need more products than the
        // usual cap: there the cap is the variables' count.
        const bool near_minimum = !stored && r0 / root_n < NEAR_MINIMUM_RMS / std::sqrt(3.0);
        const int usual_cap = static_cast<int>(10.0 * root_n);
        const int cap = near_minimum ? std::max(usual_cap, n) : usual_cap;
        for (int j = 1;; ++j) {
            if (stored) {
                hessian.multiply(d, q, n);
            } else {
                const double delta = PRODUCT_STEP / norm(d, n);
                xp = x;
                for (int i = 0; i < n; ++i)
                    xp[i] += delta * d[i];
                objective.minimiz1(xp, gp);
                for (int i = 0; i < n; ++i)
                    q[i] = (gp[i] - g[i]) / delta;
            }
            const double dq = dot(d, q, n);
            // A product that is not a number (a value undefined beside the
            // point) leaves no curvature to use either.
            if (dq <= 0.0 || !std::isfinite(dq)) {
                if (j == 1)
                    std::copy(d.begin(), d.begin() + n, p.begin());
                break;
            }
            const double alpha = rho / dq;
            for (int i = 0; i < n; ++i) {
                p[i] += alpha * d[i];
                r[i] -= alpha * q[i];
            }
            if (norm(r, n) / r0 <= eps)
                break;
            preconditioner.apply(r, z);
            const double rho_next = dot(r, z, n);
            const double beta = rho_next / rho;
            rho = rho_next;
            if (std::isnan(rho_next))
                break;
            for (int i = 0; i < n; ++i)
                d[i] = z[i] + beta * d[i];
            if (j >= cap)
                break;
        }
    }
    if (stored)
        for (int i = 0; i < n; ++i) {
            p[i] *= c[i];
            g[i] /= c[i];
        }
}
