#ifndef QUARVEX_BOND_STRETCH_H
#define QUARVEX_BOND_STRETCH_H

// The stretch of one bond or distance restraint as a polynomial in the
// deviation dr = r - r0: E = u k dr^2 (1 + c3 dr + c4 dr^2), with its first
// and second derivatives by r.

struct StretchForm {
    double unit;     // converts k to kcal/mol per square angstrom
    double cubic;    // c3
    double quartic;  // c4
};

struct StretchValue {
    double energy;
    double dedr;
    double d2edr2;
};

inline StretchValue bond_stretch(double dr, double k, const StretchForm& form)
{
    const double uk = form.unit * k;
    return {uk * dr * dr * (1.0 + form.cubic * dr + form.quartic * dr * dr),
            2.0 * uk * dr * (1.0 + 1.5 * form.cubic * dr + 2.0 * form.quartic * dr * dr),
            2.0 * uk * (1.0 + 3.0 * form.cubic * dr + 6.0 * form.quartic * dr * dr)};
}

#endif
