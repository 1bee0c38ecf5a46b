#ifndef QUARVEX_VARIABLE_BLOCKS_H
#define QUARVEX_VARIABLE_BLOCKS_H

// The minimisers' vectors cut into fixed blocks of variables, for the loops
// of a step to run on the energy threads. The blocks do not depend on the
// number of threads and their sums are added in block order, so a step
// gives the same numbers on any number of threads.

#include "energy/energy_threads.h"
#include "energy/thread_team.h"

#include <algorithm>
#include <vector>

class VariableBlocks {
public:
    // Variables per block: 512 atoms. A smaller model is one block, run on
    // the calling thread.
    static constexpr int SIZE = 1536;

    explicit VariableBlocks(int n) : n(n), parts(std::max(1, (n + SIZE - 1) / SIZE)) {}

    // part(first, last) for each block [first, last) at once; their sum in
    // block order.
    template <class Part>
    double sum(Part part)
    {
        const int blocks = static_cast<int>(parts.size());
        run_blocks(blocks, std::min(blocks, energy_threads()), [&](int b) {
            parts[b] = part(b * SIZE, std::min(n, (b + 1) * SIZE));
        });
        double total = 0.0;
        for (const double p : parts)
            total += p;
        return total;
    }

private:
    int n;
    std::vector<double> parts;
};

#endif
