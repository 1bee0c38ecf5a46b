// The steps of the pi SCF that run for every atom pair or every iteration:
// the p-pi overlap of two atoms, and the Jacobi diagonalisation of a Hueckel
// matrix of a ring of 6 (benzene), 24 and 60 atoms.

#include "compute/picalc.h"
#include "compute/slater.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PiOverlapCarbonOxygen(benchmark::State& state)
{
    double s = 0.0;
    double r = 1.22;
    for (auto _ : state) {
        benchmark::DoNotOptimize(overlap(6, 8, r, &s));
        r = r < 3.0 ? r + 0.01 : 1.22;
    }
}
BENCHMARK(BM_PiOverlapCarbonOxygen);

void BM_PiDiagRing(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PiMatrix a(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        a[i][i] = -0.41 + 0.001 * i;
        a[i][(i + 1) % n] = a[(i + 1) % n][i] = -0.09;
    }
    PiMatrix v(n, std::vector<double>(n));
    std::vector<double> e(n);
    for (auto _ : state) {
        Picalc::diag(n, a, v, e);
        benchmark::DoNotOptimize(e.data());
    }
}
BENCHMARK(BM_PiDiagRing)->Arg(6)->Arg(24)->Arg(60);

}  // namespace
