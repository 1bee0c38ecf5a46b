#ifndef QUARVEX_VDW_K_H
#define QUARVEX_VDW_K_H

// Van der Waals parameters: per atom type a radius, a well depth and three
// hydrogen-bond values ("vdw"); MMFF94's buffered 14-7 values and
// donor/acceptor word per type ("vdwmmff"); and pair rows ("vdwpr") whose
// radius and well depth replace the combined values for one pair of types.
// Look-ups by type take the first row of the type.

#include "forcefield/keyed_rows.h"

#include <array>
#include <string>

class Vdw_k {
public:
    Vdw_k() = default;

    // Rows by type. lpd, ihdon and ihtyp are kept as integers, truncated
    // toward zero; note that ihdon comes before ihtyp here.
    void make_vdw_constant(int type, double rad, double eps, double lpd, double ihdon,
                           double ihtyp);
    bool find_vdw(int type) const { return rows.live.vdw.contains(type); }
    void update_vdw(int type, double rad, double eps, double lpd, double ihdon, double ihtyp);
    // Absent types give 0.0 or 0.
    double get_rad(int type) const;
    double get_eps(int type) const;
    int get_lpd(int type) const;
    int get_ihtyp(int type) const;
    int get_ihdon(int type) const;

    // MMFF94 rows: polarisability alpha, effective number of valence
    // electrons N, scale factors A and G, and "D" donor or "A" acceptor.
    void make_vdw_mmff_constant(int type, double alpha, double n, double a, double g,
                                std::string da);
    bool find_vdw_mmff(int type) const { return rows.live.mmff.contains(type); }
    void update_vdw_mmff(int type, double alpha, double n, double a, double g, std::string da);
    // Absent types give 0.0 or "".
    double get_alpha(int type) const;
    double get_n(int type) const;
    double get_a(int type) const;
    double get_g(int type) const;
    std::string get_da(int type) const;

    // Pair rows, keyed by the text key of the two types as the caller built it.
    void make_vdw_pair_constant(std::string kv, int ia1, int ia2, double radius, double epsilon);
    bool find_vdwpr(const std::string& kv) const { return rows.live.pairs.contains(kv); }
    void update_vdwpr(std::string kv, int ia1, int ia2, double radius, double epsilon);
    int get_nvdwpr() const { return rows.live.pairs.size(); }
    std::string get_kv(int i) const { return rows.live.pairs[i].key; }
    int get_ia1(int i) const { return rows.live.pairs[i].ia1; }
    int get_ia2(int i) const { return rows.live.pairs[i].ia2; }
    double get_radius(int i) const { return rows.live.pairs[i].radius; }
    double get_epsilon(int i) const { return rows.live.pairs[i].epsilon; }

    // Empties the live rows; the stored records stay.
    void clear() { rows.clear(); }
    // save_parameters(code), get_parameters(code) and the named copies.
    // MMFF94's copy never holds pair rows.
    FIELD_COPY_OPERATIONS

private:
    struct VdwRow {
        int key;
        double rad;
        double eps;
        int lpd;
        int ihtyp;
        int ihdon;
    };
    struct MmffRow {
        int key;
        double alpha, n, a, g;
        std::string da;
    };
    struct PairRow {
        std::string key;
        int ia1, ia2;
        double radius, epsilon;
    };
    // The rows of one set: the live rows, or one field's stored copy.
    struct VdwSet {
        RowList<VdwRow> vdw;
        RowList<MmffRow> mmff;
        RowList<PairRow> pairs;
    };

    static VdwRow vdw_row(int type, double rad, double eps, double lpd, double ihdon, double ihtyp);
    void copy_to(int slot);
    void copy_from(int slot) { rows.restore(slot); }

    FieldCopies<VdwSet> rows;
};

#endif
