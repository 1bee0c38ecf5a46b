#ifndef QUARVEX_QUERY_ATOMS_H
#define QUARVEX_QUERY_ATOMS_H

// The atoms of a search query (distance or coupling pair, angle, dihedral) in
// their stored order.

#include "model/records.h"

#include <vector>

inline std::vector<int> query_atoms(const PAIR& q) { return {q.a, q.b}; }
inline std::vector<int> query_atoms(const TRIPLE& q) { return {q.a, q.b, q.c}; }
inline std::vector<int> query_atoms(const QUAD& q) { return {q.a, q.b, q.c, q.d}; }

#endif
