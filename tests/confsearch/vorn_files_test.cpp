/*
 * Writes small conformer files, reads them back and checks the text, the tables and the model at
 * each stage. A record goes out through write, is counted by num_struct and comes back through
 * read_vorn, which overwrites the coordinates of the shared atom model along with ecurrent and an
 * entry of conf_energy. The sorting tests feed such a file to sort_file, which makes a sorted
 * record file and an SD file, and copy_sdf_to_qvx then works from the SD file. Since reads and
 * writes share one model, the tests mark or spoil coordinates first to tell which record was
 * loaded.
 */
#include "tests/confsearch/vorn_job.h"
#include "tests/support/note_capture.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Three carbons in a chain; the x of the first marks which record a
// structure came from.
struct Chain : VornJob {
    Chain() { take(build_model({{"C", 0, 0, 0}, {"C", 1.5, 0.2, 0}, {"C", 3.0, 0, 0.4}}, {{0, 1}, {1, 2}})->atom); }
    Atom& atom() { return job.atom; }
    // A conformer file of records with these energies, numbered 0, 1, 2 ...
    // and marked by their position.
    std::string conformers(const std::vector<double>& energies)
    {
        const std::string file = path("job.tmp");
        for (size_t k = 0; k < energies.size(); ++k) {
            // The marks run 0, -1, -2 and so on; the first is a negative zero, which still
            // compares equal to 0.0.
            atom().set_x(0, -static_cast<double>(k));
            // The append flag is off for record 0 only, so a job.tmp left by an earlier call is
            // replaced and not extended.
            write(file, static_cast<int>(k), energies[k], k > 0);
        }
        return file;
    }
};

std::string python_with_rdkit()
{
    // The import runs in a child process, and only exit status 0 yields the interpreter's path; a
    // missing python and a missing module are treated alike.
    return std::system("/usr/bin/python3 -c 'import rdkit' >/dev/null 2>&1") == 0 ? "/usr/bin/python3" : "";
}

// Collects standard output only. A pipe that cannot be opened gives the same result as a command
// that prints nothing.
std::string command_output(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[512];
    // fgets keeps the newline and stops after 511 characters, so appending the pieces restores
    // longer lines unbroken.
    while (fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    pclose(pipe);
    return text;
}

}  // namespace

TEST(ConformerFile, RecordKeepsSixSignificantDigitsAndSmallValuesInExponentForm)
{
    Chain c;
    c.atom().set_x(1, 1.23456789);
    c.atom().set_y(2, 1e-7);
    c.atom().set_z(0, -2.5e-5);
    const std::string file = c.path("one.tmp");
    c.write(file, 4, -12.3456789, false);
    const int type0 = c.atom().get_type(0);
    // The atom types come from the model because the typing, not this test, decides them. The last
    // line before the separator holds the conformer number and energy, so -12.3456789 appears as
    // -12.3457.
    EXPECT_EQ(read_text(file), "3 2\n7\n0 C " + std::to_string(type0) + " 0 0 -2.5e-05\n1 C " +
                                   std::to_string(c.atom().get_type(1)) + " 1.23457 0.2 0\n2 C " +
                                   std::to_string(c.atom().get_type(2)) + " 3 1e-07 0.4\n0 1 1\n1 2 1\n4 -12.3457\n$$$$\n");
    // Spoils two of the written coordinates, so the checks below pass only if read_vorn really
    // restores them.
    c.atom().set_x(1, 9.0);
    c.atom().set_y(2, 9.0);
    EXPECT_EQ(c.vorn.read_vorn(file, 0), 1);
    EXPECT_EQ(c.atom().get_x(1), 1.23457);
    EXPECT_EQ(c.atom().get_y(2), 1e-7);
    EXPECT_EQ(c.atom().get_z(0), -2.5e-5);
    EXPECT_EQ(c.vorn.ecurrent, -12.3457);
    // The table is indexed by the number stored in the record, 4, and not by its position in the
    // file, 0.
    EXPECT_EQ(c.vorn.conf_energy[4], -12.3457);
    // A first record with the append flag off replaces the file.
    c.write(file, 1, 2.0, false);
    EXPECT_EQ(c.vorn.num_struct(file), 1);
}

TEST(ConformerFile, RecordTwoOfThreeIsReadAndItsEnergyLandsAtItsNumber)
{
    Chain c;
    const std::string file = c.path("three.tmp");
    // Numbers that differ from the positions 0, 1, 2 show which of the two each call uses:
    // position 1 holds number 3, so its energy 11 must land in conf_energy[3] while conf_energy[1]
    // stays 0.
    const int numbers[3] = {7, 3, 5};
    for (int k = 0; k < 3; ++k) {
        c.atom().set_x(0, -1.0 - k);
        c.write(file, numbers[k], 10.0 + k, k > 0);
    }
    EXPECT_EQ(c.vorn.num_struct(file), 3);
    EXPECT_EQ(c.vorn.read_vorn(file, 1), 1);
    EXPECT_EQ(c.atom().get_x(0), -2.0);
    EXPECT_EQ(c.vorn.conf_energy[3], 11.0);
    EXPECT_EQ(c.vorn.conf_energy[1], 0.0);
    EXPECT_EQ(c.vorn.ecurrent, 11.0);
    EXPECT_EQ(c.vorn.nfound, 5);  // left as the last write set it
    EXPECT_EQ(c.vorn.read_vorn(file, 0), 1);
    EXPECT_EQ(c.atom().get_x(0), -1.0);
    EXPECT_EQ(c.vorn.read_vorn(file, 2), 1);
    EXPECT_EQ(c.atom().get_x(0), -3.0);
}

TEST(ConformerFile, CountsOnlyExactSeparatorLines)
{
    Chain c;
    EXPECT_EQ(c.vorn.num_struct(c.path("missing.tmp")), 0);
    const std::string file = c.path("odd.tmp");
    std::ofstream(file) << "";
    EXPECT_EQ(c.vorn.num_struct(file), 0);
    // Four of these five lines start with the dollars, so matching only the start would give 4,
    // while a strict comparison that keeps the carriage return would give 2.
    std::ofstream(file) << "$$$$\n$$$$ \n x\n$$$$\r\n$$$$";
    EXPECT_EQ(c.vorn.num_struct(file), 3);
}

// A missing, short or foreign record leaves the model and the tables as they are.
TEST(ConformerFile, BadRecordIsRefusedAndChangesNothing)
{
    Chain c;
    const std::string good = c.conformers({1.0, 2.0});
    // Every coordinate is 5 and the energy goes to entry 9, values the model and tables do not
    // hold beforehand, so a partly applied record would show.
    const std::string record = "3 2\n7\n0 C 1 5 5 5\n1 C 1 5 5 5\n2 C 1 5 5 5\n0 1 1\n1 2 1\n9 4.5\n$$$$\n";
    struct Case {
        std::string name;
        std::string text;
        int n;
    };
    // Changes the first occurrence only and works on a copy, so each case departs from the valid
    // record in one place. The text searched for must occur, or std::string::replace throws.
    auto replace = [&](std::string from, std::string to) {
        std::string t = record;
        return t.replace(t.find(from), from.size(), to);
    };
    const std::vector<Case> cases = {
        {"beyond the last", read_text(good), 2},
        {"negative", read_text(good), -1},
        {"more atoms", replace("3 2\n", "4 2\n") , 0},
        {"fewer atoms", replace("3 2\n7\n0 C 1 5 5 5\n", "2 2\n7\n"), 0},
        {"number past the tables", replace("9 4.5", "50000 4.5"), 0},
        {"negative number", replace("9 4.5", "-1 4.5"), 0},
        {"no energy", replace("9 4.5", "9"), 0},
        {"word for a coordinate", replace("1 C 1 5 5 5", "1 C 1 5 five 5"), 0},
        {"short atom line", replace("1 C 1 5 5 5", "1 C 1 5 5"), 0},
        {"cut in the bonds", record.substr(0, record.find("1 2 1")), 0},
        {"cut after the counts", "3 2\n", 0},
        {"empty", "", 0},
        {"words only", "atoms bonds\n", 0},
    };
    for (const Case& k : cases) {
        const std::string file = c.path("bad.tmp");
        std::ofstream(file, std::ios::binary) << k.text;
        // Set again for each case to values that no record here contains, so a stray write by
        // read_vorn cannot go unnoticed.
        c.vorn.ecurrent = -1.0;
        c.vorn.conf_energy[9] = -2.0;
        const auto before = coords_of(c.atom());
        EXPECT_EQ(c.vorn.read_vorn(file, k.n), 0) << k.name;
        EXPECT_EQ(coords_of(c.atom()), before) << k.name;
        EXPECT_EQ(c.vorn.ecurrent, -1.0) << k.name;
        EXPECT_EQ(c.vorn.conf_energy[9], -2.0) << k.name;
    }
    // The unaltered record is accepted, which shows that the refusals above come from the changes
    // and not from the hand-written text itself.
    const std::string file = c.path("fine.tmp");
    std::ofstream(file, std::ios::binary) << record;
    EXPECT_EQ(c.vorn.read_vorn(file, 0), 1);
    EXPECT_EQ(c.vorn.conf_energy[9], 4.5);
    EXPECT_EQ(c.atom().get_x(2), 5.0);
}

TEST(SortFile, KeepsTheWindowInRisingEnergyAndNumbersFromOne)
{
    Chain c;
    const std::string input = c.conformers({5.0, 2.0, 2.0, 9.0, 1000.0});
    const std::string sorted = c.path("job.tmp1"), sdf = c.path("job1.sdf");
    std::ofstream(sdf) << "old contents\n";
    // The lowest energy is 2, so the window reaches 5.5: 5 is kept, 9 and 1000 are dropped.
    c.vorn.ewindow = 3.5;
    c.vorn.sort_file(input, sorted, sdf);
    EXPECT_EQ(c.vorn.nfound, 3);
    EXPECT_EQ(c.vorn.ecurrent, 5.0);
    EXPECT_EQ(c.vorn.num_struct(sorted), 3);
    // The two records of energy 2 keep their input order, marks -1 then -2, and the record of
    // energy 5, which came first, moves to the end.
    const double marks[3] = {-1.0, -2.0, 0.0};
    const double energies[3] = {2.0, 2.0, 5.0};
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(c.vorn.read_vorn(sorted, r), 1);
        EXPECT_EQ(c.atom().get_x(0), marks[r]) << r;
        EXPECT_EQ(c.vorn.conf_energy[r + 1], energies[r]) << r;
    }
    const std::string text = read_text(sorted);
    EXPECT_NE(text.find("\n1 2\n$$$$\n"), std::string::npos);
    EXPECT_NE(text.find("\n3 5\n$$$$\n"), std::string::npos);
    const std::string sd = read_text(sdf);
    EXPECT_EQ(sd.find("old contents"), std::string::npos);
    // The writer carries the title as a data item.
    EXPECT_NE(sd.find("\nconformer 1  Energy: 2\n"), std::string::npos) << sd;
    EXPECT_NE(sd.find("\nconformer 2  Energy: 2\n"), std::string::npos);
    EXPECT_NE(sd.find("\nconformer 3  Energy: 5\n"), std::string::npos);

    if (const std::string python = python_with_rdkit(); !python.empty()) {
        // Prints all data items of a molecule on one line, so an extra, missing or reordered item
        // fails the comparison too.
        const std::string script =
            "from rdkit import Chem\n"
            "for m in Chem.SDMolSupplier('" + sdf + "', removeHs=False, sanitize=False):\n"
            "    print('|'.join(k + '=' + m.GetProp(k) for k in m.GetPropNames()))\n";
        const std::string out = command_output(python + " -c \"" + script + "\"");
        EXPECT_EQ(out, "NAME=conformer 1  Energy: 2|forcefield=MMFF94|energy=2.0000\n"
                       "NAME=conformer 2  Energy: 2|forcefield=MMFF94|energy=2.0000\n"
                       "NAME=conformer 3  Energy: 5|forcefield=MMFF94|energy=5.0000\n");
    }
}

TEST(SortFile, EnergiesOfAThousandOrMoreAreNeverKept)
{
    Chain c;
    const std::string input = c.conformers({1000.0, 1500.0});
    // A window this wide would admit both records, so only the ceiling can drop them; 1000 itself
    // is already too high.
    c.vorn.ewindow = 1e6;
    // Writing left nfound at the number of the last record, here 1, so it is cleared before the
    // check.
    c.vorn.nfound = 0;
    c.vorn.sort_file(input, c.path("s.tmp1"), c.path("s1.sdf"));
    EXPECT_EQ(c.vorn.nfound, 0);
    EXPECT_EQ(c.vorn.num_struct(c.path("s.tmp1")), 0);
}

TEST(SortFile, CopyToTheNativeFormatWritesEveryStructureTyped)
{
    Chain c;
    const std::string input = c.conformers({1.0, 1.5, 2.0});
    const std::string sdf = c.path("job2.sdf");
    c.vorn.sort_file(input, c.path("job.tmp2"), sdf);
    c.vorn.copy_sdf_to_qvx(sdf);
    const std::string native = read_text(c.path("job2.qvx"));
    int records = 0;
    // The search resumes one character past each hit, so no record is counted twice.
    for (size_t at = native.find("{QVX"); at != std::string::npos; at = native.find("{QVX", at + 1))
        ++records;
    EXPECT_EQ(records, 3);
    EXPECT_NE(native.find("conformer 3  Energy: 2"), std::string::npos);
    // The copy leaves a complete structure in the model, with a type above 0 on its first atom.
    EXPECT_EQ(c.atom().get_natom(), 3);
    EXPECT_GT(c.atom().get_type(0), 0);

    NoteCapture out;
    // Without a dot there is no ending to exchange for the native one, and the call reports this
    // in a single line.
    c.vorn.copy_sdf_to_qvx("/nodot/name");
    EXPECT_EQ(out.text(), "error in foname2 /nodot/name\n");
}
