#ifndef QUARVEX_NUCLEIC_ACID_BUILDER_H
#define QUARVEX_NUCLEIC_ACID_BUILDER_H

// Builds nucleic acids into a model: one nucleotide, a strand of a
// sequence, or a double strand, as DNA or RNA in helix form A, B or Z.
// Everything built is appended to the model as new molecules. The double
// strand reports its stages through the progress seam, where a stop leaves
// the strands as the stages done placed them.

#include <array>
#include <cmath>
#include <string>
#include <vector>

class Atom;

class NucleicAcidBuilder {
public:
    // One residue of the strand being built: its code, the internal-coordinate
    // entry numbers (from 1) of its sugar atoms, its torsions and pucker.
    struct NUCLEO {
        int code = 0;
        int c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0;
        int o3 = 0, o4 = 0, o5 = 0;
        double alpha = 0, beta = 0, gamma = 0, delta = 0, epsilon = 0, zeta = 0;
        double pucker = 0;
        double chi = 0;
    };

    // The title of the double strand's progress reports and boxes.
    static const char* const title;

    explicit NucleicAcidBuilder(Atom* atom) : atom(atom) {}

    // Each adds a molecule (two for the double strand) beside those present,
    // typed and bonded. type 1 DNA, otherwise RNA; form 1 A, 2 B, 3 Z. A
    // sequence of fewer than two letters builds nothing and says so in a
    // box, as does a Z form of a sequence that does not alternate purines
    // and pyrimidines; a double strand that is not built returns false.
    void build_nucleotide(int code, int type, int form);
    void build_single_strand(const std::string& sequence, int type, int form);
    bool build_double_strand(const std::string& sequence, int type, int form);

    // The steps of the above. The new atoms go into the model's current
    // molecule; the caller types and rebonds.
    void build_one_strand(const std::string& sequence, int type, int form);
    void build_one_residue(int code, int type, int form);
    void add_base(int code, int c1, int o4, int c2);
    void zatom(int element, double r, double angle, double torsion, int na, int nb, int nc);

    const std::vector<NUCLEO>& get_residues() const { return residues; }
    int get_z_count() const { return z_count; }

    // The double strand: the strands are the molecules strand_mol[0] and
    // strand_mol[1]; pairs[i][0] is the code of residue i of the first.
    void align_strands(int n, const std::vector<std::vector<int>>& pairs, int form);
    // After the fit: puts the second strand on the first's helix axis,
    // running the other way, turned and shifted along the axis to pair;
    // `repeat` residues make one turn of the screw (2 in the Z form).
    void pair_on_one_axis(int repeat);
    // After the fit: minimises the two strands in the current force field,
    // the phosphate groups held, first with the pairs' hydrogen bonds
    // restrained, then also with every pair held one screw from the next;
    // ends after a stage answered with a stop.
    void relax_duplex(int repeat);
    // Where the duplex misses the geometry of its helix: heavy atoms of the
    // two strands closer than 2.6 A, Watson-Crick donors outside 2.8-3.1 A
    // of their acceptors, steps between base pairs more than 1 degree or
    // 0.3 A off the single strand's screw (helix_turn, helix_rise), each
    // with its base pairs counted from 1 along the first strand; empty when
    // there is nothing to say.
    std::string duplex_faults(int repeat) const;
    // Rigid-body frames: column b of rigid holds centre x, y, z and the Euler
    // angles phi, theta, psi (radians) of strand b.
    void xyz_rigid();
    void orient_rigid();
    void rigid_xyz();
    // R(phi, theta, psi) = Rz(phi) Ry(theta) Rx(psi).
    static void roteuler(const double m[3][3], double* phi, double* theta, double* psi);
    static void rotation(double phi, double theta, double psi, double m[3][3]);
    static double SIGN(double a, double b) { return b >= 0 ? std::fabs(a) : -std::fabs(a); }
    // The restraint energy of the rigid-body parameters p (index 6b + q),
    // its derivatives in g; places the strands' atoms.
    double watson1(const std::vector<double>& p, std::vector<double>& g);
    double ocvm_grad();
    void egeom1();
    // Minimises watson1 from the twelve parameters x to the RMS gradient
    // `target` and leaves x, rigid and the strands at the best point reached.
    void fit_rigid(std::vector<double>& x, double target);

    // The fit's data; align_strands fills it, its tests also set it directly.
    int strand_mol[2] = {0, 1};
    int nfixdis = 0;
    std::vector<std::vector<int>> fixdis_atoms;
    std::vector<double> fixdis_target, fixdis_k;
    int nfixtor = 0;
    std::vector<std::vector<int>> fixtor_atoms;
    std::vector<double> fixtor_target, fixtor_k;
    std::vector<double> ref_x, ref_y, ref_z;
    double rigid[6][2] = {};
    std::vector<std::array<double, 3>> gradient;
    double restraint_energy = 0;
    // The single strand's screw per repeat, degrees and angstrom.
    double helix_turn = 0, helix_rise = 0;

private:
    // True for a sequence of two letters or more; otherwise says in a box
    // that `command` has nothing to build.
    static bool sequence_to_build(const std::string& sequence, const std::string& command);
    // True unless the form is Z and the sequence does not alternate purines
    // and pyrimidines, which a box then says.
    static bool form_allows(const std::string& sequence, int form);
    // Sets the hydrogens of the atoms from `first` on (the strand just built)
    // about its heavy atoms and minimises them in the current force field,
    // every heavy atom held; says which residues still hold hydrogens closer
    // than 1.5 A.
    void relax_hydrogens(int first);
    // Sets O2' and H2' of a ribose tetrahedrally beside the ring bonds of C2'.
    static void place_ribose_hydroxyl(Atom& m, int c2, int c1, int c3, int o3);
    void add_residue(int i, bool first, int type);
    void build_residues(int type);
    // Types and bonds what was built from atom `before` on and sets it
    // beside the molecules present, scaled to the molecule `first`.
    void finish(int before, int first);

    Atom* atom;
    std::vector<NUCLEO> residues;
    std::vector<double> z_bond, z_angle, z_torsion;
    std::vector<int> z_type;
    std::vector<int> z_na, z_nb, z_nc;
    std::vector<std::string> z_symbol;
    int z_count = 0;
    // The residue whose base add_base attaches (its chi).
    int building = 0;
};

#endif
