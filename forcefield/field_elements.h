#ifndef QUARVEX_FIELD_ELEMENTS_H
#define QUARVEX_FIELD_ELEMENTS_H

// The elements whose atoms each force field's own parameter set covers.
// Any other element runs only as a metal centre (an MMX type from 300, which
// typing passes to MM3, MMFF94 and OPLS-AA alike) on the generic metal-centre
// rows, and is refused otherwise. data/README.md gives the three lists per
// field.

#include "forcefield/field.h"

// The field's own rows cover atoms of atomic number z. MMFF94's ions (Li, Na,
// K, Mg, Ca, Fe, Cu, Zn) and OPLS-AA's count, as the free ions that their ion
// types are.
bool field_covers_element(Field field, int z);

#endif
