#ifndef QUARVEX_MINIMIZER_H
#define QUARVEX_MINIMIZER_H

// What every minimiser is: a class over an Objective with options of its
// own, where it reports, and the record of how its run ended. The
// minimisers of calculations live in compute/ (minimizer_run.h adds what
// they share beside their steps); the step descent here serves perception.

#include "model/objective.h"

#include <functional>
#include <string>
#include <utility>

// How a minimiser run ended.
enum class MinimizerStatus {
    AtTarget,      // it started at or below its target and took no step
    Converged,     // it reached its target, or the energy floor
    Going,         // its iteration limit or a stop request ended it after a good step
    SearchFailed,  // the same after a line search that found no better point
    Stalled,       // the energy no longer fell
    NotANumber,    // the gradient is not a number, or there is nothing to move
};

// After these a further stage has nothing to build on.
inline bool stalled(MinimizerStatus s)
{
    return s == MinimizerStatus::Stalled || s == MinimizerStatus::NotANumber;
}

// Where a run reports and how it learns of a stop request; left empty, it
// reports nowhere and runs to its end.
struct MinimizerProgress {
    // The window, the view and the backup: the iteration, the RMS gradient
    // and the energy.
    std::function<void(int iteration, double rms, double energy)> report;
    std::function<bool()> stop_requested;
    // The output log that takes the rows; none when empty.
    std::string log_path;

    bool stop() const { return stop_requested && stop_requested(); }
};

struct MinimizerResult {
    MinimizerStatus status = MinimizerStatus::AtTarget;
    int iterations = 0;
    double energy = 0.0;
    double rms = 0.0;  // the RMS gradient where the run ended
};

// What every minimiser is given: the objective it moves downhill, where it
// reports, and its own options. Each minimiser adds its `run`.
template <class Options>
class Minimizer {
public:
    Minimizer(Objective& objective, MinimizerProgress progress, Options options)
        : objective(objective), progress(std::move(progress)), options(options)
    {
    }

protected:
    Objective& objective;
    MinimizerProgress progress;
    Options options;
};

#endif
