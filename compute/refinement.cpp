#include "compute/refinement.h"

#include "compute/limited_memory.h"
#include "compute/truncated_newton.h"

#include <limits>

namespace {

// Rounds at most, and the energy a round must gain (or lower the gradient)
// to earn the next one.
constexpr int MAX_ROUNDS = 20;
constexpr double ROUND_ENERGY_FLOOR = 0.00001;

}  // namespace

MinimizerResult Refinement::run(std::vector<double>& x, int n, double f)
{
    iterations = 0;
    last = MinimizerResult();
    last.energy = f;
    double rms = std::numeric_limits<double>::infinity();
    for (int k = 0; k < MAX_ROUNDS; ++k) {
        const double f_before = last.energy, rms_before = rms;
        if (round(x, n))
            break;
        rms = last.rms;
        // Only a round that lowers neither the energy nor the gradient
        // counts as a stall.
        if (!(f_before - last.energy > ROUND_ENERGY_FLOOR) && !(rms < rms_before))
            break;
    }
    MinimizerResult result = last;
    result.iterations = iterations;
    return result;
}

bool Refinement::round(std::vector<double>& x, int n)
{
    if (!options.limited_memory_first)
        return newton(x, n) || limited_memory(x, n);
    if (limited_memory(x, n))
        return true;
    // Limited-memory steps that used up their iterations still gaining go
    // on in the next round; Newton steps take over where they stall.
    return stalled(last.status) && newton(x, n);
}

bool Refinement::newton(std::vector<double>& x, int n)
{
    last = TruncatedNewton(objective, progress, {options.target}).run(x, n);
    iterations += last.iterations;
    return finished();
}

bool Refinement::limited_memory(std::vector<double>& x, int n)
{
    LimitedMemory::Options steps;
    steps.target = options.target;
    steps.flat_floor = 0.0;
    steps.preconditioned = options.limited_memory_first;
    last = LimitedMemory(objective, progress, steps).run(x, n);
    iterations += last.iterations;
    return finished();
}

bool Refinement::finished() const
{
    return last.rms <= options.target || progress.stop();
}
