#ifndef QUARVEX_ENERGY_THREADS_H
#define QUARVEX_ENERGY_THREADS_H

// How many threads the loops of the energy terms run on. By default every
// core the program may run on, or OMP_NUM_THREADS when that is set; the
// driver's option fixes a number instead.

// n >= 1 fixes the number of threads; 0 returns to the default.
void set_energy_threads(int n);
int energy_threads();
// The number fixed by set_energy_threads, 0 when the default is in force.
int fixed_energy_threads();

#endif
