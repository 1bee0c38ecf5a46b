/*
 * Turns norms over the first n variables into per-atom values and tracks one lowest point, best_x
 * with best_f, which back_to_best restores. When the objective changes its function, renew and
 * settle restart that record from the current x, since energies of two functions do not compare.
 */
#include "compute/minimizer_run.h"

#include "compute/vector_sums.h"

#include <cmath>

// With n = 12, atoms is sqrt(12) / sqrt(3) = 2, the root of four atoms. The objective and progress
// are held by reference and must outlive the run.
MinimizerRun::MinimizerRun(Objective& objective, int n, double scale,
                           const MinimizerProgress& progress)
    : objective(objective), progress(progress), n(n), scale(scale),
      atoms(std::sqrt(static_cast<double>(n)) / std::sqrt(3.0))
{
    if (progress.log_path.empty())
        return;
    log.open(progress.log_path, std::ios::app);
    if (log)
        log << "Minimize " << std::endl;
}

double MinimizerRun::rms(const std::vector<double>& g) const
{
    return norm(g, n) * scale / atoms;
}

double MinimizerRun::move(const std::vector<double>& s) const
{
    return norm(s, n) / (scale * atoms);
}

bool MinimizerRun::renew(std::vector<double>& x, double& f, std::vector<double>& g)
{
    if (!objective.renew(x, f, g, false))
        return false;
    // Makes keep accept x even where the new f is above best_f.
    kept = false;
    keep(x, f);
    return true;
}

void MinimizerRun::settle(std::vector<double>& x, double& f, std::vector<double>& g, double& r)
{
    if (!objective.renew(x, f, g, true))
        return;
    r = rms(g);
    kept = false;
    keep(x, f);
}

void MinimizerRun::keep(const std::vector<double>& x, double f)
{
    // A NaN f never replaces a number, but a number replaces a NaN.
    if (kept && !(f < best_f) && !(std::isnan(best_f) && !std::isnan(f)))
        return;
    best_f = f;
    best_x = x;
    kept = true;
}

void MinimizerRun::back_to_best(std::vector<double>& x, double& f, std::vector<double>& g)
{
    // A NaN f fails this comparison and so goes back.
    if (!kept || f <= best_f || std::isnan(best_f))
        return;
    x = best_x;
    f = objective.minimiz1(x, g);
}

void MinimizerRun::report(int iteration, double f, double rms, std::initializer_list<double> more,
                          const char* separator)
{
    if (progress.report)
        progress.report(iteration, rms, f);
    if (!log.is_open())
        return;
    log << iteration << separator << f << separator << rms;
    for (double value : more)
        log << separator << value;
    log << std::endl;
}
