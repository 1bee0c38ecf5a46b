#ifndef QUARVEX_TRIPLEF_H
#define QUARVEX_TRIPLEF_H

// Three doubles kept together: the natural angles of an angle row (for a
// centre with no, one or two hydrogens besides the angle's outer atoms), or
// the three constants of an angle-angle or stretch-bend row.
struct tripleF {
    double first;
    double second;
    double third;
};

#endif
