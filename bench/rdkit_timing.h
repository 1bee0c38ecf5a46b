#ifndef QUARVEX_BENCH_RDKIT_TIMING_H
#define QUARVEX_BENCH_RDKIT_TIMING_H

// The RDKit rows of the benchmarks: a script in Debian's Python that times
// itself and prints one line, "seconds count".

#include <benchmark/benchmark.h>

#include <string>

// Runs the command once per iteration and takes its seconds as the
// iteration's time (the benchmark uses manual time); returns the count of
// the last run, or 0 after skipping with an error when the script did not
// answer.
int time_rdkit_script(benchmark::State& state, const std::string& command);

#endif
