/*
 * Runs a shell command through a pipe on each iteration and reports the seconds parsed from its
 * first output line, instead of the wall time of the process. Any failure ends the benchmark with
 * an error.
 */
#include "rdkit_timing.h"

#include <cstdio>
#include <sstream>

int time_rdkit_script(benchmark::State& state, const std::string& command)
{
    int count = 0;
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        char line[256] = {};
        const bool answered = pipe && std::fgets(line, sizeof line, pipe);
        if (pipe)
            pclose(pipe);
        double seconds = 0.0;
        std::istringstream in(line);
        if (!answered || !(in >> seconds >> count)) {
            state.SkipWithError("RDKit did not run");
            return 0;
        }
        state.SetIterationTime(seconds);
    }
    return count;
}
