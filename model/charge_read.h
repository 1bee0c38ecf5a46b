#ifndef QUARVEX_CHARGE_READ_H
#define QUARVEX_CHARGE_READ_H

// A bit of the atom flag word beside those of model/atomflags.h: the atom's
// formal charge, 0 included, is the one a structure file stated (a SMILES
// line), so typing rules that guess charges for drawn atoms leave it alone.
constexpr int CHARGE_READ = 0x80000;

#endif
