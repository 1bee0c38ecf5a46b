#ifndef QUARVEX_DUPLEX_RELAXATION_H
#define QUARVEX_DUPLEX_RELAXATION_H

// A short minimisation of some atoms of the model, in the current force
// field and apart from every other atom, with distance restraints among them:
// it takes the clashes and the stretched hydrogen bonds out of two strands
// that were docked as rigid bodies, and the clashes out of a peptide whose
// backbone torsions were set.

#include <vector>

class Atom;

struct PairRestraint {
    int a, b;       // atoms of the model
    double target;  // angstrom
    double k;       // force constant, as a distance restraint of the minimiser takes it
};

// Minimises the atoms given, with their bonds among themselves, alone in the
// model's current force field, the atoms `held` staying where they are, and
// writes their positions back; false (and the model unchanged) when the
// field cannot be set up for them.
bool relax_atoms(Atom& model, const std::vector<int>& atoms, const std::vector<PairRestraint>& restraints,
                 const std::vector<int>& held);

#endif
