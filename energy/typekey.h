#ifndef QUARVEX_TYPEKEY_H
#define QUARVEX_TYPEKEY_H

// Parameter keys: atom types (or type classes), each right-aligned in three
// digits with zero fill (longer numbers in full), joined in the order given.

#include "forcefield/paramrecord.h"

#include <initializer_list>
#include <string>
#include <utility>

inline std::string type_key(std::initializer_list<int> types)
{
    std::string key;
    for (int t : types)
        key += key_piece(std::to_string(t));
    return key;
}

// The key of a bond: the smaller type first.
inline std::string bond_key(int a, int b)
{
    return a <= b ? type_key({a, b}) : type_key({b, a});
}

#endif
