#ifndef QUARVEX_WATCHED_OBJECTIVE_H
#define QUARVEX_WATCHED_OBJECTIVE_H

// The steric energy of an open calculation handed to its minimisers, with a
// look before every evaluation: the jobs and benchmarks use it to ask for a
// stop after a number of evaluations or a budget of CPU time.

#include "compute/compute.h"

#include <functional>
#include <vector>

struct WatchedObjective : Objective {
    Compute* compute = nullptr;
    std::function<void()> before;  // called before every evaluation
    int hessians = 0;              // the Hessians built

    double minimiz1(std::vector<double>& x, std::vector<double>& g) override
    {
        if (before)
            before();
        return compute->minimiz1(x, g);
    }
    void newton2(std::vector<double>& x, double cutoff, SparseHessian& hessian) override
    {
        ++hessians;
        compute->newton2(x, cutoff, hessian);
    }
    std::vector<int> molecules() override { return compute->molecules(); }
    bool renew(std::vector<double>& x, double& f, std::vector<double>& g, bool now) override
    {
        if (!compute->renew_due(x, g, now))
            return false;
        if (before)
            before();
        return compute->renew(x, f, g, now);
    }
};

#endif
