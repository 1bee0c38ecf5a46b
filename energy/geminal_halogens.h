#ifndef QUARVEX_GEMINAL_HALOGENS_H
#define QUARVEX_GEMINAL_HALOGENS_H

// Halogens that share a carbon polarise each other, so each C-X bond moment
// is smaller than alone: a bond's moment is divided by 1 + the sum, over the
// other halogens on its carbon, of a value of their element (F 0.09,
// Cl 0.33, Br 0.38), fitted to the dipole moments of CH2X2 and CHX3 over
// that of CH3X (CH3F 1.858 D, CH2F2 1.978, CHF3 1.651; CH3Cl 1.892,
// CH2Cl2 1.60, CHCl3 1.04; CH3Br 1.822, CH2Br2 1.43, CHBr3 0.99).

class Atom;

// The factor of the moment of the bond between atoms a and b: 1 unless one
// is a carbon and the other a fluorine, chlorine or bromine with another
// such halogen on that carbon.
double geminal_halogen_factor(const Atom& atom, int a, int b);

#endif
