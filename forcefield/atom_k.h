#ifndef QUARVEX_ATOM_K_H
#define QUARVEX_ATOM_K_H

// The atom-type table: per type of a force field its element, description,
// mass, ligand count, valency and type classes, and for MMX and MM3 the
// pi-atom rows of the pi-system calculation. Unlike the other tables the
// first row of a type wins at filling time: a second row of it is dropped.
// MMFF94 also keeps the published properties of its types.

#include "forcefield/keyed_rows.h"

#include <string>
#include <utility>
#include <vector>

class Atom_k {
public:
    Atom_k() = default;

    // Filling, by the parameter reader. Note that tclass comes before valency.
    void make_atom_constant(int type, std::string symbol, std::string description, int number,
                            double weight, int ligands, int tclass, int valency, int tclass1);
    void make_piatom_constant(int kat, int qp, double q, double ion, double emz, double zor,
                              double zz, double sixth, double w2, double w3);

    // Live atom-type rows by type; an absent type gives -1, 0.0 or "".
    int get_valency(int type) const;
    int get_tclass(int type) const;
    int get_tclass1(int type) const;
    int get_number(int type) const;
    int get_ligands(int type) const;
    double get_weight(int type) const;
    std::string get_symbol(int type) const;
    std::string get_description(int type) const;

    // Setters of live row i (by position); i must be a valid row.
    void set_type(int i, int type) { types.live[i].key = type; }
    void set_valency(int i, int valency) { types.live[i].valency = valency; }
    void set_tclass(int i, int tclass) { types.live[i].tclass = tclass; }
    void set_tclass1(int i, int tclass1) { types.live[i].tclass1 = tclass1; }
    void set_weight(int i, double weight) { types.live[i].weight = weight; }
    void set_ligands(int i, int ligands) { types.live[i].ligands = ligands; }
    void set_symbol(int i, std::string symbol) { types.live[i].symbol = std::move(symbol); }
    void set_description(int i, std::string text) { types.live[i].description = std::move(text); }

    // Row counts: live rows, then each field's stored rows.
    int get_natomtype() const { return types.live.size(); }
    int mmx_get_natomtype() const { return types.stored[SLOT_MMX].size(); }
    int mm3_get_natomtype() const { return types.stored[SLOT_MM3].size(); }
    int mmff_get_natomtype() const { return types.stored[SLOT_MMFF].size(); }
    int oplsaa_get_natomtype() const { return types.stored[SLOT_OPLSAA].size(); }
    int oplsua_get_natomtype() const { return types.stored[SLOT_OPLSUA].size(); }

    // Stored rows of one field, whatever field is live: the description of a
    // type ("" when absent), and the type itself when the field has it, else 0.
    std::string mmx_get_description(int type) const { return stored_description(SLOT_MMX, type); }
    std::string mm3_get_description(int type) const { return stored_description(SLOT_MM3, type); }
    std::string mmff_get_description(int type) const { return stored_description(SLOT_MMFF, type); }
    std::string oplsaa_get_description(int type) const
    {
        return stored_description(SLOT_OPLSAA, type);
    }
    std::string oplsua_get_description(int type) const
    {
        return stored_description(SLOT_OPLSUA, type);
    }
    int mmx_get_type(int type) const { return stored_type(SLOT_MMX, type); }
    int mm3_get_type(int type) const { return stored_type(SLOT_MM3, type); }
    int mmff_get_type(int type) const { return stored_type(SLOT_MMFF, type); }
    int oplsaa_get_type(int type) const { return stored_type(SLOT_OPLSAA, type); }
    int oplsua_get_type(int type) const { return stored_type(SLOT_OPLSUA, type); }

    // Columns of an MMX type from the stored MMX rows; absent: -1, 0.0 or "".
    int get_def_mmx_ligands(int type) const;
    int get_def_mmx_valency(int type) const;
    int get_def_mmx_number(int type) const;
    double get_def_mmx_weight(int type) const;
    std::string get_def_mmx_symbol(int type) const;

    // 1 when the stored MMX (MM3) pi-atom rows hold the type, else 0.
    int is_mmx_piatom(int type) const { return pi_atoms.stored[SLOT_MMX].contains(type) ? 1 : 0; }
    int is_mm3_piatom(int type) const { return pi_atoms.stored[SLOT_MM3].contains(type) ? 1 : 0; }

    // An element's default type in a field: the first stored row with exactly
    // this symbol, so the order of the parameter file decides. Without one:
    // 1, and 0 for OPLS united atom.
    int get_default_mmx_type(const std::string& symbol) const
    {
        return default_type(SLOT_MMX, symbol, 1);
    }
    int get_default_mm3_type(const std::string& symbol) const
    {
        return default_type(SLOT_MM3, symbol, 1);
    }
    int get_default_mmff_type(const std::string& symbol) const
    {
        return default_type(SLOT_MMFF, symbol, 1);
    }
    int get_default_opls_type(const std::string& symbol) const
    {
        return default_type(SLOT_OPLSAA, symbol, 1);
    }
    int get_default_oplsua_type(const std::string& symbol) const
    {
        return default_type(SLOT_OPLSUA, symbol, 0);
    }

    // The types of the field's stored atom-type rows, in increasing order;
    // none for UNKNOWN.
    std::vector<int> stored_types(Field field) const;

    // Element symbol of the atomic number that the field's stored rows give
    // the type; "" when the field lacks the type or is UNKNOWN, or the number
    // is no element's (files may give 0 or -1).
    std::string get_typename(int type, Field field) const;

    // MMFF94 type properties, which its empirical torsion rule reads.
    struct MmffProps {
        int key;  // the type
        int crd;  // attached atoms
        int val;  // valence
        int pilp; // 1: a pi lone pair
        int mltb; // 1, 2 or 3: a multiple (or delocalised) bond
        int arom; // 1: aromatic
        int lin;  // 1: linear
        int sbmb; // 1: may take a single bond between multiple bonds
    };
    void make_mmffprop_constant(const MmffProps& row);
    // The live properties of a type; null when absent.
    const MmffProps* get_mmff_props(int type) const { return mmff_props.live.first(type); }

    // Live pi-atom rows by index.
    int get_npiatom() const { return pi_atoms.live.size(); }
    int get_kat(int i) const { return pi_atoms.live[i].key; }
    int get_qp(int i) const { return pi_atoms.live[i].qp; }
    double get_q(int i) const { return pi_atoms.live[i].q; }
    double get_ion(int i) const { return pi_atoms.live[i].ion; }
    double get_emz(int i) const { return pi_atoms.live[i].emz; }
    double get_zor(int i) const { return pi_atoms.live[i].zor; }
    double get_zz(int i) const { return pi_atoms.live[i].zz; }
    double get_w2(int i) const { return pi_atoms.live[i].w2; }
    double get_w3(int i) const { return pi_atoms.live[i].w3; }

    // Empties the live rows; the stored copies stay.
    void clear();
    // save_parameters(code), get_parameters(code) and the named copies.
    FIELD_COPY_OPERATIONS

private:
    struct TypeRow {
        int key;  // the type
        std::string symbol;
        std::string description;
        int number;
        double weight;
        int ligands;
        int valency;
        int tclass;
        int tclass1;
    };
    struct PiAtomRow {
        int key;  // kat
        int qp;
        double q, ion, emz, zor, zz;
        double sixth;  // kept with the row; nothing reads it
        double w2, w3;
    };

    // Only MMX and MM3 keep pi-atom rows.
    static constexpr unsigned PI_FIELDS = FIELD_MMX | FIELD_MM3;

    void copy_to(int slot);
    void copy_from(int slot);
    template <class Visit>
    void for_each_kind(Visit visit);
    const TypeRow* live_row(int type) const { return types.live.first(type); }
    const TypeRow* stored_row(int slot, int type) const { return types.stored[slot].first(type); }
    std::string stored_description(int slot, int type) const;
    int stored_type(int slot, int type) const;
    int default_type(int slot, const std::string& symbol, int absent) const;

    KeyedKind<TypeRow> types;
    KeyedKind<PiAtomRow> pi_atoms;
    KeyedKind<MmffProps> mmff_props;
};

#endif
