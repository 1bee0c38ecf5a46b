#ifndef QUARVEX_SYBYL_TYPES_H
#define QUARVEX_SYBYL_TYPES_H

// The Sybyl atom types of the atoms a Mol2 file holds, as Tripos defines
// them, from each atom's element, bonds and formal charge, and the form in
// which the file carries the charges. Readers take some charges from the
// types themselves: N.4 is a cation, and a carboxylate (two O.co2 on one
// carbon, joined by "ar" bonds) an anion; a nitro group is written as
// Tripos writes it, N.pl3 with two double-bonded O.2 and no charge. Every
// other charge needs the UNITY_ATOM_ATTR records.

#include <map>
#include <string>
#include <utility>
#include <vector>

class Atom;
class WrittenAtoms;

class SybylTypes {
public:
    SybylTypes(const Atom& atom, const WrittenAtoms& written);

    // The type of written atom k.
    const std::string& type(int k) const { return types[k]; }
    // The bond type of the bond between written atoms k and q of the given
    // order: "1", "2", "3" or "ar".
    std::string bond(int k, int q, int order) const;
    // The formal charge of written atom k in the file's form of the structure.
    int charge(int k) const { return charges[k]; }
    // Whether the types leave some charge unsaid, so that the file must list
    // the charges.
    bool needs_charge_records() const { return unsaid; }

private:
    std::vector<std::string> types;
    std::vector<int> charges;
    std::map<std::pair<int, int>, std::string> bonds;  // (lower, higher) written atoms
    bool unsaid = false;
};

#endif
