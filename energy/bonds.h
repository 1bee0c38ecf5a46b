#ifndef QUARVEX_BONDS_H
#define QUARVEX_BONDS_H

// The covalent bonds of one calculation, each once with the lower atom
// first (coordination bonds left out), with their stretching constants,
// natural lengths, class indices and bond dipoles; the assignment of the
// stretching parameters for the five force fields; and the bond-stretch
// energy term, which also evaluates the user's distance restraints.
//
// A bond number is the 0-based position of a bond in this list; the other
// terms refer to bonds by it.

#include "energy/estimate_report.h"
#include "energy/far_hold.h"
#include "energy/row_index.h"
#include "energy/term_share.h"
#include "model/records.h"

#include <memory>
#include <string>
#include <vector>

class Atom;
class Derivs;
class Fixed;
class ForceField;
class Parameters;
struct DipoleRowSites;
struct NearDipoles;
struct StretchForm;

class Bonds {
public:
    // The pointed-to objects are not owned; the listings and the
    // missing-parameter line are appended to the log of the given name.
    Bonds(Atom* atom, Parameters* parameters, ForceField* forcefield, Derivs* derivs, Fixed* fixed,
          std::string logname);

    // Builds the list from the model's bond slots; once per object.
    void get_bonds();

    int get_nbnd() const { return static_cast<int>(i12.size()); }
    PAIR get_i12(int n) const { return i12[n]; }
    PAIR get_idpl(int n) const { return idpl[n]; }
    double get_bk(int n) const { return bk[n]; }
    double get_bl(int n) const { return bl[n]; }
    double get_bmom(int n) const { return bmom[n]; }
    // Class index of bond n (1 for constants from the delocalised rows);
    // -1 with a line on standard output for a bond number out of range.
    int get_index(int n) const;
    void set_bk(int n, double k);
    void set_bl(int n, double l);
    void set_bmom(int n, double m);

    // The first bond joining i and j in either order, -1 when none.
    int find_bond(int i, int j) const;
    // Length of the first general row for the two atoms' types, 1.53 without one.
    double get_bondlength(int i, int j) const;
    // Constants of the first bond whose atoms have types ti and tj in either
    // order; both 0 when no bond has.
    void get_bond_constants(int ti, int tj, double* k, double* l) const;

    // Parameter assignment: 1 when every bond got constants, 0 after the
    // first bond that has none (a message box and a log line say which).
    int kbond();
    // The bonds whose constants kbond estimated, no row covering them.
    const EstimateReport& get_estimates() const { return estimates; }
    int is_delocalbond(int i, int j) const;
    // MMFF94's bond type index of the bond i-j: 1 for a single bond between
    // two atoms whose types both may stand between multiple bonds (sbmb) or
    // are both aromatic, unless one aromatic ring holds both; else 0.
    int mmff_bond_type(int i, int j) const;
    // One of MMFF94's aromatic rings (found by the bond parameter
    // assignment) holds both i and j.
    bool in_mmff_aromatic_ring(int i, int j) const;
    int is_ring_aromatic6(const int* ring) const;
    int find_metalbond(int i, int j, const std::string& key, double* k, double* l) const;
    bool guess_bond(int i, int j, double* l, double* k) const;
    // The single bond i-j joins a two-connected nitrogen whose double bond
    // goes elsewhere to a carbon whose type pairs with it in a pi-bond row.
    bool single_beside_nitrogen_double(int i, int j, const std::string& tkey);
    // n is an azide's first nitrogen: two-connected, double-bonded to a
    // two-connected nitrogen with two double bonds.
    bool azide_first_nitrogen(int n) const;
    // The single bond i-j joins a carbon to an azide's first nitrogen, whose types
    // (the imine nitrogen's in both fields) have no row of their own.
    bool single_to_azide(int i, int j) const;
    // MMX: the single bond i-j of a three-membered ring joins a cyclopropane
    // carbon to an alkene carbon whose double bond lies in the ring.
    bool mmx_cyclopropene_single_bond(int i, int j) const;
    static double deltaks(double dl, double l0);

    // The bond-stretch term: energy; energy and gradient; the Hessian rows
    // of atom i; energy with the listing.
    void ebond();
    void ebond1();
    void ebond2(int i);
    void ebond3();

    // Bond dipoles from the live dipole tables: the moment of the first row
    // for the bond's type pair (pi-bond rows only between two pi atoms, then
    // 5-, 4- and 3-ring and general rows) and the atoms in dipole order, the
    // lower type first. Sets every atom's partial charge to 0 first.
    void kdipole();
    // True when bond n carries a moment and its two atoms in dipole order.
    bool has_dipole(int n) const;

    // The dipole-dipole term between bonds that share no atom: energy;
    // energy and gradient; the Hessian rows of atom a; the listing, which
    // first sets the electrostatic energy to 0.
    void edipole();
    void edipole1();
    void edipole2(int a);
    void edipole3();
    // The dipoles and the distance restraints of a Hessian's rows, found
    // once for all of them, and how far apart two midpoints may be for a
    // dipole pair to count; end_rows forgets them.
    void begin_rows(double reach);
    void end_rows();

private:
    bool assign_from_rows(int n, int i, int j, int ti, int tj, const std::string& type_key,
                          const std::string& class_key);
    bool assign_metal(int n, int i, int j, int ti, int tj, const std::string& class_key);
    void report_missing(int i, int j, int ti, int tj) const;
    // True when the type is of atom i's element (metal centres and atoms
    // without an element always are).
    bool of_own_element(int i, int type) const;
    // With log_every_bond false only the corrected bonds are logged.
    void electronegativity_corrections(bool log_every_bond);
    double electronegativity_sum(int a, int b, int code) const;
    // A distance restraint of the user's, stretched as a bond.
    struct DistanceRestraint {
        int a, b;
        double r0, k;
    };
    StretchForm stretch_form() const;
    // A bond or restraint counts when one of its atoms moves.
    bool taking_part(int a, int b) const;
    std::vector<DistanceRestraint> distance_restraints() const;
    template <class Visit>
    void visit_bond(int n, int p, Visit visit) const;
    template <class Visit>
    void for_each_restraint(int p, Visit visit) const;
    void add_gradient(TermShare& s, int a, int b, double r0, double k, const StretchForm& form) const;
    void add_hessian_block(int i, int j, double r0, double k, const StretchForm& form);

    Atom* atom;
    Parameters* parameters;
    ForceField* forcefield;
    Derivs* derivs;
    Fixed* fixed;
    std::string logname;

    std::vector<PAIR> i12;
    std::vector<PAIR> idpl;
    std::vector<int> index;
    std::vector<double> bk;
    std::vector<double> bl;
    std::vector<double> bmom;
    // The bonds of atom i, ascending: atom_bonds[bond_start[i] .. bond_start[i + 1]);
    // made with the list, for find_bond and the Hessian rows.
    std::vector<int> bond_start;
    std::vector<int> atom_bonds;
    // First rows by key of the parameter kinds the assignment reads.
    RowIndexCache row_index;
    EstimateReport estimates;
    // MMFF94's aromatic rings, atoms in ring order, found by kbond.
    std::vector<std::vector<int>> mmff_aromatic_rings;
    // What each thread of a pass over the bonds adds into, kept between passes.
    std::vector<TermShare> shares;
    // Between begin_rows and end_rows: the placed dipoles and the reach,
    // and the distance restraints.
    std::shared_ptr<const DipoleRowSites> dipole_rows;
    std::shared_ptr<const std::vector<DistanceRestraint>> restraint_rows;
    // The near dipole pairs of the last take and the far ones held since
    // (far_hold.h).
    std::shared_ptr<const NearDipoles> near_dipoles_held;
    FarHold dipole_hold;
};

#endif
