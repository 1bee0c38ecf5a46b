#ifndef QUARVEX_HBOND_H
#define QUARVEX_HBOND_H

// The MMX hydrogen-bond term: every polar hydrogen (MMX 21, 23, 24, 28) with
// every lone pair (MMX 20) not on its own parent atom, whatever their
// distance. The pair list is fixed for the calculation; the constructor
// switches the force field's hydrogen-bond term on only when it is not
// empty. A hydrogen or lone pair without a parent atom takes no part.

#include "energy/term_share.h"

#include <array>
#include <string>
#include <vector>

class Atom;
class Derivs;
class ForceField;
class Parameters;
struct HydrogenBond;

class HBond {
public:
    // The pointed-to objects are not owned; the listing is appended to the
    // log of the given name.
    HBond(Atom* atom, Parameters* parameters, ForceField* forcefield, Derivs* derivs,
          std::string logname);

    // Rebuilds the pair list; switches the term off when it stays empty.
    void get_hbonds();
    // Whether polar hydrogen h and lone pair l form a pair of this term:
    // their parents are neither one atom nor within two bonds of each other,
    // so the term describes hydrogen bonds, not the neighbours of a group
    // (the hydrogen of formic acid and the lone pairs of its carbonyl).
    static bool pairs_with(const Atom& atom, int h, int l);
    // The radius, well depth and donor values of every pair.
    void khbond();

    int get_npairs() const { return npairs; }
    std::array<int, 2> get_pair(int k) const { return pairs[k]; }
    double get_radius(int k) const { return radius[k]; }
    double get_eps(int k) const { return eps[k]; }
    int get_lpd(int k) const { return lpd[k]; }
    int get_ihtyp(int k) const { return ihtyp[k]; }

    // Energy; energy and gradient; the Hessian rows of atom a; energy with
    // the listing.
    void ehbond();
    void ehbond1();
    void ehbond2(int a);
    void ehbond3();

private:
    // Calls visit for every pair of the list, or for the pairs of one atom.
    template <class Visit>
    void for_each_pair(Visit visit) const;
    template <class Visit>
    void for_pairs_of(int a, Visit visit) const;
    template <class Visit>
    void visit_pair(const HydrogenBond& term, int k, Visit& visit) const;
    // Adds a pair's energy to the sum and to the hydrogen's and lone pair's
    // shares.
    void add_energy(const int* ids, double e);

    Atom* atom;
    Parameters* parameters;
    ForceField* forcefield;
    Derivs* derivs;
    std::string logname;

    int max_pairs = 0;
    int npairs = 0;
    std::vector<std::array<int, 2>> pairs;
    std::vector<int> lpd;
    std::vector<int> ihtyp;
    std::vector<double> radius;
    std::vector<double> eps;
    // For every atom the pairs it takes part in, as hydrogen, lone pair or
    // parent of either, so that its Hessian rows visit only those.
    std::vector<std::vector<int>> atom_pairs;
    // What each thread of a pass over the pairs adds into, kept between passes.
    std::vector<TermShare> shares;
};

#endif
