#ifndef QUARVEX_PAIR_VALUE_H
#define QUARVEX_PAIR_VALUE_H

// The energy of one atom pair with its first and second derivatives by the
// distance r.
struct PairValue {
    double energy;
    double dedr;
    double d2edr2;
};

#endif
