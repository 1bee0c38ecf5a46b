#ifndef QUARVEX_QUERY_ATOMS_H
#define QUARVEX_QUERY_ATOMS_H

// The atoms of a search query (distance or coupling pair, angle, dihedral) in
// their stored order, and the query made from atoms in selection order: a
// pair keeps the smaller index first, angles and dihedrals keep the order.

#include "model/records.h"

#include <algorithm>
#include <vector>

inline std::vector<int> query_atoms(const PAIR& q) { return {q.a, q.b}; }
inline std::vector<int> query_atoms(const TRIPLE& q) { return {q.a, q.b, q.c}; }
inline std::vector<int> query_atoms(const QUAD& q) { return {q.a, q.b, q.c, q.d}; }

template <class Query>
Query query_of(const std::vector<int>& atoms);

template <>
inline PAIR query_of<PAIR>(const std::vector<int>& a)
{
    return {std::min(a[0], a[1]), std::max(a[0], a[1])};
}

template <>
inline TRIPLE query_of<TRIPLE>(const std::vector<int>& a)
{
    return {a[0], a[1], a[2]};
}

template <>
inline QUAD query_of<QUAD>(const std::vector<int>& a)
{
    return {a[0], a[1], a[2], a[3]};
}

#endif
