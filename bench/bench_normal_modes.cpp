// The MMFF94 normal-mode job on two peptides near their minimum
// (tests/data/compute/peptide15.sdf, 228 atoms, and peptide65.mol2, 1,017
// atoms; tools/make_mode_peptides.py): the whole job (Hessian, solver,
// species, intensities, vibration file and report), and the dense solvers
// alone on its mass-weighted Hessian: LAPACK's divide and conquer on
// OpenBLAS (the job's) and Eigen's SelfAdjointEigenSolver.
// Time is the process's CPU time over all threads, beside the real time;
// the LAPACK rows take the number of threads as their second argument (the
// job itself takes as many as the load leaves cores idle).

#include "calc_session.h"
#include "compute/compute.h"
#include "compute/normal_mode_matrix.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/freqdata.h"
#include "model/messages.h"

#include <Eigen/Eigenvalues>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>

namespace {

const char* const PEPTIDES[] = {"peptide15.sdf", "peptide65.mol2"};

struct ModeJob : CalcSession {
    explicit ModeJob(const std::string& name)
    {
        const int code = name.substr(name.size() - 4) == "mol2" ? 5 : 2;
        read(QUARVEX_SOURCE_DIR "/tests/data/compute/" + name, code);
        parameters.get_parameters(Field::MMFF94);
        forcefield.set_field(Field::MMFF94);
    }

    // The mass-weighted Hessian as the job builds it.
    std::vector<double> hessian()
    {
        std::vector<double> a;
        if (!compute.setup_calculation())
            return a;
        SparseHessian rows;
        compute.hessian(rows);
        compute.end_calculation();
        std::vector<double> mass(atom.get_natom());
        for (int i = 0; i < atom.get_natom(); ++i)
            mass[i] = atom.get_atomwt(i);
        return mass_weighted_hessian(rows, mass);
    }
};

std::unique_ptr<ModeJob> job_of(benchmark::State& state)
{
    auto job = std::make_unique<ModeJob>(PEPTIDES[state.range(0)]);
    state.counters["atoms"] = job->atom.get_natom();
    if (job->atom.get_natom() == 0)
        state.SkipWithError("structure not read");
    return job;
}

void BM_NormalModeJob(benchmark::State& state)
{
    const std::unique_ptr<ModeJob> job = job_of(state);
    const std::string vib = job->dir.filePath("modes.vib").toStdString();
    for (auto _ : state)
        job->compute.do_normalmode(vib);
    state.counters["largest_cm-1"] = job->freqdata.get_frequency(0);
}
BENCHMARK(BM_NormalModeJob)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()
    ->Unit(benchmark::kSecond)->Iterations(1);

// One solver on a fresh copy of the matrix per iteration.
template <class Solve>
void solve_hessian(benchmark::State& state, Solve solve)
{
    const std::unique_ptr<ModeJob> job = job_of(state);
    const std::vector<double> hessian = job->hessian();
    const int n = 3 * job->atom.get_natom();
    double largest = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<double> a = hessian;
        state.ResumeTiming();
        largest = solve(a, n);
    }
    state.counters["largest_cm-1"] = 108.59135871646119 * std::sqrt(std::fabs(largest));
}

void BM_ModeSolverLapack(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(1));
    solve_hessian(state, [threads](std::vector<double>& a, int n) {
        std::vector<double> values;
        eigen_descending(a, n, values, threads);
        return values.empty() ? 0.0 : values.front();
    });
}
BENCHMARK(BM_ModeSolverLapack)->ArgsProduct({{0, 1}, {1, 2, 4, 8}})->MeasureProcessCPUTime()
    ->UseRealTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_ModeSolverEigen(benchmark::State& state)
{
    solve_hessian(state, [](std::vector<double>& a, int n) {
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(
            Eigen::Map<Eigen::MatrixXd>(a.data(), n, n));
        return solver.eigenvalues()[n - 1];
    });
}
BENCHMARK(BM_ModeSolverEigen)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()
    ->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
