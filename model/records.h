#ifndef QUARVEX_RECORDS_H
#define QUARVEX_RECORDS_H

// Plain records of two, three and four ints, in the order the caller gives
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

#endif
