#ifndef QUARVEX_PIRECORDS_H
#define QUARVEX_PIRECORDS_H

// Records of the pi calculations. MMX and MM3 share the bond, torsion and
// fragment records; the MM3 atom record holds fewer orbital constants.
// Energy-like constants are in hartree.

#include <vector>

// One pi atom.
struct PIATOM {
    int iatom = 0;      // index in the molecule
    double zor = 0.0;   // orbital exponent
    double zz = 0.0;    // core charge
    double emz = 0.0;   // one-centre electron repulsion
    double ion = 0.0;   // valence-state ionisation potential
    double w2 = 0.0;
    double w3 = 0.0;
    double q = 0.0;     // electrons given to the pi system
    double qp = 0.0;
};

// One pi atom of MM3.
struct PIATOM3 {
    int iatom = 0;
    double q = 0.0;
    double ion = 0.0;
    double emz = 0.0;
    double zz = 0.0;
};

// One bond between two atoms of a fragment.
struct PIBOND {
    int iatom = 0;   // the bond's atoms, as the bond list stores them
    int jatom = 0;
    int ibond = 0;   // index in the bond list
    int ia = 0;      // positions in the fragment's atom list, ia < ja
    int ja = 0;
    int ifrag = 0;
    double bk = 0.0;     // stretching constant and natural length of the bond list
    double bl = 0.0;
    double sslop = 0.0;  // bond-order slopes of the constant and of the length
    double tslop = 0.0;
    // The pi order at which the bond takes bk and bl: that of its two atoms
    // alone (MM3).
    double order0 = 1.0;
};

// One torsion about a pi bond.
struct PITOR {
    int jatom = 0;    // the central atoms
    int katom = 0;
    int itor = 0;     // index in the torsion list
    int ipibond = 0;  // its pi bond: in the molecule's list, or the fragment's once selected
    int ifrag = 0;
    double v2off = 0.0;  // offset of the torsion factor for C=C-C=C of plain alkene carbons
    double v2tor = 0.0;  // 2-fold constant of the torsion list
};

// One conjugated fragment.
template <class Atomrec>
struct PiFragment {
    std::vector<Atomrec> atoms;  // ascending atom index
    double tepi = 0.0;           // pi energy, kcal/mol
    double totsb = 0.0;          // sigma-bond sum, hartree
};

#endif
