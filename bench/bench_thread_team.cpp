// The thread team of the energy loops against OpenMP on the same passes,
// in wall-clock time: 16 passes of 64 pieces of work, each some microseconds
// of arithmetic, shared out over the threads alike on both, with a short
// stretch on the calling thread between passes as an energy evaluation has
// them. The argument is the number of threads.
// On a machine that other jobs keep busy OpenMP's waiting threads spin
// against the working ones; that is where the team earns its keep (the
// figures are in energy/thread_team.h):
//   bench_quarvex --benchmark_filter='Passes' (compare with the load given)

#include "energy/thread_team.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <vector>

namespace {

constexpr int PASSES = 16;
constexpr int BLOCKS = 64;
constexpr int BLOCK_WORK = 4000;  // terms of a block
constexpr int SERIAL_WORK = 20000;

double block_work(int b, int terms)
{
    double s = 0.0;
    for (int k = 0; k < terms; ++k)
        s += std::sqrt(1.0 + 1e-3 * (b + k));
    return s;
}

template <class Pass>
void run_passes(benchmark::State& state, Pass pass)
{
    std::vector<double> sums(BLOCKS);
    for (auto _ : state) {
        double total = 0.0;
        for (int p = 0; p < PASSES; ++p) {
            pass([&](int b) { sums[b] = block_work(b + p, BLOCK_WORK); });
            for (double s : sums)
                total += s;
            total += block_work(p, SERIAL_WORK);
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["threads"] = static_cast<double>(state.range(0));
    state.counters["load"] = [] {
        double load = 0.0;
        return getloadavg(&load, 1) == 1 ? load : -1.0;
    }();
}

void BM_PassesThreadTeam(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    // As the energy passes use it: one block of the team per thread, each
    // taking every threads-th piece of work.
    run_passes(state, [threads](const auto& block) {
        run_blocks(threads, [&](int t) {
            for (int b = t; b < BLOCKS; b += threads)
                block(b);
        });
    });
}
BENCHMARK(BM_PassesThreadTeam)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PassesOpenMP(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    run_passes(state, [threads](const auto& block) {
#pragma omp parallel num_threads(threads)
        {
            const int t = omp_get_thread_num();
            for (int b = t; b < BLOCKS; b += threads)
                block(b);
        }
    });
}
BENCHMARK(BM_PassesOpenMP)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
