/*
 * Turns an added-parameter store into text rows so that tests can compare it with the live tables.
 * Each stored row gives one line: a keyword, its key or type, then its values. Four helpers serve
 * the kinds that share a column layout, and the others are written out in stored_rows. All append
 * to one RowLines object, so the order of the calls is the order of the result.
 */
#include "tests/forcefield/added_rows.h"

#include "tests/forcefield/row_lines.h"

namespace {
// Row i is made from position i of every column. The key column sets the count, so the other
// columns must be at least as long, because indexing is unchecked. An empty kind adds no lines. A
// row reads like bond 001005 4.4 1.45.
void stretch(RowLines& out, const char* keyword, const std::vector<std::string>& key,
             const std::vector<double>& force, const std::vector<double>& length)
{
    for (size_t i = 0; i < key.size(); ++i)
        out.add(keyword, key[i], force[i], length[i]);
}

// Serves any kind with a key and one value, so stored_rows also uses it for strtors and opbend.
void dipole(RowLines& out, const char* keyword, const std::vector<std::string>& key,
            const std::vector<double>& moment)
{
    for (size_t i = 0; i < key.size(); ++i)
        out.add(keyword, key[i], moment[i]);
}

// The three angles of a row are joined by triple_text and follow the force.
void angle(RowLines& out, const char* keyword, const std::vector<std::string>& key,
           const std::vector<double>& force, const std::vector<tripleF>& angles)
{
    for (size_t i = 0; i < key.size(); ++i)
        out.add(keyword, key[i], force[i], triple_text(angles[i]));
}

// Barriers and phases alternate, both in the parameters and in the printed row. Swapping two
// barrier columns in a call would still compile, as they have the same type, and would show only
// as wrong text.
void torsion(RowLines& out, const char* keyword, const std::vector<std::string>& key,
             const std::vector<double>& v1, const std::vector<int>& p1,
             const std::vector<double>& v2, const std::vector<int>& p2,
             const std::vector<double>& v3, const std::vector<int>& p3)
{
    for (size_t i = 0; i < key.size(); ++i)
        out.add(keyword, key[i], v1[i], p1[i], v2[i], p2[i], v3[i], p3[i]);
}
}  // namespace

// The caller compares this list as a whole with the live rows, so kinds must be listed in the same
// order as there, and rows within a kind keep the order in which they were added.
std::vector<std::string> stored_rows(const Added_Par& a)
{
    RowLines out;
    stretch(out, "bond", a.bond_key, a.bond_force, a.bond_length);
    stretch(out, "bond3", a.bond3_key, a.bond3_force, a.bond3_length);
    stretch(out, "bond4", a.bond4_key, a.bond4_force, a.bond4_length);
    stretch(out, "bond5", a.bond5_key, a.bond5_force, a.bond5_length);
    stretch(out, "bonddel", a.bonddel_key, a.bonddel_force, a.bonddel_length);
    // Five values follow the key, which fits none of the helpers.
    for (size_t i = 0; i < a.pibond_key.size(); ++i)
        out.add("pibond", a.pibond_key[i], a.pibond_bk[i], a.pibond_bl[i], a.pibond_bmompi[i],
                a.pibond_sslop[i], a.pibond_tslop[i]);
    dipole(out, "dipole", a.dipole_key, a.dipole_moment);
    dipole(out, "dipole3", a.dipole3_key, a.dipole3_moment);
    dipole(out, "dipole4", a.dipole4_key, a.dipole4_moment);
    dipole(out, "dipole5", a.dipole5_key, a.dipole5_moment);
    angle(out, "angle", a.angle_key, a.angle_force, a.angle_angles);
    angle(out, "angle3", a.angle3_key, a.angle3_force, a.angle3_angles);
    angle(out, "angle4", a.angle4_key, a.angle4_force, a.angle4_angles);
    angle(out, "angle5", a.angle5_key, a.angle5_force, a.angle5_angles);
    angle(out, "angledel", a.angledel_key, a.angledel_force, a.angledel_angles);
    angle(out, "angledel31", a.angledel31_key, a.angledel31_force, a.angledel31_angles);
    angle(out, "angledel41", a.angledel41_key, a.angledel41_force, a.angledel41_angles);
    angle(out, "piangle", a.piangle_key, a.piangle_force, a.piangle_angles);
    // Charge rows are identified by an integer type rather than a text key.
    for (size_t i = 0; i < a.charge_type.size(); ++i)
        out.add("charge", a.charge_type[i], a.charge_value[i]);
    for (size_t i = 0; i < a.oplschrg_type.size(); ++i)
        out.add("oplschrg", a.oplschrg_type[i], a.oplschrg_charge[i], a.oplschrg_label[i]);
    // The charge is printed ahead of the other two values. The live text leaves it out of this
    // row, so mmffchrg rows cannot be compared directly with live ones.
    for (size_t i = 0; i < a.mmffchrg_type.size(); ++i)
        out.add("mmffchrg", a.mmffchrg_type[i], a.mmffchrg_charge[i], a.mmffchrg_formchrg[i],
                a.mmffchrg_typechrg[i]);
    for (size_t i = 0; i < a.bndchrgdel_pair.size(); ++i)
        out.add("bndchrgdel", a.bndchrgdel_pair[i], a.bndchrgdel_value[i]);
    for (size_t i = 0; i < a.bndchrg_pair.size(); ++i)
        out.add("bndchrg", a.bndchrg_pair[i], a.bndchrg_value[i]);
    for (size_t i = 0; i < a.vdw_type.size(); ++i)
        out.add("vdw", a.vdw_type[i], a.vdw_rad[i], a.vdw_eps[i], a.vdw_lpd[i], a.vdw_ihdon[i],
                a.vdw_ihtyp[i]);
    // The keyword is vdwmmff although the vectors begin with mmffvdw; the live rows use the same
    // keyword.
    for (size_t i = 0; i < a.mmffvdw_type.size(); ++i)
        out.add("vdwmmff", a.mmffvdw_type[i], a.mmffvdw_alpha[i], a.mmffvdw_n[i], a.mmffvdw_a[i],
                a.mmffvdw_g[i], a.mmffvdw_da[i]);
    for (size_t i = 0; i < a.vdwpr_key.size(); ++i)
        out.add("vdwpr", a.vdwpr_key[i], a.vdwpr_ia1[i], a.vdwpr_ia2[i], a.vdwpr_radius[i],
                a.vdwpr_epsilon[i]);
    torsion(out, "torsion", a.tor_key, a.tor_v1, a.tor_phase1, a.tor_v2, a.tor_phase2, a.tor_v3,
            a.tor_phase3);
    torsion(out, "torsion4", a.tor4_key, a.tor4_v1, a.tor4_phase1, a.tor4_v2, a.tor4_phase2,
            a.tor4_v3, a.tor4_phase3);
    torsion(out, "torsion5", a.tor5_key, a.tor5_v1, a.tor5_phase1, a.tor5_v2, a.tor5_phase2,
            a.tor5_v3, a.tor5_phase3);
    // Written out because an index follows the three barrier and phase pairs, which the torsion
    // helper has no place for.
    for (size_t i = 0; i < a.tordel_key.size(); ++i)
        out.add("torsiondel", a.tordel_key[i], a.tordel_v1[i], a.tordel_phase1[i], a.tordel_v2[i],
                a.tordel_phase2[i], a.tordel_v3[i], a.tordel_phase3[i], a.tordel_index[i]);
    torsion(out, "pitorsion", a.pitor_key, a.pitor_v1, a.pitor_phase1, a.pitor_v2, a.pitor_phase2,
            a.pitor_v3, a.pitor_phase3);
    for (size_t i = 0; i < a.angang_type.size(); ++i)
        out.add("angang", a.angang_type[i], triple_text(a.angang_con[i]));
    // The three constants come first and the index last, as in strbnd 001001001 0.2 0.3 0.4 2.
    for (size_t i = 0; i < a.strbnd_key.size(); ++i)
        out.add("strbnd", a.strbnd_key[i], triple_text(a.strbnd_con[i]), a.strbnd_index[i]);
    // Only the column layout is shared with the dipole kinds; the keyword passed in keeps the rows
    // apart.
    dipole(out, "strtors", a.strtor_key, a.strtor_con);
    dipole(out, "opbend", a.opbend_key, a.opbend_con);
    torsion(out, "imptors", a.imptor_key, a.imptor_v1, a.imptor_phase1, a.imptor_v2,
            a.imptor_phase2, a.imptor_v3, a.imptor_phase3);
    return out.lines;
}
