#ifndef QUARVEX_ATOM_TUPLES_H
#define QUARVEX_ATOM_TUPLES_H

// Plain records of two, three and four ints, kept in the order the caller
// gives them: the atoms of a bond, an angle or a torsion, or an atom with an
// integer value (a user charge).

struct PAIR {
    int first;
    int second;
};

struct TRIPLE {
    int first;
    int second;
    int third;
};

struct QUAD {
    int first;
    int second;
    int third;
    int fourth;
};

#endif
