#ifndef QUARVEX_NONBOND_H
#define QUARVEX_NONBOND_H

// The non-bonded interactions of one calculation: the atoms two and three
// bonds away from every atom, the per-atom marks with which every pair loop
// picks its pairs, the van der Waals terms (MMFF94 buffered 14-7, OPLS
// Lennard-Jones, MMX Buckingham, MM3 exp-6 with its hydrogen bonds) and the
// charge terms between partial charges (plain and buffered Coulomb). The
// parameters of every pair of atom types that the van der Waals terms read
// are VdwTypePairs'; the partial charges, PartialCharges'.
//
// Pair marks, relative to the atom a pair loop starts from (n atoms):
// -1 no relation, n + 1 excluded, -(n + 1) a 1-4 partner.

#include "energy/charge_rule.h"
#include "energy/derivs.h"
#include "energy/exp6_rows.h"
#include "energy/far_charges.h"
#include "energy/far_hold.h"
#include "energy/nonbond_rows.h"
#include "model/pair_grid.h"
#include "energy/pair_list.h"
#include "energy/pair_value.h"
#include "energy/partial_charges.h"
#include "energy/pass_share.h"
#include "energy/vdw_rows.h"
#include "energy/vdw_type_pairs.h"
#include "model/records.h"

#include <Eigen/Core>
#include <array>
#include <string>
#include <vector>

class Atom;
class Bonds;
struct BuckRowPair;
struct ChargeDipoleGeometry;
struct HBondDirection;
class ForceField;
class Parameters;

class Nonbond {
public:
    // The pointed-to objects are not owned; the listings are appended to the
    // log of the given name.
    Nonbond(Atom* atom, Parameters* parameters, ForceField* forcefield, Derivs* derivs,
            Bonds* bonds, std::string logname);

    // The ligand-centre-ligand triples of the metal angles, whose atoms the
    // Lennard-Jones term keeps apart; empty until the driver hands them over.
    void set_metal_angles(const std::vector<TRIPLE>& triples);

    // The 1-3 and 1-4 lists from the current bonds; once, right after
    // construction. A list may hold an atom twice (small rings).
    void get_attached();
    int get_count13(int i) const { return static_cast<int>(list13[i].size()); }
    int get_count14(int i) const { return static_cast<int>(list14[i].size()); }
    int get_list13(int i, int k) const { return list13[i][k]; }
    int get_list14(int i, int k) const { return list14[i][k]; }

    // 1 when (i, j) in either order is one of the molecule's coordination bonds.
    int iscoord_bond(int i, int j) const;
    // 1 when a and b are a polar hydrogen and a lone pair on different atoms
    // (MMX types 21, 23, 24, 28 and 20), which the MMX hydrogen-bond term takes.
    int ishbond(int a, int b) const;

    // Marking steps of the pair loops, for the atom i a loop starts from.
    void mark_reset();
    void set_mark(int j, int value);
    void mark_bonded(int i);
    void mark_13(int i);
    void mark_14(int i);
    void mark_hbond_pairs(int i);
    void mark_metal_angles(int i);
    void mark_coord_bonds(int i);
    int get_pair_mark(int j) const { return marks.value[j]; }

    // Van der Waals parameters of every type pair present
    // (vdw_type_pairs.h); 1 when every type had its parameters.
    int kvdw() { return vdw_types.kvdw(); }
    const VdwTypePairs& get_vdw_types() const { return vdw_types; }
    // 1 when i and j make an MM3 hydrogen-bond pair.
    int is_hbondmm3(int i, int j) const { return vdw_types.is_hbondmm3(i, j); }

    double vdw_cutoff = 10.0;
    double chrg_cutoff = 100.0;
    // Beyond this distance the charge pairs of a model larger than a kept
    // list's small model are summed as far pairs, without marks: every
    // bonded, 1-3, 1-4 and excluded pair of a molecule is far closer.
    static constexpr double FAR_CHARGES_FROM = 10.0;
    // A minimiser that holds the far pairs (far_hold.h) holds the charge
    // pairs that were at least this far apart at the take, and sums the
    // nearer far pairs each time. No atom moves more than half an angstrom
    // between takes, so a held pair never comes within FAR_CHARGES_FROM.
    // On 20,064 atoms of peptide under MMFF94, held from 15 angstrom, the
    // far pairs fell from nearly half of a minimisation's time to a sixth.
    static constexpr double HELD_CHARGES_FROM = 15.0;
    // Whether a gradient pass of this model can hold far charge pairs, and
    // whether the minimiser's hold (Derivs::far_pairs) takes them in: the
    // driver decides by the model's size.
    bool holds_far_charges() const;
    void set_hold_charges(bool hold) { hold_charges = hold; }

    // Partial charges of the current force field into the atoms
    // (partial_charges.h); the sigma charges the pi-system calculation adds
    // its pi charges to; the OPLS-AA environment descriptions of atom i.
    void kcharge();
    double get_sigma_charge(int i) const { return charges.get_sigma_charge(i); }
    std::vector<std::string> opls_descriptions(int i) { return charges.opls_descriptions(i); }

    // MMFF94 buffered 14-7: energy; energy and gradient; the Hessian rows of
    // atom a; energy with the listing.
    void ehal();
    void ehal1();
    void ehal2(int a);
    void ehal3();

    // OPLS Lennard-Jones 12-6, with the same four passes.
    void elj();
    void elj1();
    void elj2(int a);
    void elj3();

    // MMX Buckingham exp-6, hydrogens placed towards their parent atoms and
    // the hydrogen-bond, coordination-bond and metal-angle pairs left out.
    void ebuck();
    void ebuck1();
    void ebuck2(int a);
    void ebuck3();

    // The two ligands of every metal angle, with the same four passes.
    void ehigh_coord();
    void ehigh_coord1();
    void ehigh_coord2(int a);
    void ehigh_coord3();
    // MM3 exp-6, hydrogens placed towards their parent atoms; the attraction
    // of a hydrogen-bond pair follows the angle at the hydrogen's parent.
    void ebuckmm3();
    void ebuckmm31();
    void ebuckmm32(int a);
    void ebuckmm33();

    // The Hessian rows of a whole Hessian: between begin_rows and end_rows
    // each row visits the atoms in the cells near its atom, found once, not
    // every atom. The charge rows go as far as charge_reach: the cut-off
    // for the Hessian of the normal modes; a minimiser's Hessian, which only
    // steers its steps, may leave out the weak couplings of far pairs. The
    // rows may be built in as many blocks at once (Derivs::BlockRows).
    void begin_rows(double charge_reach, int blocks = 1);
    void end_rows();

    // Coulomb energy between the atoms' partial charges, with the same four
    // passes.
    void echarge();
    void echarge1();
    void echarge2(int a);
    void echarge3();

    // MMFF94 Coulomb energy buffered by 0.05 angstrom, with the same passes.
    void ebufcharge();
    void ebufcharge1();
    void ebufcharge2(int a);
    void ebufcharge3();

    // Energy between the atoms' partial charges and the bond dipoles, with
    // the same four passes; a charge on an atom of the dipole or bonded to
    // one of them is left out.
    void echrg_dipole();
    void echrg_dipole1();
    void echrg_dipole2(int a);
    void echrg_dipole3();

private:
    // The pair passes shared by the van der Waals terms: Pair gives a pair's
    // energy (Pair::energy), its energy and first derivative (Pair::first,
    // from r as well) or its energy and derivatives (Pair::value) from r^2,
    // the pair radius and the well depth.
    // The set-up and close that the energy and gradient passes share: a
    // parallel pass into the gradients of ordinary and 1-4 pairs (when not
    // null) and the atoms' energies (when asked); pair(s, i, j, d, r2,
    // radius, eps, one_four) adds a pair, row(s, row) the ordinary pairs of
    // a row of a kept list (vdw_rows.h).
    template <class Visit, class Row>
    void vdw_pass(bool metal_angles, std::array<GradientArray*, 2> gradients, bool atom_energy,
                  Visit pair, Row row);
    template <class Pair>
    void vdw_energy(bool metal_angles);
    template <class Pair>
    void vdw_gradient(bool metal_angles);
    template <class Pair>
    void vdw_hessian(int a, bool metal_angles);
    template <class Pair>
    void vdw_listing(bool metal_angles, const std::string& title, const std::string& header);
    // Every kept pair list forgotten: the bonds or the exclusions changed.
    void forget_pairs();
    // The van der Waals pairs of the metal-angle choice, found again when
    // stale; null when the list is not kept (pair_list.h).
    const PairList* vdw_pair_list(bool metal_angles);
    // Calls visit(i, j, d, r2, radius, eps, one_four) for the pairs that atom
    // k offers: from the list when there is one, else from the grid with the
    // thread's marks.
    template <class Visit>
    void vdw_pairs_of(int k, const PairList* list, const PairGrid* grid, bool metal_angles,
                      PairMarks& m, Visit visit) const;
    // The same for entry p of atom k's row of a kept list.
    template <class Visit>
    void vdw_list_pair(int k, const PairList& list, int p, Visit visit) const;
    // The well depth of a van der Waals pair from its type-pair cell.
    double vdw_eps(int c, bool one_four) const;
    template <class Visit>
    void for_each_vdw_pair(bool metal_angles, Visit visit);
    void mark_vdw(PairMarks& m, int i, bool metal_angles) const;
    void mark_bonded(PairMarks& m, int i) const;
    void mark_13(PairMarks& m, int i) const;
    void mark_14(PairMarks& m, int i) const;
    void mark_metal_angles(PairMarks& m, int i) const;
    void mark_coord_bonds(PairMarks& m, int i) const;
    // Marks the coordination partners of i from atom `from` on.
    void mark_coord_partners(PairMarks& m, int i, int from) const;
    // The polar hydrogens and lone pairs (MMX types), in atom order; and the
    // marks of the hydrogen-bond partners of i from atom `from` on.
    void find_hbond_atoms();
    void mark_hbond_partners(PairMarks& m, int i, int from) const;
    // True for a polar hydrogen or a lone pair, the atoms of the MMX
    // hydrogen-bond term.
    bool is_mmx_hbond_atom(int i) const;
    // The pairs of the exp-6 terms, MMX (mm3 false) or MM3: visit(i, j, d,
    // r2, cell, one_four) with d between the placed positions and cell the
    // type-pair cell.
    template <class Visit>
    void for_each_buck_pair(bool mm3, Visit visit);
    template <class Visit>
    void buck_pairs_of(int i, const PairList* list, const std::vector<double>& placed, bool mm3,
                       Visit visit);
    // The same for entry p of atom i's row of a kept list.
    template <class Visit>
    void buck_list_pair(int i, const PairList& list, int p, const std::vector<double>& placed,
                        Visit visit) const;
    // Atom i's row of a kept list for the exp-6 rows (exp6_rows.h).
    Exp6Rows::Row exp6_row(int i, const PairList& list, bool mm3) const;
    // The energy pass of an exp-6 term: the rows of a kept list take their
    // pairs by exp6, all but MM3's hydrogen bonds; pair(i, j, r2, cell,
    // one_four) gives the switched energy of those and of the pairs without
    // a list; the pass sums the energies and the atoms' shares.
    template <class Pair>
    void buck_energy(bool mm3, const Exp6& exp6, Pair pair);
    // The exp-6 pairs between the placed positions, found again when stale;
    // null when the list is not kept.
    const PairList* buck_pair_list(bool mm3, const std::vector<double>& placed);
    // Marks of atom i for the exp-6 terms; both_sides also marks the
    // excluded partners before i (Hessian rows). Only MMX leaves out the
    // pairs of its hydrogen-bond term.
    void mark_buck(PairMarks& m, int i, bool both_sides, bool mm3) const;
    // Weight of atom i in its placed position: below 1 only for a hydrogen
    // that has a parent, which takes the rest. MMX places types 5 and 36 at
    // 0.915, MM3 every atom of atomic number 1 at 0.923.
    double buck_weight(int i, bool mm3) const;
    // Each atom's weight and the atom that takes the rest (itself when the
    // weight is 1).
    void buck_weights(bool mm3, std::vector<double>& weight, std::vector<int>& parent) const;
    // The placed positions of all atoms, x, y, z of each in turn.
    void buck_positions(bool mm3, std::vector<double>& p) const;
    // The gradient pass of an exp-6 term: the rows of a kept list take their
    // pairs by exp6, all but MM3's hydrogen bonds; pair(s, i, j, r2, r,
    // 1 / r, cell, one_four) gives the switched energy and dE/dr of those
    // and of the pairs without a list (and may add terms of its own to s's
    // gradient); the pass sums the energies and the radial gradients, each
    // placed atom's shared with a hydrogen's parent.
    template <class Pair>
    void buck_gradient(bool mm3, const Exp6& exp6, Pair pair);
    // The natural lengths of the bonds of the hydrogens that may make MM3
    // hydrogen bonds, before the threads read them.
    void find_hb_lengths();
    // The Hessian rows of atom a from the pairs of a and of its hydrogens:
    // pair(p) gives the pair's radial PairValue and may add more to the rows.
    template <class Pair>
    void buck_hessian(int a, bool mm3, Pair pair);
    // Adds w B to the rows of a for atom q (B(k, l): by coordinate k of a
    // and l of q).
    void add_row_block(int q, const Eigen::Matrix3d& block, double w);
    // The parameters of an MM3 pair and, for a hydrogen-bond pair, its
    // hydrogen, the parent and the acceptor; the directional factor of the
    // pair and the pair energy.
    struct Mm3Pair;
    Mm3Pair mm3_pair(int i, int j, int cell, bool one_four) const;
    HBondDirection mm3_direction(const Mm3Pair& p);
    double mm3_energy(const Exp6& pair, const Mm3Pair& p, double r2);
    // Adds the second derivatives of a hydrogen bond's directional
    // attraction -k(r) f to the rows of the pair's row atom; dk is dk/dr.
    void add_direction_rows(const BuckRowPair& q, const Mm3Pair& p, const HBondDirection& dir,
                            double k, double dk);
    // The exp-6 value of an MMX pair from its type-pair cell.
    PairValue buck_value(const Exp6& pair, double r2, int cell, bool one_four) const;
    // The vector from atom k to atom a into d; returns its squared length.
    double separation(int a, int k, double* d) const;
    // Adds the second derivatives of the pair (a, k) to the Hessian rows of a.
    void add_pair_hessian(int a, int k, const double* d, double r2, const PairValue& v);
    // Adds a pair's energy to its sum and to both atoms' energy shares.
    void add_vdw_energy(int i, int j, double e, bool one_four);

    // The ligand pair of metal angle t: d from its second ligand to its
    // first, r^2, and the pair's energy and derivatives; false when the pair
    // adds nothing (no radius or well depth, or both ligands at one point).
    bool high_coord_pair(const TRIPLE& t, const Exp6& pair, double* d, double* r2,
                         PairValue* v) const;
    // Calls visit(t, d, r2, v) for the pair of every metal angle with a
    // ligand in use.
    template <class Visit>
    void for_each_high_coord_pair(Visit visit);

    // The pair passes shared by the charge terms; Pair gives a pair's energy
    // and derivatives (Pair::value) or its energy and first derivative
    // (Pair::first, from r as well) from r^2 and the energy's numerator.
    ChargeRule coulomb_rule() const;
    ChargeRule buffered_rule() const;
    template <class Pair>
    void charge_energy(const ChargeRule& rule);
    template <class Pair>
    void charge_gradient(const ChargeRule& rule);
    template <class Pair>
    void charge_hessian(int a, const ChargeRule& rule);
    template <class Pair>
    void charge_listing(const ChargeRule& rule, const std::string& title,
                        const std::string& header);
    // Calls visit(i, j, d, r2, k) for the pairs that atom a offers closer
    // than reach.
    template <class Visit>
    void charge_pairs_of(int a, const PairList* list, const PairGrid* grid,
                         const ChargeRule& rule, double reach, PairMarks& m, Visit visit) const;
    // The kept charge pairs, found again when stale, and in *reach how far
    // they go: the cut-off, or FAR_CHARGES_FROM when the pairs beyond it
    // are left to the far rows (far_charges.h). Null when the list is not
    // kept: then the cells hold every pair to the cut-off.
    const PairList* charge_pair_list(const ChargeRule& rule, double* reach);
    // The far pairs' distances and constants for the charge term Pair.
    template <class Pair>
    FarCharges::Range far_range(const ChargeRule& rule, double near) const;
    // The set-up and close that the energy and gradient passes share: a
    // parallel pass into the gradient g (when not null) and the atoms'
    // energies (when asked); near(s, i, j, d, r2, k) adds a pair within the
    // kept list's reach, far_row(s, a, range, share) atom a's far row.
    template <class Pair, class Near, class Far>
    void charge_pass(const ChargeRule& rule, GradientArray* g, bool atom_energy, Near near,
                     Far far_row);
    // The atoms gathered for the far rows of a pass of the given blocks, and
    // the blocks' shares cleared for a gradient, atom energies or both.
    void begin_far(int blocks, bool gradient, bool atom_energy);
    // Adds what the blocks of a pass gave the later atoms of their far rows
    // to the gradient g (when not null) and to the atoms' energies.
    void finish_far(int blocks, GradientArray* g, bool atom_energy);
    // How a gradient pass takes its far charge rows under the minimiser's
    // hold (Derivs::far_pairs): all of them (Full); only the kept pairs, the
    // rest from the held plane (Held); or, at a take, the kept pairs found
    // again here, and the rest summed apart and held (Take).
    enum class ChargeHold { Full, Held, Take };
    ChargeHold charge_hold_for(const ChargeRule& rule);
    // The far pairs from HELD_CHARGES_FROM to the cut-off: their energy,
    // and their gradient added to g.
    template <class Pair>
    double held_charge_pass(const ChargeRule& rule, GradientArray& g);
    template <class Visit>
    void for_each_charge_pair(const ChargeRule& rule, Visit visit);
    void mark_charge(PairMarks& m, int i, const ChargeRule& rule) const;
    // Adds a pair's energy to the electrostatic sum and to both atoms' shares.
    void add_charge_energy(int i, int j, double e);

    // The MMX charges of one bond dipole stand for that dipole: two dipoles
    // without a shared atom interact through all four of their charge
    // pairs, as bond dipoles interact whole, and the rest of an atom's
    // charge (pi charges, ions) meets both charges of every dipole it is not
    // part of. The pairs of those that the charge term leaves out (bonded
    // and 1-3) are added here, except between two pi atoms, which the pi
    // calculation's electron repulsion holds (with them acetic anhydride's
    // pi energy came out 4 kcal/mol lower at a structure within 0.003 A).
    // Without the pairs a 1-4 pair such as H...O across H-N-C=O counted
    // alone, its H...C pair left out, and drew the NH2 of an amide, urea or
    // sulfonamide onto its own oxygen (H-N-H 56-73 degrees, 1-9 kcal/mol
    // below the planar group).
    struct UnitPair {
        int i, j;
        double product;   // of the pairs of dipoles
        double met_by_i;  // the charges on j that a charge of i's own meets
        double met_by_j;
    };
    void find_unit_pairs();
    // Calls visit(i, j, d, r2, k) for every such pair with an atom in use,
    // d from j to i and k the energy's numerator.
    template <class Visit>
    void for_each_unit_pair(Visit visit) const;
    void unit_pair_energy();
    void unit_pair_gradient();
    void unit_pair_hessian(int a);
    void unit_pair_listing();
    std::vector<UnitPair> unit_pairs;
    std::vector<std::vector<int>> unit_pairs_of;  // by atom, its unit pairs
    std::vector<double> unit_charge;               // by atom, from its dipoles
    // The pair's charge product with the atoms' charges as they stand.
    double unit_pair_product(const UnitPair& p) const;

    // True when the charge of atom i and the dipole of bond n interact (the
    // in-use test only when asked); then their geometry and energy factor.
    bool charge_dipole_pair(int i, int n, bool use_test, ChargeDipoleGeometry* g,
                            double* c) const;
    // Calls visit(i, n, geometry, c) for every pair the term takes.
    template <class Visit>
    void for_each_charge_dipole_pair(Visit visit) const;
    // The atoms with a charge, ascending; the bonds with a dipole that hold
    // each atom, ascending.
    std::vector<int> charged_atoms() const;
    std::vector<std::vector<int>> dipoles_of_atoms() const;

    Atom* atom;
    Parameters* parameters;
    ForceField* forcefield;
    Derivs* derivs;
    Bonds* bonds;
    std::string logname;
    PartialCharges charges;
    VdwTypePairs vdw_types;
    std::vector<TRIPLE> metal_angles;
    std::vector<std::vector<int>> metal_angles_of;  // by atom, its metal angles
    std::vector<int> polar_hydrogens;
    std::vector<int> lone_pairs;

    PairMarks marks;
    // Pairs of the van der Waals terms without and with the metal angles,
    // and of the charge terms without and with the coordination-bond list.
    PairList vdw_lists[2];
    PairList charge_lists[2];
    // Pairs of the MMX and the MM3 exp-6 terms.
    PairList buck_lists[2];
    // The cells of a Hessian's rows while begin_rows holds them.
    NonbondRows rows;
    // The pair marks of the rows of blocks 1 and on; block 0 uses marks.
    std::vector<PairMarks> block_marks;
    // The marks of the rows the calling thread builds.
    PairMarks& row_marks();
    // The atoms' columns that the van der Waals and exp-6 rows of a pass
    // read.
    VdwRows vdw_rows;
    Exp6Rows exp6_rows;
    // The far charge pairs of a pass and what each block adds to them.
    FarCharges far_charges;
    std::vector<FarShare> far_shares;
    // The far charge pairs held by a minimiser.
    FarHold charge_hold;
    bool hold_charges = false;
    // What each thread of a parallel pass adds into, kept between passes.
    std::vector<PassShare> shares;
    std::vector<std::vector<int>> list13;
    std::vector<std::vector<int>> list14;
    // Natural length of each hydrogen's bond to its parent, looked up when
    // the hydrogen first makes an MM3 hydrogen bond; -1 until then.
    std::vector<double> hb_length;
    // The atoms find_hb_lengths has looked at: types and bonds stay the
    // same through a calculation, so once is enough.
    std::vector<char> hb_looked_at;
};

#endif
