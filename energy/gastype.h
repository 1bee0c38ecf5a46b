#ifndef QUARVEX_GASTYPE_H
#define QUARVEX_GASTYPE_H

// Gasteiger-Marsili parameters: the orbital electronegativity of an atom
// with charge q is chi(q) = a + b q + c q^2, and chi_plus = a + b + c that of
// its positive ion.

#include <array>

struct Gastype {
    int type;
    double a;
    double b;
    double c;
    double chi_plus;
};

// Row k for MMX type k + 1 (types 1 to 103); chi_plus is 0 in every row.
// Types without parameters have a, b and c 0.
constexpr int NGASTYPE = 103;
const std::array<Gastype, NGASTYPE>& Gastchrg();

#endif
