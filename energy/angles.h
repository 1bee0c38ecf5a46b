#ifndef QUARVEX_ANGLES_H
#define QUARVEX_ANGLES_H

// The bond angles of one calculation and the data of the angle-based terms:
// the angle list with its constants, natural angles, kinds and in-plane
// flags, the list of angles at metal and hypervalent centres, the
// stretch-bend, angle-angle and improper-torsion lists; the angle parameter
// assignment; and the angle-bending (with the user's angle restraints) and
// angle-angle terms.
//
// An angle number is the 0-based position of an angle in the angle list.

#include "energy/angle_geometry.h"
#include "energy/atom_entries.h"
#include "energy/estimate_report.h"
#include "energy/row_index.h"
#include "energy/term_share.h"
#include "model/records.h"

#include <Eigen/Core>
#include <array>
#include <string>
#include <vector>

class Atom;
class Bonds;
class Derivs;
class Fixed;
class ForceField;
class Parameters;
struct BendForm;
struct BendValue;

// An atom placed elsewhere than the model has it (none: atom -1), for the
// Hessian rows formed by differences of gradients.
struct MovedAtom {
    int atom = -1;
    Eigen::Vector3d at = Eigen::Vector3d::Zero();
};

class Angles {
public:
    // The pointed-to objects are not owned; listings go to the log of the given name.
    Angles(Atom* atom, Parameters* parameters, ForceField* forcefield, Derivs* derivs,
           Bonds* bonds, Fixed* fixed, std::string logname);

    // Builds the angle list and the metal angle list; switches the
    // high-coordination term on exactly when the metal list is not empty.
    void get_angles();

    int get_nang() const { return static_cast<int>(i13.size()); }
    QUAD get_i13(int n) const { return i13[n]; }
    int get_angin(int n) const { return angin[n]; }
    double get_acon(int n) const { return acon[n]; }
    double get_anat(int n) const { return anat[n]; }
    int get_angle_kind(int n) const { return angle_kind[n]; }
    // The out-of-plane constant of an angle whose angin is 1.
    double get_copb(int n) const { return copb[n]; }
    // Marks angle n as measured in the plane of its ends and fourth atom.
    void set_angin(int n, int flag);
    int get_nmetal_ang() const { return static_cast<int>(imetal13.size()); }
    QUAD get_imetal13(int n) const { return imetal13[n]; }
    int get_nstrbnd() const { return static_cast<int>(isb.size()); }
    TRIPLE get_isb(int n) const { return isb[n]; }
    double get_ksb1(int n) const { return ksb1[n]; }
    double get_ksb2(int n) const { return ksb2[n]; }
    int get_nangang() const { return static_cast<int>(iaa.size()); }
    PAIR get_iaa(int n) const { return iaa[n]; }
    double get_fa(int n) const { return fa[n]; }
    int get_nimptors() const { return static_cast<int>(iiprop.size()); }
    QUAD get_iiprop(int n) const { return iiprop[n]; }

    // Range-checked look-ups: -1 atoms or zero constants when out of range
    // or when nothing matches.
    void get_angle_atoms(int n, int* i, int* j, int* k) const;
    void get_angle_constants(int n, double* con, double* nat) const;
    void get_angle_constants(int ti, int tj, int tk, double* con, double* nat) const;
    void get_imptor_atoms(int n, int* a, int* b, int* c, int* d) const;
    void get_imptor_constants(int ta, int tb, int tc, int td, double* v) const;

    // Angle parameters; every angle gets values, by estimate at the last.
    void kangle();
    // The angles kangle estimated and the trigonal centres kopbend found
    // no out-of-plane row for.
    const EstimateReport& get_estimates() const { return estimates; }
    // MMFF94: an atom of the first angle left without a bending constant,
    // whose element the field's empirical rule does not know; -1 for none.
    int unbendable_atom() const;
    // The natural-angle correction for small rings on the angle's bonds.
    double cycang(int a, int b, int c) const;
    // Angle-angle pairs (MM3).
    void kangang();

    // Angle bending with the angle restraints: energy; energy and gradient;
    // Hessian rows of atom i; energy with the listing.
    void eangle();
    void eangle1();
    void eangle2(int i);
    void eangle3();

    // Angle-angle term, the same four passes.
    void eangang();
    void eangang1();
    void eangang2(int i);
    void eangang3();

    // Out-of-plane constants for angles with a fourth atom, and the six
    // out-of-plane angles of each square-planar metal; switches the MMX/MM3
    // out-of-plane term off when nothing was assigned.
    void kopbend();
    // MMX/MM3 out-of-plane bending: energy; energy and gradient; Hessian rows
    // of atom i (forward differences of eopbend2b); energy with the listing.
    void eopbend();
    void eopbend1();
    void eopbend2(int i);
    void eopbend3();
    // MMFF94 Wilson out-of-plane bending, the same four passes.
    void eopbend_wilson();
    void eopbend_wilson1();
    void eopbend_wilson2(int i);
    void eopbend_wilson3();
    // d s / d q of the Wilson sine for one component q of an in-plane arm.
    double term1aa(double p1, double p2, double p3, double p4, double p5, double p6,
                   double p7) const;

    // Stretch-bend entries with their bonds and constants.
    void kstrbnd();
    // Stretch-bend term, the four passes.
    void estrbnd();
    void estrbnd1();
    void estrbnd2(int p);
    void estrbnd3();

    // Improper torsions (OPLS) at centres with three neighbours: one term per
    // matching row for each of the centre's three angles.
    void kimptor();
    // Improper-torsion term: energy; energy and gradient; Hessian rows of
    // atom i; energy with the listing.
    void eimptors();
    void eimptors1();
    void eimptors2(int i);
    void eimptors3();

private:
    using Moved = MovedAtom;
    Eigen::Vector3d coord(int x, const Moved& moved) const;
    struct Measured;
    bool assign_angle(int n);
    bool assign_mmff_angle(int n, const std::array<std::string, 5>& keys);
    double mmff_natural_angle(int centre, bool ring3, bool ring4) const;
    // The natural angle of an angle no row covers, from its centre's bonds.
    double estimated_natural_angle(const QUAD& q) const;
    double two_connected_nitrogen(int b) const;
    bool three_ring_trigonal_carbon(int x) const;
    double triangle_angle(int a, int b, int c) const;
    double three_ring_trigonal_angle(const QUAD& q) const;
    bool conjugated(int b) const;
    bool phosphoryl(int x) const;
    bool measure(int n, Measured* m, const Moved& moved = Moved()) const;
    // MMFF94 bends the angles at its linear centres by the cosine form.
    bool linear_form(int n) const;
    BendValue bend(int n, double theta, const BendForm& form) const;
    void add_shares(int a, int b, int c, double e) const;
    template <class Visit>
    void for_each_bend(double angle_guard, Visit visit) const;
    template <class Visit>
    void visit_bend(int n, double angle_guard, Visit& visit) const;
    template <class Visit>
    void visit_bend_restraints(Visit& visit) const;
    void add_analytic_hessian(int i, int a, int b, int c, double dedd, double d2edd2);
    // The derivatives of the angle a-b-c with arms ra, rc from b. A straight
    // one closes away from b's other neighbours, as such a centre is bent.
    AngleDerivatives angle_slopes(int a, int b, int c, const Eigen::Vector3d& ra,
                                  const Eigen::Vector3d& rc, bool with_second) const;
    // The gradient rows of the atoms of angle (pair, out-of-plane angle) n
    // set in g to that one term's gradient, with the atom moved.
    void eangle2b(int n, const Moved& moved, GradientArray& g) const;
    void eopbend2b(int n, const Moved& moved, GradientArray& g) const;
    template <class Visit>
    void for_each_opbend(double guard, Visit visit) const;
    template <class Visit>
    void visit_opbend(int n, double guard, Visit visit) const;
    template <class Visit>
    void for_each_wilson(bool first, bool second, Visit visit) const;
    template <class Visit>
    void visit_wilson(int n, bool first, bool second, Visit visit) const;
    template <class Visit>
    void for_each_strbnd(Visit visit) const;
    template <class Visit>
    void visit_strbnd(int e, Visit visit) const;
    template <class Visit>
    void visit_imptor(int n, int i, Visit& visit) const;
    template <class Visit>
    void for_each_imptor(Visit visit) const;
    // An out-of-plane term on angle n that is evaluated: marked, an atom in use.
    bool opbend_counts(int n) const;
    void add_quad_shares(const QUAD& q, double e) const;
    // A trigonal centre whose out-of-plane term a missing row leaves out.
    bool planar_centre(int b) const;
    bool opbend_row(const std::string& k1, const std::string& k2, const std::string& k3,
                    double* con) const;
    bool mmff_opbend_row(const QUAD& q, double* con) const;
    // An MMX amide-typed nitrogen that is an amine's on a ring, a C=C bond or
    // a sulfonyl group: its angles are true angles with the amine's rows.
    bool pyramidal_nitrogen(int b) const;
    void add_square_planar_angles(int metal, double con);
    struct AngAngPair;
    AngAngPair angang_pair(int n) const;
    // An angle of the angle-angle pairs as its gradient pass reads it: the
    // arms from the centre, the slopes of the angle by its two ends
    // (degrees per angstrom) and its deviation. An angle takes part in
    // several pairs at its centre and is measured once an evaluation.
    struct AngAngArms {
        Eigen::Vector3d arm[2], slope[2];
        double deviation;
    };
    // The angles of the pairs, each once, in list order, and each angle's
    // place among them by its number (-1 for none).
    void list_angang_angles();
    // Angle n measured into a.
    void measure_arms(int n, AngAngArms& a) const;
    template <class Visit>
    void for_each_angang(double guard, Visit visit) const;
    // Atom i's entries of the angle list (with the fourth atoms), the
    // angle-angle, stretch-bend and improper lists, for the Hessian rows.
    AtomEntries::Range angle_entries_of(int i);
    AtomEntries::Range angang_entries_of(int i);
    AtomEntries::Range strbnd_entries_of(int i);
    AtomEntries::Range imptor_entries_of(int i);
    // Drops the atom indexes of the lists when a list is built again.
    void forget_atom_entries();

    Atom* atom;
    Parameters* parameters;
    ForceField* forcefield;
    Derivs* derivs;
    Bonds* bonds;
    Fixed* fixed;
    std::string logname;

    std::vector<QUAD> i13;
    std::vector<int> angle_kind;
    std::vector<int> angin;
    std::vector<double> acon;
    std::vector<double> anat;
    std::vector<double> copb;
    std::vector<char> linear_centre;  // MMFF94: the angle's centre is linear
    std::vector<QUAD> imetal13;
    std::vector<TRIPLE> isb;
    std::vector<double> ksb1, ksb2;
    std::vector<PAIR> iaa;
    std::vector<double> fa;
    std::vector<int> angang_angles, angang_place;
    std::vector<AngAngArms> angang_arms;
    std::vector<QUAD> iiprop;
    std::vector<double> imptor_v1, imptor_v2, imptor_v3;
    std::vector<int> imptor_s1, imptor_s2, imptor_s3;
    // First rows by key of the parameter kinds the assignments read.
    mutable RowIndexCache row_index;
    EstimateReport estimates;
    AtomEntries angle_entries, angang_entries, strbnd_entries, imptor_entries;
    // What each thread of a pass over a term list adds into, kept between passes.
    std::vector<TermShare> shares;
};

#endif
