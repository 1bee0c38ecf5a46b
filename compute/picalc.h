#ifndef QUARVEX_PICALC_H
#define QUARVEX_PICALC_H

// The pi system of an MMX calculation: the shared pi-system lists with the
// MMX orbital constants, the radical flag, per atom pair of the fragment
// under calculation its distance and both orbital directions, and the
// variable-electronegativity SCF that turns each fragment's geometry into
// bond orders, populations, stretching and 2-fold torsion constants and
// pi charges.

#include "compute/pi_terms.h"
#include "compute/pisystem.h"

#include <iosfwd>
#include <string>
#include <vector>

class Picalc : public PiSystem<PIATOM> {
public:
    // The pointed-to objects are not owned.
    Picalc(Atom* atom, Bonds* bonds, Torsions* torsions, Nonbond* nonbond, Parameters* parameters,
           ForceField* forcefield, Finfo* finfo);

    // Orbital constants of every pi atom, stretching constants and slopes of
    // every pi bond (a bond without a pi-bond row named on standard output),
    // 2-fold constants of every pi torsion.
    void korbit();
    // Orbital directions of every atom pair of the fragment under
    // calculation: pfactor and the pair lists.
    void dircos();

    // The whole pi calculation: every fragment through both SCF passes, its
    // bond and torsion constants altered, then the pi charges. Each call
    // starts from the constants korbit loaded, so a repeat on the same
    // geometry gives the same results.
    void piseq();
    // SCF of the fragment under calculation. The non-planar pass
    // (ipass 1) sees the real p-orbital directions: bonded resonance
    // integrals are scaled by the pair's pi factor. The planar pass
    // (ipass 0) takes every pair as parallel p orbitals.
    void vescf();
    // Pass 1: pi bond orders into bondord; pass 0: bond order times the
    // resonance integral over the reference one into pbeta. Both passes
    // put the populations into pipop.
    void border(int pass);
    // out = sum over the rows k of v of share[k] v[k][i] v[k][j].
    void densty(const std::vector<double>& share, const PiMatrix& v, PiMatrix& out) const;
    // 2-fold constants of the fragment's torsions from pbeta, stretching
    // constants and lengths of its bonds from bondord.
    void picon();
    // Sigma charge plus the pi charge of every atom with a pi population.
    void piden();
    // Sigma and pi overlap of np orbitals (n = na, nb) with exponents zeta_i
    // and zeta_j at p = (zeta_i + zeta_j) r; exponents within 4 % of each
    // other count as equal.
    static void pp_overlaps(int na, int nb, double zeta_i, double zeta_j, double r, double& sigma,
                            double& pi);
    // An atom of the pi system is a radical centre (MMX type 29).
    bool has_radical() const { return radical; }
    // Distance in bohr and the directions of the first and second atom of
    // every pair, in pair order.
    const std::vector<double>& get_rbohr() const { return rbohr; }
    std::vector<Eigen::Vector3d> get_dc1() const;
    std::vector<Eigen::Vector3d> get_dc2() const;

    int get_nelec() const { return nelec; }
    bool is_fragradical() const { return fragradical; }
    const std::vector<double>& get_bondord() const { return bondord; }
    const std::vector<double>& get_pbeta() const { return pbeta; }
    const std::vector<double>& get_pipop() const { return pipop; }
    const PiMatrix& get_dens() const { return dens; }

private:
    // Electrons of fragment f and whether it holds a radical centre.
    void count_electrons(int f);
    // Size and clear the SCF arrays for the fragment under calculation.
    void size_arrays();
    // Pair factors of parallel p orbitals: pi 1, sigma 0.
    void planar_factors();
    // Resonance integral of fragment bond b; its sigma-bond term is added
    // to totsb.
    double bonded_beta(const PIBOND& b);
    // Resonance integrals of the pairs that are not bonded.
    void nonbonded_betas();
    void fock_matrix(PiMatrix& f, const PiMatrix& spin) const;
    void write_listing(std::ostream& log, const ScfEnergies& e, double dv) const;

    bool radical = false;
    bool fragradical = false;
    int nelec = 0;
    int ipass = 1;
    double tepi = 0.0;
    double totsb = 0.0;
    std::vector<double> rbohr, dc1x, dc1y, dc1z, dc2x, dc2y, dc2z;
    PiMatrix fock, coef, hcore, dens, densa, gamma, fockb, coefb, densb;
    std::vector<double> zeta, eorb, ucore, pipop, pbeta, bondord, eorbb;
};

#endif
