/*
 * Takes a conformer search job through its text file in both directions and checks that each
 * direction accepts or refuses it as a whole. A small ring molecule with search settings is
 * written by write_version2_input and compared with a fixed text, and edited or cut forms of that
 * text go to read_version2_input. A refusal is judged by the return value, by the boxes a
 * MessageRecorder catches, and by the model, the search or the file on disk staying as they were.
 * The recorder has to exist before the call whose boxes it counts, and its scope decides which
 * calls it covers.
 */
#include "tests/confsearch/vorn_job.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <fstream>
#include <functional>

namespace {

// Methylcyclobutane without hydrogens: ring 1-2-3-4, methyl 5 on atom 1.
struct JobFileCase : VornJob {
    JobFileCase()
    {
        // The built model is a temporary that ends with this statement, so take has to copy its
        // atoms and bonds. It also initializes the program's model again, which is why the title
        // and the search lists are set after it.
        take(build_model({{"C", 0, 0, 0}, {"C", 1.55, 0, 0}, {"C", 1.55, 1.55, 0.2}, {"C", 0, 1.55, 0}, {"C", -1.2, -0.9, 0.1}},
                         {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}})
                 ->atom);
        job.atom.set_struct_title("mcb");
        vorn.search_rings = {{0, 1, 2, 3}};
        // Slots 1 and 2 hold the two atoms of the closure bond, written as "ClosureBond: 1 2".
        // Slots 0 and 3 are not in the file; the round trip below expects the reader to fill them.
        vorn.closure_torsion[0][1] = 0;
        vorn.closure_torsion[0][2] = 1;
        vorn.search_bonds = {{0, 4, 30}};
        vorn.vorn_comp = 5;
        // This count goes with the compare_atoms entries below: indexes 0 and 4 become
        // "CompareAtoms: 1 5".
        vorn.ncompare = 2;
        vorn.compare_atoms[0] = 0;
        vorn.compare_atoms[1] = 4;
        vorn.qpmr = vorn.qdist = vorn.qang = vorn.qdihed = true;
        vorn.pmr_queries = {{0, 4}};
        vorn.dist_queries = {{2, 4}};
        vorn.ang_queries = {{4, 0, 1}};
        vorn.dihed_queries = {{4, 0, 1, 2}};
    }
};

// The file counts atoms in two ways. The structure block and the ring, closure, bond and
// comparison lines count from 1, so search bond {0, 4, 30} is "Bond: 1 5 30"; the four query lines
// count from 0, so the angle {4, 0, 1} stays "4 0 1". Bonds are listed with the lower atom first,
// which turns the ring bond given as {3, 0} into "1  4".
const char* const kGolden =
    "mcb\n"
    " QUARVEX  v10.0   1.00000     0.00000\n"
    "\n"
    "  5  5  0  0  0  0               1 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0 \n"
    "    1.5500    0.0000    0.0000 C   0  0  0  0  0  0 \n"
    "    1.5500    1.5500    0.2000 C   0  0  0  0  0  0 \n"
    "    0.0000    1.5500    0.0000 C   0  0  0  0  0  0 \n"
    "   -1.2000   -0.9000    0.1000 C   0  0  0  0  0  0 \n"
    "  1  2  1  0\n"
    "  1  4  1  0\n"
    "  1  5  1  0\n"
    "  2  3  1  0\n"
    "  3  4  1  0\n"
    "M  END\n"
    ">  <name>\n"
    "mcb\n"
    "\n"
    "<VORN Control>\n"
    "Version: 2\n"
    "ForceField: MMFF94\n"
    "Method: Vorn\n"
    "EnergyWindow: 3.5000\n"
    "MaxSearch: 50000\n"
    "CompareBy: SelectedAtoms \n"
    "CompareAtoms: 1 5 \n"
    "SearchMethod: Both\n"
    "CheckEpimers:  1\n"
    "CheckDoubleBond: 1\n"
    "NumRings: 1\n"
    "RingSize: 4\n"
    "1 2 3 4 \n"
    "ClosureBond: 1 2\n"
    "NumBonds: 1\n"
    "Bond: 1 5 30\n"
    "QPmr: 1\n"
    "PmrAtoms: 0 4\n"
    "QDist: 1\n"
    "DistAtoms: 2 4\n"
    "QAng: 1\n"
    "AngAtoms: 4 0 1\n"
    "QDihed: 1\n"
    "DihedAtoms: 4 0 1 2\n"
    "$$$$\n";

// The text with the first occurrence of from replaced.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // When from does not occur, find gives npos and replace throws std::out_of_range. An edit that
    // no longer matches the golden text therefore fails its test instead of passing an unchanged
    // file on.
    return text.replace(text.find(from), from.size(), to);
}

}  // namespace

TEST(JobFile, WritesTheGoldenFile)
{
    // The fixture sets neither the energy window, the search limit, the search method nor the two
    // stereo checks, so the golden text also pins the values a new engine starts with, such as
    // 3.5000 and 50000.
    JobFileCase c;
    const std::string file = c.path("mcb.vorn");
    ASSERT_EQ(c.vorn.write_version2_input(file), 1);
    EXPECT_EQ(read_text(file), kGolden);
}

// The settings the file holds come back; what it does not read back (the
// method, the two stereo checks, ring_res, partial charges) keeps the
// reader's values.
TEST(JobFile, RoundTripIntoAnEmptyModel)
{
    JobFileCase c;
    const std::string file = c.path("mcb.vorn");
    // The method, the stereo checks and ring_res are moved away from what the reader's engine
    // starts with. If reading did pick them up, the last expectations of this test would see 2,
    // false and 7.
    c.vorn.method = 2;
    c.vorn.check_chirality = c.vorn.check_double_bond = false;
    // These differ from the golden 3.5000 and 50000, so finding them in the reader shows that they
    // came from the file and not from its starting values.
    c.vorn.ewindow = 4.25;
    c.vorn.max_minim = 1234;
    c.vorn.search_method = 1;
    c.vorn.ring_res[0] = 7;
    c.vorn.dist_queries.push_back({0, 3});
    c.job.atom.set_charge(2, 1.0);
    c.vorn.write_version2_input(file);
    VornJob r;
    // The file names MMFF94, which VornJob also sets by itself; starting from MMX makes the later
    // check depend on the file.
    r.job.forcefield.set_field(Field::MMX);
    MessageRecorder messages;
    ASSERT_TRUE(r.vorn.read_version2_input(file));
    EXPECT_TRUE(messages.messages.empty());
    const Atom& a = r.job.atom;
    ASSERT_EQ(a.get_natom(), 5);
    EXPECT_EQ(a.get_nbond(), 5);
    EXPECT_NEAR(a.get_y(2), 1.55, 1e-9);
    EXPECT_EQ(a.get_struct_title(), "mcb");
    EXPECT_EQ(r.job.forcefield.field(), Field::MMFF94);
    EXPECT_EQ(r.vorn.vorn_comp, 5);
    EXPECT_EQ(r.vorn.ncompare, 2);
    EXPECT_EQ(r.vorn.compare_atoms[1], 4);
    EXPECT_EQ(r.vorn.search_rings, (std::vector<std::vector<int>>{{0, 1, 2, 3}}));
    EXPECT_EQ(r.vorn.closure_torsion[0][1], 0);
    EXPECT_EQ(r.vorn.closure_torsion[0][2], 1);
    // The outer atoms come from the ring order 0-1-2-3: the neighbour of atom 0 away from atom 1
    // is 3, and that of atom 1 away from atom 0 is 2, giving the torsion 3-0-1-2.
    EXPECT_EQ(r.vorn.closure_torsion[0][0], 3);
    EXPECT_EQ(r.vorn.closure_torsion[0][3], 2);
    // The file has no line for ring torsions; the reader has to build them from the ring.
    EXPECT_EQ(r.vorn.ring_torsions[0].size(), 2u);
    ASSERT_EQ(r.vorn.search_bonds.size(), 1u);
    EXPECT_EQ(r.vorn.search_bonds[0].b, 4);
    EXPECT_EQ(r.vorn.search_bonds[0].c, 30);
    ASSERT_EQ(r.vorn.dihed_queries.size(), 1u);
    EXPECT_EQ(r.vorn.dihed_queries[0].d, 2);
    EXPECT_DOUBLE_EQ(r.vorn.ewindow, 4.25);
    // There is no line for the second window either; with 4.25 read, it is expected half a unit
    // lower.
    EXPECT_DOUBLE_EQ(r.vorn.ewindow2, 3.75);
    EXPECT_EQ(r.vorn.max_minim, 1234);
    EXPECT_EQ(r.vorn.search_method, 1);
    EXPECT_EQ(r.vorn.min_minim, 25);
    EXPECT_EQ(r.vorn.job_file, file);
    EXPECT_EQ(r.vorn.job_name, c.path("mcb"));
    // The file keeps four decimals, so positions agree only to within its rounding.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR((a.get_coord(i) - c.job.atom.get_coord(i)).norm(), 0.0, 1e-4) << i;
    EXPECT_EQ(bonds_of(a), bonds_of(c.job.atom));
    EXPECT_TRUE(r.vorn.qpmr && r.vorn.qdist && r.vorn.qang && r.vorn.qdihed);
    EXPECT_EQ(query_rows(r.vorn), query_rows(c.vorn));
    EXPECT_EQ(r.vorn.method, 0);
    EXPECT_TRUE(r.vorn.check_chirality);
    EXPECT_TRUE(r.vorn.check_double_bond);
    EXPECT_EQ(r.vorn.ring_res[0], 0);
    EXPECT_DOUBLE_EQ(a.get_charge(2), 0.0);
}

// What the file may leave out or state loosely: no "Version:" line reads as
// version 2, a file without "$$$$" is read to its end, "USE_GBSA: 0" does
// not switch solvation off, and one aromatic bond order makes every bond
// come from the coordinates.
TEST(JobFile, LooseFilesAreRead)
{
    JobFileCase c;
    const std::string good = c.path("mcb.vorn");
    c.vorn.write_version2_input(good);
    const std::string text = read_text(good);
    auto edit = [&text](const std::string& from, const std::string& to) { return replaced(text, from, to); };
    // The aromatic row also moves the bond from 3-4 to 3-5, atoms about 3.68 apart that are not
    // bonded in the model. Only a reader that drops the whole bond table and works from the
    // coordinates ends up with the bonds of the original.
    const std::vector<std::pair<const char*, std::string>> table = {
        {"no version", edit("Version: 2\n", "")},
        {"no end mark", edit("$$$$\n", "")},
        {"solvation 0", edit("CheckEpimers:", "USE_GBSA: 0\nCheckEpimers:")},
        {"aromatic order", edit("  3  4  1  0", "  3  5  4  0")},
    };
    for (const auto& [what, loose] : table) {
        VornJob r;
        // Solvation is on before reading, so a reader that obeyed "USE_GBSA: 0" would show up as 0
        // here.
        r.job.forcefield.set_use_gbsa(1);
        const std::string file = r.path("loose.vorn");
        // The stream is a temporary, so the file is flushed and closed before the reader opens it.
        std::ofstream(file, std::ios::binary) << loose;
        MessageRecorder messages;
        ASSERT_TRUE(r.vorn.read_version2_input(file)) << what;
        // The dihedral line is the last one before the end mark, so one query here means the
        // reader got to the end of the control block.
        EXPECT_EQ(r.vorn.dihed_queries.size(), 1u) << what;
        EXPECT_EQ(r.job.forcefield.get_use_gbsa(), 1) << what;
        EXPECT_EQ(bonds_of(r.job.atom), bonds_of(c.job.atom)) << what;
    }
}

// Nine charged atoms take two charge lines, of 8 and 1 entries, 3 columns each.
TEST(JobFile, ChargeLinesHoldEightEntries)
{
    VornJob c;
    c.take(carbon_chain(10)->atom);
    // The tenth carbon stays neutral and must not appear in the charge lines. Even indexes get +1
    // and odd ones -1, so atoms 1 to 9 of the file alternate, beginning and ending with 1.
    for (int i = 0; i < 9; ++i)
        c.job.atom.set_charge(i, i % 2 ? -1.0 : 1.0);
    const std::string file = c.path("charges.vorn");
    ASSERT_EQ(c.vorn.write_version2_input(file), 1);
    const std::string text = read_text(file);
    EXPECT_NE(text.find("M  CHG  8  1  1  2 -1  3  1  4 -1  5  1  6 -1  7  1  8 -1\nM  CHG  1  9  1\nM  END\n"),
              std::string::npos);
}

// The name is cut at the first dot of the last path component, so "hexane.conf.vorn" gives the
// name "hexane" while the dot in the folder "my.data" is left alone. The extension is added to
// job_file only when it is not there yet.
TEST(JobFile, NamesComeFromTheFileNameOnly)
{
    VornJob j;
    const std::vector<std::array<std::string, 3>> table = {{"/work/run", "/work/run.vorn", "/work/run"},
                                                           {"/my.data/run", "/my.data/run.vorn", "/my.data/run"},
                                                           {"/data/hexane.conf.vorn", "/data/hexane.conf.vorn", "/data/hexane"}};
    for (const auto& [path, file, name] : table) {
        j.vorn.set_job_names(path);
        EXPECT_EQ(j.vorn.job_file, file);
        EXPECT_EQ(j.vorn.job_name, name);
    }
}

// A bad file gives a box with the reason and changes neither the model nor the search.
TEST(JobFile, BadFilesChangeNothing)
{
    JobFileCase c;
    const std::string good = c.path("mcb.vorn");
    c.vorn.write_version2_input(good);
    const std::string text = read_text(good);
    auto edit = [&text](const std::string& from, const std::string& to) { return replaced(text, from, to); };
    // Several rows sit just past a limit. With five atoms, "Bond: 1 6 30" is one too high when
    // counting from 1, and "DihedAtoms: 5 0 1 2" is one too high when counting from 0. The value
    // 8.9e44 is a finite double, so a test for finiteness alone would let it through.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bond atom outside", edit("  3  4  1  0", "  3  9  1  0")},
        {"short bond line", edit("  3  4  1  0", "  3  4")},
        {"short counts", edit("  5  5  0  0  0  0               1 V2000", "  5")},
        {"unknown element", edit("0.1000 C ", "0.1000 Qq")},
        {"ring atom outside", edit("1 2 3 4 \n", "1 2 3 44 \n")},
        {"closure outside", edit("ClosureBond: 1 2", "ClosureBond: 1 20")},
        {"bond keyword outside", edit("Bond: 1 5 30", "Bond: 1 6 30")},
        {"compare outside", edit("CompareAtoms: 1 5", "CompareAtoms: 1 7")},
        {"query outside", edit("DihedAtoms: 4 0 1 2", "DihedAtoms: 5 0 1 2")},
        {"five rings", edit("NumRings: 1", "NumRings: 5")},
        {"version", edit("Version: 2", "Version: 3")},
        {"field", edit("ForceField: MMFF94", "ForceField: AMBER")},
        {"no control", text.substr(0, text.find("<VORN Control>"))},
        {"compare line missing", edit("CompareAtoms: 1 5 \n", "")},
        {"no atoms", edit("  5  5  0  0  0  0               1 V2000", "  0  5  0  0  0  0               1 V2000")},
        {"version without value", edit("Version: 2", "Version:")},
        {"y beyond reach", edit("    1.5500    1.5500    0.2000 C", "    1.5500 8.9e44    0.2000 C")},
        {"x not a number", edit("    1.5500    1.5500    0.2000 C", "       nan    1.5500    0.2000 C")},
    };
    // Each of the 51 entries names atom 1, which exists, so only their number can cause the
    // refusal.
    std::string many = "CompareAtoms:";
    for (int k = 0; k < 51; ++k)
        many += " 1";
    std::vector<std::pair<std::string, std::string>> all = cases;
    all.push_back({"51 comparison atoms", edit("CompareAtoms: 1 5 ", many)});
    all.push_back({"missing file", ""});
    for (const auto& [what, bad] : all) {
        JobFileCase d;
        // The spoiled texts ask for MMFF94, apart from the row with an unknown field. A reader
        // that switched the field before it met the fault would leave something other than MMX.
        d.job.forcefield.set_field(Field::MMX);
        const std::string file = d.path("bad.vorn");
        if (what != "missing file")
            std::ofstream(file, std::ios::binary) << bad;
        // A successful read sets job_file, so the old value has to survive a refused one.
        const std::string before_job = d.vorn.job_file;
        MessageRecorder messages;
        EXPECT_FALSE(d.vorn.read_version2_input(file)) << what;
        // Stops the test here when no box came, because the next line reads the first message.
        ASSERT_EQ(messages.messages.size(), 1u) << what;
        EXPECT_NE(messages.messages[0].text.find("was not read"), std::string::npos) << what;
        EXPECT_EQ(d.job.atom.get_natom(), 5) << what;
        EXPECT_EQ(d.job.atom.get_struct_title(), "mcb") << what;
        EXPECT_EQ(d.vorn.search_bonds.size(), 1u) << what;
        EXPECT_EQ(d.vorn.search_rings.size(), 1u) << what;
        EXPECT_EQ(d.vorn.job_file, before_job) << what;
        EXPECT_EQ(d.job.forcefield.field(), Field::MMX) << what;
    }
}

// Other fields are refused before anything is written; lone pairs are left
// out of the file and stay in the model.
TEST(JobFile, WriterRefusesOtherFieldsAndLeavesTheModelAlone)
{
    JobFileCase c;
    const std::string file = c.path("keep.vorn");
    // The old contents show whether the writer touched the file: opening it for writing before the
    // checks would already have emptied it.
    std::ofstream(file) << "old\n";
    c.job.forcefield.set_field(Field::UNKNOWN);
    {
        // The inner scope ends this recorder before the second, successful write.
        MessageRecorder messages;
        EXPECT_EQ(c.vorn.write_version2_input(file), 0);
        EXPECT_EQ(messages.messages.size(), 1u);
    }
    EXPECT_EQ(read_text(file), "old\n");

    c.job.forcefield.set_field(Field::MMFF94);
    // make_typed_atom returns the number of the new atom counted from 1, hence lp - 1 as its index
    // in make_bond.
    const int lp = c.job.atom.make_typed_atom(20, Field::MMX, 0.0, -0.5, 0.0, "LP");
    c.job.atom.make_bond(0, lp - 1, 1);
    // The bond is given with the higher atom first; the file keeps that direction, as "Bond: 5 1
    // 30" below shows.
    c.vorn.search_bonds = {{4, 0, 30}};
    ASSERT_EQ(c.vorn.write_version2_input(file), 1);
    EXPECT_EQ(c.job.atom.get_natom(), 6);
    const std::string text = read_text(file);
    // The model now has six atoms and six bonds; the counts line leaves out the lone pair and its
    // bond.
    EXPECT_NE(text.find("  5  5  0  0"), std::string::npos);
    EXPECT_EQ(text.find("LP"), std::string::npos);
    EXPECT_NE(text.find("Bond: 5 1 30"), std::string::npos);
}

// Coordinates wider than their ten columns would run together: the file is
// refused before anything is written, as the structure writers do.
TEST(JobFile, CoordinatesThatDoNotFitTheirColumnsAreRefused)
{
    JobFileCase c;
    const std::string file = c.path("keep.vorn");
    std::ofstream(file) << "old\n";
    // With four decimals, 123456.0000 and -12345.0000 both take eleven characters, one more than
    // the column holds.
    for (const double y : {123456.0, -12345.0}) {
        c.job.atom.set_y(2, y);
        MessageRecorder messages;
        EXPECT_EQ(c.vorn.write_version2_input(file), 0) << y;
        ASSERT_EQ(messages.messages.size(), 1u) << y;
        EXPECT_NE(messages.messages[0].text.find("Atom 3"), std::string::npos) << messages.messages[0].text;
        EXPECT_EQ(read_text(file), "old\n");
    }
    // 99999.9999 takes exactly ten characters and is the widest value that fits. It leaves no
    // blank after the x value, so reading it back works only if the line is split by columns and
    // not at blanks.
    c.job.atom.set_y(2, 99999.9999);
    EXPECT_EQ(c.vorn.write_version2_input(file), 1);
    EXPECT_TRUE(c.vorn.read_version2_input(file));
}

// The golden file cut after every line: each cut is read whole or refused
// without a change, which writing the job again shows.
TEST(JobFile, CutFilesAreReadWholeOrRefusedWithoutChange)
{
    const std::string text = kGolden;
    // end is the position of a newline and the cut keeps it, so the last pass reads the complete
    // file.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', end + 1)) {
        JobFileCase d;
        const std::string file = d.path("cut.vorn"), before = d.path("before.vorn"), after = d.path("after.vorn");
        std::ofstream(file, std::ios::binary) << text.substr(0, end + 1);
        // Written before the read as the reference: a refused read must leave a job that writes
        // the same text again.
        d.vorn.write_version2_input(before);
        MessageRecorder messages;
        if (!d.vorn.read_version2_input(file)) {
            d.vorn.write_version2_input(after);
            EXPECT_EQ(read_text(before), read_text(after)) << end;
        } else {
            // A cut that ends inside the structure block must not be accepted.
            EXPECT_GE(end + 1, text.find("<VORN Control>")) << end;
        }
    }
}

// A lone pair among the atoms: the queries of the file close up behind it
// and name the same atoms when read back; a query on the lone pair itself
// is left out, with a box saying so.
TEST(JobFile, QueriesFollowTheAtomsPastALonePair)
{
    VornJob c;
    Atom& a = c.job.atom;
    a.init();
    a.increment_molecule();
    // 0 C, 1 O, 2 LP, 3 C, 4 C.
    a.make_atom("C", 0.0, 0.0, 0.0);
    a.make_atom("O", 1.43, 0.0, 0.0);
    a.make_typed_atom(20, Field::MMX, 1.6, -0.5, 0.0, "LP");
    a.make_atom("C", 2.0, 1.3, 0.1);
    a.make_atom("C", 3.5, 1.3, 0.3);
    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {1, 3}, {3, 4}})
        a.make_bond(i, j, 1);
    a.generate_bonds();
    c.vorn.qdist = c.vorn.qang = c.vorn.qdihed = true;
    // With the lone pair at index 2 gone, atoms 3 and 4 become 2 and 3 in the file, so distance
    // {0, 4} is written as "0 3" and dihedral {0, 1, 3, 4} as "0 1 2 3". The second distance and
    // the second dihedral name the lone pair and are dropped.
    c.vorn.dist_queries = {{0, 4}, {1, 2}};
    c.vorn.ang_queries = {{0, 1, 3}};
    c.vorn.dihed_queries = {{0, 1, 3, 4}, {2, 1, 3, 4}};
    const std::string file = c.path("lp.vorn");
    MessageRecorder messages;
    ASSERT_EQ(c.vorn.write_version2_input(file), 1);
    // Both dropped queries share one box, which names them by their indexes in the model.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Write Job File");
    EXPECT_TRUE(messages.saw_text("distance 1 2"));
    EXPECT_TRUE(messages.saw_text("dihedral 2 1 3 4"));
    EXPECT_EQ(a.get_natom(), 5);
    EXPECT_EQ(c.vorn.dist_queries.size(), 2u);
    const std::string text = read_text(file);
    EXPECT_NE(text.find("QDist: 1\nDistAtoms: 0 3\nQAng: 1\nAngAtoms: 0 1 2\nQDihed: 1\nDihedAtoms: 0 1 2 3\n"),
              std::string::npos);

    VornJob r;
    ASSERT_TRUE(r.vorn.read_version2_input(file));
    ASSERT_EQ(r.job.atom.get_natom(), 4);
    ASSERT_EQ(r.vorn.dist_queries.size(), 1u);
    // The indexes differ between the two models, so the geometry shows that they mean the same
    // atoms: 0 and 3 here, 0 and 4 in the source.
    EXPECT_NEAR(r.job.atom.distjm(r.vorn.dist_queries[0].a, r.vorn.dist_queries[0].b), a.distjm(0, 4), 1e-4);
    ASSERT_EQ(r.vorn.dihed_queries.size(), 1u);
    const QUAD& d = r.vorn.dihed_queries[0];
    EXPECT_NEAR(r.job.atom.dihdrl(d.a, d.b, d.c, d.d), a.dihdrl(0, 1, 3, 4), 1e-3);
}

// Searchable and comparison atoms the file cannot hold (a lone pair, an
// atom the model no longer has) would make a file its reader refuses: a
// box, and nothing is written.
TEST(JobFile, SearchListsOnAtomsOutsideTheFileAreRefused)
{
    // The first two rows use the same bond {0, 5, 30}. Index 5 is past the end of the five
    // carbons, but it is the lone pair once that has been added. Unlike a query, such an entry is
    // not dropped; the whole write is refused.
    const std::vector<std::tuple<const char*, bool, std::function<void(Vorn&)>>> table = {
        {"bond past the end", false, [](Vorn& v) { v.search_bonds = {{0, 5, 30}}; }},
        {"bond on a lone pair", true, [](Vorn& v) { v.search_bonds = {{0, 5, 30}}; }},
        {"ring atom past the end", false, [](Vorn& v) { v.search_rings = {{0, 1, 2, 7}}; }},
        {"closure atom past the end", false, [](Vorn& v) { v.closure_torsion[0][2] = 9; }},
        {"comparison atom past the end", false, [](Vorn& v) { v.compare_atoms[1] = 12; }},
    };
    for (const auto& [what, lone_pair, spoil] : table) {
        JobFileCase c;
        if (lone_pair) {
            const int lp = c.job.atom.make_typed_atom(20, Field::MMX, 0.0, -0.5, 0.0, "LP");
            c.job.atom.make_bond(0, lp - 1, 1);
        }
        spoil(c.vorn);
        const std::string file = c.path("keep.vorn");
        std::ofstream(file) << "old\n";
        MessageRecorder messages;
        EXPECT_EQ(c.vorn.write_version2_input(file), 0) << what;
        ASSERT_EQ(messages.messages.size(), 1u) << what;
        EXPECT_NE(messages.messages[0].text.find("Nothing was written"), std::string::npos) << what;
        EXPECT_EQ(read_text(file), "old\n") << what;
    }
}
