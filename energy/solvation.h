#ifndef QUARVEX_SOLVATION_H
#define QUARVEX_SOLVATION_H

// GB/SA continuum solvation, the same in every force field: a generalized
// Born polar term over the charged atoms with Still's analytical Born radii,
// and a surface term from each atom's radius and Born radius. The set-up
// fixes the atom radii, volumes and the constant part of every Born sum from
// the connectivity and the natural bond lengths and angles; the Born radii
// follow the coordinates.
//
// Lone pairs (MMX type 20) get a radius but no volume and no Born radius,
// and take part in nothing. Elements without a fitted radius take a default
// (see solvation.cpp), so every atom has a positive radius and a positive,
// finite Born radius; a Born sum that the neighbours would drive to zero or
// above gives the largest Born radius, MAX_BORN_RADIUS.

#include "energy/generalized_born.h"
#include "energy/pass_share.h"

#include <string>
#include <vector>

class Angles;
class Atom;
class Bonds;
class Derivs;
class Nonbond;
class Parameters;

class Solvation {
public:
    static constexpr double MAX_BORN_RADIUS = 100.0;

    // The pointed-to objects are not owned; the dielectric constants are
    // copied now, so a change takes effect at the next calculation; the
    // listing is appended to the log of the given name.
    Solvation(Atom* atom, Bonds* bonds, Angles* angles, Nonbond* nonbond, Parameters* parameters,
              Derivs* derivs, std::string logname);

    // Surface tensions, radii, volumes and the constant Born sums, then the
    // Born radii of the current coordinates; needs the natural bond lengths
    // and angles of the bond and angle lists.
    void ksolv();
    // The Born radii of the current coordinates.
    void born();
    // Adds to the solvation gradient what flows through the Born radii, from
    // the derivatives by Born radius left in the energy store.
    void born1();

    // Energy; energy and gradient; the Hessian rows of atom i with the Born
    // radii of the last evaluation held fixed; energy with the listing.
    void esolv();
    void esolv1();
    void esolv2(int i);
    void esolv3();

    double get_surface_tension(int i) const { return surface_tension[i]; }
    double get_radius(int i) const { return radius[i]; }
    double get_volume(int i) const { return volume[i]; }
    double get_self_term(int i) const { return self_term[i]; }
    double get_born_radius(int i) const { return born_radius[i]; }

    double eps_in;
    double eps_solv;
    // The constants of the Born radii, stored again by ksolv.
    double radius_offset = -0.09;
    double p1 = 0.073;
    double p2 = 0.921;
    double p3 = 6.211;
    double p4 = 15.236;
    double p5 = 1.254;

private:
    bool lone_pair(int i) const;
    // The radius of atom i; fitted false for an element with a default one.
    double atom_radius(int i, bool* fitted) const;
    void assign_volumes();
    void add_bonded_terms();
    void add_angle_terms();
    // visit(j, d, r2) for every pair (i, j), i < j, of the Born sums: neither
    // a lone pair, not bonded, not two bonds apart; d = r_j - r_i. m holds
    // the marks of the calling thread.
    template <class Visit>
    void born_pairs_of(int i, PairMarks& m, Visit visit) const;
    // -k/2 over the Born sum, capped.
    double born_from_sum(double sum) const;
    // visit(j, d, r2, q) for every polar pair (i, j) with j >= i; d = r_i - r_j
    // and q = f qi qj.
    template <class Visit>
    void for_each_polar_pair(int i, Visit visit) const;
    // The polar energy of a pair at r^2 with Born product b and charge
    // product q, tapered over the last tenth of the charge cut-off.
    gbsa::PolarValue polar(double r2, double b, double q) const;
    // The polar charges: every atom's partial charge with those of its lone
    // pairs added (MMX puts a bond dipole's charge on a lone pair, which the
    // Born sums leave out), so a neutral molecule stays neutral.
    void fold_lone_pairs();
    bool charged(int i) const;
    // The polar energy of the pairs (i, j >= i), the self pair at half weight.
    double polar_energy(int i) const;
    double prefactor() const;
    double surface(int i) const;

    Atom* atom;
    Bonds* bonds;
    Angles* angles;
    Nonbond* nonbond;
    Derivs* derivs;
    std::string logname;

    std::vector<double> polar_q;
    std::vector<double> surface_tension;
    std::vector<double> radius;
    std::vector<double> volume;
    std::vector<double> self_term;
    std::vector<double> born_radius;
    // What each thread of a parallel pass adds into, kept between passes.
    std::vector<PassShare> shares;
};

#endif
