#pragma once
// Boxes of ten-carbon chains for the benchmarks of the non-bonded terms,
// packed like the carbons of a liquid alkane (about 0.04 per cubic
// angstrom), so an inner atom has some 170 partners within 10 angstrom.

#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <memory>
#include <string>

struct ChainBox {
    // natom carbons of the given type, with the named parameter file of the
    // data directory live and its field current.
    ChainBox(int natom, const std::string& parameter_file, int type);

    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    std::unique_ptr<Derivs> derivs;
    std::unique_ptr<Nonbond> nonbond;
};
