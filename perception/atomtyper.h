#ifndef QUARVEX_ATOMTYPER_H
#define QUARVEX_ATOMTYPER_H

// Atom typing of the molecule model in all five force fields, and the
// conversion of a type given in one field into the other four.

#include "forcefield/field.h"

#include <string>

class Atom;
class Rings;
class ForceField;
class MmffAromatic;

// The five type columns of one atom while the typing rules run on it.
struct AtomTypes {
    int mmx;
    int mm3;
    int mmff;
    int opls;
    int oplsua;

    // Leaves a column as it is in set().
    static constexpr int KEEP = -1000000;
    // Sets the columns in the order MMX, MM3, MMFF94, OPLS-AA, OPLS-UA.
    void set(int x, int m3, int mf, int aa, int ua);
};

class AtomTyper {
public:
    AtomTyper(Atom* atom, Rings* rings, ForceField* forcefield);
    ~AtomTyper();

    // Rings, aromaticity, then the quick or the full typer, then the working
    // types of the current field.
    void type();
    // Refines the MMX types the atoms bring, from elements and bond orders.
    void quick_type();
    // The rule chain for complete structures (hydrogens present).
    void full_type();
    void set_atomtypes();
    // Atoms first .. were read with their types in `field` alone: their
    // other columns are typed from the structure (elements, bond orders,
    // charges), as a reader of any format would type them, and the column
    // the file gave is kept as it was written, fixed.
    void type_other_fields(int first, Field field);

    // The other types of a type given in one field. The MMX converter works
    // from its table; the others give each field's default type of the
    // element, taken from the stored atom-type tables.
    void mmx_to_other(int mmx, int* mm3, int* mmff, int* opls, int* oplsua);
    void mm3_to_other(std::string symbol, int* mmx, int* mmff, int* opls, int* oplsua);
    void mmff_to_other(std::string symbol, int mmff, int* mmx, int* mm3, int* opls, int* oplsua);
    void opls_to_other(std::string symbol, int* mmx, int* mm3, int* mmff, int* oplsua);
    void oplsua_to_other(std::string symbol, int* mmx, int* mm3, int* mmff, int* opls);

    int get_generic_mmx(std::string symbol);
    int get_generic_mm3(std::string symbol);
    int get_generic_mmff(std::string symbol);
    int get_generic_opls(std::string symbol);
    int get_generic_oplsua(std::string symbol);

    // MMX and MMFF94 types of a charged atom; false (and -1, -1) for ions
    // that the table does not know.
    bool get_charge_type(std::string symbol, int charge, int* mmx, int* mmff);

    // MMFF94's published atom types: 1 to 82 and 87 to 99.
    static bool mmff_type_published(int type);
    // A type the typer may give an atom of atomic number z under MMFF94: a
    // published one, or the program's own for what the published table has
    // no type for (boron, aluminium, tin, selenium, metal centres, the iodide
    // ion, a triply bound oxygen, deuterium; data/README.md).
    static bool mmff_type_allowed(int z, int type);

private:
    // Every field's default type of the element.
    void element_defaults(const std::string& symbol, int* mmx, int* mm3, int* mmff, int* opls,
                          int* oplsua);
    // Fills the MM3, MMFF94 and OPLS-AA columns that the typers left at 0.
    void fill_empty_columns();
    // Replaces an MMFF94 type that mmff_type_allowed refuses by the
    // element's default type.
    void keep_allowed_mmff_types();
    // Whether the structure goes to the quick typer, and then also to the full one.
    void choose_typer(bool* quick, bool* full) const;

    // The full typer's rules for every atom, heavy atoms first.
    void full_type_all();
    // The MMFF94 column again where MMFF94's aromaticity differs.
    void mmff_aromatic_retype();
    // The five-membered ring is aromatic: by MMFF94's rule while the MMFF94
    // column is typed again, else by the shared perception.
    bool ring5_aromatic(const int* ring) const;
    // Atom i lies in an aromatic five-membered ring.
    bool in_aromatic_ring5(int i) const;
    // The full typer's rules for atom i, stored in its columns.
    void full_type_atom(int i);
    // The full typer's rules of one element for atom i; t holds the atom's
    // columns as read when its turn came and receives the results.
    void full_type_hydrogen(int i, AtomTypes& t);
    void full_type_boron(int i, AtomTypes& t);
    void full_type_carbon(int i, AtomTypes& t);
    void full_type_nitrogen(int i, AtomTypes& t);
    void full_type_oxygen(int i, AtomTypes& t);
    void full_type_other(int i, AtomTypes& t);
    void keep_ion_type(int i, AtomTypes& t);
    // MMFF94 type of the atom i of an azolium ring by its place beside the
    // two nitrogens that share the charge; generic when the ring has no such pair.
    int azolium_type(const int* ring, int i, int generic, int beta, int both_alpha) const;
    // Steps of the carbon rules.
    int trivalent_carbon_mmff(int i, int n, bool r6, bool aromatic);
    void carbon_double_bond(int i, AtomTypes& t);
    bool carbon_in_aromatic_5ring(int i, bool r6, AtomTypes& t);
    void carbon_in_aromatic_6ring(int i, AtomTypes& t);
    // Steps of the nitrogen rules.
    void nitrogen_two_neighbours(int i, AtomTypes& t);
    bool nitrogen_in_aromatic_5ring(int i, AtomTypes& t);
    // i lies in an aromatic five-membered ring with a cationic nitrogen.
    bool in_azolium_ring(int i) const;
    void nitrogen_three_neighbours(int i, AtomTypes& t);
    bool nitrogen_single_bonds(int i, AtomTypes& t);
    // The rules of a hydrogen bound to a carbon c, a nitrogen n or an oxygen o.
    void hydrogen_on_carbon(int c, AtomTypes& t);
    void hydrogen_on_nitrogen(int n, AtomTypes& t);
    void hydrogen_on_oxygen(int h, int o, AtomTypes& t);

    Atom* atom;
    Rings* rings;
    ForceField* forcefield;
    const MmffAromatic* mmff_rings = nullptr;
};

#endif
