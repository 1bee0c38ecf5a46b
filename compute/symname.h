#ifndef QUARVEX_SYMNAME_H
#define QUARVEX_SYMNAME_H

// The labels of the symmetry species of normal modes; a species is an index
// into this table. Primes are apostrophes: "A''" is A with two of them.

constexpr int NSYMNAME = 46;
extern const char* const symname[NSYMNAME];

#endif
