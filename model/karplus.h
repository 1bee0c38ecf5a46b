#ifndef QUARVEX_KARPLUS_H
#define QUARVEX_KARPLUS_H

// Vicinal H-H coupling constants from a torsion: the sp3-sp2 Karplus curve and
// the generalised equation of Haasnoot, de Leeuw and Altona with its tables.
// The table values are kept in single precision, as they were fitted.

// Electronegativity of an MMX type for the generalised equation; 0 for types
// outside 1 to 60 and for types the equation does not cover.
float karplus_negativity(int mmx_type);

// Parameters P1 to P7 of the generalised equation for n non-hydrogen
// substituents (1 to 4); nullptr for any other n.
const float* karplus_row(int n);

// J (Hz) across an sp3-sp2 bond at the torsion phi (degrees).
double karplus_sp3_sp2(double phi);

// J (Hz) of the generalised equation at the torsion r (radians) for n
// non-hydrogen substituents (1 to 4). dchi[k][s] and xi[k][s] belong to
// substituent s (1 or 2; 0 is the coupled hydrogen) of centre k (0 or 1);
// dchi already holds the correction for the substituent's own neighbours.
double karplus_general(int n, double r, const double dchi[2][3], const int xi[2][3]);

#endif
