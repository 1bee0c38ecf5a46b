#include "perception/chiral.h"

Chiral::Chiral(Atom* atom) : atom(atom) {}

// For now ranks no branches and answers 0 for every atom.
int Chiral::get_chirality(int)
{
    return 0;
}
