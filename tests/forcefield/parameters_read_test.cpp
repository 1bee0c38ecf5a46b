#include "forcefield/parameters.h"

#include "tests/forcefield/param_file.h"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// A store whose live tables hold what `text` gives.
struct ReadStore {
    ForceField ff;
    Parameters p{&ff};
    explicit ReadStore(const std::string& text) { EXPECT_EQ(p.readfile(write_param_file(text)), 1); }
};

// An "atom" line laid out by columns: keyword, type and symbol in 1-20,
// column 21, the description in 22-44, the numbers from 45 on.
std::string atom_line(const std::string& head, const std::string& description,
                      const std::string& numbers, char column21 = ' ')
{
    std::string line = head;
    line.resize(20, ' ');
    line += column21;
    std::string text = description;
    text.resize(23, ' ');
    return line + text + numbers;
}
}  // namespace

TEST(ReadDatafile, EveryRecordOfTheFixtureLandsInItsTable)
{
    ForceField ff;
    Parameters p(&ff);
    ASSERT_EQ(p.readfile(param_fixture("records.prm")), 1);
    const Atom_k& a = *p.atom_k;
    const Bond_k& b = *p.bond_k;
    struct Check {
        const char* keyword;
        std::function<void()> check;
    };
    const Check checks[] = {
        {"forcefield", [&] { EXPECT_EQ(ff.get_type(), 3); EXPECT_EQ(ff.get_field_name(), "MM3-1996"); }},
        {"atom", [&] {
             EXPECT_EQ(a.get_natomtype(), 1);
             EXPECT_EQ(a.get_symbol(1), "C");
             EXPECT_EQ(a.get_description(1), "CSP3 ALKANE            ");
             EXPECT_EQ(a.get_number(1), 6);
             EXPECT_DOUBLE_EQ(a.get_weight(1), 12.0);
             EXPECT_EQ(a.get_ligands(1), 4);
             EXPECT_EQ(a.get_valency(1), 4);
             EXPECT_EQ(a.get_tclass(1), 1);
             EXPECT_EQ(a.get_tclass1(1), 11);
         }},
        {"piatom", [&] {
             ASSERT_EQ(a.get_npiatom(), 1);
             EXPECT_EQ(a.get_kat(0), 2);
             EXPECT_EQ(a.get_qp(0), 1);
             EXPECT_DOUBLE_EQ(a.get_q(0), 1.0);
             EXPECT_DOUBLE_EQ(a.get_ion(0), 11.16);
             EXPECT_DOUBLE_EQ(a.get_emz(0), 0.069);
             EXPECT_DOUBLE_EQ(a.get_zor(0), 1.0);
             EXPECT_DOUBLE_EQ(a.get_zz(0), 1.0);
             EXPECT_DOUBLE_EQ(a.get_w2(0), 0.0);
             EXPECT_DOUBLE_EQ(a.get_w3(0), 0.0);
         }},
        {"bond", [&] {
             ASSERT_EQ(b.get_nbnd(), 1);
             EXPECT_EQ(b.get_kb(0), "001022");
             EXPECT_DOUBLE_EQ(b.get_s(0), 4.4);
             EXPECT_DOUBLE_EQ(b.get_t(0), 1.523);
         }},
        {"bond3", [&] { ASSERT_EQ(b.get_nbnd3(), 1); EXPECT_EQ(b.get_kb3(0), "022022"); EXPECT_DOUBLE_EQ(b.get_s3(0), 4.2); EXPECT_DOUBLE_EQ(b.get_t3(0), 1.501); }},
        {"bond4", [&] { ASSERT_EQ(b.get_nbnd4(), 1); EXPECT_EQ(b.get_kb4(0), "056056"); EXPECT_DOUBLE_EQ(b.get_s4(0), 4.49); EXPECT_DOUBLE_EQ(b.get_t4(0), 1.5555); }},
        {"bond5", [&] { ASSERT_EQ(b.get_nbnd5(), 1); EXPECT_EQ(b.get_kb5(0), "001002"); EXPECT_DOUBLE_EQ(b.get_s5(0), 4.3); EXPECT_DOUBLE_EQ(b.get_t5(0), 1.51); }},
        {"bonddel", [&] { ASSERT_EQ(b.get_ndeloc(), 1); EXPECT_EQ(b.get_kbdel(0), "002002"); EXPECT_DOUBLE_EQ(b.get_sdel(0), 5.2); EXPECT_DOUBLE_EQ(b.get_tdel(0), 1.46); }},
        {"electroi", [&] {
             ASSERT_EQ(b.get_nelecti(), 1);
             EXPECT_EQ(b.get_ibond(0), 12);
             EXPECT_EQ(b.get_iattach(0), 5);
             EXPECT_DOUBLE_EQ(b.get_icorr(0), -0.005);
             EXPECT_TRUE(b.find_electroi(1001));
         }},
        {"electroj", [&] {
             ASSERT_EQ(b.get_nelectj(), 1);
             EXPECT_EQ(b.get_jbond(0), 21);
             EXPECT_EQ(b.get_jattach(0), 6);
             EXPECT_DOUBLE_EQ(b.get_jcorr(0), 0.007);
         }},
        {"pibond", [&] {
             ASSERT_EQ(b.get_npibond(), 1);
             EXPECT_EQ(b.get_kbpi(0), "002002");
             EXPECT_DOUBLE_EQ(b.get_bk(0), -4.5);
             EXPECT_DOUBLE_EQ(b.get_bl(0), 0.08);
             EXPECT_DOUBLE_EQ(b.get_bmompi(0), 0.4);
             EXPECT_DOUBLE_EQ(b.get_sslop(0), 1.338);
             EXPECT_DOUBLE_EQ(b.get_tslop(0), 0.152);
         }},
        {"dipole", [&] { ASSERT_EQ(b.get_ndipole(), 1); EXPECT_EQ(b.get_kbdip(0), "001006"); EXPECT_DOUBLE_EQ(b.get_bmom(0), 0.44); }},
        {"dipole3", [&] { ASSERT_EQ(b.get_ndipole3(), 1); EXPECT_EQ(b.get_kb3dip(0), "022006"); EXPECT_DOUBLE_EQ(b.get_bmom3(0), 0.45); }},
        {"dipole4", [&] { ASSERT_EQ(b.get_ndipole4(), 1); EXPECT_EQ(b.get_kb4dip(0), "056006"); EXPECT_DOUBLE_EQ(b.get_bmom4(0), 0.46); }},
        {"dipole5", [&] { ASSERT_EQ(b.get_ndipole5(), 1); EXPECT_EQ(b.get_kb5dip(0), "001041"); EXPECT_DOUBLE_EQ(b.get_bmom5(0), 0.47); }},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.keyword);
        c.check();
    }
}

TEST(ReadDatafile, EverySettingOfTheFixtureSetsItsValue)
{
    ForceField ff;
    Parameters p(&ff);
    ASSERT_EQ(p.readfile(param_fixture("records.prm")), 1);
    const struct {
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
    for (const auto& r : reals)
        EXPECT_DOUBLE_EQ(ff.*r.member, r.value);
    EXPECT_EQ(ff.get_radiustype(), "R-MIN");
    EXPECT_EQ(ff.get_radiussize(), "RADIUS");
    EXPECT_EQ(ff.get_radiusrule(), "ARITHMETIC");
    EXPECT_EQ(ff.get_epsrule(), "GEOMETRIC");
}

TEST(ReadDatafile, ForcefieldLineGivesCodeAndName)
{
    const struct {
        const char* line;
        int code;
        const char* name;
    } cases[] = {
        {"forcefield MMX", 1, "MMX"},
        {"forcefield MM3-1992", 3, "MM3-1992"},
        {"forcefield MM3-1996", 3, "MM3-1996"},
        {"forcefield MMFF94", 7, "MMFF94"},
        {"forcefield OPLSAA", 9, "OPLSAA"},
        {"forcefield OPLSUA", 8, "OPLSUA"},
        {"forcefield mmff94", 10, "UNKOWN"},
        {"forcefield", 10, "UNKOWN"},
        {"  forcefield\tMMX  trailing words", 1, "MMX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ReadStore s(c.line);
        EXPECT_EQ(s.ff.get_type(), c.code);
        EXPECT_EQ(s.ff.get_field_name(), c.name);
    }
}

TEST(ReadDatafile, SettingsMatchTheWholeKeywordCaseSensitively)
{
    ReadStore s(" \t bondunit 2.5\nBondunit 9.0\nbondunits 8.0\nbondunit\nbondunit x\n");
    EXPECT_DOUBLE_EQ(s.ff.bondunit, 2.5);
}

TEST(ReadDatafile, WordSettingWithoutWordStoresEmptyWord)
{
    ReadStore s("radiusrule GEOMETRIC\nradiusrule\n");
    EXPECT_EQ(s.ff.get_radiusrule(), "");
}

TEST(ReadDatafile, FileWithoutForcefieldLineKeepsPreviousCode)
{
    ForceField ff;
    Parameters p(&ff);
    p.readfile(write_param_file("forcefield OPLSAA\n"));
    p.readfile(write_param_file("bondunit 3.0\n"));
    EXPECT_EQ(ff.get_type(), 9);
    EXPECT_EQ(ff.get_field_name(), "OPLSAA");
    EXPECT_DOUBLE_EQ(ff.bondunit, 3.0);
}

TEST(ReadDatafile, AtomRecordIsCutByColumns)
{
    // The symbol is cut at column 20, column 21 is never read, the
    // description keeps its blanks, and the second type class may be left off.
    const std::string line = atom_line("atom  20  SYMBOLTOOLONG", "  lone pair", " 104 0.0 1 0 20", 'X');
    ReadStore s(line);
    const Atom_k& a = *s.p.atom_k;
    ASSERT_EQ(a.get_natomtype(), 1);
    EXPECT_EQ(a.get_symbol(20), "SYMBOLTOOL");
    EXPECT_EQ(a.get_description(20), "  lone pair            ");
    EXPECT_EQ(a.get_number(20), 104);
    EXPECT_EQ(a.get_tclass(20), 20);
    EXPECT_EQ(a.get_tclass1(20), 0);
}

TEST(ReadDatafile, AtomRecordFirstRowOfATypeWins)
{
    ReadStore s(atom_line("atom 5 H", "first", "1 1.008 1 1 5") + "\n" +
                atom_line("atom 5 D", "second", "1 2.014 1 1 5"));
    EXPECT_EQ(s.p.atom_k->get_natomtype(), 1);
    EXPECT_EQ(s.p.atom_k->get_symbol(5), "H");
}

TEST(ReadDatafile, AtomOfTypeZeroOrLessMayHaveAtomicNumberZero)
{
    ReadStore s(atom_line("atom 0 X", "dummy", "0 0.0 0 0 0") + "\n" +
                atom_line("atom -1 Y", "dummy", "0 0.0 0 0 0"));
    EXPECT_EQ(s.p.atom_k->get_natomtype(), 2);
}

TEST(ReadDatafileDeathTest, AtomOfAtomicNumberZeroEndsProcessWithFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = write_param_file(atom_line("atom 5 H", "HYDROGEN", " 0 1.008 1 1 5"));
    // The message goes to standard output; the death test sees standard error.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            ForceField ff;
            Parameters p(&ff);
            p.readfile(path);
        },
        testing::ExitedWithCode(1), "error in input 0 5 H HYDROGEN               \n");
}

TEST(ReadDatafile, ReturningInputErrorHandlerSkipsTheRecordAndReadsOn)
{
    static int calls = 0;
    calls = 0;
    const InputErrorHandler previous = set_input_error_handler([] { ++calls; });
    testing::internal::CaptureStdout();
    ReadStore s(atom_line("atom 5 H", "HYDROGEN", "0 1.008 1 1 5") + "\n" +
                atom_line("atom 1 C", "CARBON", "6 12.0 4 4 1"));
    const std::string out = testing::internal::GetCapturedStdout();
    set_input_error_handler(previous);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(out, "error in input 0 5 H HYDROGEN               \n");
    EXPECT_EQ(s.p.atom_k->get_natomtype(), 1);
    EXPECT_EQ(s.p.atom_k->get_number(1), 6);
}

TEST(ReadDatafile, TypeKeysKeepFileOrderAndLongTypes)
{
    ReadStore s("bond 22 1 4.4 1.523\nbond 1001 5 4.6 1.1\nbond CT HC 3.4 1.09\n");
    const Bond_k& b = *s.p.bond_k;
    ASSERT_EQ(b.get_nbnd(), 3);
    EXPECT_EQ(b.get_kb(0), "022001");
    EXPECT_EQ(b.get_kb(1), "1001005");
    EXPECT_EQ(b.get_kb(2), "0CT0HC");
}

TEST(ReadDatafile, NumbersMayHaveSignFractionAndExponent)
{
    ReadStore s("bond 1 2 +4.4e1 .5\nbond 1 3 -3 1.E-1\n");
    const Bond_k& b = *s.p.bond_k;
    ASSERT_EQ(b.get_nbnd(), 2);
    EXPECT_DOUBLE_EQ(b.get_s(0), 44.0);
    EXPECT_DOUBLE_EQ(b.get_t(0), 0.5);
    EXPECT_DOUBLE_EQ(b.get_s(1), -3.0);
    EXPECT_DOUBLE_EQ(b.get_t(1), 0.1);
}

TEST(ReadDatafile, CarriageReturnsOfWindowsLinesAreNotKept)
{
    ReadStore s("forcefield MMFF94\r\n" + atom_line("atom 1 C", "CR", "6 12.0 4 4 1") + "\r\n");
    EXPECT_EQ(s.ff.get_field_name(), "MMFF94");
    EXPECT_EQ(s.p.atom_k->get_tclass1(1), 0);
    EXPECT_EQ(s.p.atom_k->get_description(1), "CR                     ");
}

// Records whose required fields are missing or are not numbers store nothing.
TEST(ReadDatafile, RecordWithMissingOrBadRequiredFieldStoresNothing)
{
    const struct {
        const char* line;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ReadStore s(c.line);
        EXPECT_EQ(c.count(s.p), 0);
    }
}
