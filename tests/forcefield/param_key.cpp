/*
 * Builds the key by appending key_piece of each number in the order given.
 */
#include "tests/forcefield/param_key.h"

#include "forcefield/paramrecord.h"

std::string param_key(std::initializer_list<int> types)
{
    std::string k;
    for (int t : types)
        k += key_piece(std::to_string(t));
    return k;
}
