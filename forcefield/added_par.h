#ifndef QUARVEX_ADDED_PAR_H
#define QUARVEX_ADDED_PAR_H

// The user's added parameters: rows read from added-parameter files, kept
// until a calculation merges them into the live tables of whatever field it
// uses. Each kind is a group of parallel lists, row i being element i of
// every list of the kind; rows are only ever appended, in reading order, and
// nothing is checked or de-duplicated here.

#include "forcefield/triplef.h"

#include <string>
#include <vector>

class Parameters;

// The lists of every kind, public so that the merge and the tests read them by index.
struct AddedParLists {
    std::vector<std::string> bond_key, bond3_key, bond4_key, bond5_key, bonddel_key;
    std::vector<double> bond_force, bond3_force, bond4_force, bond5_force, bonddel_force;
    std::vector<double> bond_length, bond3_length, bond4_length, bond5_length, bonddel_length;

    std::vector<std::string> pibond_key;
    std::vector<double> pibond_bk, pibond_bl, pibond_bmompi, pibond_sslop, pibond_tslop;

    std::vector<std::string> dipole_key, dipole3_key, dipole4_key, dipole5_key;
    std::vector<double> dipole_moment, dipole3_moment, dipole4_moment, dipole5_moment;

    std::vector<std::string> angle_key, angle3_key, angle4_key, angle5_key, angledel_key,
        angledel31_key, angledel41_key, piangle_key;
    std::vector<double> angle_force, angle3_force, angle4_force, angle5_force, angledel_force,
        angledel31_force, angledel41_force, piangle_force;
    std::vector<tripleF> angle_angles, angle3_angles, angle4_angles, angle5_angles,
        angledel_angles, angledel31_angles, angledel41_angles, piangle_angles;

    // Charge rows and MMFF94 charge rows keep their values apart, so that a
    // file holding both kinds gives each row its own value.
    std::vector<int> charge_type;
    std::vector<double> charge_value;
    std::vector<int> oplschrg_type;
    std::vector<double> oplschrg_charge;
    std::vector<std::string> oplschrg_label;
    std::vector<int> mmffchrg_type;
    std::vector<double> mmffchrg_charge, mmffchrg_formchrg, mmffchrg_typechrg;
    std::vector<int> bndchrgdel_pair, bndchrg_pair;
    std::vector<double> bndchrgdel_value, bndchrg_value;

    std::vector<int> vdw_type;
    std::vector<double> vdw_rad, vdw_eps;
    std::vector<int> vdw_lpd, vdw_ihdon, vdw_ihtyp;
    std::vector<int> mmffvdw_type;
    std::vector<double> mmffvdw_alpha, mmffvdw_n, mmffvdw_a, mmffvdw_g;
    std::vector<std::string> mmffvdw_da;
    std::vector<std::string> vdwpr_key;
    std::vector<int> vdwpr_ia1, vdwpr_ia2;
    std::vector<double> vdwpr_radius, vdwpr_epsilon;

    std::vector<std::string> tor_key, tor4_key, tor5_key, tordel_key, pitor_key, imptor_key;
    std::vector<double> tor_v1, tor4_v1, tor5_v1, tordel_v1, pitor_v1, imptor_v1;
    std::vector<double> tor_v2, tor4_v2, tor5_v2, tordel_v2, pitor_v2, imptor_v2;
    std::vector<double> tor_v3, tor4_v3, tor5_v3, tordel_v3, pitor_v3, imptor_v3;
    std::vector<int> tor_phase1, tor4_phase1, tor5_phase1, tordel_phase1, pitor_phase1,
        imptor_phase1;
    std::vector<int> tor_phase2, tor4_phase2, tor5_phase2, tordel_phase2, pitor_phase2,
        imptor_phase2;
    std::vector<int> tor_phase3, tor4_phase3, tor5_phase3, tordel_phase3, pitor_phase3,
        imptor_phase3;
    std::vector<int> tordel_index;

    std::vector<int> angang_type;
    std::vector<tripleF> angang_con;
    std::vector<std::string> strbnd_key;
    std::vector<tripleF> strbnd_con;
    std::vector<int> strbnd_index;
    std::vector<std::string> strtor_key, opbend_key;
    std::vector<double> strtor_con, opbend_con;
};

class Added_Par : public AddedParLists {
public:
    explicit Added_Par(Parameters* owner);
    ~Added_Par() = default;
    Added_Par(const Added_Par&) = delete;
    Added_Par& operator=(const Added_Par&) = delete;

    // Empties every list.
    void clear_data();

    // Writes every row into the live tables, kind after kind: a row whose key
    // a live row has overrides the first such row, any other is appended.
    void update_parameters();

    void add_bond(const std::string& key, double force, double length);
    void add_bond3(const std::string& key, double force, double length);
    void add_bond4(const std::string& key, double force, double length);
    void add_bond5(const std::string& key, double force, double length);
    void add_bonddel(const std::string& key, double force, double length);
    void add_pibond(const std::string& key, double bk, double bl, double bmompi, double sslop,
                    double tslop);
    void add_dipole(const std::string& key, double moment);
    void add_dipole3(const std::string& key, double moment);
    void add_dipole4(const std::string& key, double moment);
    void add_dipole5(const std::string& key, double moment);
    void add_angle(const std::string& key, double force, double a1, double a2, double a3);
    void add_angle3(const std::string& key, double force, double a1, double a2, double a3);
    void add_angle4(const std::string& key, double force, double a1, double a2, double a3);
    void add_angle5(const std::string& key, double force, double a1, double a2, double a3);
    void add_angledel(const std::string& key, double force, double a1, double a2, double a3);
    void add_angledel31(const std::string& key, double force, double a1, double a2, double a3);
    void add_angledel41(const std::string& key, double force, double a1, double a2, double a3);
    void add_piangle(const std::string& key, double force, double a1, double a2, double a3);
    void add_charge(int type, double charge);
    void add_oplschrg(int type, double charge, const std::string& label);
    void add_mmffchrg(int type, double charge, double formchrg, double typechrg);
    void add_bndchrgdel(int pair, double value);
    void add_bndchrg(int pair, double value);
    void add_vdw(int type, double rad, double eps, int lpd, int ihdon, int ihtyp);
    void add_mmffvdw(int type, double alpha, double n, double a, double g, const std::string& da);
    void add_vdwpr(const std::string& key, int ia1, int ia2, double radius, double epsilon);
    // Torsion-like rows keep each barrier in the place it was given (first
    // onefold, then twofold, threefold) and only the sign of the integer
    // after it: +1 when above 0, else -1.
    void add_tor(const std::string& key, double v1, int p1, double v2, int p2, double v3, int p3);
    void add_tor4(const std::string& key, double v1, int p1, double v2, int p2, double v3, int p3);
    void add_tor5(const std::string& key, double v1, int p1, double v2, int p2, double v3, int p3);
    void add_tordel(const std::string& key, double v1, int p1, double v2, int p2, double v3, int p3,
                    int index);
    void add_pitor(const std::string& key, double v1, int p1, double v2, int p2, double v3, int p3);
    void add_angang(int type, double c1, double c2, double c3);
    void add_strbnd(const std::string& key, double c1, double c2, double c3, int index);
    void add_strtor(const std::string& key, double con);
    void add_opbend(const std::string& key, double con);
    void add_imptor(const std::string& key, double v1, int p1, double v2, int p2, double v3,
                    int p3);

    // The owner, through which the merge reaches the live tables; not owned.
    Parameters* parameters;
};

#endif
