/*
 * Turns the live parameter tables into text lines, and fills those tables with one small row per
 * kind. live_rows walks the bond, angle, charge, van der Waals, torsion and cross-term tables in a
 * fixed order and appends to one RowLines, whose lines it returns. Kinds that share a column
 * layout go through helpers that take the accessors as member pointers, and the rest are written
 * out in place. Kinds looked up by type or key are probed with the caller's lists, so their seeded
 * rows show when the lists hold type 1 and key 001001001.
 */
#include "tests/forcefield/live_rows.h"

#include "tests/forcefield/row_lines.h"

namespace {
// For kinds with a text key and two real columns. The accessors must match these signatures
// exactly, const included, because member pointers do not convert between return types. s and l
// have the same type, so exchanging them at a call still compiles and swaps the columns.
template <class Table>
void stretch(RowLines& out, const char* keyword, const Table* t, int (Table::*count)() const,
             std::string (Table::*key)(int) const, double (Table::*s)(int) const,
             double (Table::*l)(int) const)
{
    // The parentheses are needed: a call binds tighter than ->*, so t->*count() would try to call
    // the pointer itself.
    for (int i = 0; i < (t->*count)(); ++i)
        out.add(keyword, (t->*key)(i), (t->*s)(i), (t->*l)(i));
}

// For kinds with a text key and one real column. Table stays a template parameter because both
// Bond_k and Crossterm_k have kinds of this shape.
template <class Table>
void single(RowLines& out, const char* keyword, const Table* t, int (Table::*count)() const,
            std::string (Table::*key)(int) const, double (Table::*v)(int) const)
{
    for (int i = 0; i < (t->*count)(); ++i)
        out.add(keyword, (t->*key)(i), (t->*v)(i));
}

// For angle kinds: the force constant is a column of its own, and the tripleF of angles is passed
// through triple_text first, so it enters the line as a single item.
void angle(RowLines& out, const char* keyword, const Angle_k* t, int (Angle_k::*count)() const,
           std::string (Angle_k::*key)(int) const, double (Angle_k::*con)(int) const,
           tripleF (Angle_k::*ang)(int) const)
{
    for (int i = 0; i < (t->*count)(); ++i)
        out.add(keyword, (t->*key)(i), (t->*con)(i), triple_text((t->*ang)(i)));
}

using TorsionV = double (Torsion_k::*)(int) const;
using TorsionP = int (Torsion_k::*)(int) const;

// For torsion kinds with three barrier and phase pairs. The pairs are written interleaved, barrier
// 1, phase 1, barrier 2 and so on. Barriers are double and phases int, so mixing the two fails to
// compile, but exchanging two barriers does not.
void torsion(RowLines& out, const char* keyword, const Torsion_k* t, int (Torsion_k::*count)() const,
             std::string (Torsion_k::*key)(int) const, TorsionV v1, TorsionP p1, TorsionV v2,
             TorsionP p2, TorsionV v3, TorsionP p3)
{
    for (int i = 0; i < (t->*count)(); ++i)
        out.add(keyword, (t->*key)(i), (t->*v1)(i), (t->*p1)(i), (t->*v2)(i), (t->*p2)(i),
                (t->*v3)(i), (t->*p3)(i));
}
}  // namespace

// The line order is the order of the blocks below, and within the looked-up kinds the order of the
// caller's lists. Moving a block changes the result for a caller that compares whole vectors. A
// type repeated in `types` gives repeated lines. The table pointers in p are dereferenced without
// a test and must be set.
std::vector<std::string> live_rows(const Parameters& p, const std::vector<int>& types,
                                   const std::vector<std::string>& angledel_keys)
{
    RowLines out;
    const Bond_k* b = p.bond_k;
    stretch(out, "bond", b, &Bond_k::get_nbnd, &Bond_k::get_kb, &Bond_k::get_s, &Bond_k::get_t);
    stretch(out, "bond3", b, &Bond_k::get_nbnd3, &Bond_k::get_kb3, &Bond_k::get_s3,
            &Bond_k::get_t3);
    stretch(out, "bond4", b, &Bond_k::get_nbnd4, &Bond_k::get_kb4, &Bond_k::get_s4,
            &Bond_k::get_t4);
    stretch(out, "bond5", b, &Bond_k::get_nbnd5, &Bond_k::get_kb5, &Bond_k::get_s5,
            &Bond_k::get_t5);
    stretch(out, "bonddel", b, &Bond_k::get_ndeloc, &Bond_k::get_kbdel, &Bond_k::get_sdel,
            &Bond_k::get_tdel);
    // Five value columns fit none of the helpers, so the row is spelled out.
    for (int i = 0; i < b->get_npibond(); ++i)
        out.add("pibond", b->get_kbpi(i), b->get_bk(i), b->get_bl(i), b->get_bmompi(i),
                b->get_sslop(i), b->get_tslop(i));
    single(out, "dipole", b, &Bond_k::get_ndipole, &Bond_k::get_kbdip, &Bond_k::get_bmom);
    single(out, "dipole3", b, &Bond_k::get_ndipole3, &Bond_k::get_kb3dip, &Bond_k::get_bmom3);
    single(out, "dipole4", b, &Bond_k::get_ndipole4, &Bond_k::get_kb4dip, &Bond_k::get_bmom4);
    single(out, "dipole5", b, &Bond_k::get_ndipole5, &Bond_k::get_kb5dip, &Bond_k::get_bmom5);

    const Angle_k* a = p.angle_k;
    angle(out, "angle", a, &Angle_k::get_nang, &Angle_k::get_ktype, &Angle_k::get_con,
          &Angle_k::get_ang);
    angle(out, "angle3", a, &Angle_k::get_nang3, &Angle_k::get_ktype3, &Angle_k::get_con3,
          &Angle_k::get_ang3);
    angle(out, "angle4", a, &Angle_k::get_nang4, &Angle_k::get_ktype4, &Angle_k::get_con4,
          &Angle_k::get_ang4);
    angle(out, "angle5", a, &Angle_k::get_nang5, &Angle_k::get_ktype5, &Angle_k::get_con5,
          &Angle_k::get_ang5);
    // The line carries the key alone, so it shows that a row is present but not which values it
    // holds.
    for (const std::string& key : angledel_keys) {
        if (a->find_angledel(key))
            out.add("angledel", key);
    }
    angle(out, "angledel31", a, &Angle_k::get_ndel31, &Angle_k::get_kdel31,
          &Angle_k::get_condel31, &Angle_k::get_angledel31);
    angle(out, "angledel41", a, &Angle_k::get_ndel41, &Angle_k::get_kdel41,
          &Angle_k::get_condel41, &Angle_k::get_angledel41);
    angle(out, "piangle", a, &Angle_k::get_npiang, &Angle_k::get_kpa, &Angle_k::get_pacon,
          &Angle_k::get_panat);

    const Charge_k* c = p.charge_k;
    for (int i = 0; i < c->get_ncharge(); ++i)
        out.add("charge", c->get_type(i), c->get_charge(i));
    for (int i = 0; i < c->get_nchrgopls(); ++i)
        out.add("oplschrg", c->get_typeopls(i), c->get_chrgopls(i), c->get_chrgstring(i));
    // These accessors take the atom type, not a row index, so the find call decides first whether
    // there is anything to print for that type.
    for (int type : types) {
        if (c->find_charge_mmff(type))
            out.add("mmffchrg", type, c->get_formchrg(type), c->get_typechrg(type));
    }
    for (int i = 0; i < c->get_nbndchrgdel(); ++i)
        out.add("bndchrgdel", c->get_btypedel(i), c->get_bchargedel(i));
    for (int i = 0; i < c->get_nbndchrg(); ++i)
        out.add("bndchrg", c->get_btype(i), c->get_bcharge(i));

    const Vdw_k* v = p.vdw_k;
    // Looked up by type like the MMFF94 charges. The two van der Waals kinds are probed in
    // separate loops, so all "vdw" lines come before the first "vdwmmff" line.
    for (int type : types) {
        if (v->find_vdw(type))
            out.add("vdw", type, v->get_rad(type), v->get_eps(type), v->get_lpd(type),
                    v->get_ihdon(type), v->get_ihtyp(type));
    }
    for (int type : types) {
        if (v->find_vdw_mmff(type))
            out.add("vdwmmff", type, v->get_alpha(type), v->get_n(type), v->get_a(type),
                    v->get_g(type), v->get_da(type));
    }
    for (int i = 0; i < v->get_nvdwpr(); ++i)
        out.add("vdwpr", v->get_kv(i), v->get_ia1(i), v->get_ia2(i), v->get_radius(i),
                v->get_epsilon(i));

    const Torsion_k* t = p.torsion_k;
    torsion(out, "torsion", t, &Torsion_k::get_ntor, &Torsion_k::get_kv, &Torsion_k::get_tv1,
            &Torsion_k::get_phase1, &Torsion_k::get_tv2, &Torsion_k::get_phase2,
            &Torsion_k::get_tv3, &Torsion_k::get_phase3);
    torsion(out, "torsion4", t, &Torsion_k::get_ntor4, &Torsion_k::get_kv4, &Torsion_k::get_tv41,
            &Torsion_k::get_phase41, &Torsion_k::get_tv42, &Torsion_k::get_phase42,
            &Torsion_k::get_tv43, &Torsion_k::get_phase43);
    torsion(out, "torsion5", t, &Torsion_k::get_ntor5, &Torsion_k::get_kv5, &Torsion_k::get_tv51,
            &Torsion_k::get_phase51, &Torsion_k::get_tv52, &Torsion_k::get_phase52,
            &Torsion_k::get_tv53, &Torsion_k::get_phase53);
    // Has the columns of the other torsion kinds plus a trailing torsion index, which the torsion
    // helper has no place for.
    for (int i = 0; i < t->get_ntordel(); ++i)
        out.add("torsiondel", t->get_kvdel(i), t->get_tvdel1(i), t->get_phasedel1(i),
                t->get_tvdel2(i), t->get_phasedel2(i), t->get_tvdel3(i), t->get_phasedel3(i),
                t->get_torindex(i));
    torsion(out, "pitorsion", t, &Torsion_k::get_npitor, &Torsion_k::get_kvp, &Torsion_k::get_tvp1,
            &Torsion_k::get_ph1, &Torsion_k::get_tvp2, &Torsion_k::get_ph2, &Torsion_k::get_tvp3,
            &Torsion_k::get_ph3);

    const Crossterm_k* x = p.crossterm_k;
    for (int i = 0; i < x->get_nangang(); ++i)
        out.add("angang", x->get_angang(i), triple_text(x->get_aacon(i)));
    // The index follows the triple, so two rows with equal key and constants but different index
    // give different lines.
    for (int i = 0; i < x->get_nstrbnd(); ++i)
        out.add("strbnd", x->get_stbn(i), triple_text(x->get_stbncon(i)), x->get_stbnindex(i));
    single(out, "strtors", x, &Crossterm_k::get_nstrtor, &Crossterm_k::get_str_tor,
           &Crossterm_k::get_str_torcon);
    single(out, "opbend", x, &Crossterm_k::get_nopbend, &Crossterm_k::get_iopb,
           &Crossterm_k::get_copb);
    // The columns are laid out as in the torsion helper, but that helper accepts Torsion_k
    // accessors and these belong to Crossterm_k.
    for (int i = 0; i < x->get_nimptor(); ++i)
        out.add("imptors", x->get_kv(i), x->get_v1(i), x->get_ph1(i), x->get_v2(i), x->get_ph2(i),
                x->get_v3(i), x->get_ph3(i));
    return out.lines;
}

// Adds rows without clearing anything first. Where the first row of a key wins, a table that
// already holds one of these keys keeps showing its older values, so seed before adding rows under
// the same keys.
void seed_live_tables(Parameters& p)
{
    // Three digits per atom type: two, three and four atoms of type 1 give keys of 6, 9 and 12
    // characters.
    const std::string k2 = "001001", k3 = "001001001", k4 = "001001001001";
    Bond_k* b = p.bond_k;
    b->make_bond_constant(k2, 9, 9);
    b->make_bond3_constant(k2, 9, 9);
    b->make_bond4_constant(k2, 9, 9);
    b->make_bond5_constant(k2, 9, 9);
    b->make_bonddel_constant(k2, 9, 9);
    b->make_pibond_constant(k2, 9, 9, 9, 9, 9);
    b->make_dipole_constant(k2, 9);
    b->make_dipole3_constant(k2, 9);
    b->make_dipole4_constant(k2, 9);
    b->make_dipole5_constant(k2, 9);
    Angle_k* a = p.angle_k;
    a->make_angle_constant(k3, 9, 9, 9, 9);
    a->make_angle3_constant(k3, 9, 9, 9, 9);
    a->make_angle4_constant(k3, 9, 9, 9, 9);
    a->make_angle5_constant(k3, 9, 9, 9, 9);
    a->make_angledel_constant(k3, 9, 9, 9, 9);
    a->make_angledel31_constant(k3, 9, 9, 9, 9);
    a->make_angledel41_constant(k3, 9, 9, 9, 9);
    a->make_piangle_constant(k3, 9, 9, 9, 9);
    Charge_k* c = p.charge_k;
    c->make_charge_constant(1, 9);
    c->make_charge_opls_constant(1, 9, "X");
    c->make_charge_mmff_constant(1, 9, 9, 9);
    // Integer form of a pair key, first type times 1000 plus the second: 1 * 1000 + 1 = 1001, the
    // number that the text "001001" reads as.
    c->make_charge_deloc_constant(1001, 9);
    c->make_bndchrg_constant(1001, 9);
    Vdw_k* v = p.vdw_k;
    v->make_vdw_constant(1, 9, 9, 9, 9, 9);
    v->make_vdw_mmff_constant(1, 9, 9, 9, 9, "X");
    // The pair is given twice, as the text key and as two separate type numbers. Both must name
    // the same types.
    v->make_vdw_pair_constant(k2, 1, 1, 9, 9);
    Torsion_k* t = p.torsion_k;
    // Barriers are 9 and phases 1, so a barrier printed in a phase column stands out.
    t->make_torsion_constant(k4, 9, 1, 9, 1, 9, 1);
    t->make_torsion4_constant(k4, 9, 1, 9, 1, 9, 1);
    t->make_torsion5_constant(k4, 9, 1, 9, 1, 9, 1);
    // Takes one value more than the other torsion kinds.
    t->make_torsiondel_constant(k4, 9, 1, 9, 1, 9, 1, 9);
    t->make_torsionpi_constant(k4, 9, 1, 9, 1, 9, 1);
    Crossterm_k* x = p.crossterm_k;
    // Keyed by a single type number, unlike the other cross terms, which take text keys.
    x->make_angang_constant(1, 9, 9, 9);
    x->make_strbnd_constant(k3, 9, 9, 9, 9);
    x->make_strtor_constant(k2, 9);
    x->make_ooplane_constant(k4, 9);
    x->make_imptor_constant(k4, 9, 1, 9, 1, 9, 1);
}
