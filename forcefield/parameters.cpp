#include "forcefield/parameters.h"

#include "forcefield/atom_k.h"

Parameters::Parameters(ForceField* ff) : forcefield(ff), atom_k(new Atom_k) {}

Parameters::~Parameters()
{
    delete atom_k;
}
