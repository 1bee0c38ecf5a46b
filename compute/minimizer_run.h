#ifndef QUARVEX_MINIMIZER_RUN_H
#define QUARVEX_MINIMIZER_RUN_H

// What every minimiser does beside its own steps: it measures the gradient
// and the steps over the active atoms in angstrom, keeps the lowest point it
// met so that no run ends above it, stops at the energy floor, and reports
// its progress to the window, the view and the output log.

#include "model/minimizer.h"

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

class MinimizerRun {
public:
    // A run over the first n variables, scale of them to the angstrom.
    // Opens the log and writes the run's header.
    MinimizerRun(Objective& objective, int n, double scale, const MinimizerProgress& progress);

    double evaluate(std::vector<double>& x, std::vector<double>& g) { return objective.minimiz1(x, g); }
    // The root-mean-square over the active atoms of the gradient's length
    // (kcal/mol/angstrom) and of the displacement s (angstrom).
    double rms(const std::vector<double>& g) const;
    double move(const std::vector<double>& s) const;
    // An energy this low means the structure came apart: no minimum to find.
    static bool below_floor(double f) { return f <= ENERGY_FLOOR; }
    bool stop_requested() const { return progress.stop(); }

    // Between steps: the objective's held parts worked out again when due
    // (Objective::renew), true when f and g changed. The lowest point kept
    // so far was measured on the old function and is forgotten.
    bool renew(std::vector<double>& x, double& f, std::vector<double>& g);
    // Where a run meets its target or ends: f, g and rms made those of the
    // objective's full function at x.
    void settle(std::vector<double>& x, double& f, std::vector<double>& g, double& rms);

    // Keeps x as the lowest point when f is below every point kept so far.
    void keep(const std::vector<double>& x, double f);
    // Back to the lowest point kept when f lies above it (or is not a
    // number), evaluated again so that g and the atoms belong to it.
    void back_to_best(std::vector<double>& x, double& f, std::vector<double>& g);

    // Tells the window, and appends the row "iteration f rms more..." to the
    // log, the fields parted by the separator.
    void report(int iteration, double f, double rms, std::initializer_list<double> more = {},
                const char* separator = " ");

private:
    static constexpr double ENERGY_FLOOR = -1.0e6;

    Objective& objective;
    const MinimizerProgress& progress;
    int n;
    double scale;
    double atoms;  // the square root of the number of active atoms
    std::ofstream log;
    std::vector<double> best_x;
    double best_f = 0.0;
    bool kept = false;
};

#endif
