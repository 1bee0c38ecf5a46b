#ifndef QUARVEX_ROW_LOOPS_H
#define QUARVEX_ROW_LOOPS_H

// For the pair rows that run several pairs at a time (far_charges.cpp,
// dipole_pair_rows.cpp, built with -fopenmp-simd): ROW_CLONES builds a loop
// for the processor's widest vectors, chosen when the program starts, and
// ROW_INLINE (ROW_INLINE_LAMBDA for a lambda) folds a pair's helper into
// the loop. A row's sums are then added in another order than one at a
// time, which changes them only by rounding. Under ThreadSanitizer the loops
// have one build: a clone's resolver runs before the sanitizer has started.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define ROW_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ROW_CLONES
#endif

#if defined(__GNUC__)
#define ROW_INLINE __attribute__((always_inline)) inline
#define ROW_INLINE_LAMBDA __attribute__((always_inline))
#else
#define ROW_INLINE inline
#define ROW_INLINE_LAMBDA
#endif

#endif
