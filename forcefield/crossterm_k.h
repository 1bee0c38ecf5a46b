#ifndef QUARVEX_CROSSTERM_K_H
#define QUARVEX_CROSSTERM_K_H

// Parameters of the coupling terms and of the terms that keep trigonal
// centres planar: angle-angle (keyed by one atom type, as an integer),
// stretch-bend (three types, three constants and a type index),
// stretch-torsion (the two types of the central bond), improper torsions
// (four types, three barriers and their cosine signs) and out-of-plane
// bending (four types). Every field's copy holds all five kinds.

#include "forcefield/keyed_rows.h"
#include "forcefield/triplef.h"

#include <array>
#include <string>
#include <utility>

class Crossterm_k {
public:
    using Triple = tripleF;

    Crossterm_k() = default;

    // Angle-angle constants by centre atom type; the three constants serve
    // angles with no, one or two outer hydrogens.
    void make_angang_constant(int type, double k1, double k2, double k3)
    {
        rows.live.angang.append({type, {k1, k2, k3}});
    }
    bool find_angang(int type) const { return rows.live.angang.contains(type); }
    void update_angang(int type, double k1, double k2, double k3)
    {
        rows.live.angang.update({type, {k1, k2, k3}});
    }
    int get_nangang() const { return rows.live.angang.size(); }
    int get_angang(int i) const { return rows.live.angang[i].key; }
    tripleF get_aacon(int i) const { return rows.live.angang[i].con; }

    // Stretch-bend constants; the index is 0 when the record gives none.
    void make_strbnd_constant(std::string key, double k1, double k2, double k3, int index)
    {
        rows.live.strbnd.append({std::move(key), {k1, k2, k3}, index});
    }
    bool find_strbnd(const std::string& key) const { return rows.live.strbnd.contains(key); }
    void update_strbnd(std::string key, double k1, double k2, double k3, int index)
    {
        rows.live.strbnd.update({std::move(key), {k1, k2, k3}, index});
    }
    int get_nstrbnd() const { return rows.live.strbnd.size(); }
    std::string get_stbn(int i) const { return rows.live.strbnd[i].key; }
    tripleF get_stbncon(int i) const { return rows.live.strbnd[i].con; }
    int get_stbnindex(int i) const { return rows.live.strbnd[i].index; }

    // Stretch-torsion constants.
    void make_strtor_constant(std::string key, double k)
    {
        rows.live.strtor.append({std::move(key), k});
    }
    bool find_strtor(const std::string& key) const { return rows.live.strtor.contains(key); }
    void update_strtor(std::string key, double k) { rows.live.strtor.update({std::move(key), k}); }
    int get_nstrtor() const { return rows.live.strtor.size(); }
    std::string get_str_tor(int i) const { return rows.live.strtor[i].key; }
    double get_str_torcon(int i) const { return rows.live.strtor[i].con; }

    // Improper torsions.
    void make_imptor_constant(std::string key, double v1, int phase1, double v2, int phase2,
                              double v3, int phase3)
    {
        rows.live.imptor.append({std::move(key), v1, phase1, v2, phase2, v3, phase3});
    }
    bool find_imptor(const std::string& key) const { return rows.live.imptor.contains(key); }
    void update_imptor(std::string key, double v1, int phase1, double v2, int phase2, double v3,
                       int phase3)
    {
        rows.live.imptor.update({std::move(key), v1, phase1, v2, phase2, v3, phase3});
    }
    int get_nimptor() const { return rows.live.imptor.size(); }
    std::string get_kv(int i) const { return rows.live.imptor[i].key; }
    double get_v1(int i) const { return rows.live.imptor[i].v1; }
    double get_v2(int i) const { return rows.live.imptor[i].v2; }
    double get_v3(int i) const { return rows.live.imptor[i].v3; }
    int get_ph1(int i) const { return rows.live.imptor[i].phase1; }
    int get_ph2(int i) const { return rows.live.imptor[i].phase2; }
    int get_ph3(int i) const { return rows.live.imptor[i].phase3; }

    // Out-of-plane bending constants.
    void make_ooplane_constant(std::string key, double k)
    {
        rows.live.opbend.append({std::move(key), k});
    }
    bool find_opbend(const std::string& key) const { return rows.live.opbend.contains(key); }
    void update_opbend(std::string key, double k) { rows.live.opbend.update({std::move(key), k}); }
    int get_nopbend() const { return rows.live.opbend.size(); }
    std::string get_iopb(int i) const { return rows.live.opbend[i].key; }
    double get_copb(int i) const { return rows.live.opbend[i].con; }

    // Empties the live rows; the stored copies stay.
    void clear() { rows.clear(); }
    // save_parameters(code), get_parameters(code) and the named copies.
    FIELD_COPY_OPERATIONS

private:
    struct AngangRow {
        int key;
        tripleF con;
    };
    struct StrbndRow {
        std::string key;
        tripleF con;
        int index;
    };
    struct ConstantRow {
        std::string key;
        double con;
    };
    struct ImptorRow {
        std::string key;
        double v1;
        int phase1;
        double v2;
        int phase2;
        double v3;
        int phase3;
    };
    // The rows of one set: the live rows, or one field's stored copy.
    struct CrosstermSet {
        RowList<AngangRow> angang;
        RowList<StrbndRow> strbnd;
        RowList<ConstantRow> strtor;
        RowList<ImptorRow> imptor;
        RowList<ConstantRow> opbend;
    };

    void copy_to(int slot) { rows.store(slot); }
    void copy_from(int slot) { rows.restore(slot); }

    FieldCopies<CrosstermSet> rows;
};

#endif
