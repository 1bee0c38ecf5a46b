#include "perception/aromatic.h"

Aromatic::Aromatic(Atom* atom, Rings* rings) : atom(atom), rings(rings) {}

Aromatic::~Aromatic() = default;
