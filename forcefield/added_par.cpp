#include "forcefield/added_par.h"

#include "forcefield/parameters.h"

namespace {
// The stored phase of a torsion term: the sign of the given integer, 0 counting as negative.
int phase_sign(int p)
{
    return p > 0 ? 1 : -1;
}

struct StretchLists {
    std::vector<std::string>& key;
    std::vector<double>& force;
    std::vector<double>& length;

    void append(const std::string& k, double f, double l) const
    {
        key.push_back(k);
        force.push_back(f);
        length.push_back(l);
    }
};

struct AngleLists {
    std::vector<std::string>& key;
    std::vector<double>& force;
    std::vector<tripleF>& angles;

    void append(const std::string& k, double f, double a1, double a2, double a3) const
    {
        key.push_back(k);
        force.push_back(f);
        angles.push_back({a1, a2, a3});
    }
};

struct TorsionLists {
    std::vector<std::string>& key;
    std::vector<double>& v1;
    std::vector<int>& phase1;
    std::vector<double>& v2;
    std::vector<int>& phase2;
    std::vector<double>& v3;
    std::vector<int>& phase3;

    void append(const std::string& k, double b1, int p1, double b2, int p2, double b3,
                int p3) const
    {
        key.push_back(k);
        v1.push_back(b1);
        phase1.push_back(phase_sign(p1));
        v2.push_back(b2);
        phase2.push_back(phase_sign(p2));
        v3.push_back(b3);
        phase3.push_back(phase_sign(p3));
    }
};

// One row into a live table: the first live row with the key takes the
// values, else a new row is appended.
template <class Table, class FindKey, class... Params, class Key, class... Values>
void merge_row(Table* table, bool (Table::*find)(FindKey) const, void (Table::*update)(Params...),
               void (Table::*make)(Params...), const Key& key, const Values&... values)
{
    if ((table->*find)(key))
        (table->*update)(key, values...);
    else
        (table->*make)(key, values...);
}

template <class T>
int rows(const std::vector<T>& keys)
{
    return static_cast<int>(keys.size());
}
}  // namespace

Added_Par::Added_Par(Parameters* owner) : parameters(owner)
{
    clear_data();
}

void Added_Par::clear_data()
{
    static_cast<AddedParLists&>(*this) = AddedParLists();
}

void Added_Par::add_bond(const std::string& key, double force, double length)
{
    StretchLists{bond_key, bond_force, bond_length}.append(key, force, length);
}

void Added_Par::add_bond3(const std::string& key, double force, double length)
{
    StretchLists{bond3_key, bond3_force, bond3_length}.append(key, force, length);
}

void Added_Par::add_bond4(const std::string& key, double force, double length)
{
    StretchLists{bond4_key, bond4_force, bond4_length}.append(key, force, length);
}

void Added_Par::add_bond5(const std::string& key, double force, double length)
{
    StretchLists{bond5_key, bond5_force, bond5_length}.append(key, force, length);
}

void Added_Par::add_bonddel(const std::string& key, double force, double length)
{
    StretchLists{bonddel_key, bonddel_force, bonddel_length}.append(key, force, length);
}

void Added_Par::add_pibond(const std::string& key, double bk, double bl, double bmompi,
                           double sslop, double tslop)
{
    pibond_key.push_back(key);
    pibond_bk.push_back(bk);
    pibond_bl.push_back(bl);
    pibond_bmompi.push_back(bmompi);
    pibond_sslop.push_back(sslop);
    pibond_tslop.push_back(tslop);
}

void Added_Par::add_dipole(const std::string& key, double moment)
{
    dipole_key.push_back(key);
    dipole_moment.push_back(moment);
}

void Added_Par::add_dipole3(const std::string& key, double moment)
{
    dipole3_key.push_back(key);
    dipole3_moment.push_back(moment);
}

void Added_Par::add_dipole4(const std::string& key, double moment)
{
    dipole4_key.push_back(key);
    dipole4_moment.push_back(moment);
}

void Added_Par::add_dipole5(const std::string& key, double moment)
{
    dipole5_key.push_back(key);
    dipole5_moment.push_back(moment);
}

void Added_Par::add_angle(const std::string& key, double force, double a1, double a2, double a3)
{
    AngleLists{angle_key, angle_force, angle_angles}.append(key, force, a1, a2, a3);
}

void Added_Par::add_angle3(const std::string& key, double force, double a1, double a2, double a3)
{
    AngleLists{angle3_key, angle3_force, angle3_angles}.append(key, force, a1, a2, a3);
}

void Added_Par::add_angle4(const std::string& key, double force, double a1, double a2, double a3)
{
    AngleLists{angle4_key, angle4_force, angle4_angles}.append(key, force, a1, a2, a3);
}

void Added_Par::add_angle5(const std::string& key, double force, double a1, double a2, double a3)
{
    AngleLists{angle5_key, angle5_force, angle5_angles}.append(key, force, a1, a2, a3);
}

void Added_Par::add_angledel(const std::string& key, double force, double a1, double a2,
                             double a3)
{
    AngleLists{angledel_key, angledel_force, angledel_angles}.append(key, force, a1, a2, a3);
}

void Added_Par::add_angledel31(const std::string& key, double force, double a1, double a2,
                               double a3)
{
    AngleLists{angledel31_key, angledel31_force, angledel31_angles}.append(key, force, a1, a2, a3);
}

void Added_Par::add_angledel41(const std::string& key, double force, double a1, double a2,
                               double a3)
{
    AngleLists{angledel41_key, angledel41_force, angledel41_angles}.append(key, force, a1, a2, a3);
}

void Added_Par::add_piangle(const std::string& key, double force, double a1, double a2, double a3)
{
    AngleLists{piangle_key, piangle_force, piangle_angles}.append(key, force, a1, a2, a3);
}

void Added_Par::add_charge(int type, double charge)
{
    charge_type.push_back(type);
    charge_value.push_back(charge);
}

void Added_Par::add_oplschrg(int type, double charge, const std::string& label)
{
    oplschrg_type.push_back(type);
    oplschrg_charge.push_back(charge);
    oplschrg_label.push_back(label);
}

void Added_Par::add_mmffchrg(int type, double charge, double formchrg, double typechrg)
{
    mmffchrg_type.push_back(type);
    mmffchrg_charge.push_back(charge);
    mmffchrg_formchrg.push_back(formchrg);
    mmffchrg_typechrg.push_back(typechrg);
}

void Added_Par::add_bndchrgdel(int pair, double value)
{
    bndchrgdel_pair.push_back(pair);
    bndchrgdel_value.push_back(value);
}

void Added_Par::add_bndchrg(int pair, double value)
{
    bndchrg_pair.push_back(pair);
    bndchrg_value.push_back(value);
}

void Added_Par::add_vdw(int type, double rad, double eps, int lpd, int ihdon, int ihtyp)
{
    vdw_type.push_back(type);
    vdw_rad.push_back(rad);
    vdw_eps.push_back(eps);
    vdw_lpd.push_back(lpd);
    vdw_ihdon.push_back(ihdon);
    vdw_ihtyp.push_back(ihtyp);
}

void Added_Par::add_mmffvdw(int type, double alpha, double n, double a, double g,
                            const std::string& da)
{
    mmffvdw_type.push_back(type);
    mmffvdw_alpha.push_back(alpha);
    mmffvdw_n.push_back(n);
    mmffvdw_a.push_back(a);
    mmffvdw_g.push_back(g);
    mmffvdw_da.push_back(da);
}

void Added_Par::add_vdwpr(const std::string& key, int ia1, int ia2, double radius, double epsilon)
{
    vdwpr_key.push_back(key);
    vdwpr_ia1.push_back(ia1);
    vdwpr_ia2.push_back(ia2);
    vdwpr_radius.push_back(radius);
    vdwpr_epsilon.push_back(epsilon);
}

void Added_Par::add_tor(const std::string& key, double v1, int p1, double v2, int p2, double v3,
                        int p3)
{
    TorsionLists{tor_key, tor_v1, tor_phase1, tor_v2, tor_phase2, tor_v3, tor_phase3}.append(
        key, v1, p1, v2, p2, v3, p3);
}

void Added_Par::add_tor4(const std::string& key, double v1, int p1, double v2, int p2, double v3,
                         int p3)
{
    TorsionLists{tor4_key, tor4_v1, tor4_phase1, tor4_v2, tor4_phase2, tor4_v3, tor4_phase3}
        .append(key, v1, p1, v2, p2, v3, p3);
}

void Added_Par::add_tor5(const std::string& key, double v1, int p1, double v2, int p2, double v3,
                         int p3)
{
    TorsionLists{tor5_key, tor5_v1, tor5_phase1, tor5_v2, tor5_phase2, tor5_v3, tor5_phase3}
        .append(key, v1, p1, v2, p2, v3, p3);
}

void Added_Par::add_tordel(const std::string& key, double v1, int p1, double v2, int p2,
                           double v3, int p3, int index)
{
    TorsionLists{tordel_key,    tordel_v1, tordel_phase1, tordel_v2,
                 tordel_phase2, tordel_v3, tordel_phase3}
        .append(key, v1, p1, v2, p2, v3, p3);
    tordel_index.push_back(index);
}

void Added_Par::add_pitor(const std::string& key, double v1, int p1, double v2, int p2, double v3,
                          int p3)
{
    TorsionLists{pitor_key, pitor_v1, pitor_phase1, pitor_v2, pitor_phase2, pitor_v3, pitor_phase3}
        .append(key, v1, p1, v2, p2, v3, p3);
}

void Added_Par::add_angang(int type, double c1, double c2, double c3)
{
    angang_type.push_back(type);
    angang_con.push_back({c1, c2, c3});
}

void Added_Par::add_strbnd(const std::string& key, double c1, double c2, double c3, int index)
{
    strbnd_key.push_back(key);
    strbnd_con.push_back({c1, c2, c3});
    strbnd_index.push_back(index);
}

void Added_Par::add_strtor(const std::string& key, double con)
{
    strtor_key.push_back(key);
    strtor_con.push_back(con);
}

void Added_Par::add_opbend(const std::string& key, double con)
{
    opbend_key.push_back(key);
    opbend_con.push_back(con);
}

void Added_Par::add_imptor(const std::string& key, double v1, int p1, double v2, int p2,
                           double v3, int p3)
{
    TorsionLists{imptor_key,    imptor_v1, imptor_phase1, imptor_v2,
                 imptor_phase2, imptor_v3, imptor_phase3}
        .append(key, v1, p1, v2, p2, v3, p3);
}

void Added_Par::update_parameters()
{
    Bond_k* b = parameters->bond_k;
    for (int i = 0; i < rows(bond_key); ++i)
        merge_row(b, &Bond_k::find_bond, &Bond_k::update_bond, &Bond_k::make_bond_constant,
                  bond_key[i], bond_force[i], bond_length[i]);
    for (int i = 0; i < rows(bond3_key); ++i)
        merge_row(b, &Bond_k::find_bond3, &Bond_k::update_bond3, &Bond_k::make_bond3_constant,
                  bond3_key[i], bond3_force[i], bond3_length[i]);
    for (int i = 0; i < rows(bond4_key); ++i)
        merge_row(b, &Bond_k::find_bond4, &Bond_k::update_bond4, &Bond_k::make_bond4_constant,
                  bond4_key[i], bond4_force[i], bond4_length[i]);
    for (int i = 0; i < rows(bond5_key); ++i)
        merge_row(b, &Bond_k::find_bond5, &Bond_k::update_bond5, &Bond_k::make_bond5_constant,
                  bond5_key[i], bond5_force[i], bond5_length[i]);
    for (int i = 0; i < rows(bonddel_key); ++i)
        merge_row(b, &Bond_k::find_bonddel, &Bond_k::update_bonddel,
                  &Bond_k::make_bonddel_constant, bonddel_key[i], bonddel_force[i],
                  bonddel_length[i]);
    for (int i = 0; i < rows(pibond_key); ++i)
        merge_row(b, &Bond_k::find_pibond, &Bond_k::update_pibond, &Bond_k::make_pibond_constant,
                  pibond_key[i], pibond_bk[i], pibond_bl[i], pibond_bmompi[i], pibond_sslop[i],
                  pibond_tslop[i]);
    for (int i = 0; i < rows(dipole_key); ++i)
        merge_row(b, &Bond_k::find_dipole, &Bond_k::update_dipole, &Bond_k::make_dipole_constant,
                  dipole_key[i], dipole_moment[i]);
    for (int i = 0; i < rows(dipole3_key); ++i)
        merge_row(b, &Bond_k::find_dipole3, &Bond_k::update_dipole3,
                  &Bond_k::make_dipole3_constant, dipole3_key[i], dipole3_moment[i]);
    for (int i = 0; i < rows(dipole4_key); ++i)
        merge_row(b, &Bond_k::find_dipole4, &Bond_k::update_dipole4,
                  &Bond_k::make_dipole4_constant, dipole4_key[i], dipole4_moment[i]);
    for (int i = 0; i < rows(dipole5_key); ++i)
        merge_row(b, &Bond_k::find_dipole5, &Bond_k::update_dipole5,
                  &Bond_k::make_dipole5_constant, dipole5_key[i], dipole5_moment[i]);

    Angle_k* a = parameters->angle_k;
    using AngleFind = bool (Angle_k::*)(const std::string&) const;
    using AngleSet = void (Angle_k::*)(std::string, double, double, double, double);
    const struct {
        const std::vector<std::string>& key;
        const std::vector<double>& force;
        const std::vector<tripleF>& angles;
        AngleFind find;
        AngleSet update;
        AngleSet make;
    } angle_kinds[] = {
        {angle_key, angle_force, angle_angles, &Angle_k::find_angle, &Angle_k::update_angle,
         &Angle_k::make_angle_constant},
        {angle3_key, angle3_force, angle3_angles, &Angle_k::find_angle3, &Angle_k::update_angle3,
         &Angle_k::make_angle3_constant},
        {angle4_key, angle4_force, angle4_angles, &Angle_k::find_angle4, &Angle_k::update_angle4,
         &Angle_k::make_angle4_constant},
        {angle5_key, angle5_force, angle5_angles, &Angle_k::find_angle5, &Angle_k::update_angle5,
         &Angle_k::make_angle5_constant},
        {angledel_key, angledel_force, angledel_angles, &Angle_k::find_angledel,
         &Angle_k::update_angledel, &Angle_k::make_angledel_constant},
        {angledel31_key, angledel31_force, angledel31_angles, &Angle_k::find_angledel31,
         &Angle_k::update_angledel31, &Angle_k::make_angledel31_constant},
        {angledel41_key, angledel41_force, angledel41_angles, &Angle_k::find_angledel41,
         &Angle_k::update_angledel41, &Angle_k::make_angledel41_constant},
        {piangle_key, piangle_force, piangle_angles, &Angle_k::find_piangle,
         &Angle_k::update_piangle, &Angle_k::make_piangle_constant},
    };
    for (const auto& kind : angle_kinds) {
        for (int i = 0; i < rows(kind.key); ++i)
            merge_row(a, kind.find, kind.update, kind.make, kind.key[i], kind.force[i],
                      kind.angles[i].first, kind.angles[i].second, kind.angles[i].third);
    }

    Charge_k* c = parameters->charge_k;
    for (int i = 0; i < rows(charge_type); ++i)
        merge_row(c, &Charge_k::find_charge_constant, &Charge_k::update_charge_constant,
                  &Charge_k::make_charge_constant, charge_type[i], charge_value[i]);
    for (int i = 0; i < rows(oplschrg_type); ++i)
        merge_row(c, &Charge_k::find_charge_opls, &Charge_k::update_charge_opls_constant,
                  &Charge_k::make_charge_opls_constant, oplschrg_type[i], oplschrg_charge[i],
                  oplschrg_label[i]);
    for (int i = 0; i < rows(mmffchrg_type); ++i)
        merge_row(c, &Charge_k::find_charge_mmff, &Charge_k::update_charge_mmff_constant,
                  &Charge_k::make_charge_mmff_constant, mmffchrg_type[i], mmffchrg_charge[i],
                  mmffchrg_formchrg[i], mmffchrg_typechrg[i]);
    for (int i = 0; i < rows(bndchrgdel_pair); ++i)
        merge_row(c, &Charge_k::find_charge_deloc, &Charge_k::update_charge_deloc_constant,
                  &Charge_k::make_charge_deloc_constant, bndchrgdel_pair[i], bndchrgdel_value[i]);
    for (int i = 0; i < rows(bndchrg_pair); ++i)
        merge_row(c, &Charge_k::find_bcharge, &Charge_k::update_bndchrg_constant,
                  &Charge_k::make_bndchrg_constant, bndchrg_pair[i], bndchrg_value[i]);

    // The integer columns pass as reals, which the table truncates back unchanged.
    Vdw_k* v = parameters->vdw_k;
    for (int i = 0; i < rows(vdw_type); ++i)
        merge_row(v, &Vdw_k::find_vdw, &Vdw_k::update_vdw, &Vdw_k::make_vdw_constant, vdw_type[i],
                  vdw_rad[i], vdw_eps[i], double(vdw_lpd[i]), double(vdw_ihdon[i]),
                  double(vdw_ihtyp[i]));
    for (int i = 0; i < rows(mmffvdw_type); ++i)
        merge_row(v, &Vdw_k::find_vdw_mmff, &Vdw_k::update_vdw_mmff,
                  &Vdw_k::make_vdw_mmff_constant, mmffvdw_type[i], mmffvdw_alpha[i],
                  mmffvdw_n[i], mmffvdw_a[i], mmffvdw_g[i], mmffvdw_da[i]);
    for (int i = 0; i < rows(vdwpr_key); ++i)
        merge_row(v, &Vdw_k::find_vdwpr, &Vdw_k::update_vdwpr, &Vdw_k::make_vdw_pair_constant,
                  vdwpr_key[i], vdwpr_ia1[i], vdwpr_ia2[i], vdwpr_radius[i], vdwpr_epsilon[i]);

    Torsion_k* t = parameters->torsion_k;
    using TorsionFind = bool (Torsion_k::*)(const std::string&) const;
    using TorsionSet = void (Torsion_k::*)(std::string, double, int, double, int, double, int);
    const struct {
        const std::vector<std::string>& key;
        const std::vector<double>& v1;
        const std::vector<int>& phase1;
        const std::vector<double>& v2;
        const std::vector<int>& phase2;
        const std::vector<double>& v3;
        const std::vector<int>& phase3;
        TorsionFind find;
        TorsionSet update;
        TorsionSet make;
    } torsion_kinds[] = {
        {tor_key, tor_v1, tor_phase1, tor_v2, tor_phase2, tor_v3, tor_phase3,
         &Torsion_k::find_torsion, &Torsion_k::update_torsion, &Torsion_k::make_torsion_constant},
        {tor4_key, tor4_v1, tor4_phase1, tor4_v2, tor4_phase2, tor4_v3, tor4_phase3,
         &Torsion_k::find_torsion4, &Torsion_k::update_torsion4,
         &Torsion_k::make_torsion4_constant},
        {tor5_key, tor5_v1, tor5_phase1, tor5_v2, tor5_phase2, tor5_v3, tor5_phase3,
         &Torsion_k::find_torsion5, &Torsion_k::update_torsion5,
         &Torsion_k::make_torsion5_constant},
    };
    for (const auto& kind : torsion_kinds) {
        for (int i = 0; i < rows(kind.key); ++i)
            merge_row(t, kind.find, kind.update, kind.make, kind.key[i], kind.v1[i],
                      kind.phase1[i], kind.v2[i], kind.phase2[i], kind.v3[i], kind.phase3[i]);
    }
    for (int i = 0; i < rows(tordel_key); ++i)
        merge_row(t, &Torsion_k::find_torsiondel, &Torsion_k::update_torsiondel,
                  &Torsion_k::make_torsiondel_constant, tordel_key[i], tordel_v1[i],
                  tordel_phase1[i], tordel_v2[i], tordel_phase2[i], tordel_v3[i],
                  tordel_phase3[i], tordel_index[i]);
    for (int i = 0; i < rows(pitor_key); ++i)
        merge_row(t, &Torsion_k::find_pitorsion, &Torsion_k::update_pitorsion,
                  &Torsion_k::make_torsionpi_constant, pitor_key[i], pitor_v1[i], pitor_phase1[i],
                  pitor_v2[i], pitor_phase2[i], pitor_v3[i], pitor_phase3[i]);

    Crossterm_k* x = parameters->crossterm_k;
    for (int i = 0; i < rows(angang_type); ++i)
        merge_row(x, &Crossterm_k::find_angang, &Crossterm_k::update_angang,
                  &Crossterm_k::make_angang_constant, angang_type[i], angang_con[i].first,
                  angang_con[i].second, angang_con[i].third);
    for (int i = 0; i < rows(strbnd_key); ++i)
        merge_row(x, &Crossterm_k::find_strbnd, &Crossterm_k::update_strbnd,
                  &Crossterm_k::make_strbnd_constant, strbnd_key[i], strbnd_con[i].first,
                  strbnd_con[i].second, strbnd_con[i].third, strbnd_index[i]);
    for (int i = 0; i < rows(strtor_key); ++i)
        merge_row(x, &Crossterm_k::find_strtor, &Crossterm_k::update_strtor,
                  &Crossterm_k::make_strtor_constant, strtor_key[i], strtor_con[i]);
    for (int i = 0; i < rows(opbend_key); ++i)
        merge_row(x, &Crossterm_k::find_opbend, &Crossterm_k::update_opbend,
                  &Crossterm_k::make_ooplane_constant, opbend_key[i], opbend_con[i]);
    for (int i = 0; i < rows(imptor_key); ++i)
        merge_row(x, &Crossterm_k::find_imptor, &Crossterm_k::update_imptor,
                  &Crossterm_k::make_imptor_constant, imptor_key[i], imptor_v1[i],
                  imptor_phase1[i], imptor_v2[i], imptor_phase2[i], imptor_v3[i],
                  imptor_phase3[i]);
}
