#include "tests/forcefield/param_key.h"

#include <cstdio>

std::string param_key(std::initializer_list<int> types)
{
    std::string k;
    char piece[16];
    for (int t : types) {
        std::snprintf(piece, sizeof piece, "%03d", t);
        k += piece;
    }
    return k;
}
