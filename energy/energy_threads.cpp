#include "energy/energy_threads.h"

#include <atomic>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {
std::atomic<int> fixed_threads{0};
}  // namespace

void set_energy_threads(int n) { fixed_threads = n > 0 ? n : 0; }

int fixed_energy_threads() { return fixed_threads; }

int energy_threads()
{
#ifdef _OPENMP
    const int n = fixed_threads;
    return n > 0 ? n : omp_get_max_threads();
#else
    return 1;
#endif
}

int energy_team_size()
{
#ifdef _OPENMP
    return omp_get_num_threads();
#else
    return 1;
#endif
}

int energy_thread_index()
{
#ifdef _OPENMP
    return omp_get_thread_num();
#else
    return 0;
#endif
}
