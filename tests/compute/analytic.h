#ifndef QUARVEX_TESTS_COMPUTE_ANALYTIC_H
#define QUARVEX_TESTS_COMPUTE_ANALYTIC_H

// Analytic functions for the minimisers in place of the molecule, and a
// recorder of the minimisation window's reports.

#include "compute/compute.h"
#include "compute/minimdisplay.h"

#include <Eigen/Core>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using Function = std::function<double(const std::vector<double>&, std::vector<double>&)>;
// The Hessian of the first n variables at x.
using HessianFunction = std::function<Eigen::MatrixXd(const std::vector<double>&, int n)>;

// The upper triangle of a symmetric matrix in the sparse rows of the
// driver's Hessian; entries that are zero are left out.
struct SparseRows : SparseHessian {
    explicit SparseRows(const Eigen::MatrixXd& a)
    {
        const int n = static_cast<int>(a.rows());
        hinit.resize(n);
        hstop.resize(n);
        hdiag.resize(n);
        for (int i = 0; i < n; ++i) {
            hdiag[i] = a(i, i);
            hinit[i] = static_cast<int>(h.size());
            for (int j = i + 1; j < n; ++j)
                if (a(i, j) != 0.0) {
                    h.push_back(a(i, j));
                    hindex.push_back(j);
                }
            hstop[i] = static_cast<int>(h.size());
        }
    }
};

// A function of the variables with its gradient and, when given, its
// Hessian; counts its evaluations and Hessians.
struct Analytic : Objective {
    explicit Analytic(Function f, HessianFunction hf = nullptr)
        : fn(std::move(f)), hessian(std::move(hf))
    {
    }
    double minimiz1(std::vector<double>& x, std::vector<double>& g) override
    {
        ++calls;
        return fn(x, g);
    }
    void newton2(std::vector<double>& x, double, SparseHessian& rows) override
    {
        if (!hessian)
            return;
        const int n = static_cast<int>(rows.hinit.size());
        Eigen::MatrixXd full = Eigen::MatrixXd::Zero(n, n);
        full.topLeftCorner(n_variables, n_variables) = hessian(x, n_variables);
        rows = SparseRows(full);
        ++builds;
    }
    Function fn;
    HessianFunction hessian;
    int n_variables = 3;
    int calls = 0;
    int builds = 0;
};

// A function of t = x[0] alone, from its value and slope.
inline Function along_t(std::function<double(double)> f, std::function<double(double)> df)
{
    return [f, df](const std::vector<double>& x, std::vector<double>& g) {
        std::fill(g.begin(), g.end(), 0.0);
        g[0] = df(x[0]);
        return f(x[0]);
    };
}

// Rosenbrock's valley in the first two variables.
inline Function rosenbrock()
{
    return [](const std::vector<double>& x, std::vector<double>& g) {
        const double a = 1.0 - x[0], b = x[1] - x[0] * x[0];
        g[0] = -2.0 * a - 400.0 * x[0] * b;
        g[1] = 200.0 * b;
        return a * a + 100.0 * b * b;
    };
}

// An energy that answers from a tape, as one with noise might, with a
// gradient pointing down x[0]; after the tape it answers the first value.
// call counts the evaluations.
inline Function tape(std::vector<double> values, int& call)
{
    return [values, &call](const std::vector<double>&, std::vector<double>& g) {
        std::fill(g.begin(), g.end(), 0.0);
        g[0] = -1.0;
        const int k = call++;
        return k < static_cast<int>(values.size()) ? values[k] : values[0];
    };
}

// A recorder of the minimisation window's reports.
struct Display : MinimDisplay {
    void outminstat(Compute*, ForceField*, int iteration, double, double) override
    {
        iterations.push_back(iteration);
    }
    void writeEnergy(Compute*, ForceField*) override { ++refreshes; }
    void writeOutcome(const std::string& text) override { outcomes.push_back(text); }
    std::vector<int> iterations;
    int refreshes = 0;
    std::vector<std::string> outcomes;
};

#endif
