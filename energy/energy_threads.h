#ifndef QUARVEX_ENERGY_THREADS_H
#define QUARVEX_ENERGY_THREADS_H

// How many threads the loops of the energy terms run on. By default every
// core of the machine, or OMP_NUM_THREADS when that is set; the driver's
// option fixes a number instead. One thread when the program is built
// without OpenMP.

// n >= 1 fixes the number of threads; 0 returns to the default.
void set_energy_threads(int n);
int energy_threads();
// The number fixed by set_energy_threads, 0 when the default is in force.
int fixed_energy_threads();

// The thread running the calling code within a parallel pass, 0 outside one.
int energy_thread_index();
// The threads the runtime gave the calling pass, which may be fewer than asked
// for (within another parallel region); 1 outside one.
int energy_team_size();

#endif
