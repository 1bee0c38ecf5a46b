/*
 * Feeds parameter text to Parameters::readfile and checks the tables and force-field settings it
 * fills. Most tests hand their text to ReadStore, which writes it to a temporary file and reads it
 * while being built, so the tables can be queried through p at once. atom_line lays out the
 * column-bound atom records, and row_text turns getter results into one string that a case table
 * can hold as a literal. Two tests read the shared fixture records.prm instead, so a change to
 * that fixture has to be matched in their expected values.
 */
#include "forcefield/parameters.h"

#include "tests/forcefield/param_file.h"
#include "tests/support/note_capture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// A store whose live tables hold what `text` gives.
struct ReadStore {
    // Stands before p because members are built in declaration order and p is given its address.
    ForceField ff;
    Parameters p{&ff};
    // A constructor cannot hold an ASSERT, so a failed read is recorded and the test goes on. The
    // tests of refused records pass through here too, which means that readfile returns 1 even
    // when it stores nothing from a line.
    explicit ReadStore(const std::string& text) { EXPECT_EQ(p.readfile(write_param_file(text)), 1); }
};

// An "atom" line laid out by columns: keyword, type and symbol in 1-20,
// column 21, the description in 22-44, the numbers from 45 on.
std::string atom_line(const std::string& head, const std::string& description,
                      const std::string& numbers, char column21 = ' ')
{
    // resize cuts as well as pads, so a head longer than 20 characters loses its end here and
    // cannot push the later columns to the right.
    std::string line = head;
    line.resize(20, ' ');
    line += column21;
    std::string text = description;
    // 20 columns of head, 1 of column21 and 23 of description make 44, which puts the first
    // character of numbers in column 45.
    text.resize(23, ' ');
    return line + text + numbers;
}

// Has to stand before row_text: the template finds it by ordinary lookup at its definition, since
// argument-dependent lookup does not search this unnamed namespace. It makes one tripleF appear as
// three columns, as in the 109.5 110 111 that ends the angle row.
std::ostream& operator<<(std::ostream& out, const tripleF& t)
{
    return out << t.first << " " << t.second << " " << t.third;
}

// The values as one line of text, blank-separated.
template <class First, class... Rest>
std::string row_text(const First& first, const Rest&... rest)
{
    // Default stream format applies: six significant digits and no trailing zeros, so 110.0 is
    // written as 110 and 12.0 as 12. Expected strings have to be written the same way, and
    // differences beyond the sixth digit do not show.
    std::ostringstream out;
    out << first;
    ((out << " " << rest), ...);
    return out.str();
}

// "count: first row" of a kind; the first row is only read when there is one.
std::string rows(int count, const std::function<std::string()>& first_row)
{
    // With a count of 0 the result is "0: ", so an empty table shows up as a failed comparison and
    // its row 0 is not touched.
    return std::to_string(count) + ": " + (count > 0 ? first_row() : "");
}
}  // namespace

TEST(ReadDatafile, EveryRecordOfTheFixtureLandsInItsTable)
{
    ForceField ff;
    Parameters p(&ff);
    // A failed read ends the test here, before rows are asked for from tables that were not
    // filled.
    ASSERT_EQ(p.readfile(param_fixture("records.prm")), 1);
    const Atom_k& a = *p.atom_k;
    const Bond_k& b = *p.bond_k;
    const Angle_k& an = *p.angle_k;
    const Charge_k& c = *p.charge_k;
    const Torsion_k& t = *p.torsion_k;
    const Vdw_k& v = *p.vdw_k;
    const Crossterm_k& x = *p.crossterm_k;
    const Eheat_k& h = *p.eheat_k;
    // Each kind as "row count: first row's columns".
    const struct {
        const char* keyword;
        // Where a check passes a fixed 1 to rows, the leading "1: " proves nothing and the values
        // after it carry the test. For angledel and mmffchrg that value is the result of a find
        // call, so "1: 1" means that the key was found. Elsewhere the count comes from the table,
        // and a record stored twice or under another keyword changes it.
        std::function<std::string()> row;
        const char* expected;
    } checks[] = {
        {"forcefield", [&] { return rows(1, [&] { return row_text(ff.field(), ff.get_field_name()); }); }, "1: 3 MM3-1996"},
        {"atom", [&] { return rows(a.get_natomtype(), [&] { return row_text(a.get_symbol(1), "[" + a.get_description(1) + "]", a.get_number(1), a.get_weight(1), a.get_ligands(1), a.get_valency(1), a.get_tclass(1), a.get_tclass1(1)); }); },
         "1: C [CSP3 ALKANE            ] 6 12 4 4 1 11"},
        {"piatom", [&] { return rows(a.get_npiatom(), [&] { return row_text(a.get_kat(0), a.get_qp(0), a.get_q(0), a.get_ion(0), a.get_emz(0), a.get_zor(0), a.get_zz(0), a.get_w2(0), a.get_w3(0)); }); },
         "1: 2 1 1 11.16 0.069 1 1 0 0"},
        {"bond", [&] { return rows(b.get_nbnd(), [&] { return row_text(b.get_kb(0), b.get_s(0), b.get_t(0)); }); }, "1: 001022 4.4 1.523"},
        {"bond3", [&] { return rows(b.get_nbnd3(), [&] { return row_text(b.get_kb3(0), b.get_s3(0), b.get_t3(0)); }); }, "1: 022022 4.2 1.501"},
        {"bond4", [&] { return rows(b.get_nbnd4(), [&] { return row_text(b.get_kb4(0), b.get_s4(0), b.get_t4(0)); }); }, "1: 056056 4.49 1.5555"},
        {"bond5", [&] { return rows(b.get_nbnd5(), [&] { return row_text(b.get_kb5(0), b.get_s5(0), b.get_t5(0)); }); }, "1: 001002 4.3 1.51"},
        {"bonddel", [&] { return rows(b.get_ndeloc(), [&] { return row_text(b.get_kbdel(0), b.get_sdel(0), b.get_tdel(0)); }); }, "1: 002002 5.2 1.46"},
        {"electroi", [&] { return rows(b.get_nelecti(), [&] { return row_text(b.find_electroi(1001), b.get_ibond(0), b.get_iattach(0), b.get_icorr(0)); }); }, "1: 1 12 5 -0.005"},
        {"electroj", [&] { return rows(b.get_nelectj(), [&] { return row_text(b.get_jbond(0), b.get_jattach(0), b.get_jcorr(0)); }); }, "1: 21 6 0.007"},
        {"pibond", [&] { return rows(b.get_npibond(), [&] { return row_text(b.get_kbpi(0), b.get_bk(0), b.get_bl(0), b.get_bmompi(0), b.get_sslop(0), b.get_tslop(0)); }); },
         "1: 002002 -4.5 0.08 0.4 1.338 0.152"},
        {"dipole", [&] { return rows(b.get_ndipole(), [&] { return row_text(b.get_kbdip(0), b.get_bmom(0)); }); }, "1: 001006 0.44"},
        {"dipole3", [&] { return rows(b.get_ndipole3(), [&] { return row_text(b.get_kb3dip(0), b.get_bmom3(0)); }); }, "1: 022006 0.45"},
        {"dipole4", [&] { return rows(b.get_ndipole4(), [&] { return row_text(b.get_kb4dip(0), b.get_bmom4(0)); }); }, "1: 056006 0.46"},
        {"dipole5", [&] { return rows(b.get_ndipole5(), [&] { return row_text(b.get_kb5dip(0), b.get_bmom5(0)); }); }, "1: 001041 0.47"},
        {"angle", [&] { return rows(an.get_nang(), [&] { return row_text(an.get_ktype(0), an.get_con(0), an.get_ang(0)); }); }, "1: 001001001 0.6 109.5 110 111"},
        {"angle3", [&] { return rows(an.get_nang3(), [&] { return row_text(an.get_ktype3(0), an.get_con3(0), an.get_ang3(0)); }); }, "1: 022022001 0.55 60 61 0"},
        {"angle4", [&] { return rows(an.get_nang4(), [&] { return row_text(an.get_ktype4(0), an.get_con4(0), an.get_ang4(0)); }); }, "1: 056056056 0.45 88.5 0 0"},
        {"angle5", [&] { return rows(an.get_nang5(), [&] { return row_text(an.get_ktype5(0), an.get_con5(0), an.get_ang5(0)); }); }, "1: 001001002 0.5 104 105 106"},
        {"angledel", [&] { return rows(1, [&] { return row_text(an.find_angledel("002002002")); }); }, "1: 1"},
        {"angledel1", [&] { return rows(an.get_ndel1(), [&] { return row_text(an.get_kdel1(0), an.get_condel1(0), an.get_angledel1(0)); }); }, "1: 002002001 0.81 121 0 0"},
        {"angledel2", [&] { return rows(an.get_ndel2(), [&] { return row_text(an.get_kdel2(0), an.get_condel2(0), an.get_angledel2(0)); }); }, "1: 002002002 0.82 122 0 0"},
        {"angle3del1", [&] { return rows(an.get_ndel31(), [&] { return row_text(an.get_kdel31(0), an.get_condel31(0), an.get_angledel31(0)); }); }, "1: 022022002 0.83 63 0 0"},
        {"angle3del2", [&] { return rows(an.get_ndel32(), [&] { return row_text(an.get_kdel32(0), an.get_condel32(0), an.get_angledel32(0)); }); }, "1: 022022002 0.84 64 0 0"},
        {"angle4del1", [&] { return rows(an.get_ndel41(), [&] { return row_text(an.get_kdel41(0), an.get_condel41(0), an.get_angledel41(0)); }); }, "1: 056056002 0.85 94 0 0"},
        {"angle4del2", [&] { return rows(an.get_ndel42(), [&] { return row_text(an.get_kdel42(0), an.get_condel42(0), an.get_angledel42(0)); }); }, "1: 056056002 0.86 95 0 0"},
        {"piangle", [&] { return rows(an.get_npiang(), [&] { return row_text(an.get_kpa(0), an.get_pacon(0), an.get_panat(0)); }); }, "1: 002002002 0.4 120 0 0"},
        {"charge", [&] { return rows(c.get_ncharge(), [&] { return row_text(c.get_type(0), c.get_charge(0)); }); }, "1: 5 0.1"},
        {"oplschrg", [&] { return rows(c.get_nchrgopls(), [&] { return row_text(c.get_typeopls(0), c.get_chrgopls(0), c.get_chrgstring(0)); }); }, "1: 80 -0.18 CH3"},
        {"oplstype", [&] { return rows(c.get_nopls_type(), [&] { return row_text(c.get_opls_type(0), c.get_opls_published(0), c.get_opls_formal(0), c.get_opls_environment(0)); }); }, "1: 1 80 0 CC(O)"},
        {"mmffchrg", [&] { return rows(1, [&] { return row_text(c.find_charge_mmff(7)); }); }, "1: 1"},
        {"bndchrgdel", [&] { return rows(c.get_nbndchrgdel(), [&] { return row_text(c.get_btypedel(0), c.get_bchargedel(0)); }); }, "1: 22005 0.03"},
        {"bndchrg", [&] { return rows(c.get_nbndchrg(), [&] { return row_text(c.get_btype(0), c.get_bcharge(0)); }); }, "1: 1022 -0.02"},
        {"vdw", [&] { return rows(1, [&] { return row_text(v.get_rad(1), v.get_eps(1), v.get_lpd(1), v.get_ihdon(1), v.get_ihtyp(1)); }); }, "1: 1.94 0.056 1 -2 3"},
        {"vdwmmff", [&] { return rows(1, [&] { return row_text(v.get_alpha(2), v.get_n(2), v.get_a(2), v.get_g(2), v.get_da(2)); }); }, "1: 1.35 2.49 3.89 1.282 A"},
        {"vdwpr", [&] { return rows(v.get_nvdwpr(), [&] { return row_text(v.get_kv(0), v.get_ia1(0), v.get_ia2(0), v.get_radius(0), v.get_epsilon(0)); }); }, "1: 001005 1 5 3.56 0.0277"},
        {"torsion4", [&] { return rows(t.get_ntor4(), [&] { return row_text(t.get_kv4(0), t.get_tv41(0), t.get_phase41(0), t.get_tv42(0), t.get_phase42(0), t.get_tv43(0), t.get_phase43(0)); }); },
         "1: 056056056056 0.1 1 0.2 1 0.3 1"},
        {"torsion5", [&] { return rows(t.get_ntor5(), [&] { return row_text(t.get_kv5(0), t.get_tv51(0), t.get_phase51(0), t.get_tv52(0), t.get_phase52(0), t.get_tv53(0), t.get_phase53(0)); }); },
         "1: 001001001001 0.4 -1 0.5 1 0.6 -1"},
        {"torsiondel", [&] { return rows(t.get_ntordel(), [&] { return row_text(t.get_kvdel(0), t.get_tvdel1(0), t.get_phasedel1(0), t.get_tvdel2(0), t.get_phasedel2(0), t.get_tvdel3(0), t.get_phasedel3(0), t.get_torindex(0)); }); },
         "1: 001002002001 0.7 1 0.8 1 0.9 1 2"},
        {"torsion", [&] { return rows(t.get_ntor(), [&] { return row_text(t.get_kv(0), t.get_tv1(0), t.get_phase1(0), t.get_tv2(0), t.get_phase2(0), t.get_tv3(0), t.get_phase3(0)); }); },
         "1: 001001001022 0.2 -1 0 0 0.27 1"},
        {"pitorsion", [&] { return rows(t.get_npitor(), [&] { return row_text(t.get_kvp(0), t.get_tvp1(0), t.get_ph1(0), t.get_tvp2(0), t.get_ph2(0), t.get_tvp3(0), t.get_ph3(0)); }); },
         "1: 002002002002 0 1 15 1 0 1"},
        {"angang", [&] { return rows(x.get_nangang(), [&] { return row_text(x.get_angang(0), x.get_aacon(0)); }); }, "1: 1 -0.4 -0.3 -0.1"},
        {"strbnd", [&] { return rows(x.get_nstrbnd(), [&] { return row_text(x.get_stbn(0), x.get_stbncon(0), x.get_stbnindex(0)); }); }, "1: 001001002 0.1 0.2 0.3 2"},
        {"strtors", [&] { return rows(x.get_nstrtor(), [&] { return row_text(x.get_str_tor(0), x.get_str_torcon(0)); }); }, "1: 001022 0.059"},
        {"opbend", [&] { return rows(x.get_nopbend(), [&] { return row_text(x.get_iopb(0), x.get_copb(0)); }); }, "1: 001002000000 0.05"},
        {"imptors", [&] { return rows(x.get_nimptor(), [&] { return row_text(x.get_kv(0), x.get_v1(0), x.get_ph1(0), x.get_v2(0), x.get_ph2(0), x.get_v3(0), x.get_ph3(0)); }); },
         "1: 002001002002 0 1 2 -1 0 1"},
        // The names are cut from fixed columns; trailing blanks stay.
        {"BDHF", [&] { return rows(h.get_eheat_neheat(), [&] { return row_text(h.get_eheat_nn(0), "[" + h.get_eheat_name(0) + "]", h.get_eheat_ee(0), h.get_eheat_estr(0)); }); },
         "1: 1005 [C-H                   ] -3.205 -3.125"},
        {"BDPI", [&] { return rows(1, [&] { return row_text(h.get_eheat_nnpi(0), "[" + h.get_eheat_namepi(0) + "]", h.get_eheat_eepi(0), h.get_eheat_estrpi(0)); }); },
         "1: 2002 [C=C                   ] 27 28"},
        {"EVHF", [&] { return rows(h.get_eheat_nevhf(), [&] { return row_text(h.get_eheat_kheat(0), h.get_eheat_center(0), "[" + h.get_eheat_mm(0) + "]", h.get_eheat_ss(0), h.get_eheat_ssles(0)); }); },
         "1: 001001001001 1 [ISO (CH3)2-CH-          ] -1.5 -2.5"},
        {"EVPI", [&] { return rows(h.get_eheat_nevhfpi(), [&] { return row_text(h.get_eheat_khpi(0), h.get_eheat_centerpi(0), "[" + h.get_eheat_mmpi(0) + "]", h.get_eheat_sspi(0), h.get_eheat_sslespi(0)); }); },
         "1: 002002002002 2 [PI SPHERE               ] 0.25 0"},
    };
    // The lambdas hold references to the locals above and run while those are still alive. EXPECT
    // rather than ASSERT lets one run report each kind that differs, named by its keyword.
    for (const auto& check : checks)
        EXPECT_EQ(check.row(), check.expected) << check.keyword;
}

TEST(ReadDatafile, MmffChargeRecordKeepsChargeFactorAndFormalCharge)
{
    ReadStore s("mmffchrg 7 0.2 0.5 -1.0\n");
    // The MMFF94 rows join the charge rows when the field is made live.
    s.p.save_parameters(Field::MMFF94);
    s.p.get_parameters(Field::MMFF94);
    // Type and charge are asked for by row index 0, the other two values by atom type 7. Of the
    // numbers in the record, 0.2 is the charge, 0.5 comes back from get_formchrg and -1.0 from
    // get_typechrg; the three differ so that a swap of two columns fails.
    const Charge_k& c = *s.p.charge_k;
    ASSERT_EQ(c.get_ncharge(), 1);
    EXPECT_EQ(c.get_type(0), 7);
    EXPECT_DOUBLE_EQ(c.get_charge(0), 0.2);
    EXPECT_DOUBLE_EQ(c.get_formchrg(7), 0.5);
    EXPECT_DOUBLE_EQ(c.get_typechrg(7), -1.0);
}

TEST(ReadDatafile, EverySettingOfTheFixtureSetsItsValue)
{
    ForceField ff;
    Parameters p(&ff);
    ASSERT_EQ(p.readfile(param_fixture("records.prm")), 1);
    const struct {
        // A pointer to member lets one loop compare settings that are separate fields of
        // ForceField.
        double ForceField::*member;
        double value;
    } reals[] = {
        {&ForceField::bondunit, 71.94},          {&ForceField::bondcubic, -2.55},
        {&ForceField::bondquartic, 3.793125},    {&ForceField::angleunit, 0.02191418},
        {&ForceField::anglecubic, -0.014},       {&ForceField::anglequartic, 0.000056},
        {&ForceField::anglepentic, -0.0000007},  {&ForceField::anglesextic, 0.000000022},
        {&ForceField::strbndunit, 2.51118},      {&ForceField::angangunit, -0.02191418},
        {&ForceField::strtorunit, 11.995},       {&ForceField::torsionunit, 0.5},
        {&ForceField::aterm, 184000.0},          {&ForceField::bterm, 12.0},
        {&ForceField::cterm, 2.25},              {&ForceField::vdwscale, 1.0},
        {&ForceField::dielectric, 1.5},          {&ForceField::chrg14scale, 0.75},
        {&ForceField::chrg13scale, 0.5},         {&ForceField::pos12scale, 0.25},
        {&ForceField::pos13scale, 0.125},
    };
    // Member access binds tighter than the pointer-to-member operator, so ff.*r.member reads as
    // ff.*(r.member) and needs no parentheses.
    for (const auto& r : reals)
        EXPECT_DOUBLE_EQ(ff.*r.member, r.value);
    EXPECT_EQ(ff.get_radiustype(), "R-MIN");
    EXPECT_EQ(ff.get_radiussize(), "RADIUS");
    EXPECT_EQ(ff.get_radiusrule(), "ARITHMETIC");
    EXPECT_EQ(ff.get_epsrule(), "GEOMETRIC");
}

TEST(ReadDatafile, ForcefieldLineGivesCodeAndName)
{
    // The name after the keyword is matched exactly: mmff94 in lower case gives the unknown code,
    // and so does a line with no name. Both MM3 names share one code, so the stored name is what
    // tells them apart. Leading blanks, a tab as separator and trailing words make no difference.
    // The lines have no newline, so each also checks that an unfinished last line is read.
    const struct {
        const char* line;
        Field field;
        const char* name;
    } cases[] = {
        {"forcefield MMX", Field::MMX, "MMX"},
        {"forcefield MM3-1992", Field::MM3, "MM3-1992"},
        {"forcefield MM3-1996", Field::MM3, "MM3-1996"},
        {"forcefield MMFF94", Field::MMFF94, "MMFF94"},
        {"forcefield OPLSAA", Field::OPLSAA, "OPLSAA"},
        {"forcefield OPLSUA", Field::OPLSUA, "OPLSUA"},
        {"forcefield mmff94", Field::UNKNOWN, "UNKOWN"},
        {"forcefield", Field::UNKNOWN, "UNKOWN"},
        {"  forcefield\tMMX  trailing words", Field::MMX, "MMX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ReadStore s(c.line);
        EXPECT_EQ(s.ff.field(), c.field);
        EXPECT_EQ(s.ff.get_field_name(), c.name);
    }
}

TEST(ReadDatafile, SettingsMatchTheWholeKeywordCaseSensitively)
{
    // The good line comes first so that a later line wrongly taken would replace 2.5. Bondunit
    // differs in case and bondunits is a longer word, so neither is this setting; the last two
    // have the right keyword but no number, and they leave the value alone instead of setting it
    // to 0.
    ReadStore s(" \t bondunit 2.5\nBondunit 9.0\nbondunits 8.0\nbondunit\nbondunit x\n");
    EXPECT_DOUBLE_EQ(s.ff.bondunit, 2.5);
}

TEST(ReadDatafile, WordSettingWithoutWordStoresEmptyWord)
{
    // Unlike a numeric setting, which keeps its value when the number is missing, a word setting
    // is overwritten: GEOMETRIC is replaced by the empty word.
    ReadStore s("radiusrule GEOMETRIC\nradiusrule\n");
    EXPECT_EQ(s.ff.get_radiusrule(), "");
}

TEST(ReadDatafile, FileWithoutForcefieldLineKeepsPreviousCode)
{
    ForceField ff;
    Parameters p(&ff);
    p.readfile(write_param_file("forcefield OPLSAA\n"));
    // The second read takes bondunit but does not reset what the first one set, so files read one
    // after another into the same Parameters build on each other. Only a missing forcefield line
    // keeps the code; a forcefield line without a name sets it to unknown.
    p.readfile(write_param_file("bondunit 3.0\n"));
    EXPECT_EQ(ff.field(), Field::OPLSAA);
    EXPECT_EQ(ff.get_field_name(), "OPLSAA");
    EXPECT_DOUBLE_EQ(ff.bondunit, 3.0);
}

TEST(ReadDatafile, AtomRecordIsCutByColumns)
{
    // The symbol is cut at column 20, column 21 is never read, the
    // description keeps its blanks, and the second type class may be left off.
    const std::string line = atom_line("atom  20  SYMBOLTOOLONG", "  lone pair", " 104 0.0 1 0 20", 'X');
    // The head reaches column 20 exactly after SYMBOLTOOL, and the X in column 21 touches it
    // without a blank. A reader that split the line at blanks would give SYMBOLTOOLX as the
    // symbol.
    ReadStore s(line);
    const Atom_k& a = *s.p.atom_k;
    ASSERT_EQ(a.get_natomtype(), 1);
    EXPECT_EQ(a.get_symbol(20), "SYMBOLTOOL");
    // Two leading blanks, nine characters of text and twelve trailing blanks make up the full 23
    // columns.
    EXPECT_EQ(a.get_description(20), "  lone pair            ");
    EXPECT_EQ(a.get_number(20), 104);
    EXPECT_EQ(a.get_tclass(20), 20);
    // The numbers end after 20, the first type class, so the optional second one reads as 0.
    EXPECT_EQ(a.get_tclass1(20), 0);
}

TEST(ReadDatafile, AtomRecordFirstRowOfATypeWins)
{
    // Both records have type 5. The later one is dropped rather than replacing the first or adding
    // a row, so the count stays 1 and the symbol stays H, not D.
    ReadStore s(atom_line("atom 5 H", "first", "1 1.008 1 1 5") + "\n" +
                atom_line("atom 5 D", "second", "1 2.014 1 1 5"));
    EXPECT_EQ(s.p.atom_k->get_natomtype(), 1);
    EXPECT_EQ(s.p.atom_k->get_symbol(5), "H");
}

TEST(ReadDatafile, AtomOfTypeZeroOrLessMayHaveAtomicNumberZero)
{
    // Atomic number 0 in a record of type 5 is an input error that by default ends the process.
    // Types 0 and -1 are exempt, and both rows are stored.
    ReadStore s(atom_line("atom 0 X", "dummy", "0 0.0 0 0 0") + "\n" +
                atom_line("atom -1 Y", "dummy", "0 0.0 0 0 0"));
    EXPECT_EQ(s.p.atom_k->get_natomtype(), 2);
}

TEST(ReadDatafileDeathTest, AtomOfAtomicNumberZeroEndsProcessWithFailure)
{
    // In this style the child process starts the test program afresh and runs this test again up
    // to the EXPECT_EXIT, so it writes its own parameter file before reading it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The note lists the atomic number 0, the type 5, the symbol and the description padded to 23
    // columns. EXPECT_EXIT takes its last argument as a regular expression to be found in the
    // child's standard error.
    const std::string path = write_param_file(atom_line("atom 5 H", "HYDROGEN", " 0 1.008 1 1 5"));
    // The note goes to standard error, which the death test sees.
    EXPECT_EXIT(
        {
            ForceField ff;
            Parameters p(&ff);
            p.readfile(path);
        },
        testing::ExitedWithCode(1), "error in input 0 5 H HYDROGEN               \n");
}

TEST(ReadDatafile, ReturningInputErrorHandlerSkipsTheRecordAndReadsOn)
{
    // The handler below is a lambda without captures, so the counter it raises has to be static.
    static int calls = 0;
    // A static keeps its value when the test is repeated in the same process, so each run starts
    // it at 0.
    calls = 0;
    // A handler that returns lets reading go on where the default would end the process. The
    // previous one is kept because the setting outlives this test and has to be put back.
    const InputErrorHandler previous = set_input_error_handler([] { ++calls; });
    // Made before ReadStore, since the note is printed while its constructor reads the file.
    NoteCapture notes;
    ReadStore s(atom_line("atom 5 H", "HYDROGEN", "0 1.008 1 1 5") + "\n" +
                atom_line("atom 1 C", "CARBON", "6 12.0 4 4 1"));
    const std::string out = notes.text();
    // Put back before the checks, so that the handler of this test is gone whatever they find.
    set_input_error_handler(previous);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(out, "error in input 0 5 H HYDROGEN               \n");
    // The refused type 5 left no row behind, and the carbon record after it was stored as usual.
    EXPECT_EQ(s.p.atom_k->get_natomtype(), 1);
    EXPECT_EQ(s.p.atom_k->get_number(1), 6);
}

TEST(ReadDatafile, TypeKeysKeepFileOrderAndLongTypes)
{
    // The three lines cover the rules for a key. 22 1 gives 022001 and not 001022, so the types
    // are not sorted. 1001 is wider than three characters and is kept whole, giving 1001005.
    // Letter types are zero-filled like numbers, so CT HC gives 0CT0HC.
    ReadStore s("bond 22 1 4.4 1.523\nbond 1001 5 4.6 1.1\nbond CT HC 3.4 1.09\n");
    const Bond_k& b = *s.p.bond_k;
    ASSERT_EQ(b.get_nbnd(), 3);
    EXPECT_EQ(b.get_kb(0), "022001");
    EXPECT_EQ(b.get_kb(1), "1001005");
    EXPECT_EQ(b.get_kb(2), "0CT0HC");
}

TEST(ReadDatafile, NumbersMayHaveSignFractionAndExponent)
{
    // A leading plus, a missing digit before or after the point and an exponent are all accepted:
    // +4.4e1 is 44, .5 is 0.5 and 1.E-1 is 0.1.
    ReadStore s("bond 1 2 +4.4e1 .5\nbond 1 3 -3 1.E-1\n");
    const Bond_k& b = *s.p.bond_k;
    ASSERT_EQ(b.get_nbnd(), 2);
    EXPECT_DOUBLE_EQ(b.get_s(0), 44.0);
    EXPECT_DOUBLE_EQ(b.get_t(0), 0.5);
    EXPECT_DOUBLE_EQ(b.get_s(1), -3.0);
    EXPECT_DOUBLE_EQ(b.get_t(1), 0.1);
}

// A real below the smallest double reads as zero (of its sign) instead of
// dropping its record; one above the largest still drops it.
TEST(ReadDatafile, UnderflowingRealReadsAsZero)
{
    struct Case {
        const char* text;
        double value;
    };
    // The size of the whole number decides, not that of the exponent: 123.4e-330 is 1.234e-328 and
    // reads as zero, as does 0.00001e-320, which is 1e-325. 4.9e-324 is the smallest double above
    // zero and must be kept as it is. The last entry has an exponent that does not fit an int, yet
    // it is still an underflow and not a bad number.
    const Case cases[] = {
        {"1e-400", 0.0},        {"-1e-400", -0.0},    {"0.00001e-320", 0.0},
        {"123.4e-330", 0.0},    {"1e-300", 1e-300},   {"4.9e-324", 4.9e-324},
        {"1e-99999999999999", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReadStore s(std::string("bond 1 2 ") + c.text + " 1.5\n");
        const Bond_k& b = *s.p.bond_k;
        ASSERT_EQ(b.get_nbnd(), 1);
        // Compared exactly on purpose. EXPECT_DOUBLE_EQ accepts a distance of 4 units in the last
        // place, and 4.9e-324 is a single unit away from 0, so a value lost to zero would pass
        // unseen.
        EXPECT_EQ(b.get_s(0), c.value);
        // -0.0 == 0.0 is true, so the sign needs its own check.
        EXPECT_EQ(std::signbit(b.get_s(0)), std::signbit(c.value));
        // Shows that the small number was consumed whole and the next field was read from its
        // proper place.
        EXPECT_EQ(b.get_t(0), 1.5);
    }
    // The largest double is about 1.8e308, so these are out of range on either side. The whole
    // record is dropped; neither an infinity nor the largest double is stored in its place.
    for (const char* big : {"1e400", "-12.5e999", "100000e99999999999999"}) {
        ReadStore s(std::string("bond 1 2 ") + big + " 1.5\n");
        EXPECT_EQ(s.p.bond_k->get_nbnd(), 0) << big;
    }
}

TEST(ReadDatafile, CarriageReturnsOfWindowsLinesAreNotKept)
{
    // A carriage return left on the first line would make the name MMFF94 plus one more character,
    // which matches no known field. On the atom line it follows the last number, where it must
    // neither spoil the first type class, which is required, nor count as a second one.
    ReadStore s("forcefield MMFF94\r\n" + atom_line("atom 1 C", "CR", "6 12.0 4 4 1") + "\r\n");
    EXPECT_EQ(s.ff.get_field_name(), "MMFF94");
    EXPECT_EQ(s.p.atom_k->get_tclass1(1), 0);
    EXPECT_EQ(s.p.atom_k->get_description(1), "CR                     ");
}

// An optional field that is missing or cannot be read takes 0 or the empty
// word; so do the optional fields after it.
TEST(ReadDatafile, OptionalFieldsTakeZeroOrEmptyWord)
{
    // In the first case 111.0 is a good number but stands after the unreadable x, so the angles
    // are 109.5 0 0 and 111.0 does not slide into the free place. The same holds for the EVPI
    // case, where -2.5 follows x and both values read as 0. The required fields in front of the
    // gap are intact, so each record is still stored, and the row getters can use index 0 or the
    // type number.
    const struct {
        std::string line;
        std::function<std::string(const Parameters&)> row;
        const char* expected;
    } cases[] = {
        {"angle 1 1 1 0.5 109.5 x 111.0", [](const Parameters& p) { return row_text(p.angle_k->get_ang(0)); }, "109.5 0 0"},
        {"angle 1 1 1 0.5 109.5 110.0 y", [](const Parameters& p) { return row_text(p.angle_k->get_ang(0)); }, "109.5 110 0"},
        {"strbnd 1 1 2 0.1 0.2 0.3", [](const Parameters& p) { return row_text(p.crossterm_k->get_stbncon(0), p.crossterm_k->get_stbnindex(0)); }, "0.1 0.2 0.3 0"},
        {"strbnd 1 1 2 0.1 0.2 0.3 x", [](const Parameters& p) { return row_text(p.crossterm_k->get_stbnindex(0)); }, "0"},
        {"oplschrg 80 -0.18", [](const Parameters& p) { return "[" + p.charge_k->get_chrgstring(0) + "]"; }, "[]"},
        {"vdwmmff 2 1.35 2.49 3.89 1.282", [](const Parameters& p) { return "[" + p.vdw_k->get_da(2) + "]"; }, "[]"},
        {atom_line("atom 1 C", "CARBON", "6 12.0 4 4 1"), [](const Parameters& p) { return row_text(p.atom_k->get_tclass(1), p.atom_k->get_tclass1(1)); }, "1 0"},
        {"EVHF 1 1 1 1 1 ALKYL                     -1.5", [](const Parameters& p) { return row_text(p.eheat_k->get_eheat_ss(0), p.eheat_k->get_eheat_ssles(0)); }, "-1.5 0"},
        {"EVPI 1 1 1 1 1 ALKYL                     x -2.5", [](const Parameters& p) { return row_text(p.eheat_k->get_eheat_sspi(0), p.eheat_k->get_eheat_sslespi(0)); }, "0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ReadStore s(c.line);
        EXPECT_EQ(c.row(s.p), c.expected);
    }
}

// The name of a bond increment starts at column 27, or right after the
// second type when that runs past column 26; a name may meet the line's end.
TEST(ReadDatafile, BondIncrementNameIsCutFromItsColumns)
{
    // The record's start padded to `width` columns, a 22-character name, the values.
    const auto line = [](std::string head, std::string::size_type width, std::string name) {
        // Padding the head to width puts the name in column width + 1: 27 for a width of 26, and
        // 28 when the second type ends in column 27. Both resize calls also cut, so a head or name
        // that is too long would be shortened without notice.
        head.resize(width, ' ');
        name.resize(22, ' ');
        return head + name + " -1.5 -2.5";
    };
    // In the first case the words between the second type and column 27 are ignored. The next two
    // start their names with blanks, which are dropped while the trailing ones stay: 22 columns
    // less 2 leave 20 characters, and less 1 leave 21. In the third, the 16 ends in column 27, so
    // the name starts in column 28; a fixed start at 27 would take the 6 into the name.
    const struct {
        std::string line;
        const char* name;
        double ee;
    } cases[] = {
        {line("BDHF 1 6 unread columns", 26, "C-O"), "C-O                   ", -1.5},
        {line("BDHF                 1 6", 26, "  C-O"), "C-O                 ", -1.5},
        {line("BDHF                   1 16", 27, " C-S"), "C-S                  ", -1.5},
        {"BDHF 1    6 C-O", "", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ReadStore s(c.line);
        const Eheat_k& h = *s.p.eheat_k;
        // An empty name marks the case that must store nothing: its C-O stands before column 27,
        // and the line ends before the name's columns begin. There is no row 0 to look at, hence
        // the continue.
        if (c.name[0] == '\0') {
            EXPECT_EQ(h.get_eheat_neheat(), 0);
            continue;
        }
        ASSERT_EQ(h.get_eheat_neheat(), 1);
        EXPECT_EQ(h.get_eheat_name(0), c.name);
        EXPECT_DOUBLE_EQ(h.get_eheat_ee(0), c.ee);
    }
}

TEST(ReadDatafile, StructuralIncrementEndingWithItsNameHasZeroValues)
{
    // The name field is 25 columns wide, counted from right after the last type. Four leading
    // blanks are dropped, which leaves 21 characters, twelve of them trailing blanks. The tab
    // inside the name is kept and does not end it.
    std::string name = "    ALKYL\tTAB";
    name.resize(25, ' ');
    // The first record stops with its name, before the field is full, and is stored with the short
    // name as it stands. Its values are optional and become 0, whereas a BDHF record without its
    // values is dropped. The second record gives one value, so just the other one is 0.
    ReadStore s("EVHF 3 1 1 1 1 C-(C)3-H\nEVHF 4 1 1 1 1" + name + " -0.5\n");
    const Eheat_k& h = *s.p.eheat_k;
    ASSERT_EQ(h.get_eheat_nevhf(), 2);
    EXPECT_EQ(h.get_eheat_mm(0), "C-(C)3-H");
    EXPECT_DOUBLE_EQ(h.get_eheat_ss(0), 0.0);
    EXPECT_DOUBLE_EQ(h.get_eheat_ssles(0), 0.0);
    EXPECT_EQ(h.get_eheat_mm(1), "ALKYL\tTAB            ");
    EXPECT_DOUBLE_EQ(h.get_eheat_ss(1), -0.5);
    EXPECT_DOUBLE_EQ(h.get_eheat_ssles(1), 0.0);
}

// A "torsion" record keeps the numbers read before the first that is
// missing or not a number; the pairs then go to the slots of their periodicity.
TEST(ReadDatafile, TorsionRecordKeepsTheNumbersReadBeforeTheFirstBadOne)
{
    // The number after each constant picks the slot by its size and gives the sign. In 0.27 3 0.2
    // -1 the pairs arrive out of order: 0.2 goes to slot 1 with sign -1, 0.27 to slot 3, and slot
    // 2 stays 0 0. Periodicity 4 has no slot, so 0.1 is lost, but the pair after it still counts.
    // 2.0 is not a whole number and ends the reading there. A fourth pair is not read, or 0.4
    // would replace 0.1 in slot 1.
    const struct {
        const char* numbers;
        const char* row;  // V1 sign1 V2 sign2 V3 sign3
    } cases[] = {
        {"0.2 1 0.27 2 0.093 3", "0.2 1 0.27 1 0.093 1"},
        {"0.5 -2", "0 0 0.5 -1 0 0"},
        {"0.1 4 0.2 1", "0.2 1 0 0 0 0"},
        {"0.27 3 0.2 -1", "0.2 -1 0 0 0.27 1"},
        {"0.3", "0 0 0 0 0 0"},
        {"0.3 1 x 2 0.5 3", "0.3 1 0 0 0 0"},
        {"0.3 1 0.4 2.0 0.5 3", "0.3 1 0 0 0 0"},
        {"", "0 0 0 0 0 0"},
        {"0.1 1 0.2 2 0.3 3 0.4 1", "0.1 1 0.2 1 0.3 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numbers);
        ReadStore s(std::string("torsion 1 2 2 1 ") + c.numbers);
        const Torsion_k& t = *s.p.torsion_k;
        // Even a record with no numbers makes a row, with its six values at 0. This holds for
        // torsion alone: torsion4, torsion5 and torsiondel need all their numbers, and
        // get_added_const stores nothing for a torsion line that lacks one.
        ASSERT_EQ(t.get_ntor(), 1);
        EXPECT_EQ(t.get_kv(0), "001002002001");
        EXPECT_EQ(row_text(t.get_tv1(0), t.get_phase1(0), t.get_tv2(0), t.get_phase2(0), t.get_tv3(0),
                           t.get_phase3(0)),
                  c.row);
    }
}

// Records whose required fields are missing or are not numbers store nothing.
TEST(ReadDatafile, RecordWithMissingOrBadRequiredFieldStoresNothing)
{
    // A field must be a number to its last character, so 1.5x and 4,4 are refused, as are nan and
    // 1e999, which is too large for a double. Integer fields take no fraction: charge 5.0 fails.
    // Keys made of two types must fit an int; 3000000 * 1000 + 1 is 3000000001, above 2147483647,
    // and the BDHF type 9999999 fails likewise. In the first torsiondel case the leading index is
    // left out, which shifts the later fields and leaves the record one short.
    const struct {
        const char* line;
        // Each case looks at the table its own keyword fills. Where it uses a find call instead of
        // a row count, the result is turned into 1 or 0, so that 0 means nothing stored in both
        // forms.
        std::function<int(const Parameters&)> count;
    } cases[] = {
        {"atom 1 C", [](const Parameters& p) { return p.atom_k->get_natomtype(); }},
        {"atom 1 C            CARBON                 6 12.0 4 4", [](const Parameters& p) { return p.atom_k->get_natomtype(); }},
        {"atom 1 C            CARBON                 6 12.0 4.0 4 1", [](const Parameters& p) { return p.atom_k->get_natomtype(); }},
        {"atom x C            CARBON                 6 12.0 4 4 1", [](const Parameters& p) { return p.atom_k->get_natomtype(); }},
        {"atom 1              CARBON                 6 12.0 4 4 1", [](const Parameters& p) { return p.atom_k->get_natomtype(); }},
        {"piatom 2 1.0 11.16 0.069 1.0 1.0 1.0 0.0 0.0", [](const Parameters& p) { return p.atom_k->get_npiatom(); }},
        {"bond 1 22 4.4", [](const Parameters& p) { return p.bond_k->get_nbnd(); }},
        {"bond 1 22 4.4 1.5x", [](const Parameters& p) { return p.bond_k->get_nbnd(); }},
        {"bond 1 22 4,4 1.5", [](const Parameters& p) { return p.bond_k->get_nbnd(); }},
        {"bond 1 22 1e999 1.5", [](const Parameters& p) { return p.bond_k->get_nbnd(); }},
        {"bond 1 22 nan 1.5", [](const Parameters& p) { return p.bond_k->get_nbnd(); }},
        {"bond3 1 22", [](const Parameters& p) { return p.bond_k->get_nbnd3(); }},
        {"bond4 1", [](const Parameters& p) { return p.bond_k->get_nbnd4(); }},
        {"bond5 1 22 . 1.5", [](const Parameters& p) { return p.bond_k->get_nbnd5(); }},
        {"bonddel 1 22 4.4 e5", [](const Parameters& p) { return p.bond_k->get_ndeloc(); }},
        {"electroi 1001 12 5", [](const Parameters& p) { return p.bond_k->get_nelecti(); }},
        {"electroj 1001 12 5.0 0.1", [](const Parameters& p) { return p.bond_k->get_nelectj(); }},
        {"electroj 99999999999 12 5 0.1", [](const Parameters& p) { return p.bond_k->get_nelectj(); }},
        {"pibond 2 2 -4.5 0.08 0.4 1.338", [](const Parameters& p) { return p.bond_k->get_npibond(); }},
        {"dipole 1 6", [](const Parameters& p) { return p.bond_k->get_ndipole(); }},
        {"dipole3 1 6 -", [](const Parameters& p) { return p.bond_k->get_ndipole3(); }},
        {"dipole4 1 6 +", [](const Parameters& p) { return p.bond_k->get_ndipole4(); }},
        {"dipole5 1 6 1e", [](const Parameters& p) { return p.bond_k->get_ndipole5(); }},
        {"angle 1 1 1 0.5", [](const Parameters& p) { return p.angle_k->get_nang(); }},
        {"angle5 1 1 0.5 109.5", [](const Parameters& p) { return p.angle_k->get_nang5(); }},
        {"angledel 2 2 2 x 120.0", [](const Parameters& p) { return p.angle_k->find_angledel("002002002") ? 1 : 0; }},
        {"piangle 2 2 2", [](const Parameters& p) { return p.angle_k->get_npiang(); }},
        {"charge 5", [](const Parameters& p) { return p.charge_k->get_ncharge(); }},
        {"charge 5.0 0.1", [](const Parameters& p) { return p.charge_k->get_ncharge(); }},
        {"oplschrg 80", [](const Parameters& p) { return p.charge_k->get_nchrgopls(); }},
        {"oplstype 1 80 0", [](const Parameters& p) { return p.charge_k->get_nopls_type(); }},
        {"oplstype 1 80 x CC", [](const Parameters& p) { return p.charge_k->get_nopls_type(); }},
        {"mmffchrg 7 0.2 0.5", [](const Parameters& p) { return p.charge_k->find_charge_mmff(7) ? 1 : 0; }},
        {"bndchrg 1 22", [](const Parameters& p) { return p.charge_k->get_nbndchrg(); }},
        {"bndchrg 3000000 1 0.1", [](const Parameters& p) { return p.charge_k->get_nbndchrg(); }},
        {"bndchrgdel -3000000 1 0.1", [](const Parameters& p) { return p.charge_k->get_nbndchrgdel(); }},
        {"torsion 1 1 1", [](const Parameters& p) { return p.torsion_k->get_ntor(); }},
        {"angang 1 -0.4 -0.3", [](const Parameters& p) { return p.crossterm_k->get_nangang(); }},
        {"strbnd 1 1 2 0.1 0.2", [](const Parameters& p) { return p.crossterm_k->get_nstrbnd(); }},
        {"strtors 1 22", [](const Parameters& p) { return p.crossterm_k->get_nstrtor(); }},
        {"opbend 1 2 0 0.05", [](const Parameters& p) { return p.crossterm_k->get_nopbend(); }},
        {"imptors 2 1 2 2 0.0 1 2.0 -2 0.0", [](const Parameters& p) { return p.crossterm_k->get_nimptor(); }},
        {"vdw 1 1.94 0.056 0 0", [](const Parameters& p) { return p.vdw_k->find_vdw(1) ? 1 : 0; }},
        {"vdwmmff 2 1.35 2.49 3.89", [](const Parameters& p) { return p.vdw_k->find_vdw_mmff(2) ? 1 : 0; }},
        {"vdwpr 1 5 3.56", [](const Parameters& p) { return p.vdw_k->get_nvdwpr(); }},
        {"vdwpr 1 C 3.56 0.1", [](const Parameters& p) { return p.vdw_k->get_nvdwpr(); }},
        {"BDHF    1    5            C-H                     -3.205", [](const Parameters& p) { return p.eheat_k->get_eheat_neheat(); }},
        {"BDHF    1       C-H                     -3.205 -3.125", [](const Parameters& p) { return p.eheat_k->get_eheat_neheat(); }},
        {"BDHF    9999999    5      C-H                     -3.205 -3.125", [](const Parameters& p) { return p.eheat_k->get_eheat_neheat(); }},
        {"EVHF 1 1 1 1", [](const Parameters& p) { return p.eheat_k->get_eheat_nevhf(); }},
        {"EVPI x 2 2 2 2 PI SPHERE                0.25", [](const Parameters& p) { return p.eheat_k->get_eheat_nevhfpi(); }},
        {"torsion4 1 1 1 1 0.1 1 0.2 2", [](const Parameters& p) { return p.torsion_k->get_ntor4(); }},
        {"torsion5 1 1 1 1 0.1 1 0.2 2 0.3", [](const Parameters& p) { return p.torsion_k->get_ntor5(); }},
        {"torsiondel 1 1 1 1 0.1 1 0.2 2 0.3 3", [](const Parameters& p) { return p.torsion_k->get_ntordel(); }},
        {"torsiondel x 1 1 1 1 0.1 1 0.2 2 0.3 3", [](const Parameters& p) { return p.torsion_k->get_ntordel(); }},
        {"pitorsion 2 2 2 2 0.0 1 15.0 2.0 0.0 3", [](const Parameters& p) { return p.torsion_k->get_npitor(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // One record per store, so a count of 0 can only come from this line. The constructor
        // still expects readfile to return 1: a refused record is not a failed read, and callers
        // cannot learn of it from the return value.
        ReadStore s(c.line);
        EXPECT_EQ(c.count(s.p), 0);
    }
}
