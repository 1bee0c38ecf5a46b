#ifndef QUARVEX_CHARGE_K_H
#define QUARVEX_CHARGE_K_H

// Charge parameters: charges by atom type ("charge"), MMFF94's rows with
// formal-charge data ("mmffchrg"), OPLS-AA charges by bonded environment
// ("oplschrg"), the published OPLS-AA type that one of our types takes in a
// bonded environment ("oplstype"), and bond charge increments, ordinary and
// for delocalised bonds, keyed by first type * 1000 + second type.
//
// Making a field's copy live lists its MMFF94 rows among the charge rows, so
// that the charge assignment reads every type's charge from the charge rows
// and MMFF94's formal-charge data by the same type. Each row keeps its own
// values: a listed MMFF94 row reads (and an update of it writes) the MMFF94
// row's first value, so a field or a merge that mixes both kinds never lets a
// row read the other kind's value.

#include "forcefield/keyed_rows.h"

#include <array>
#include <string>

class Charge_k {
public:
    Charge_k() = default;

    // Charge rows by atom type.
    void make_charge_constant(int type, double charge);
    bool find_charge_constant(int type) const { return rows.live.charges.contains(type); }
    void update_charge_constant(int type, double charge);
    int get_ncharge() const { return rows.live.charges.size(); }
    int get_type(int i) const { return rows.live.charges[i].key; }
    double get_charge(int i) const;

    // MMFF94 rows: the type's charge, formal-charge sharing factor and formal
    // charge. No accessors by row: get_formchrg and get_typechrg read them.
    void make_charge_mmff_constant(int type, double charge, double factor, double formal_charge);
    bool find_charge_mmff(int type) const { return rows.live.mmff.contains(type); }
    void update_charge_mmff_constant(int type, double charge, double factor, double formal_charge);

    // The sharing factor and the formal charge of the first live charge row of
    // the type that lists an MMFF94 row; 0.0 when none does.
    double get_formchrg(int type) const;
    double get_typechrg(int type) const;

    // OPLS-AA charges: found and updated by type alone, although a type may
    // have several rows with different environment strings.
    void make_charge_opls_constant(int type, double charge, std::string environment);
    bool find_charge_opls(int type) const { return rows.live.opls.contains(type); }
    void update_charge_opls_constant(int type, double charge, std::string environment);
    int get_nchrgopls() const { return rows.live.opls.size(); }
    int get_typeopls(int i) const { return rows.live.opls[i].key; }
    std::string get_chrgstring(int i) const { return rows.live.opls[i].environment; }
    double get_chrgopls(int i) const { return rows.live.opls[i].charge; }

    // Published OPLS-AA types by bonded environment: our type, the published
    // type it is there, the formal charge that published type carries, and
    // the environment description ("ALL" for the type's default).
    void make_opls_type_constant(int type, int published, double formal, std::string environment)
    {
        rows.live.opls_types.append({type, published, formal, std::move(environment)});
    }
    int get_nopls_type() const { return rows.live.opls_types.size(); }
    int get_opls_type(int i) const { return rows.live.opls_types[i].key; }
    int get_opls_published(int i) const { return rows.live.opls_types[i].published; }
    double get_opls_formal(int i) const { return rows.live.opls_types[i].formal; }
    const std::string& get_opls_environment(int i) const
    {
        return rows.live.opls_types[i].environment;
    }

    // Bond charge increments, ordinary and delocalised.
    void make_bndchrg_constant(int key, double increment) { rows.live.bond.append({key, increment}); }
    bool find_bcharge(int key) const { return rows.live.bond.contains(key); }
    void update_bndchrg_constant(int key, double increment) { rows.live.bond.update({key, increment}); }
    int get_nbndchrg() const { return rows.live.bond.size(); }
    int get_btype(int i) const { return rows.live.bond[i].key; }
    double get_bcharge(int i) const { return rows.live.bond[i].increment; }
    void make_charge_deloc_constant(int key, double increment)
    {
        rows.live.deloc.append({key, increment});
    }
    bool find_charge_deloc(int key) const { return rows.live.deloc.contains(key); }
    void update_charge_deloc_constant(int key, double increment)
    {
        rows.live.deloc.update({key, increment});
    }
    int get_nbndchrgdel() const { return rows.live.deloc.size(); }
    int get_btypedel(int i) const { return rows.live.deloc[i].key; }
    double get_bchargedel(int i) const { return rows.live.deloc[i].increment; }

    // Empties the live rows; the stored copies stay.
    void clear() { rows.clear(); }
    // save_parameters(code), get_parameters(code) and the named copies.
    FIELD_COPY_OPERATIONS

private:
    struct ChargeRow {
        int key;
        double charge;  // the row's own charge, unless it lists an MMFF94 row
        int mmff;       // index of the listed live MMFF94 row, -1 for none
    };
    struct MmffRow {
        int key;
        double charge;
        double factor;
        double formal;
    };
    struct OplsRow {
        int key;
        double charge;
        std::string environment;
    };
    struct OplsTypeRow {
        int key;
        int published;
        double formal;
        std::string environment;
    };
    struct IncrementRow {
        int key;
        double increment;
    };
    struct Set {
        RowList<ChargeRow> charges;
        RowList<MmffRow> mmff;
        RowList<OplsRow> opls;
        RowList<OplsTypeRow> opls_types;
        RowList<IncrementRow> bond;
        RowList<IncrementRow> deloc;
    };

    void copy_to(int slot) { rows.store(slot); }
    void copy_from(int slot);
    const MmffRow* listed_mmff(int type) const;

    FieldCopies<Set> rows;
};

#endif
