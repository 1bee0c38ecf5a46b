#ifndef QUARVEX_EHEAT_K_H
#define QUARVEX_EHEAT_K_H

// Group increments of the MMX and MM3 heats of formation: bond increments of
// sigma bonds ("BDHF") and of pi-system bonds ("BDPI"), keyed by first type *
// 1000 + second type; structural increments of atom environments ("EVHF",
// "EVPI"), keyed by four types with the centre's type beside; and the "PIHF"
// rows. Each row carries the name the heat-of-formation report prints. Only
// the parameter reader fills the table, and only MMX and MM3 keep copies.

#include "forcefield/keyed_rows.h"

#include <array>
#include <string>
#include <utility>

class Eheat_k {
public:
    Eheat_k() = default;

    // The record's third number is not kept.
    void make_bdhf_constant(int key, std::string name, double ee, double estr, double)
    {
        rows.live.bdhf.append({key, std::move(name), ee, estr});
    }
    void make_bdhfpi_constant(int key, std::string name, double eepi, double estrpi, double)
    {
        rows.live.bdpi.append({key, std::move(name), eepi, estrpi});
    }
    void make_evhf_constant(std::string key, int center, std::string name, double ss, double ssles)
    {
        rows.live.evhf.append({std::move(key), center, std::move(name), ss, ssles});
    }
    void make_evhfpi_constant(std::string key, int center, std::string name, double sspi,
                              double sslespi)
    {
        rows.live.evpi.append({std::move(key), center, std::move(name), sspi, sslespi});
    }
    void make_pihf_constant(int key, std::string name, double v1, double v2, double v3, double v4)
    {
        rows.live.pihf.append({key, std::move(name), v1, v2, v3, v4});
    }

    // Sigma bond increments.
    int get_eheat_neheat() const { return rows.live.bdhf.size(); }
    int get_eheat_nn(int i) const { return rows.live.bdhf[i].key; }
    double get_eheat_ee(int i) const { return rows.live.bdhf[i].enthalpy; }
    double get_eheat_estr(int i) const { return rows.live.bdhf[i].strainless; }
    std::string get_eheat_name(int i) const { return rows.live.bdhf[i].name; }

    // Pi bond increments; get_eheat_npihf counts them. The "PIHF" rows have
    // no accessors.
    int get_eheat_npihf() const { return rows.live.bdpi.size(); }
    int get_eheat_nnpi(int i) const { return rows.live.bdpi[i].key; }
    double get_eheat_eepi(int i) const { return rows.live.bdpi[i].enthalpy; }
    double get_eheat_estrpi(int i) const { return rows.live.bdpi[i].strainless; }
    std::string get_eheat_namepi(int i) const { return rows.live.bdpi[i].name; }

    // Sigma structural increments.
    int get_eheat_nevhf() const { return rows.live.evhf.size(); }
    int get_eheat_center(int i) const { return rows.live.evhf[i].center; }
    std::string get_eheat_kheat(int i) const { return rows.live.evhf[i].key; }
    double get_eheat_ss(int i) const { return rows.live.evhf[i].enthalpy; }
    double get_eheat_ssles(int i) const { return rows.live.evhf[i].strainless; }
    std::string get_eheat_mm(int i) const { return rows.live.evhf[i].name; }

    // Pi structural increments.
    int get_eheat_nevhfpi() const { return rows.live.evpi.size(); }
    int get_eheat_centerpi(int i) const { return rows.live.evpi[i].center; }
    std::string get_eheat_khpi(int i) const { return rows.live.evpi[i].key; }
    double get_eheat_sspi(int i) const { return rows.live.evpi[i].enthalpy; }
    double get_eheat_sslespi(int i) const { return rows.live.evpi[i].strainless; }
    std::string get_eheat_mmpi(int i) const { return rows.live.evpi[i].name; }

    // Empties the live rows; the stored copies stay.
    void clear() { rows.clear(); }
    // MMX and MM3 store the live rows or make their copy live; every other
    // field does nothing, leaving the live rows as they were.
    void save_parameters(Field field);
    void get_parameters(Field field);
    void copy_to_mmx() { rows.store(SLOT_MMX); }
    void copy_to_mm3() { rows.store(SLOT_MM3); }
    void copy_from_mmx() { rows.restore(SLOT_MMX); }
    void copy_from_mm3() { rows.restore(SLOT_MM3); }

private:
    struct BondRow {
        int key;
        std::string name;
        double enthalpy;
        double strainless;
    };
    struct CentreRow {
        std::string key;
        int center;
        std::string name;
        double enthalpy;
        double strainless;
    };
    struct PihfRow {
        int key;
        std::string name;
        double v1, v2, v3, v4;
    };
    // The rows of one set: the live rows, or one field's stored copy.
    struct EheatSet {
        RowList<BondRow> bdhf, bdpi;
        RowList<CentreRow> evhf, evpi;
        RowList<PihfRow> pihf;
    };

    FieldCopies<EheatSet> rows;
};

#endif
