#ifndef QUARVEX_ATOM_H
#define QUARVEX_ATOM_H

// The molecule model: the current structure, which may hold several
// molecules, in parallel per-atom columns indexed from 0, with its
// per-structure values, the user's selection, the view's mouse state, the
// element colours and the perception objects that work on it.
//
// Every column is max_atom long; only atoms 0 .. natom-1 are atoms. Each atom
// has MAXBOND bond slots: a partner (-1 = empty) and an order (1 to 3; 9 is a
// coordination bond to a metal). A bond stands once on each side.

#include "forcefield/field.h"
#include "model/atomflags.h"
#include "model/partners.h"
#include "model/records.h"
#include "model/residue_label.h"
#include "model/structure_stamp.h"

#include <Eigen/Core>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Parameters;
class ForceField;
class Rings;
class AtomTyper;
class AddHydrogen;
class Aromatic;
class CoordBonds;

// One bond of the derived bond list; i < j when generate_bonds builds it.
struct BondList {
    int i;
    int j;
    int order;
};

class Atom {
public:
    struct SelBond {
        int a;
        int b;
    };
    struct molGroup {
        int weight;
        std::string formula;
        std::vector<int> molecules;
    };

    Atom(Parameters* parameters, ForceField* forcefield);
    ~Atom();
    Atom(const Atom&) = delete;
    Atom& operator=(const Atom&) = delete;

    // Lifecycle and capacity. init empties the model, its backbone lists and
    // ribbon included; clear_data empties only those.
    void init();
    void clear_data();
    int allocate_molecule(int n);

    // Per-atom columns; no range checks, i must lie below max_atom.
    double get_x(int i) const { return x[i]; }
    double get_y(int i) const { return y[i]; }
    double get_z(int i) const { return z[i]; }
    void set_x(int i, double v) { x[i] = v; }
    void set_y(int i, double v) { y[i] = v; }
    void set_z(int i, double v) { z[i] = v; }
    int get_atomnum(int i) const { return atomnum[i]; }
    void set_atomnum(int i, int v) { atomnum[i] = v; }
    std::string get_atom_symbol(int i) const { return atom_symbol[i]; }
    void set_atom_symbol(int i, std::string s) { atom_symbol[i] = std::move(s); }
    int get_type(int i) const { return type[i]; }
    void set_type(int i, int v) { type[i] = v; }
    int get_mmx_type(int i) const { return mmx_type[i]; }
    void set_mmx_type(int i, int v) { mmx_type[i] = v; }
    int get_mm3_type(int i) const { return mm3_type[i]; }
    void set_mm3_type(int i, int v) { mm3_type[i] = v; }
    int get_mmff_type(int i) const { return mmff_type[i]; }
    void set_mmff_type(int i, int v) { mmff_type[i] = v; }
    int get_opls_type(int i) const { return opls_type[i]; }
    void set_opls_type(int i, int v) { opls_type[i] = v; }
    int get_oplsua_type(int i) const { return oplsua_type[i]; }
    void set_oplsua_type(int i, int v) { oplsua_type[i] = v; }
    int get_tclass(int i) const { return tclass[i]; }
    void set_tclass(int i, int v) { tclass[i] = v; }
    int get_molecule(int i) const { return molecule[i]; }
    bool get_use(int i) const { return use[i]; }
    void set_use(int i, bool v) { use[i] = v; }
    double get_atomwt(int i) const { return atomwt[i]; }
    void set_atomwt(int i, double v) { atomwt[i] = v; }
    double get_energy(int i) const { return energy[i]; }
    void set_energy(int i, double v) { energy[i] = v; }
    double get_charge(int i) const { return charge[i]; }
    void set_charge(int i, double v) { charge[i] = v; }
    double get_radius(int i) const { return radius[i]; }
    int get_formal_charge(int i) const { return formal_charge[i]; }
    // The charge a structure file gave the atom, which its types may not express.
    void set_formal_charge(int i, int q) { formal_charge[i] = q; }
    // The residue label a PDB file or a residue builder gave the atom.
    const ResidueLabel& get_residue_label(int i) const { return residue_label[i]; }
    void set_residue_label(int i, ResidueLabel label) { residue_label[i] = std::move(label); }
    int get_flags(int i) const { return flags[i]; }
    void set_flags(int i, int mask) { flags[i] |= mask; }
    void clear_flags(int i, int mask) { flags[i] &= ~mask; }
    void zero_flags(int i) { flags[i] = 0; }

    // Whole-model values.
    int get_natom() const { return natom; }
    int get_nbond() const { return static_cast<int>(bond_list.size()); }

    void add_selatom(int i) { selatom.push_back(i); }
    int get_nselatom() const { return static_cast<int>(selatom.size()); }
    int get_selatom(int k) const { return selatom[k]; }
    void clear_selatom() { selatom.clear(); }
    void add_selbnd(SelBond b) { selbnd.push_back(b); }
    int get_nselbnd() const { return static_cast<int>(selbnd.size()); }
    SelBond get_selbnd(int k) const { return selbnd[k]; }
    void clear_selbnd() { selbnd.clear(); }

    void add_user_charge(int atom, int charge) { user_charge.push_back({atom, charge}); }
    int get_nuser_charge() const { return static_cast<int>(user_charge.size()); }
    PAIR get_user_charge(int k) const { return user_charge[k]; }

    void set_struct_energy(double e) { struct_energy = e; }
    double get_struct_energy() const { return struct_energy; }
    void set_struct_forcefield(Field field) { struct_forcefield = field; }
    std::string get_struct_forcefield() const;
    void set_struct_title(std::string t);
    std::string get_struct_title() const { return struct_title[current_molecule]; }
    int get_nvisible() const { return static_cast<int>(molecule_visible.size()); }

    // Mouse state of the 3D view.
    int get_clickmode() const { return clickmode; }
    void set_clickmode(int m) { clickmode = m; }
    void set_last_atom(int i) { last_atom = i; }
    int get_last_atom() const { return last_atom; }
    void set_current_type(int t) { current_type = t; }
    int get_current_type() const { return current_type; }
    void set_hitcount(int n) { hitcount = n; }
    int get_hitcount() const { return hitcount; }

    // Colours: slot k belongs to atomic number k + 1, red, green and blue
    // from 0 to 1, kept as chosen (for the settings) and as drawn.
    int get_atom_color(int z) const;
    void set_atom_color(int k, double r, double g, double b);
    // A colour read back from the settings: drawn to 8 bits a channel.
    void restore_atom_color(int k, double r, double g, double b);
    void get_atom_colorF(int k, double* r, double* g, double* b) const;
    // The colour as chosen; false for a slot outside the table or not set.
    bool get_atom_color_chosen(int k, double* r, double* g, double* b) const;

    // Building and editing atoms.
    int make_atom(std::string symbol, double x, double y, double z);
    int make_typed_atom(int type, Field field, double x, double y, double z, std::string symbol);
    void set_atomtype(int i, int mmx, int mm3, int mmff, int opls, int oplsua);
    void set_atomdata(int i, int type, int atomnum, double mass, std::string symbol);
    void delete_atom(int i);
    // The same, where named_by[i] lists every atom that has a slot naming i,
    // as slot_namers() finds them before a run of deletions (which only
    // empty slots), so that each deletion reads only those atoms.
    void delete_atom(int i, const std::vector<std::vector<int>>& named_by);
    std::vector<std::vector<int>> slot_namers() const;
    // Packs the atoms that exist to the front in their order; the user
    // charges and the atom and bond selections follow, entries of vanished
    // atoms are dropped.
    void reseq();
    // The new index of every slot after the last reseq, -1 for a vanished atom.
    const std::vector<int>& get_renumbering() const { return renumbering; }
    // How many times reseq has run, so that a caller can tell whether the
    // renumbering belongs to the step it watched.
    int get_reseq_count() const { return reseq_count; }

    // Bonds.
    void make_bond(int i, int j, int order);
    void delete_bond(int i, int j);
    // The filled slots of atom i: for (Partner p : partners(i)) ...; with
    // `slots`, only those among its first `slots` slots.
    Partners partners(int i, int slots = MAXBOND) const { return {iat[i], bo[i], slots}; }
    int get_iat(int i, int k) const { return iat[i][k]; }
    int get_bo(int i, int k) const { return bo[i][k]; }
    void set_iat(int i, int k, int partner) { iat[i][k] = partner; }
    void set_bo(int i, int k, int order) { bo[i][k] = order; }
    int is_bond(int i, int j) const;
    int bond_order(int i, int j) const;
    int is_angle(int i, int j) const;
    int count_attachments(int i) const;
    int count_attachments_nolp(int i) const;
    int count_bond_order(int i) const;
    int count_heavy_attach(int i) const;

    // Lists derived from the bond slots by generate_bonds.
    void generate_bonds();
    BondList get_bond(int k) const;
    void add_bond(int i, int j, int order) { bond_list.push_back({i, j, order}); }
    int get_nheavy() const { return static_cast<int>(heavyAtom.size()); }
    int get_heavyAtom(int k) const { return heavyAtom[k]; }
    int get_nhbond() const { return static_cast<int>(hydrogenAtom.size()); }
    int get_hydrogenAtom(int k) const { return hydrogenAtom[k]; }

    Eigen::Vector3d get_coord(int i) const { return {x[i], y[i], z[i]}; }
    bool has_finite_coord(int i) const
    {
        return std::isfinite(x[i]) && std::isfinite(y[i]) && std::isfinite(z[i]);
    }
    void set_coord(int i, const Eigen::Vector3d& v);

    // Perception and checks.
    void make_all_bonds(int first, int last);
    bool bump_check();
    // The rule of bump_check (no two atoms closer than 0.5 A as |dx|+|dy|+|dz|)
    // without its lines and its box, for callers that test many structures.
    bool clash_free() const;
    void hadd();
    bool add_or_delete_hydrogens();
    void follow_field();

    // Internal coordinates: distances, angles, torsions, vicinal couplings,
    // and moves that set a torsion or flap a ring corner.
    double distjm(int i, int j) const;
    double angljm(int a, int b, int c) const;
    double dihdrl(int a, int b, int c, int d) const;
    // False when a - b - c or b - c - d is (nearly) straight, as when an atom
    // is named twice: no plane, no torsion, and dihdrl reads 90.
    bool torsion_defined(int a, int b, int c, int d) const;
    void chain(int i, int j, int bit);
    void rotb(int a, int b, int c, int d, double angle);
    void corner_flap(Eigen::Vector3d p1, Eigen::Vector3d p2, Eigen::Vector3d p3, Eigen::Vector3d p4,
                     int ring_a, int corner, int ring_b, double angle);
    double couple(int a, int b, int c, int d) const;
    // Stereocentres and the ranking of their branches by atomic numbers.
    void epimer(int a, int b, int c);
    int find_chirality(int i);
    int get_attach_count(int a, int b) const;
    int get_third_level(int a, int b) const;
    int get_fourth_level(int a, int b) const;
    void ksort2(int n, int* values, int* partner) const;

    // Pi system, logP and hybridisation. The pi atoms (flag PI_ATOM) are the
    // conjugated system of the MMX and MM3 pi calculation.
    bool is_piatom(int i) const;
    void bbchk(bool pi_only);
    // The same marking for the atoms from `first` on, just read from a file
    // that carries no pi marks: by the MM3 pi rows under MM3 and by the MMX
    // rows under every other field, so that a later switch to MMX or MM3
    // finds the system marked.
    void mark_read_pi(int first);
    double xlogp() const;
    int get_hybrid(int i) const;

    // Coordinates, view box and placement.
    void initialTransform();
    double get_xmin() const { return xmin; }
    double get_ymin() const { return ymin; }
    double get_zmin() const { return zmin; }
    double get_xmax() const { return xmax; }
    double get_ymax() const { return ymax; }
    double get_zmax() const { return zmax; }
    double get_xrange() const { return xrange; }
    double get_yrange() const { return yrange; }
    double get_zrange() const { return zrange; }
    double get_mol_radius() const { return mol_radius; }
    Eigen::Vector3d center() const { return box_center; }
    Eigen::Vector3d normal_vector() const { return normal; }
    // The frame of the files: the view centres a structure, the files keep
    // the coordinates they gave. frame_shift is the sum of the shifts that
    // centring took away since the model was emptied; a written coordinate
    // is the model's plus it, so that a structure read and saved again stays
    // where its file had it, and atoms added meanwhile join it there.
    Eigen::Vector3d frame_shift() const { return file_frame; }
    void set_frame_shift(const Eigen::Vector3d& shift) { file_frame = shift; }
    Eigen::Vector3d file_coord(int i) const { return get_coord(i) + file_frame; }
    // Moves atoms first .. natom-1, read in the frame of their file while
    // the model's frame shift was `before`, into the frame of the model's
    // atoms (a reader may have centred them all since).
    void into_model_frame(int first, const Eigen::Vector3d& before);
    void translateMolecule(double dx, double dy, double dz);
    void translateAtom(int i, double dx, double dy, double dz);
    void scaleAtom(int i, double sx, double sy, double sz);
    void centerMolecule();
    void centerByAtom(int a);
    int save_coordinates(std::vector<double>& vx, std::vector<double>& vy, std::vector<double>& vz);
    void restore_coordinates(std::vector<double> vx, std::vector<double> vy, std::vector<double> vz);
    void average_bondlengths();
    // Sets the molecules from first on (default: the newest) beside the rest.
    void substr_scale(int first = -1);
    void orientxy(int a, int b, int c);

    // Molecules: numbering as connected pieces, titles, visibility, formulas,
    // weights and groups of identical molecules.
    void increment_molecule();
    int get_nmolecule() const { return nmolecule; }
    int get_current_molecule() const { return current_molecule; }
    void set_current_molecule(int m) { current_molecule = m; }
    int get_selected_molecule() const { return selected_molecule; }
    void set_selected_molecule(int m) { selected_molecule = m; }
    void set_molecule(int i, int m) { molecule[i] = m; }
    void molecule_reset();
    bool get_molecule_visible(int m);
    void set_molecule_visible(int m, int v) { molecule_visible[m] = v != 0; }
    void find_all_molecules();
    // Numbers the connected pieces 0, 1, ... and sets the count to match,
    // keeping titles, formulas and the use flags.
    void number_molecules();
    void find_molecules(int start, int m);
    std::string molecule_formula(int m) const;
    double molecule_weight(int m) const;
    void rebuild_molecule_lists();
    void rebuild_group_lists();
    void delete_molecule(int m);
    // Forgets the highest molecule number once its atoms are gone, so that
    // the next molecule read takes that number again.
    void drop_last_molecule();
    int get_nmol_formula() const { return static_cast<int>(mol_formula.size()); }
    std::string get_mol_formula(int k) const { return mol_formula[k]; }
    int get_mol_wt(int k) const { return mol_wt[k]; }
    int get_nmol_group() const { return static_cast<int>(mol_group.size()); }
    molGroup get_mol_group(int k) const { return mol_group[k]; }
    void clear_mol_group() { mol_group.clear(); }
    void add_mol_group(molGroup g) { mol_group.push_back(std::move(g)); }
    // Highest molecule-group number: 0 after init, groups minus one after
    // grouping, so 0 also stands for a single group.
    int nmolgroup = 0;

    // Bonds and bond orders perceived from coordinates.
    void mopaco(int first, int last);
    // The same where a file lists bonds (0-based atom pairs): two atoms that
    // both stand in the list are bonded only when it lists them, every other
    // pair by distance.
    void mopaco(int first, int last, const std::vector<std::pair<int, int>>& listed);
    void check_bonds();

    // Protein backbone: residue chains over the C-alpha list, the backbone
    // lists from the PDB flags or from the bond graph, the ribbon strands, and
    // joining two molecules by a new bond with the torsions of the new link.
    int get_nresidue() const { return nresidue; }
    int get_ncalpha() const { return static_cast<int>(calpha.size()); }
    int get_calpha(int k) const;
    int get_nchain() const { return static_cast<int>(chain_start.size()); }
    int get_chain_start(int k) const;
    int get_chain_end(int k) const;
    int get_strand1_size() const { return static_cast<int>(strand1.size()); }
    int get_strand2_size() const { return static_cast<int>(strand2.size()); }
    int get_strand3_size() const { return static_cast<int>(strand3.size()); }
    int get_strand4_size() const { return static_cast<int>(strand4.size()); }
    double get_strand1_x(int k) const { return strand1[k].x(); }
    double get_strand1_y(int k) const { return strand1[k].y(); }
    double get_strand1_z(int k) const { return strand1[k].z(); }
    double get_strand2_x(int k) const { return strand2[k].x(); }
    double get_strand2_y(int k) const { return strand2[k].y(); }
    double get_strand2_z(int k) const { return strand2[k].z(); }
    double get_strand3_x(int k) const { return strand3[k].x(); }
    double get_strand3_y(int k) const { return strand3[k].y(); }
    double get_strand3_z(int k) const { return strand3[k].z(); }
    double get_strand4_x(int k) const { return strand4[k].x(); }
    double get_strand4_y(int k) const { return strand4[k].y(); }
    double get_strand4_z(int k) const { return strand4[k].z(); }
    // The strands hold one piece per chain, one after the other; piece k
    // runs from point get_ribbon_piece_start(k) up to the next piece's start
    // (the strand's end for the last piece).
    int get_nribbon_piece() const { return static_cast<int>(ribbon_piece.size()); }
    int get_ribbon_piece_start(int k) const { return ribbon_piece[k]; }
    int get_ribbon_piece_end(int k) const;
    // Rebuilds the four ribbon strands from the backbone lists, chain by
    // chain: a spline through the guide points between consecutive C-alpha
    // atoms of the chain, sampled RIBBON_POINTS_PER_RESIDUE times per residue
    // so a long chain keeps its shape. A chain without three C-alpha atoms,
    // or lacking the amide N, carbonyl C or carbonyl O of a residue but its
    // last, has no piece.
    void make_strands();
    // Whether the strands are to be made again for the model as it is now:
    // they were made for another structure or place, or the backbone lists
    // name C-alpha atoms and no strands were made from them. Strands set
    // without make_strands stay as they are.
    bool strands_stale() const;
    static constexpr int RIBBON_POINTS_PER_RESIDUE = 8;
    // Second derivatives y2 of the cubic spline through the n knots (x, y)
    // with end slopes yp1 and ypn; a slope above 9.9e19 makes that end natural.
    static void spline(int n, const std::vector<double>& x, const std::vector<double>& y, double yp1,
                       double ypn, std::vector<double>& y2);
    // The value at t of the spline that spline() set up.
    static double splint(int n, const std::vector<double>& x, const std::vector<double>& y,
                         const std::vector<double>& y2, double t);
    static void vecprod(const double* a, const double* b, double* out);
    // Scales v to unit length and returns the old length (1 below 1e-5).
    static double anormvec(double* v);
    void initialize_chain();
    void increment_chain();
    void finalize_chain();
    void make_calpha();
    void find_calpha();
    // Whether the backbone lists name only atoms of the model, of the element
    // each list holds; empty lists fit.
    bool backbone_fits() const;
    bool is_calpha(int i) const;
    bool is_ccarb(int i) const;
    bool is_namide(int i) const;
    bool is_ocarb(int i) const;
    void molecule_connect(int a1, int a2, int m1, int m2, int kind, int flag);
    void set_protein_angles(int b1, int b2, int kind, int flag);
    void set_sugar_angles(int b1, int b2, int kind, int flag);

    Parameters* parameters;
    ForceField* forcefield;
    Rings* rings;
    AtomTyper* atomtyper;
    AddHydrogen* addhydrogen;
    Aromatic* aromatic;
    CoordBonds* coordbonds;

    int nmolecule;
    int current_molecule;
    int selected_molecule;
    double struct_energy;
    Field struct_forcefield;
    int ngroup;
    int max_atom;
    int natom;
    // Slots written since the model was last emptied: every atom made, and
    // the scratch slots of the hydrogen placement past the last one.
    int used_slots = 0;

    std::vector<double> x, y, z;
    std::vector<std::array<int, MAXBOND>> iat;
    std::vector<std::array<int, MAXBOND>> bo;
    std::vector<int> atomnum;
    std::vector<int> flags;
    std::vector<bool> use;
    std::vector<int> type;
    std::vector<int> mmx_type;
    std::vector<int> mmff_type;
    std::vector<int> molecule;
    std::vector<int> mm3_type;
    std::vector<double> atomwt;
    std::vector<double> energy;
    std::vector<double> charge;
    std::vector<double> radius;
    std::vector<int> formal_charge;
    std::vector<ResidueLabel> residue_label;
    std::vector<std::string> atom_symbol;
    std::vector<int> opls_type;
    std::vector<int> oplsua_type;
    std::vector<int> tclass;

    std::vector<int> selatom;
    std::vector<SelBond> selbnd;
    std::vector<bool> molecule_visible;
    std::vector<std::string> struct_title;
    std::vector<int> mol_wt;
    std::vector<std::string> mol_formula;
    std::vector<molGroup> mol_group;
    std::vector<PAIR> user_charge;
    std::vector<int> renumbering;
    int reseq_count = 0;

    int nresidue;
    std::vector<int> chain_start, chain_end;
    std::vector<int> calpha, namide, ccarb, ocarb;
    std::vector<Eigen::Vector3d> strand1, strand2, strand3, strand4;
    std::vector<int> ribbon_piece;
    // The structure make_strands last built the strands for.
    std::optional<StructureStamp> strands_for;

    std::vector<BondList> bond_list;
    std::vector<int> heavyAtom;
    std::vector<int> hydrogenAtom;

    double xmin, ymin, zmin, xmax, ymax, zmax;
    double xrange, yrange, zrange, mol_radius;
    Eigen::Vector3d box_center;
    Eigen::Vector3d file_frame = Eigen::Vector3d::Zero();
    Eigen::Vector3d normal;

    int clickmode;
    int hitcount;
    int last_atom;
    int current_type;
    std::array<std::array<float, 3>, 104> atom_colorF;
    std::array<std::array<double, 3>, 104> atom_color_chosen;
    std::array<bool, 104> atom_color_set;

private:
    // The pi marking of bbchk over the atoms from `first` on, of those capable.
    void mark_conjugated(const std::vector<bool>& capable, int first);
    void grow_if_full();
    void reset_slot(int i);
    // Calls f(column, empty value) for every per-atom column.
    template <class F>
    void for_each_column(F f);
    // Sets the entries [first, last) of every column to their empty value.
    void empty_slots(int first, int last);
    // Blanks atom i and its hydrogens and empties i's own slots; then empties
    // the slots of atom j that name i.
    void blank_deleted(int i);
    void unname(int j, int i);
    void spread_molecule(std::vector<int>& queue, int m);
    void raise_orders(int first, int last, bool hydrogens);
    void mark_carboxylates(int first, int last);
    int first_slot_of(int i, int j) const;
    int first_empty_slot(int i) const;
    int tally_slots(int i, bool skip_lone_pairs, bool sum_orders) const;
};

#endif
