#ifndef QUARVEX_PARTIAL_CHARGES_H
#define QUARVEX_PARTIAL_CHARGES_H

// The partial charges of the current force field, which the charge terms of
// Nonbond read from the atoms: MMFF94 formal charges and bond increments,
// MMX charges from bond dipoles, OPLS-AA charges from the atoms'
// environments, Gasteiger-Marsili charges for OPLS united atom, per-type
// charges for any other field (kcharge.cpp, kcharge_opls.cpp,
// kcharge_gasteiger.cpp).

#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Atom;
class Bonds;
class ForceField;
class Parameters;

class PartialCharges {
public:
    // The pointed-to objects are not owned.
    PartialCharges(Atom* atom, Parameters* parameters, ForceField* forcefield, Bonds* bonds);

    // Partial charges of the current force field into the atoms, user
    // charges first; each final charge is also kept as the sigma charge,
    // which the pi-system calculation adds its pi charges to.
    void kcharge();
    double get_sigma_charge(int i) const { return sigma_charge[i]; }
    // The charges one MMX bond dipole puts on its two atoms, a and b.
    struct DipoleUnit {
        int a, b;
        double qa, qb;
    };
    // Those of the last kcharge (none outside MMX).
    const std::vector<DipoleUnit>& get_dipole_units() const { return dipole_units; }
    // MMFF94 formal charges by type, shared over groups of like atoms.
    void compute_fcharge();
    double get_formal_charge(int i) const { return formal_charge[i]; }
    // Gasteiger-Marsili charges from the MMX types (OPLS united atom).
    void assign_gast_charge();

    // OPLS-AA charges from the environment descriptions of every atom: an
    // "oplschrg" row of the atom's type and description gives its charge;
    // otherwise an "oplstype" row (or the type's "ALL" row) tells which
    // published type the atom is, and the atom's charge is that type's formal
    // charge plus the increments of its bonds to the published types of its
    // neighbours ("bndchrg" rows keyed by the two published types; an atom
    // with an "oplschrg" row still has its published type for its
    // neighbours' increments); an atom without either takes the plain charge
    // row of its type.
    void compute_opls();
    // The charge of the first row of the type with the description ("ALL":
    // the type's plain charge row) into atom i; false when none matches.
    bool get_oplsconst(int i, int type, std::string description);
    // The heavy neighbours of atom i, sorted by atomic number, highest
    // first: atoms, atomic numbers and bond classes (2 double, 3 triple, 1
    // other; a bond between two aromatic atoms is of class 1, a single bond
    // between a cationic and an anionic atom of class 2).
    void get_first_level(int i, int* count, std::vector<int>& atoms, std::vector<int>& numbers,
                         std::vector<int>& classes);
    // The heavy neighbours of neighbour j other than i, sorted likewise, with
    // their bond orders read as for the classes.
    void get_second_level(int i, int j, int* count, std::vector<int>& atoms,
                          std::vector<int>& numbers, std::vector<int>& orders);
    // Sorts key from highest to lowest, ties in their order, and moves the
    // entries of a and b with it.
    static void ksortr(std::vector<int>& key, std::vector<int>& a, std::vector<int>& b);
    // Writes the symbol in lower case when atom i is aromatic.
    void check_pistatus(int i, std::string& symbol);
    // The OPLS-AA environment descriptions of atom i, in the order they are
    // tried (after the conjugation perception of a run; the charge marks and
    // bond readings of compute_opls are made on the first call).
    std::vector<std::string> opls_descriptions(int i);

private:
    // The charge paths of kcharge.
    void mmff_charges();
    void mmx_charges();
    void type_charges();
    void settle_stated_charge();
    // MMFF94: ions that no type of the field carries keep their stated charge.
    void keep_untyped_ions();
    bool untyped_ion(int i) const;
    // The pieces of the OPLS-AA descriptions (kcharge_opls.cpp).
    enum class OplsDepth { Third, Long, Medium, Bare, Short };
    void opls_prepare();
    int opls_order(int i, int j, int stored) const;
    std::string opls_token(int i);
    std::string opls_second(int i, int j, bool each, bool bare = false, bool third = false);
    bool opls_saturated_carbon(int j);
    bool opls_far_heteroatom(int i);
    std::string opls_third(int i);
    std::string opls_piece(int i, int j, OplsDepth depth, bool each);
    std::vector<std::string> opls_chain(int i, const std::string& centre, bool each,
                                        bool third = false);
    std::vector<std::string> opls_oxygen(int i);
    std::vector<std::string> opls_rings(int x, int size, const std::string& head);
    std::array<std::string, 6> opls_ring_texts(int x, int size, const std::string& head);
    std::string opls_substituent(int i, const std::string& first);
    std::vector<std::string> opls_hydrogen(int h);
    int opls_ring_size(int i, bool three) const;
    // The published OPLS-AA type of atom i and its formal charge; false when
    // no row gives one.
    bool opls_published(int i, const std::vector<std::string>& descriptions, int* published,
                        double* formal) const;
    // The charge a structure file states for an ion whose group has no
    // published types goes to the charged atom and to its like partners on
    // the same centre, so that it is not left on one atom of a symmetric group.
    void opls_share_stated();

    Atom* atom;
    Parameters* parameters;
    ForceField* forcefield;
    Bonds* bonds;

    std::vector<double> formal_charge;
    std::vector<double> sigma_charge;
    std::vector<DipoleUnit> dipole_units;
    // The charge of the first environment row of every type and description
    // ("type description"), made once per OPLS-AA run from the live rows;
    // likewise the first published-type row, and the first increment of
    // every pair of published types.
    std::unordered_map<std::string, double> opls_first;
    std::unordered_map<std::string, std::pair<int, double>> opls_types_first;
    std::unordered_map<int, double> opls_increments;
    bool opls_indexed = false;
    void index_opls_rows();
    // Per run: each atom's charge mark ("+", "-" or none) and the partner
    // whose charge-separated single bond reads as a double bond (-1 none).
    std::vector<std::string> opls_marks;
    std::vector<int> opls_paired;
    bool opls_prepared = false;
};

#endif
