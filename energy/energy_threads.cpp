#include "energy/energy_threads.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include <sched.h>

namespace {

// More threads than this only add shares to sum.
constexpr int MOST_THREADS = 256;

std::atomic<int> fixed_threads{0};

// OMP_NUM_THREADS as the common runtimes read it (the first number of a
// list), else the cores this process may run on.
int default_threads()
{
    if (const char* text = std::getenv("OMP_NUM_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && n >= 1)
            return static_cast<int>(std::min<long>(n, MOST_THREADS));
    }
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
        return std::clamp(CPU_COUNT(&cores), 1, MOST_THREADS);
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MOST_THREADS);
}

}  // namespace

void set_energy_threads(int n) { fixed_threads = n > 0 ? std::min(n, MOST_THREADS) : 0; }

int fixed_energy_threads() { return fixed_threads; }

int energy_threads()
{
    static const int machine = default_threads();
    const int n = fixed_threads;
    return n > 0 ? n : machine;
}
