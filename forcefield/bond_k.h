#ifndef QUARVEX_BOND_K_H
#define QUARVEX_BOND_K_H

// Parameters of a pair of bonded atom types: stretching constants and natural
// lengths (general, 3-, 4- and 5-ring, delocalised), the pi-bond values of
// the MMX and MM3 pi-system calculations, MM3's electronegativity corrections
// of bond lengths, and bond dipole moments. Keys are made by the caller and
// stored as given, never sorted.

#include "forcefield/keyed_rows.h"

#include <algorithm>
#include <string>
#include <utility>

class Bond_k {
public:
    Bond_k() = default;

    // General bonds.
    void make_bond_constant(std::string key, double s, double t)
    {
        bond.live.append({std::move(key), s, t});
    }
    bool find_bond(const std::string& key) const { return bond.live.contains(key); }
    void update_bond(std::string key, double s, double t)
    {
        bond.live.update({std::move(key), s, t});
    }
    int get_nbnd() const { return bond.live.size(); }
    std::string get_kb(int i) const { return bond.live[i].key; }
    double get_s(int i) const { return bond.live[i].s; }
    double get_t(int i) const { return bond.live[i].t; }

    // Bonds in 3-membered rings.
    void make_bond3_constant(std::string key, double s, double t)
    {
        bond3.live.append({std::move(key), s, t});
    }
    bool find_bond3(const std::string& key) const { return bond3.live.contains(key); }
    void update_bond3(std::string key, double s, double t)
    {
        bond3.live.update({std::move(key), s, t});
    }
    int get_nbnd3() const { return bond3.live.size(); }
    std::string get_kb3(int i) const { return bond3.live[i].key; }
    double get_s3(int i) const { return bond3.live[i].s; }
    double get_t3(int i) const { return bond3.live[i].t; }

    // Bonds in 4-membered rings.
    void make_bond4_constant(std::string key, double s, double t)
    {
        bond4.live.append({std::move(key), s, t});
    }
    bool find_bond4(const std::string& key) const { return bond4.live.contains(key); }
    void update_bond4(std::string key, double s, double t)
    {
        bond4.live.update({std::move(key), s, t});
    }
    int get_nbnd4() const { return bond4.live.size(); }
    std::string get_kb4(int i) const { return bond4.live[i].key; }
    double get_s4(int i) const { return bond4.live[i].s; }
    double get_t4(int i) const { return bond4.live[i].t; }

    // Bonds in 5-membered rings.
    void make_bond5_constant(std::string key, double s, double t)
    {
        bond5.live.append({std::move(key), s, t});
    }
    bool find_bond5(const std::string& key) const { return bond5.live.contains(key); }
    void update_bond5(std::string key, double s, double t)
    {
        bond5.live.update({std::move(key), s, t});
    }
    int get_nbnd5() const { return bond5.live.size(); }
    std::string get_kb5(int i) const { return bond5.live[i].key; }
    double get_s5(int i) const { return bond5.live[i].s; }
    double get_t5(int i) const { return bond5.live[i].t; }

    // Delocalised bonds.
    void make_bonddel_constant(std::string key, double s, double t)
    {
        bonddel.live.append({std::move(key), s, t});
    }
    bool find_bonddel(const std::string& key) const { return bonddel.live.contains(key); }
    void update_bonddel(std::string key, double s, double t)
    {
        bonddel.live.update({std::move(key), s, t});
    }
    int get_ndeloc() const { return bonddel.live.size(); }
    std::string get_kbdel(int i) const { return bonddel.live[i].key; }
    double get_sdel(int i) const { return bonddel.live[i].s; }
    double get_tdel(int i) const { return bonddel.live[i].t; }

    // Pi bonds: constant, length, bond dipole, and the coefficients of the
    // pi bond order in the constant and in the length.
    void make_pibond_constant(std::string key, double bk, double bl, double bmompi, double sslop,
                              double tslop)
    {
        pibond.live.append({std::move(key), bk, bl, bmompi, sslop, tslop});
    }
    bool find_pibond(const std::string& key) const { return pibond.live.contains(key); }
    void update_pibond(std::string key, double bk, double bl, double bmompi, double sslop,
                       double tslop)
    {
        pibond.live.update({std::move(key), bk, bl, bmompi, sslop, tslop});
    }
    int get_npibond() const { return pibond.live.size(); }
    std::string get_kbpi(int i) const { return pibond.live[i].key; }
    double get_bk(int i) const { return pibond.live[i].bk; }
    double get_bl(int i) const { return pibond.live[i].bl; }
    double get_bmompi(int i) const { return pibond.live[i].bmompi; }
    double get_sslop(int i) const { return pibond.live[i].sslop; }
    double get_tslop(int i) const { return pibond.live[i].tslop; }

    // Electronegativity corrections at the bond's atom of lower ("i") and of
    // higher ("j") type class. The key is the file's running number; readers
    // walk all rows and match the bond class code and the attached class.
    // Only the parameter reader adds "j" rows, so they have no finder or updater.
    void make_electroi(int key, int ibond, int iattach, double icorr)
    {
        electroi.live.append({key, ibond, iattach, icorr});
    }
    bool find_electroi(int key) const { return electroi.live.contains(key); }
    void update_electroi(int key, int ibond, int iattach, double icorr)
    {
        electroi.live.update({key, ibond, iattach, icorr});
    }
    int get_nelecti() const { return electroi.live.size(); }
    int get_ibond(int i) const { return electroi.live[i].bond; }
    int get_iattach(int i) const { return electroi.live[i].attach; }
    double get_icorr(int i) const { return electroi.live[i].corr; }
    void make_electroj(int key, int jbond, int jattach, double jcorr)
    {
        electroj.live.append({key, jbond, jattach, jcorr});
    }
    int get_nelectj() const { return electroj.live.size(); }
    int get_jbond(int i) const { return electroj.live[i].bond; }
    int get_jattach(int i) const { return electroj.live[i].attach; }
    double get_jcorr(int i) const { return electroj.live[i].corr; }

    // Bond dipole moments: general, and of bonds in 3-, 4- and 5-membered rings.
    void make_dipole_constant(std::string key, double bmom)
    {
        dipole.live.append({std::move(key), bmom});
    }
    bool find_dipole(const std::string& key) const { return dipole.live.contains(key); }
    void update_dipole(std::string key, double bmom) { dipole.live.update({std::move(key), bmom}); }
    int get_ndipole() const { return dipole.live.size(); }
    std::string get_kbdip(int i) const { return dipole.live[i].key; }
    double get_bmom(int i) const { return dipole.live[i].bmom; }
    void make_dipole3_constant(std::string key, double bmom)
    {
        dipole3.live.append({std::move(key), bmom});
    }
    bool find_dipole3(const std::string& key) const { return dipole3.live.contains(key); }
    void update_dipole3(std::string key, double bmom)
    {
        dipole3.live.update({std::move(key), bmom});
    }
    int get_ndipole3() const { return dipole3.live.size(); }
    std::string get_kb3dip(int i) const { return dipole3.live[i].key; }
    double get_bmom3(int i) const { return dipole3.live[i].bmom; }
    void make_dipole4_constant(std::string key, double bmom)
    {
        dipole4.live.append({std::move(key), bmom});
    }
    bool find_dipole4(const std::string& key) const { return dipole4.live.contains(key); }
    void update_dipole4(std::string key, double bmom)
    {
        dipole4.live.update({std::move(key), bmom});
    }
    int get_ndipole4() const { return dipole4.live.size(); }
    std::string get_kb4dip(int i) const { return dipole4.live[i].key; }
    double get_bmom4(int i) const { return dipole4.live[i].bmom; }
    void make_dipole5_constant(std::string key, double bmom)
    {
        dipole5.live.append({std::move(key), bmom});
    }
    bool find_dipole5(const std::string& key) const { return dipole5.live.contains(key); }
    void update_dipole5(std::string key, double bmom)
    {
        dipole5.live.update({std::move(key), bmom});
    }
    int get_ndipole5() const { return dipole5.live.size(); }
    std::string get_kb5dip(int i) const { return dipole5.live[i].key; }
    double get_bmom5(int i) const { return dipole5.live[i].bmom; }

    // Reference bonds of the MMFF94 empirical rule, keyed by the two atomic
    // numbers (smaller first): length and force constant.
    void make_bndk_constant(int z1, int z2, double r, double k)
    {
        bndk.live.append({z1 * 1000 + z2, r, k});
    }
    // False when the pair (in either order) has no reference bond.
    bool find_bndk(int z1, int z2, double* r, double* k) const
    {
        const ReferenceRow* row = bndk.live.first(std::min(z1, z2) * 1000 + std::max(z1, z2));
        if (!row)
            return false;
        *r = row->r;
        *k = row->k;
        return true;
    }

    // Empties the live rows; the stored copies stay.
    void clear();
    // save_parameters(code), get_parameters(code) and the named copies.
    FIELD_COPY_OPERATIONS

private:
    struct StretchRow {
        std::string key;
        double s, t;
    };
    struct PiBondRow {
        std::string key;
        double bk, bl, bmompi, sslop, tslop;
    };
    struct ElectroRow {
        int key;
        int bond;    // lower type class * 1000 + higher type class
        int attach;  // type class of the attached atom
        double corr;
    };
    struct DipoleRow {
        std::string key;
        double bmom;
    };

    static constexpr unsigned PI_FIELDS = FIELD_MMX | FIELD_MM3;

    void copy_to(int slot);
    void copy_from(int slot);
    template <class Visit>
    void for_each_kind(Visit visit);

    KeyedKind<StretchRow> bond, bond3, bond4, bond5, bonddel;
    KeyedKind<PiBondRow> pibond;
    KeyedKind<ElectroRow> electroi, electroj;
    KeyedKind<DipoleRow> dipole, dipole3, dipole4, dipole5;
    struct ReferenceRow {
        int key;  // smaller atomic number * 1000 + larger
        double r, k;
    };
    KeyedKind<ReferenceRow> bndk;
};

#endif
