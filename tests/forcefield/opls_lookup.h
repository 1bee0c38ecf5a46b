#ifndef QUARVEX_TEST_OPLS_LOOKUP_H
#define QUARVEX_TEST_OPLS_LOOKUP_H

// The parameter look-ups of the OPLS energy terms, made on a typed model with the keys
// that the parameter assignment builds (type and class keys, their order, the "000"
// wild cards), against the live tables. Each look-up that finds no row is listed.

#include <string>
#include <vector>

class Atom;
class Parameters;

class OplsLookup {
public:
    OplsLookup(const Atom& m, const Parameters& p) : m(m), p(p) {}

    // Every bond, angle, torsion, improper centre and van der Waals type of the model;
    // returns the look-ups that found nothing, one line each. Look-ups that involve an atom
    // the typer left without a type of its element are not made: typing_faults lists those.
    std::vector<std::string> missing() const;
    std::vector<std::string> typing_faults() const;

private:
    int type(int i) const;
    bool typed(int i) const;
    int tclass(int i) const;
    bool bond_found(int i, int j) const;
    bool angle_found(int a, int b, int c) const;
    bool torsion_found(int a, int b, int c, int d) const;
    bool improper_found(int centre, int a, int b, int c) const;
    std::vector<int> neighbours(int i) const;

    const Atom& m;
    const Parameters& p;
};

#endif
