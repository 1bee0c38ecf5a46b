#ifndef QUARVEX_TORSIONS_H
#define QUARVEX_TORSIONS_H

// The torsions of one calculation: every bonded walk a-b-c-d read from its
// lower-numbered end, and the torsions across allene centres; their Fourier
// barriers and phase signs with the parameter assignment; and the torsion
// term, which also pulls the user's and the dihedral driver's restrained
// torsions to their targets; and the stretch-torsion list and term.
//
// A torsion number is the 0-based position of a torsion in this list.

#include "energy/atom_entries.h"
#include "energy/estimate_report.h"
#include "energy/row_index.h"
#include "energy/term_share.h"
#include "model/records.h"

#include <string>
#include <vector>

class Atom;
class Bonds;
class Derivs;
class Fixed;
class ForceField;
class Parameters;

struct TorsionRowSet;

class Torsions {
public:
    // The pointed-to objects are not owned; listings go to the log of the given name.
    Torsions(Atom* atom, Parameters* parameters, ForceField* forcefield, Derivs* derivs,
             Bonds* bonds, Fixed* fixed, std::string logname);

    // Builds the list once per object; barriers and signs start at 0.
    void get_torsions();
    // 1 for an atom whose MMX type is 4 or 10 or whose MMFF94 type is 53.
    int is_linear(int i) const;

    int get_ntor() const { return static_cast<int>(i14.size()); }
    QUAD get_i14(int n) const { return i14[n]; }
    double get_v1(int n) const { return V1[n]; }
    double get_v2(int n) const { return V2[n]; }
    double get_v3(int n) const { return V3[n]; }
    int get_phase1(int n) const { return phase1[n]; }
    int get_phase2(int n) const { return phase2[n]; }
    int get_phase3(int n) const { return phase3[n]; }
    // The torsion whose angle joins torsion n's in their twofold term; -1 for none.
    int get_partner(int n) const { return partner[n]; }
    void set_v2(int n, double v) { V2[n] = v; }
    int get_nallene() const { return static_cast<int>(iallene.size()); }
    int get_iallene(int n) const { return iallene[n]; }
    int get_nstrtor() const { return static_cast<int>(ist.size()); }
    PAIR get_ist(int n) const { return ist[n]; }
    double get_kst(int n) const { return kst[n]; }

    // Barriers and signs of every torsion from the current field's tables.
    void ktorsion();
    // The torsions that ktorsion found no row for, left without barriers.
    const EstimateReport& get_estimates() const { return estimates; }
    // The barriers of the first torsion whose current-field types are
    // a, b, c, d in either direction; 0 when none has.
    void get_torsion_constants(int a, int b, int c, int d, double* v1, double* v2,
                               double* v3) const;

    // The torsion term with the torsion restraints: energy; energy and
    // gradient; Hessian rows of atom p; energy with the listing.
    void etorsion();
    void etorsion1();
    void etorsion2(int p);
    void etorsion3();

    // The stretch-torsion list (MM3): torsions whose central types have a
    // row and whose central atoms are bonded.
    void kstrtor();
    // Stretch-torsion term: energy; energy and gradient; Hessian rows of
    // atom p; energy with the listing.
    void estrtor();
    void estrtor1();
    void estrtor2(int p);
    void estrtor3();

private:
    struct Keys;
    bool assign_torsion(int n);
    bool assign_mmff_torsion(int n, const Keys& keys);
    // MMFF94's empirical barriers of torsion n, which has no row.
    void estimate_mmff_torsion(int n);
    // Barriers and signs of row r of the set into torsion n.
    void take_row(int n, const TorsionRowSet& set, int r);
    void pair_twists();
    template <class Visit>
    void for_each_torsion(double guard, Visit visit) const;
    template <class Visit>
    void visit_torsion(int n, double guard, int p, Visit visit) const;
    template <class Visit>
    void for_each_restraint(Visit visit) const;
    void add_shares(const QUAD& q, double e) const;
    void add_gradient(TermShare& s, const QUAD& q, double dedphi, bool virial) const;
    void add_hessian_rows(int p, const QUAD& q, double dedphi, double d2edphi2);
    void add_outer_rows(int p, const QUAD& row, const QUAD& column, double d2edphi2);
    void add_pair_hessian_rows(int p, const QUAD& q, const QUAD& r, double dedsum,
                               double d2edsum2);
    template <class Visit>
    void visit_strtor(int e, int p, int order, Visit& visit) const;
    template <class Visit>
    void for_each_strtor(int order, Visit visit) const;
    // Atom p's entries of the torsion and stretch-torsion lists, for the
    // Hessian rows.
    AtomEntries::Range torsion_entries_of(int p);
    AtomEntries::Range strtor_entries_of(int p);

    Atom* atom;
    Parameters* parameters;
    ForceField* forcefield;
    Derivs* derivs;
    Bonds* bonds;
    Fixed* fixed;
    std::string logname;

    std::vector<QUAD> i14;
    std::vector<double> V1, V2, V3;
    std::vector<int> phase1, phase2, phase3;
    std::vector<int> partner;
    std::vector<int> iallene;
    std::vector<PAIR> ist;
    std::vector<double> kst;
    // First rows by key of the parameter kinds the assignments read.
    mutable RowIndexCache row_index;
    EstimateReport estimates;
    AtomEntries torsion_entries, strtor_entries;
    // What each thread of a pass over a term list adds into, kept between passes.
    std::vector<TermShare> shares;
};

#endif
