#ifndef QUARVEX_RECORDS_H
#define QUARVEX_RECORDS_H

// Plain records of two, three, four and five ints, in the order the caller gives
// them: the atoms of a bond, an angle or a torsion, or an atom and a charge.

struct PAIR {
    int a;
    int b;
};

struct TRIPLE {
    int a;
    int b;
    int c;
};

struct QUAD {
    int a;
    int b;
    int c;
    int d;
};

// The stereo of a double bond b=c: a on b and d on c are cis (kind 2) or
// trans (kind 3).
struct STEREO {
    int a;
    int b;
    int c;
    int d;
    int kind;
};

#endif
