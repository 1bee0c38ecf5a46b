/*
 * Holds torsion rows in five separate lists, one per kind, inside a single set of live rows. For
 * each kind the make method appends a row, the update method hands a row of the same shape to the
 * list's update, the find method asks by key, and the getters read one column by row index. No
 * kind falls back on another: a caller that wants the general row when a ring row is absent has to
 * ask both lists. Saving and restoring act on the whole set, so the five lists move between the
 * live rows and a field's copy together.
 */
#ifndef QUARVEX_TORSION_K_H
#define QUARVEX_TORSION_K_H

// Torsion parameters of four atom types: three barriers (onefold, twofold,
// threefold) and the sign that multiplies the cosine of each term (+1 or -1
// for a term the record gives, 0 for one it does not). Five kinds, kept
// apart even for equal keys; every field's copy holds all five.

#include "forcefield/keyed_rows.h"

#include <array>
#include <string>
#include <utility>

class Torsion_k {
public:
    Torsion_k() = default;

    // General torsions ("torsion").
    void make_torsion_constant(std::string key, double v1, int phase1, double v2, int phase2,
                               double v3, int phase3)
    {
        // The key is stored as given; nothing here pads or reorders it. ParamRecord::type_key, for
        // instance, turns the types 1 1 1 5 into "001001001005", and a look-up needs that same
        // spelling. The closing 0 fills Row::index, which this kind does not use.
        rows.live.general.append({std::move(key), v1, phase1, v2, phase2, v3, phase3, 0});
    }
    bool find_torsion(const std::string& key) const { return rows.live.general.contains(key); }
    void update_torsion(std::string key, double v1, int phase1, double v2, int phase2, double v3,
                        int phase3)
    {
        rows.live.general.update({std::move(key), v1, phase1, v2, phase2, v3, phase3, 0});
    }
    int get_ntor() const { return rows.live.general.size(); }
    // Rows are read by position, not by key: i goes straight to the list, so it must lie within
    // the get_ntor() rows of this kind.
    std::string get_kv(int i) const { return rows.live.general[i].key; }
    double get_tv1(int i) const { return rows.live.general[i].v1; }
    double get_tv2(int i) const { return rows.live.general[i].v2; }
    double get_tv3(int i) const { return rows.live.general[i].v3; }
    // Sign of the onefold term, stored beside its barrier v1; both must be read with the same i to
    // belong to one torsion.
    int get_phase1(int i) const { return rows.live.general[i].phase1; }
    int get_phase2(int i) const { return rows.live.general[i].phase2; }
    int get_phase3(int i) const { return rows.live.general[i].phase3; }

    // Torsions inside a 4-membered ring ("torsion4").
    void make_torsion4_constant(std::string key, double v1, int phase1, double v2, int phase2,
                                double v3, int phase3)
    {
        rows.live.ring4.append({std::move(key), v1, phase1, v2, phase2, v3, phase3, 0});
    }
    bool find_torsion4(const std::string& key) const { return rows.live.ring4.contains(key); }
    void update_torsion4(std::string key, double v1, int phase1, double v2, int phase2, double v3,
                         int phase3)
    {
        rows.live.ring4.update({std::move(key), v1, phase1, v2, phase2, v3, phase3, 0});
    }
    int get_ntor4() const { return rows.live.ring4.size(); }
    std::string get_kv4(int i) const { return rows.live.ring4[i].key; }
    // In the ring getters the first digit names the ring size and the second the term: get_tv41 is
    // v1 of the ring4 list, and get_phase53 is phase3 of ring5.
    double get_tv41(int i) const { return rows.live.ring4[i].v1; }
    double get_tv42(int i) const { return rows.live.ring4[i].v2; }
    double get_tv43(int i) const { return rows.live.ring4[i].v3; }
    int get_phase41(int i) const { return rows.live.ring4[i].phase1; }
    int get_phase42(int i) const { return rows.live.ring4[i].phase2; }
    int get_phase43(int i) const { return rows.live.ring4[i].phase3; }

    // Torsions inside a 5-membered ring ("torsion5").
    void make_torsion5_constant(std::string key, double v1, int phase1, double v2, int phase2,
                                double v3, int phase3)
    {
        rows.live.ring5.append({std::move(key), v1, phase1, v2, phase2, v3, phase3, 0});
    }
    bool find_torsion5(const std::string& key) const { return rows.live.ring5.contains(key); }
    void update_torsion5(std::string key, double v1, int phase1, double v2, int phase2, double v3,
                         int phase3)
    {
        // Touches the ring5 list only; a general or ring4 row with the same key keeps its values.
        rows.live.ring5.update({std::move(key), v1, phase1, v2, phase2, v3, phase3, 0});
    }
    int get_ntor5() const { return rows.live.ring5.size(); }
    std::string get_kv5(int i) const { return rows.live.ring5[i].key; }
    double get_tv51(int i) const { return rows.live.ring5[i].v1; }
    double get_tv52(int i) const { return rows.live.ring5[i].v2; }
    double get_tv53(int i) const { return rows.live.ring5[i].v3; }
    int get_phase51(int i) const { return rows.live.ring5[i].phase1; }
    int get_phase52(int i) const { return rows.live.ring5[i].phase2; }
    int get_phase53(int i) const { return rows.live.ring5[i].phase3; }

    // MMFF94 torsions about a delocalised bond ("torsiondel"), with the
    // torsion-type index that opens the record.
    void make_torsiondel_constant(std::string key, double v1, int phase1, double v2, int phase2,
                                  double v3, int phase3, int index)
    {
        // The index opens the record but comes last here, matching its place in Row, so a caller
        // reading left to right has to hold it until the barriers and signs are read.
        rows.live.deloc.append({std::move(key), v1, phase1, v2, phase2, v3, phase3, index});
    }
    bool find_torsiondel(const std::string& key) const { return rows.live.deloc.contains(key); }
    void update_torsiondel(std::string key, double v1, int phase1, double v2, int phase2, double v3,
                           int phase3, int index)
    {
        // The index is part of the replacement values, so a caller changing only a barrier must
        // pass the present index again.
        rows.live.deloc.update({std::move(key), v1, phase1, v2, phase2, v3, phase3, index});
    }
    int get_ntordel() const { return rows.live.deloc.size(); }
    std::string get_kvdel(int i) const { return rows.live.deloc[i].key; }
    double get_tvdel1(int i) const { return rows.live.deloc[i].v1; }
    double get_tvdel2(int i) const { return rows.live.deloc[i].v2; }
    double get_tvdel3(int i) const { return rows.live.deloc[i].v3; }
    int get_phasedel1(int i) const { return rows.live.deloc[i].phase1; }
    int get_phasedel2(int i) const { return rows.live.deloc[i].phase2; }
    int get_phasedel3(int i) const { return rows.live.deloc[i].phase3; }
    int get_torindex(int i) const { return rows.live.deloc[i].index; }

    // Torsions about a bond of the pi system ("pitorsion").
    void make_torsionpi_constant(std::string key, double v1, int phase1, double v2, int phase2,
                                 double v3, int phase3)
    {
        // The pi kind goes by several spellings: make_torsionpi_constant, find_pitorsion,
        // update_pitorsion, get_kvp and get_ph1 all work on this one list.
        rows.live.pi.append({std::move(key), v1, phase1, v2, phase2, v3, phase3, 0});
    }
    bool find_pitorsion(const std::string& key) const { return rows.live.pi.contains(key); }
    void update_pitorsion(std::string key, double v1, int phase1, double v2, int phase2, double v3,
                          int phase3)
    {
        rows.live.pi.update({std::move(key), v1, phase1, v2, phase2, v3, phase3, 0});
    }
    int get_npitor() const { return rows.live.pi.size(); }
    std::string get_kvp(int i) const { return rows.live.pi[i].key; }
    double get_tvp1(int i) const { return rows.live.pi[i].v1; }
    double get_tvp2(int i) const { return rows.live.pi[i].v2; }
    double get_tvp3(int i) const { return rows.live.pi[i].v3; }
    int get_ph1(int i) const { return rows.live.pi[i].phase1; }
    int get_ph2(int i) const { return rows.live.pi[i].phase2; }
    int get_ph3(int i) const { return rows.live.pi[i].phase3; }
    // Empties the live rows; the stored copies stay.
    void clear() { rows.clear(); }
    // save_parameters(code), get_parameters(code) and the named copies.
    FIELD_COPY_OPERATIONS

private:
    // The methods above fill this aggregate by position, each barrier followed by its sign.
    // {"001001001005", 0.1, 1, 0.2, -1, 0.3, 1, 0} gives v2 = 0.2 with phase2 = -1. Two swapped
    // signs would still compile, so a change of member order has to be carried into all ten brace
    // lists.
    struct Row {
        std::string key;
        double v1;
        int phase1;
        double v2;
        int phase2;
        double v3;
        int phase3;
        int index;  // torsion-type index of the delocalised kind; 0 elsewhere
    };
    // The rows of one set: the live rows, or one field's stored copy.
    struct TorsionSet {
        // A list added here becomes part of the set that FieldCopies handles as a whole, so it
        // needs no storage of its own for each field.
        RowList<Row> general, ring4, ring5, deloc, pi;
    };

    // From the live rows into the stored copy; all five kinds go along, whereas Vdw_k::copy_to
    // drops one kind for MMFF94.
    void copy_to(int slot) { rows.store(slot); }
    void copy_from(int slot) { rows.restore(slot); }

    FieldCopies<TorsionSet> rows;
};

#endif
