#ifndef QUARVEX_LINE_SEARCH_H
#define QUARVEX_LINE_SEARCH_H

// The line search of every minimiser: from x along a direction p it steps
// out with parabolic extrapolation until the minimum is bracketed, then
// closes in by safeguarded cubic interpolation on the values and the
// directional slopes, and takes the first point where the slope has fallen
// to a fraction of its start and the value lies below the points around it.
// When the bracket runs out it searches once more from the best point with a
// tenth of the step. It never returns a point above the start.

#include "compute/sparse_hessian.h"
#include "model/objective.h"

#include <optional>
#include <vector>

class LineSearch {
public:
    enum class Status {
        Accepted,        // a point that passed the slope test, or the line ran straight
        ReSearchFailed,  // the search from the best point failed too: the best point
        Failed,          // no bracket to interpolate in, or no lower point found
    };

    struct Options {
        // A point is taken where the slope's size is at most this fraction
        // of the slope at the start: a small one finds the minimum along the
        // line closely, a large one takes the first good step.
        double accept_slope = 0.1;
        // The longest step, in the units of the variables. By default 2.0,
        // and beyond 100 atoms as much more as gives every atom the move it
        // has in a structure of 100.
        std::optional<double> largest_step;
    };

    explicit LineSearch(Objective& objective) : objective(objective) {}
    LineSearch(Objective& objective, const Options& options) : objective(objective), options(options) {}

    // Moves x (its first n entries) along p. f is the value at x and g its
    // gradient on entry, and those of the point returned on return; expected
    // is the decrease the caller hopes for, which sets the first step.
    Status search(int n, double& f, std::vector<double>& g, std::vector<double>& x,
                  const std::vector<double>& p, double expected) const;

private:
    Objective& objective;
    Options options;
};

#endif
