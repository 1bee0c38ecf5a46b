#ifndef QUARVEX_TEST_LIVE_ROWS_H
#define QUARVEX_TEST_LIVE_ROWS_H

#include "forcefield/parameters.h"

#include <string>
#include <vector>

// The live rows of every table that the added parameters reach, one line per
// row in the form of stored_rows: the kinds with row accessors row by row;
// the per-type van der Waals kinds and the MMFF94 charge data looked up for
// `types`; the "angledel" kind, which has no accessors, as "angledel <key>"
// for each key of `angledel_keys` that it holds.
std::vector<std::string> live_rows(const Parameters& p, const std::vector<int>& types,
                                   const std::vector<std::string>& angledel_keys);

// One live row of every kind, keyed by type 1 (001 in text keys), values 9.
void seed_live_tables(Parameters& p);

#endif
