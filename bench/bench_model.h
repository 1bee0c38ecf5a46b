#ifndef QUARVEX_BENCH_MODEL_H
#define QUARVEX_BENCH_MODEL_H

// The model a benchmark builds its structure in: the field of one parameter
// file, an empty molecule, and the store and bond list of a calculation once
// the atoms are there.

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"

#include <memory>

struct BenchModel {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    std::unique_ptr<Derivs> derivs;
    std::unique_ptr<Bonds> bonds;

    explicit BenchModel(const char* parameter_file)
    {
        parameters.readfile(parameter_file);
        forcefield.set_field(forcefield.field());
        atom.init();
        atom.nmolecule = 0;
    }

    // The store and the bond list of the atoms made so far.
    void list_bonds()
    {
        derivs = std::make_unique<Derivs>(atom.get_natom());
        bonds = std::make_unique<Bonds>(&atom, &parameters, &forcefield, derivs.get(), &fixed, "");
        bonds->get_bonds();
    }
};

#endif
