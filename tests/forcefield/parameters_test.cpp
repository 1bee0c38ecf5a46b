/*
 * Checks that the parameter store reads text rows into live tables, keeps a separate record for
 * each field code and brings a record back on request. The helpers write a small file whose
 * numbers all derive from the field code, so expect_field can tell from the live tables alone
 * which file they came from. Control runs from readfile to the live tables, from there into a
 * record through save_parameters, and back through get_parameters. The start-up tests do the same
 * for a whole directory, with a recorder catching the message boxes. Torphase and the marks on
 * estimated rows are checked on their own.
 */
#include "forcefield/parameters.h"

#include "tests/forcefield/param_file.h"
#include "tests/forcefield/param_key.h"
#include "tests/support/message_recorder.h"

#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// The helpers below build and check values by putting the code next to other digits, so these must
// stay single digits. With 10, for instance, the vdw radius would be written as 1.10 while
// expect_field would look for 2.0.
const int FIELD_CODES[] = {1, 3, 7, 9, 8};

// The rows that the start-up fixtures and the round trip give field `code`.
std::string field_file_text(int code)
{
    // For code 7 this gives bondunit 7.5, a bond 1-7 with 7.25, an angle of 70.0, a charge of 0.7,
    // a torsion barrier of 7.0 and a vdw radius of 1.7. A value that leaks from another field
    // therefore shows up as a wrong number.
    const std::string c = std::to_string(code);
    std::string atom = "atom " + c + " C";
    // Padding to a fixed width starts the name at offset 21 whatever the length of the code before
    // it.
    atom.resize(21, ' ');
    atom += "CARBON                  6 12.0 4 4 " + c;
    return "bondunit " + c + ".5\n" + atom + "\nbond 1 " + c + " " + c + ".25 1.5\nangle 1 1 " + c +
           " 0.5 " + c + "0.0\ncharge " + c + " 0." + c + "\ntorsion 1 1 1 " + c + " " + c + ".0 -3\nvdw " + c + " 1." + c + " 0.1 0 0 0\n";
}

// Whether the live tables and unit values are those of field `code`.
void expect_field(const Parameters& p, int code)
{
    // The trace names the field in each failure, since one test calls this for several codes. An
    // ASSERT that fails here leaves only this helper; the calling test goes on.
    SCOPED_TRACE("field " + std::to_string(code));
    EXPECT_DOUBLE_EQ(p.forcefield->bondunit, code + 0.5);
    ASSERT_EQ(p.atom_k->get_natomtype(), 1);
    EXPECT_EQ(p.atom_k->get_tclass(code), code);
    ASSERT_EQ(p.bond_k->get_nbnd(), 1);
    // Keys hold each type as three digits, so the bond of types 1 and 7 is found as 001007.
    EXPECT_EQ(p.bond_k->get_kb(0), "001" + std::string(code < 10 ? "00" : "0") + std::to_string(code));
    EXPECT_DOUBLE_EQ(p.bond_k->get_s(0), code + 0.25);
    ASSERT_EQ(p.angle_k->get_nang(), 1);
    EXPECT_DOUBLE_EQ(p.angle_k->get_ang(0).first, code * 10.0);
    ASSERT_EQ(p.charge_k->get_ncharge(), 1);
    EXPECT_EQ(p.charge_k->get_type(0), code);
    ASSERT_EQ(p.torsion_k->get_ntor(), 1);
    // The row gives its only barrier with periodicity -3, so the barrier must sit in the third
    // slot with sign -1 and not in the first, where it stood in the file.
    EXPECT_DOUBLE_EQ(p.torsion_k->get_tv3(0), code);
    EXPECT_EQ(p.torsion_k->get_phase3(0), -1);
    EXPECT_DOUBLE_EQ(p.vdw_k->get_rad(code), 1.0 + code / 10.0);
}

// A data directory with a parameter file for every field, less those named.
std::string startup_directory(const QTemporaryDir& dir, const std::vector<std::string>& missing)
{
    // This table ties each start-up file name to the code whose rows it gets. The tests rely on it
    // to know which field a file must end up in.
    const struct {
        const char* name;
        int code;
    } files[] = {{"mmxconst.prm", 1}, {"mm3.prm", 3}, {"mmff94.prm", 7}, {"oplsaa.prm", 9}, {"oplsua.prm", 8}};
    for (const auto& file : files) {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before the code under test opens it.
        if (std::find(missing.begin(), missing.end(), file.name) == missing.end())
            std::ofstream(dir.path().toStdString() + "/" + file.name) << field_file_text(file.code);
    }
    // The path is usable only while the caller's QTemporaryDir lives, because its destructor
    // removes the directory.
    return dir.path().toStdString();
}
}  // namespace

TEST(Parameters, NewStoreHasDefaultDielectricsAndEmptyTables)
{
    ForceField ff;
    Parameters p(&ff);
    EXPECT_EQ(p.forcefield, &ff);
    EXPECT_EQ(p.added_par->parameters, &p);
    EXPECT_DOUBLE_EQ(p.get_eps_in(), 1.0);
    EXPECT_DOUBLE_EQ(p.get_eps_solv(), 78.3);
    EXPECT_EQ(p.atom_k->get_natomtype(), 0);
    EXPECT_EQ(p.bond_k->get_nbnd(), 0);
    EXPECT_EQ(p.angle_k->get_nang(), 0);
    EXPECT_EQ(p.charge_k->get_ncharge(), 0);
    EXPECT_EQ(p.torsion_k->get_ntor(), 0);
    EXPECT_EQ(p.vdw_k->get_nvdwpr(), 0);
    EXPECT_EQ(p.crossterm_k->get_nstrbnd(), 0);
    EXPECT_EQ(p.eheat_k->get_eheat_neheat(), 0);
    p.set_eps_in(2.0);
    p.set_eps_solv(40.0);
    EXPECT_DOUBLE_EQ(p.get_eps_in(), 2.0);
    EXPECT_DOUBLE_EQ(p.get_eps_solv(), 40.0);
}

// Torphase works in place: barrier v[i] moves to the slot given by the magnitude of n[i], and n
// becomes the sign for that slot. In the second case 0.093 with periodicity 3 goes from slot 1 to
// slot 3, while 0.27 with -2 stays in slot 2 and leaves -1 there. When two barriers share a
// periodicity, as in the third case, the later one wins, so 0.7 replaces 0.5. INT_MIN is included
// because its magnitude does not fit an int.
TEST(Parameters, TorphasePutsEachBarrierIntoTheSlotOfItsPeriodicity)
{
    const struct {
        double v[3];
        int n[3];
        double slot[3];
        int sign[3];
    } cases[] = {
        {{0.2, 0.27, 0.093}, {1, 2, 3}, {0.2, 0.27, 0.093}, {1, 1, 1}},
        {{0.093, 0.27, 0.2}, {3, -2, 1}, {0.2, 0.27, 0.093}, {1, -1, 1}},
        {{0.5, 0.7, 0.0}, {2, 2, 0}, {0.0, 0.7, 0.0}, {0, 1, 0}},
        {{0.27, 0.2, 0.0}, {3, -1, 0}, {0.2, 0.0, 0.27}, {-1, 0, 1}},
        // A barrier keeps its own sign; periodicity 4 and beyond is dropped.
        {{0.1, -0.2, 0.3}, {4, 1, -5}, {-0.2, 0.0, 0.0}, {1, 0, 0}},
        {{0.1, 0.2, 0.3}, {INT_MIN, INT_MAX, -3}, {0.0, 0.0, 0.3}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        // The call overwrites both arrays, so it gets copies and the const table stays intact.
        double v[3] = {c.v[0], c.v[1], c.v[2]};
        int n[3] = {c.n[0], c.n[1], c.n[2]};
        Parameters::torphase(3, v, n);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(v[k], c.slot[k]) << "slot " << k + 1;
            EXPECT_EQ(n[k], c.sign[k]) << "slot " << k + 1;
        }
    }
}

TEST(Parameters, TorphaseWithFewerSlotsDropsLongerPeriodicities)
{
    // With two slots periodicity 3 has nowhere to go, so 0.4 is lost and slot 1 ends with barrier
    // 0 and sign 0. The entry with -2 is already in its slot and only has its periodicity turned
    // into a sign.
    double v[2] = {0.4, 0.6};
    int n[2] = {3, -2};
    Parameters::torphase(2, v, n);
    EXPECT_DOUBLE_EQ(v[0], 0.0);
    EXPECT_DOUBLE_EQ(v[1], 0.6);
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(n[1], -1);
}

TEST(Parameters, ReadfileOfMissingFileReturnsZeroAndEmptiesLiveTables)
{
    ForceField ff;
    Parameters p(&ff);
    // Rows must be there first, or the zero counts below would prove nothing about the failed
    // read.
    ASSERT_EQ(p.readfile(param_fixture("records.prm")), 1);
    ASSERT_GT(p.bond_k->get_nbnd(), 0);
    EXPECT_EQ(p.readfile(param_fixture("no-such-file.prm")), 0);
    EXPECT_EQ(p.atom_k->get_natomtype(), 0);
    EXPECT_EQ(p.atom_k->get_npiatom(), 0);
    EXPECT_EQ(p.bond_k->get_nbnd(), 0);
    EXPECT_EQ(p.bond_k->get_ndipole5(), 0);
    EXPECT_EQ(p.angle_k->get_npiang(), 0);
    EXPECT_EQ(p.charge_k->get_nchrgopls(), 0);
    EXPECT_EQ(p.torsion_k->get_npitor(), 0);
    EXPECT_EQ(p.vdw_k->get_nvdwpr(), 0);
    EXPECT_EQ(p.crossterm_k->get_nimptor(), 0);
    EXPECT_EQ(p.eheat_k->get_eheat_neheat(), 0);
    EXPECT_EQ(p.eheat_k->get_eheat_nevhf(), 0);
    // A failed read empties the tables, yet the force field still answers with a field name.
    EXPECT_EQ(ff.get_field_name(), "MM3-1996");
}

TEST(Parameters, EveryFieldComesBackAsItWasSaved)
{
    ForceField ff;
    Parameters p(&ff);
    for (int code : FIELD_CODES) {
        // Each read has to replace the live rows of the one before. If rows piled up, the later
        // records would hold more than the single row that expect_field demands.
        ASSERT_EQ(p.readfile(write_param_file(field_file_text(code))), 1);
        p.save_parameters(field_from_code(code));
    }
    // The order differs from that of saving, and code 1 comes twice, so a record must survive
    // being fetched and must not depend on what was live before.
    for (int code : {8, 1, 9, 3, 7, 1}) {
        p.get_parameters(field_from_code(code));
        expect_field(p, code);
    }
}

TEST(Parameters, CodeOfNoFieldNeitherSavesNorGets)
{
    ForceField ff;
    Parameters p(&ff);
    // Field 3 is saved, then the rows of code 2 become live. Their save must touch no record, so
    // that fetching MM3 still gives field 3, and the last fetch must leave those live rows alone.
    // A fault in either step makes the final check see something other than field 3.
    p.readfile(write_param_file(field_file_text(3)));
    p.save_parameters(Field::MM3);
    p.readfile(write_param_file(field_file_text(2)));
    p.save_parameters(field_from_code(2));
    p.get_parameters(Field::MM3);
    p.get_parameters(field_from_code(2));
    expect_field(p, 3);
}

TEST(Parameters, StartupReadsEachFileIntoItsFieldAndMakesMmffCurrent)
{
    // The recorder has to exist before the files are read, or the boxes would not be caught.
    MessageRecorder recorder;
    QTemporaryDir dir;
    ForceField ff;
    Parameters p(&ff);
    p.read_startup_files(startup_directory(dir, {}));
    EXPECT_TRUE(recorder.messages.empty());
    // MMFF94 must be current at the end although the two OPLS files come after it in the reading
    // order.
    EXPECT_EQ(ff.field(), Field::MMFF94);
    EXPECT_EQ(ff.get_use_hal(), 1);
    expect_field(p, 7);
    for (int code : FIELD_CODES) {
        p.get_parameters(field_from_code(code));
        expect_field(p, code);
    }
}

TEST(Parameters, StartupWithUnreadableFileSaysSoAndLeavesItsFieldEmpty)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    ForceField ff;
    Parameters p(&ff);
    p.read_startup_files(startup_directory(dir, {"mm3.prm"}));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MSG_INFORMATION);
    EXPECT_EQ(recorder.messages[0].title, "ReadPRM");
    EXPECT_EQ(recorder.messages[0].text, "Unable to read mm3.prm!");
    expect_field(p, 7);
    // The file read just before mm3.prm left its rows live. The MM3 record must come out empty and
    // not carry those rows, and the files after the gap must still be read.
    p.get_parameters(Field::MM3);
    EXPECT_EQ(p.atom_k->get_natomtype(), 0);
    EXPECT_EQ(p.bond_k->get_nbnd(), 0);
    EXPECT_EQ(p.torsion_k->get_ntor(), 0);
    p.get_parameters(Field::OPLSAA);
    expect_field(p, 9);
}

TEST(Parameters, StartupWithoutAnyFileGivesFiveBoxesInFileOrder)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    ForceField ff;
    Parameters p(&ff);
    p.read_startup_files(dir.path().toStdString());
    std::vector<std::string> texts;
    for (const MessageRequest& m : recorder.messages)
        texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Unable to read mmxconst.prm!", "Unable to read mm3.prm!",
                                               "Unable to read mmff94.prm!", "Unable to read oplsaa.prm!",
                                               "Unable to read oplsua.prm!"}));
    EXPECT_EQ(ff.field(), Field::MMFF94);
    EXPECT_EQ(p.atom_k->get_natomtype(), 0);
}

// A row whose last word is the estimate mark is read as any other and kept
// as marked under its keyword and key, per field; unmarked rows, a word
// elsewhere on the line and the keywords without a mark stay unmarked.
TEST(Parameters, MarkedRowsAreReadAsRowsAndKeptPerField)
{
    ForceField ff;
    Parameters p(&ff);
    // Each marked row probes one point: the mark must not count as a value, and bonddel must not
    // mark the same key under bond. The word in the middle of the second torsion row is not the
    // last one and so marks nothing.
    ASSERT_EQ(p.readfile(write_param_file("bond 1 60 550.0 1.225 estimated\n"
                                          "bond 1 1 268.0 1.529\n"
                                          "bonddel 10 10 385.0 1.460 estimated\n"
                                          "angle 101 8 102 70.0 110.0 estimated\n"
                                          "torsion 0 5 7 0 0.0 1 2.5 -2 0.0 3 estimated\n"
                                          "torsion 0 1 1 0 estimated 0.0 1\n"
                                          "vdw 1 3.5 0.066 0 0 0 estimated\n")),
              1);
    ASSERT_EQ(p.bond_k->get_nbnd(), 2);
    EXPECT_DOUBLE_EQ(p.bond_k->get_s(0), 550.0);
    EXPECT_DOUBLE_EQ(p.torsion_k->get_tv2(0), 2.5);
    EXPECT_TRUE(p.estimated_rows.contains("bond", param_key({1, 60})));
    EXPECT_FALSE(p.estimated_rows.contains("bond", param_key({1, 1})));
    EXPECT_TRUE(p.estimated_rows.contains("bonddel", param_key({10, 10})));
    EXPECT_FALSE(p.estimated_rows.contains("bond", param_key({10, 10})));
    EXPECT_TRUE(p.estimated_rows.contains("angle", param_key({101, 8, 102})));
    EXPECT_TRUE(p.estimated_rows.contains("torsion", param_key({0, 5, 7, 0})));
    EXPECT_FALSE(p.estimated_rows.contains("torsion", param_key({0, 1, 1, 0})));
    p.save_parameters(Field::OPLSUA);
    // Reading a new file drops the marks of the old one. The same key is then saved unmarked under
    // another field, so the two fetches below must switch the mark on and off again.
    p.readfile(write_param_file("bond 1 60 550.0 1.225\n"));
    EXPECT_FALSE(p.estimated_rows.contains("bond", param_key({1, 60})));
    p.save_parameters(Field::OPLSAA);
    p.get_parameters(Field::OPLSUA);
    EXPECT_TRUE(p.estimated_rows.contains("bond", param_key({1, 60})));
    p.get_parameters(Field::OPLSAA);
    EXPECT_FALSE(p.estimated_rows.contains("bond", param_key({1, 60})));
}
