#include "compute/line_search.h"

#include "compute/vector_sums.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SMALLEST_STEP = 1e-20;
constexpr double LARGEST_STEP = 2.0;
// Beyond this many atoms the largest step grows with the square root of the
// atom count, so that it allows every atom the same move as in a structure
// of this size. A fixed length, shared out over the atoms of a large
// structure, let each atom move by almost nothing: 20,000 atoms took a dozen
// evaluations per iteration of the first stage.
constexpr double LARGEST_STEP_ATOMS = 100.0;
constexpr int MAX_INTERPOLATIONS = 8;
constexpr double EQUAL_SLOPES = 1e-7;
constexpr double RESEARCH_REDUCTION = 10.0;
// A function that keeps falling ever more steeply along the direction would
// otherwise be followed for ever.
constexpr int MAX_EXTRAPOLATIONS = 50;

void move(std::vector<double>& x, const std::vector<double>& u, double t, int n)
{
    for (int i = 0; i < n; ++i)
        x[i] += t * u[i];
}

bool finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

}  // namespace

LineSearch::Status LineSearch::search(int n, double& f, std::vector<double>& g,
                                      std::vector<double>& x, const std::vector<double>& p,
                                      double expected) const
{
    using S = Status;
    const double largest = options.largest_step
                               ? *options.largest_step
                               : LARGEST_STEP * std::max(1.0, std::sqrt(n / 3.0 / LARGEST_STEP_ATOMS));
    const double accept = options.accept_slope;
    const double pnorm = norm(p, n);
    // The slopes below are along the unit direction u.
    std::vector<double> u(p.begin(), p.begin() + n);
    for (double& e : u)
        e /= pnorm;
    double f0 = f;
    double s0 = dot(u, g, n);
    if (!finite(f0, s0))
        return S::Failed;
    Status status = S::Failed;
    // x is at the last point evaluated; g and the atoms belong to it.
    auto evaluate = [&](double& slope) {
        const double value = objective.minimiz1(x, g);
        slope = dot(u, g, n);
        return value;
    };
    auto settle = [&](Status outcome) {
        double slope;
        f = evaluate(slope);
        status = outcome;
    };
    auto take = [&](double value) {
        f = value;
        status = S::Accepted;
    };

    // A search that fails may stop where the value is above its start (the
    // far end of a bracket, a narrowed end): it then goes back to the start,
    // so that no search leaves the structure higher than it found it.
    const std::vector<double> start(x.begin(), x.begin() + n);
    const double f_start = f0;
    const auto walk = [&]() {
        double alpha = 2.0 * std::fabs(expected / s0);
        if (pnorm < alpha)
            alpha = pnorm;
        alpha = std::max(std::min(alpha, largest), SMALLEST_STEP);

        // A is the lower end of the step or bracket, B the upper end, T the
        // interpolated point; x is at B until T is evaluated.
        double fA = 0.0, sA = 0.0, fB = 0.0, sB = 0.0, fT = 0.0, sT = 0.0, cubstep = 0.0;
        bool researching = false;
        for (;;) {
            int interpolations = 0;
            fB = f0;
            sB = s0;
            for (int extrapolations = 1;; ++extrapolations) {
                fA = fB;
                sA = sB;
                move(x, u, alpha, n);
                fB = evaluate(sB);
                if (!finite(fB, sB)) {
                    move(x, u, -alpha, n);
                    return settle(S::Failed);
                }
                if (std::fabs(sB / s0) <= accept && fB < fA)
                    return take(fB);
                if (sA * sB < 0.0 || fA < fB)
                    break;
                if (std::fabs(sA - sB) < EQUAL_SLOPES)
                    return take(fB);
                if (extrapolations == MAX_EXTRAPOLATIONS) {
                    f = fB;
                    status = S::Failed;
                    return;
                }
                alpha *= 2.0;
                if (sB > sA)
                    alpha = std::min(std::max((fA - fB) / (sB - sA), 0.5 * alpha), 2.0 * alpha);
                alpha = std::min(alpha, largest);
            }

            // Bracketed between A and B, x at B. When T became the new A, x went
            // back to B without an evaluation: a return from there evaluates, so
            // that the gradient and the atoms belong to the point returned.
            bool evaluated_at_x = true;
            auto give_up = [&]() {
                if (evaluated_at_x) {
                    f = fB;
                    status = S::Failed;
                } else {
                    settle(S::Failed);
                }
            };
            for (;;) {
                ++interpolations;
                const double cube = 3.0 * (fB - fA) / alpha - sA - sB;
                const double disc = cube * cube - sA * sB;
                if (!(disc >= 0.0))
                    return give_up();
                const double root = std::sqrt(disc);
                cubstep = alpha * (sB + root + cube) / (sB - sA + 2.0 * root);
                if (!(cubstep >= 0.0 && cubstep <= alpha))
                    return give_up();
                move(x, u, -cubstep, n);
                fT = evaluate(sT);
                evaluated_at_x = true;
                if (!finite(fT, sT)) {
                    // Back to the better end of the bracket.
                    move(x, u, fA < fB ? cubstep - alpha : cubstep, n);
                    return settle(S::Failed);
                }
                // A small slope alone does not make a point: on a bumpy line it
                // may sit on a rise above the start (the narrowing can move the
                // bracket's lower end above it too), which would be reported as a
                // step down. Only a point no higher than the start and the
                // bracket's ends is taken.
                if (std::fabs(sT / s0) <= accept && fT <= std::min({f0, fA, fB}))
                    return take(fT);
                const bool narrow = (fT <= fA || fT <= fB)
                                    && std::min(std::fabs(cubstep), std::fabs(alpha - cubstep))
                                           >= SMALLEST_STEP
                                    && interpolations < MAX_INTERPOLATIONS;
                if (!narrow)
                    break;
                const bool t_is_upper = sA * sB < 0.0 ? sA * sT < 0.0 : (sA * sT < 0.0 || fT >= fA);
                if (t_is_upper) {
                    fB = fT;
                    sB = sT;
                    alpha -= cubstep;
                } else {
                    fA = fT;
                    sA = sT;
                    alpha = cubstep;
                    move(x, u, cubstep, n);
                    evaluated_at_x = false;
                }
            }

            // Search again from the best of A, B and T (x is at T).
            double fbest = fT, sbest = sT;
            if (fA < fB && fA < fT) {
                move(x, u, cubstep - alpha, n);
                fbest = fA;
                sbest = sA;
            } else if (fB < fA && fB < fT) {
                move(x, u, cubstep, n);
                fbest = fB;
                sbest = sB;
            }
            if (fbest > f0)
                return settle(S::Failed);
            f0 = fbest;
            s0 = sbest;
            if (sbest > 0.0) {
                for (double& e : u)
                    e = -e;
                s0 = -sbest;
            }
            alpha = std::max((cubstep > alpha - cubstep ? cubstep : alpha - cubstep)
                                 / RESEARCH_REDUCTION,
                             SMALLEST_STEP);
            if (researching)
                return settle(S::ReSearchFailed);
            researching = true;
        }
    };
    walk();
    if (f > f_start) {
        std::copy(start.begin(), start.end(), x.begin());
        settle(status);
    }
    return status;
}
