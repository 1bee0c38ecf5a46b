#include "perception/aromatic.h"

Aromatic::Aromatic(Atom* atom, Rings* rings) : atom(atom), rings(rings) {}

Aromatic::~Aromatic() = default;

// For now marks no ring aromatic: the aromatic bits stay as they are.
void Aromatic::find_aromaticity() {}
