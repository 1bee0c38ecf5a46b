#ifndef QUARVEX_CBOND_H
#define QUARVEX_CBOND_H

// The coordination-bond term: every coordination bond between a metal (MMX
// type 300 or more) and its ligand gets an exp-6-like energy of its own,
// booked as van der Waals energy. Under MMX a ligand of a direct ligand type
// (MMX 2, 4, 29, 30, 40, 48) binds directly and any other binds once
// through each of its lone pairs; under the other fields every bond binds
// directly. The metal's low-spin, square-planar and "> 18 electron" marks
// lengthen the radius and weaken the attraction. The entry list is fixed
// for the calculation.

#include "energy/atom_entries.h"
#include "model/records.h"

#include <string>
#include <vector>

class Atom;
class CoordBonds;
class Derivs;
class ForceField;
class Parameters;

class CBond {
public:
    // The pointed-to objects are not owned; the listing is appended to the
    // log of the given name. Builds the entry list; bonds without a valid
    // atom or without a metal are reported on standard output and skipped.
    CBond(CoordBonds* coordbonds, Atom* atom, ForceField* forcefield, Parameters* parameters,
          Derivs* derivs, std::string logname);

    // The radius, well depth and attraction of every entry.
    void kcoord_bonds();

    // Energy; energy and gradient; the Hessian rows of atom a; energy with
    // the listing.
    void ecoord_bond();
    void ecoord_bond1();
    void ecoord_bond2(int a);
    void ecoord_bond3();

    int get_nentries() const { return nentries; }
    // Entry k: metal, ligand, and the lone pair or -1 for a direct entry.
    TRIPLE get_icbond(int k) const { return entries[k]; }
    double get_radius(int k) const { return radius[k]; }
    double get_eps(int k) const { return eps[k]; }
    int get_attract(int k) const { return attract[k]; }

    // 1 - (1 - c)^2 into *out, c the absolute cosine between the vector from
    // i to l and the normal of the plane through i, j and k; 0 when the
    // plane or the vector is undefined.
    void coscalc(int i, int j, int k, int l, double* out) const;

private:
    // The geometry and energy of entry k: h from the ligand to the metal, w
    // from the lone pair to the metal, and their lengths.
    struct EntryGeometry {
        double h[3], w[3];
        double r, s;
    };
    EntryGeometry geometry(int k) const;
    // Calls visit(k, geometry, value) for every entry whose metal or ligand
    // is in use.
    template <class Visit>
    void for_each_entry(Visit visit) const;
    // Adds an entry's energy to the sum and to the metal's and ligand's shares.
    void add_energy(int k, double e);

    CoordBonds* coordbonds;
    Atom* atom;
    ForceField* forcefield;
    Parameters* parameters;
    Derivs* derivs;
    std::string logname;

    int nentries = 0;
    std::vector<TRIPLE> entries;
    std::vector<int> attract;
    std::vector<double> radius;
    std::vector<double> eps;
    // The entries of each atom, for the Hessian rows.
    AtomEntries atom_entries;
};

#endif
