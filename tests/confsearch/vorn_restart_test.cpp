/*
 * Checks that write_restart and read_restart agree on a text format of names, counts, lists,
 * settings and a line per conformer. fill sets a known state, write_restart puts it on disk and a
 * second engine reads it; comparing whole files also covers written members that no expectation
 * names. Other tests cut or edit that text and check that a refused file leaves the state alone.
 * The expectations and edits spell out lines of the file, so a change of layout must be followed
 * here and in the fuzz seed.
 */
#include "tests/confsearch/vorn_job.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

// A search state with 45 comparison atoms, one query of each kind, two
// searchable bonds, no rings and three conformers.
void fill(Vorn& v)
{
    v.job_file = "/data/job.vorn";
    v.job_name = "/data/job";
    v.input_file = "/data/job.vorn";
    v.out_file1 = "/data/job1.sdf";
    v.out_file2 = "/data/job2.sdf";
    v.vorn_comp = 5;
    v.ncompare = 45;
    for (int i = 0; i < 45; ++i)
        v.compare_atoms[i] = i + 2;
    v.qpmr = v.qdihed = true;
    v.pmr_queries = {{4, 7}};
    v.dist_queries = {{0, 3}};
    v.ang_queries = {{0, 1, 2}};
    v.dihed_queries = {{0, 1, 2, 3}};
    v.search_bonds = {{1, 2, 60}, {2, 3, 120}};
    v.ewindow = 4.25;
    v.rms_cut = 0.3;
    v.nminim = 40;
    v.nfound = 3;
    v.nconf = 5;
    v.emin = -3.25;
    v.ecurrent = 1.0 / 3.0;
    v.search_done = 1;
    // Steps of 0.5 and 0.125 are exact in binary and in decimal, so the tests can compare text and
    // doubles without a tolerance.
    for (int i = 0; i < 3; ++i) {
        v.conf_nfound[i] = i + 1;
        v.conf_energy[i] = -3.25 + 0.5 * i;
        v.restart_table1[i] = 0.125 * i;
    }
}

}  // namespace

TEST(Restart, WrittenReadIntoAFreshEngineAndWrittenAgainIsTheSame)
{
    VornJob a;
    fill(a.vorn);
    const std::string first = a.path("job.rst"), second = a.path("again.rst");
    a.vorn.write_restart(first);
    const std::string text = read_text(first);
    EXPECT_EQ(text.rfind("/data/job\n/data/job.vorn\n/data/job1.sdf\n/data/job2.sdf\nnone\n", 0), 0u) << text;
    // Three rows of 20; the entries past the 45 given are -1.
    EXPECT_NE(text.find("\n5 45\n2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\n"), std::string::npos);
    // The 45 atoms fill two rows with 2 to 41 and five places of the third with 42 to 46, which
    // leaves 15 places for -1.
    EXPECT_NE(text.find("\n42 43 44 45 46 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\n"), std::string::npos) << text;
    // The line of zeros is the ring count and four ring sizes; then come the bond count, the
    // bonds, and the settings from ewindow and boltzmann_temp on.
    EXPECT_NE(text.find("\n0 0 0 0 0\n2\n1 2 60\n2 3 120\n4.25 300 0 0.1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n1 -3.25 0 0\n2 -2.75 0.125 0\n3 -2.25 0.25 0\n"), std::string::npos);

    VornJob b;
    ASSERT_EQ(b.vorn.read_restart(first), 1);
    EXPECT_EQ(b.vorn.extra_file, "none");
    EXPECT_EQ(b.vorn.ncompare, 45);
    EXPECT_EQ(b.vorn.compare_atoms[44], 46);
    EXPECT_EQ(b.vorn.compare_atoms[45], -1);
    EXPECT_EQ(b.vorn.search_bonds.size(), 2u);
    EXPECT_EQ(b.vorn.conf_energy[2], -2.25);
    EXPECT_EQ(b.vorn.nconf, 5);
    // write_restart fills a missing job_file from the path it writes to, which would bring the
    // name again.rst into the second file.
    b.vorn.job_file = "/data/job.vorn";
    b.vorn.write_restart(second);
    EXPECT_EQ(read_text(second), text);
}

TEST(Restart, SixtyComparisonEntriesAreWrittenButOnlyFiftyRead)
{
    VornJob a;
    fill(a.vorn);
    a.vorn.ncompare = 50;
    for (int i = 0; i < 50; ++i)
        a.vorn.compare_atoms[i] = i;
    a.vorn.write_restart(a.path("c.rst"));
    EXPECT_NE(read_text(a.path("c.rst")).find("\n40 41 42 43 44 45 46 47 48 49 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\n"),
              std::string::npos);
    VornJob b;
    // Fifty is the most the reader accepts. It still has to pass over the ten fillers that end the
    // third row, or the lines after it would be read out of step.
    ASSERT_EQ(b.vorn.read_restart(a.path("c.rst")), 1);
    EXPECT_EQ(b.vorn.compare_atoms[49], 49);
}

// The structure goes beside the restart file, never over the job file or
// the user's conformer file.
TEST(Restart, StructureIsWrittenBesideTheRestartFile)
{
    VornJob a;
    a.take(build_model({{"C", 0, 0, 0}, {"O", 1.4, 0, 0}}, {{0, 1}})->atom);
    const std::string job = a.path("job.vorn");
    std::ofstream(job) << "the job\n";
    // Both names point at the job file, so writing the structure to either would destroy it; it
    // goes to job.sdf, named after the restart file.
    a.vorn.job_file = a.vorn.input_file = job;
    a.vorn.write_restart(a.path("job.rst"));
    EXPECT_EQ(read_text(job), "the job\n");
    EXPECT_NE(read_text(a.path("job.sdf")).find("$$$$"), std::string::npos);
    // Four characters from the name's first '.' are replaced.
    EXPECT_EQ(a.vorn.tmp_file, a.path("job.tmpn"));
    // In job.vorn the four characters are .vor, so the final n stays behind the new ending.
    EXPECT_EQ(a.vorn.rst_file, a.path("job.rstn"));

    // A restart file named .sdf keeps its contents too.
    a.vorn.write_restart(a.path("state.sdf"));
    // The structure's name would be state.sdf as well, so it takes a further .sdf. job_name is not
    // derived when job_file is given, hence Not Named in the first line.
    EXPECT_EQ(read_text(a.path("state.sdf")).rfind("Not Named\n", 0), 0u);
    EXPECT_NE(read_text(a.path("state.sdf.sdf")).find("$$$$"), std::string::npos);

    // Without names they come from the restart path.
    VornJob c;
    c.vorn.write_restart(c.path("run.rst"));
    EXPECT_EQ(c.vorn.job_file, c.path("run.rst"));
    EXPECT_EQ(c.vorn.job_name, c.path("run"));
    EXPECT_EQ(c.vorn.input_file, c.path("run.sdf"));
    EXPECT_EQ(c.vorn.out_file1, c.path("run1.sdf"));
    EXPECT_EQ(c.vorn.out_file2, c.path("run2.sdf"));
}

TEST(Restart, MissingFileIsReported)
{
    VornJob a;
    MessageRecorder boxes;
    EXPECT_EQ(a.vorn.read_restart(a.path("none.rst")), 0);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Open Job File");
    EXPECT_EQ(boxes.messages[0].text, "Unable to open Conformer Search Job File");
}

// Cut, overlong or wordy files change nothing and are reported.
TEST(Restart, BadFileIsRefusedAndChangesNothing)
{
    VornJob a;
    fill(a.vorn);
    // A ring with torsions puts non-zero ring lines into the text, which the ring cases below
    // edit.
    a.vorn.search_rings = {{0, 1, 2, 3, 4, 5}};
    a.vorn.ring_torsions[0] = {{0, 1, 2, 3}, {1, 2, 3, 4}};
    a.vorn.ring_res[0] = 60;
    const std::string good = a.path("good.rst");
    a.vorn.write_restart(good);
    const std::string text = read_text(good);

    std::vector<std::pair<std::string, std::string>> cases;
    std::vector<size_t> line_ends;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        line_ends.push_back(at);
    // Cut after every line before the last conformer line.
    for (size_t k = 0; k + 1 < line_ends.size(); ++k)
        cases.push_back({"cut after line " + std::to_string(k + 1), text.substr(0, line_ends[k] + 1)});
    // Edits the first match only, so the patterns carry newlines to pin them to their line. A
    // pattern no longer found fails the test, since the unchanged text would be a good file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    cases.push_back({"51 compare atoms", replaced("\n5 45\n", "\n5 51\n")});
    cases.push_back({"negative compare count", replaced("\n5 45\n", "\n5 -1\n")});
    cases.push_back({"five rings", replaced("\n1 6 0 0 0\n", "\n5 6 0 0 0\n")});
    cases.push_back({"size of a missing ring", replaced("\n1 6 0 0 0\n", "\n1 6 3 0 0\n")});
    cases.push_back({"negative query count", replaced("\n1 1 1 1\n", "\n1 -1 1 1\n")});
    // 2000000000 still fits a 32-bit int, so the number parses and the refusal has to come from
    // the count itself.
    cases.push_back({"huge query count", replaced("\n1 1 1 1\n", "\n1 1 1 2000000000\n")});
    cases.push_back({"negative bond atom", replaced("\n1 2 60\n", "\n-1 2 60\n")});
    cases.push_back({"conformers past the tables", replaced("\n40 3 ", "\n40 50001 ")});
    cases.push_back({"a word for a number", replaced("\n4.25 300 ", "\nfour 300 ")});
    cases.push_back({"a word in a comparison row", replaced(" 21\n", " x\n")});
    cases.push_back({"empty", ""});

    VornJob b;
    b.vorn.search_bonds = {{5, 6, 30}};
    b.vorn.ewindow = 7.0;
    b.vorn.conf_energy[1] = 8.0;
    // This first write also settles the empty names from before.rst; later writes keep them, so
    // after.rst can match it character for character.
    b.vorn.write_restart(b.path("before.rst"));
    const std::string before = read_text(b.path("before.rst"));
    for (const auto& [name, bad] : cases) {
        std::ofstream(b.path("bad.rst"), std::ios::binary) << bad;
        MessageRecorder boxes;
        EXPECT_EQ(b.vorn.read_restart(b.path("bad.rst")), 0) << name;
        EXPECT_EQ(boxes.messages.size(), 1u) << name;
        b.vorn.write_restart(b.path("after.rst"));
        EXPECT_EQ(read_text(b.path("after.rst")), before) << name;
    }
    // The good file reads, and appends to the bond list.
    ASSERT_EQ(b.vorn.read_restart(good), 1);
    EXPECT_EQ(b.vorn.search_bonds.size(), 3u);
    EXPECT_EQ(b.vorn.ring_torsions[0].size(), 2u);
    EXPECT_EQ(b.vorn.ring_res[0], 60);
    EXPECT_EQ(b.vorn.search_rings[0].size(), 6u);
}

// A line with fewer values than its layout leaves the rest as they were.
TEST(Restart, ShortLineLeavesTheRemainingMembers)
{
    VornJob a;
    fill(a.vorn);
    a.vorn.write_restart(a.path("s.rst"));
    std::string text = read_text(a.path("s.rst"));
    // 16 is the length of the pattern with both newlines, so exactly that line is swapped.
    text.replace(text.find("\n4.25 300 0 0.1\n"), 16, "\n4.5\n");
    std::ofstream(a.path("s.rst"), std::ios::binary) << text;
    VornJob b;
    // Unlike the 300 that was cut from the line, so a kept value can be told from a read one.
    b.vorn.boltzmann_temp = 280.0;
    ASSERT_EQ(b.vorn.read_restart(a.path("s.rst")), 1);
    EXPECT_EQ(b.vorn.ewindow, 4.5);
    EXPECT_EQ(b.vorn.boltzmann_temp, 280.0);
}

// The fuzz target starts from this file: it must be a whole restart file.
TEST(Restart, FuzzSeedIsARestartFile)
{
    VornJob a;
    // A refused seed would start the fuzz target on the error path instead of in the body of the
    // reader.
    ASSERT_EQ(a.vorn.read_restart(QUARVEX_SOURCE_DIR "/fuzz/corpus/fuzz_vorn/restart.rst"), 1);
    EXPECT_EQ(a.vorn.ncompare, 3);
    EXPECT_EQ(a.vorn.search_rings.size(), 1u);
    EXPECT_EQ(a.vorn.ring_torsions[0].size(), 1u);
    EXPECT_EQ(a.vorn.search_bonds.size(), 1u);
    EXPECT_EQ(a.vorn.conf_energy[1], -1.0);
}
