#ifndef QUARVEX_PARAMETERS_H
#define QUARVEX_PARAMETERS_H

// The owner of the parameter tables; for now it holds the atom-type table only.

class Atom_k;
class ForceField;

class Parameters {
public:
    explicit Parameters(ForceField* ff);
    ~Parameters();
    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;

    ForceField* forcefield;
    Atom_k* atom_k;
};

#endif
