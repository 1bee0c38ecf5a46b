// TurboMole coordinates, gradients and vibrations, ADF optimisation output
// and our own vibration file, from fixtures written in each program's
// published layout (tests/data/io/qm) and from the normal-mode job's file.

#include "tests/io/format_fixture.h"
#include "tests/io/qm_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/refdata.h"

#include "model/atom.h"

#include <QFileInfo>
#include <algorithm>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::string qm_fixture(const std::string& name) { return test_data_dir() + "/io/qm/" + name; }

// Each bond is counted at both of its atoms, so the sum of attachments is halved. Water gives 2 +
// 1 + 1 = 4 over its three atoms, hence 2 bonds.
int bond_count(const Atom& a)
{
    int n = 0;
    for (int i = 0; i < a.get_natom(); ++i)
        n += a.count_attachments(i);
    return n / 2;
}
}  // namespace

// The expected values turn bohr into angstrom with the factor 0.5292, so 2.27 becomes 1.201284. A
// reader using a finer factor such as 0.529177 would be off by about 5e-5 and miss the 1e-12
// tolerance, so reader and test have to keep the same factor.
TEST(TurboMole, CoordFileInAngstromWithAFrozenAtom)
{
    QmModel m;
    m.finfo.read_turbomole(qm_fixture("coord"), 1);
    // Stops the test on a wrong atom list, because the checks below index atoms 1 and 2.
    ASSERT_EQ(elements_of(m.atom()), std::vector<std::string>({"C", "O", "H", "H"}));
    EXPECT_NEAR(m.atom().get_x(1), 2.27 * 0.5292, 1e-12);
    EXPECT_NEAR(m.atom().get_y(2), 1.77 * 0.5292, 1e-12);
    EXPECT_EQ(bond_count(m.atom()), 3);
}

// The number passed to read_turbomole picks the cycle, counted from 1. The oxygen's z differs
// between cycles and so tells which one was read: cycle 1 must give -0.12917099856825 * 0.5292,
// about -0.068357 angstrom. Number 4 must leave the model empty.
TEST(TurboMole, GradientCyclesAsStructures)
{
    struct Case {
        int n;
        double z0;  // z of the oxygen in bohr, 0 for no atoms
    };
    const Case cases[] = {{1, -0.12917099856825}, {2, -0.13320177204102}, {3, -0.13155046383960}, {4, 0}};
    for (const Case& c : cases) {
        QmModel m;
        m.finfo.read_turbomole(qm_fixture("gradient"), c.n);
        // The table holds a literal 0 here, so comparing doubles exactly is enough. The branch has
        // to leave before get_z(0) is asked of a model without atoms.
        if (c.z0 == 0) {
            EXPECT_EQ(m.atom().get_natom(), 0);
            continue;
        }
        ASSERT_EQ(elements_of(m.atom()), std::vector<std::string>({"O", "H", "H"})) << c.n;
        EXPECT_NEAR(m.atom().get_z(0), c.z0 * 0.5292, 1e-12) << c.n;
        EXPECT_EQ(bond_count(m.atom()), 2) << c.n;
    }
    // A second reading perceives bonds among the new atoms only.
    QmModel m;
    // The order 2 is set by hand and must survive the read, which shows that the old pair was left
    // alone. Three new atoms join the two old ones, giving 5.
    m.atom().make_atom("C", 0, 0, 0.1);
    m.atom().make_atom("C", 1.3, 0, 0.1);
    m.atom().make_bond(0, 1, 2);
    m.finfo.read_turbomole(qm_fixture("gradient"), 2);
    EXPECT_EQ(m.atom().get_natom(), 5);
    EXPECT_EQ(m.atom().bond_order(0, 1), 2);
    MessageRecorder recorder;
    m.finfo.read_turbomole(qm_fixture("absent"), 1);
    EXPECT_TRUE(recorder.saw_text("Error opening TurboMole File."));
}

// Each expected component encodes its own place: mode 6, component 2, both counted from 0, must
// read 0.7 + 0.003 = 0.703, so a swapped row or column shows at once. Imaginary frequencies are
// expected as negative numbers. The nine modes are the 3 * 3 coordinates of water, zero
// frequencies included, so modes 7 to 9 must be joined to those of the first table, which covers 1
// to 6.
TEST(TurboMole, AoforceVibrationsWithImaginaryFrequenciesInAnyColumn)
{
    QmModel m;
    m.finfo.read_tm_vib(qm_fixture("aoforce_water.test"));
    ASSERT_EQ(elements_of(m.atom()), std::vector<std::string>({"O", "H", "H"}));
    EXPECT_NEAR(m.atom().get_x(1), 1.43052986 * 0.5292, 1e-12);
    const FreqData& f = m.freqdata;
    ASSERT_EQ(f.get_nvib(), 9);
    const double frequency[] = {-35.12, -12.50, 0, 0, 7.25, 20.40, 1652.31, 3810.47, 3921.08};
    const double intensity[] = {0.01, 0.02, 0, 0, 0.05, 0.06, 31.45, 2.88, 100.0};
    for (int mode = 0; mode < 9; ++mode) {
        EXPECT_DOUBLE_EQ(f.get_frequency(mode), frequency[mode]) << mode;
        EXPECT_DOUBLE_EQ(f.get_intensity(mode), intensity[mode]) << mode;
        for (int c = 0; c < 9; ++c)
            EXPECT_NEAR(f.get_normal_mode(mode, c), (mode + 1) / 10.0 + (c + 1) / 1000.0, 1e-9) << mode << " " << c;
    }
    EXPECT_EQ(m.calls[Finfo::PANEL_IR], 1);
    MessageRecorder recorder;
    m.finfo.read_tm_vib(qm_fixture("absent"));
    // Guards the access to messages[0], which would be out of range if no box had come up.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Could not open TurboMole Vibration file.");
    EXPECT_EQ(recorder.messages[0].buttons, MSG_YES);
}

// A file that ends after its atom table is no error for the atoms: both are taken, while the
// vibration data stays empty and the IR panel is not called.
TEST(TurboMole, VibrationFileWithoutModesKeepsTheStore)
{
    QTemporaryDir dir;
    const std::string file = temp_file(dir, "atoms.test",
                                       "  atomic coordinates  atom shells charge pseudo isotop\n"
                                       " 0 0 0 o 4 8.0 0 0\n 1.8 0 0 h 2 1.0 0 0\n\n");
    QmModel m;
    m.finfo.read_tm_vib(file);
    EXPECT_EQ(m.atom().get_natom(), 2);
    EXPECT_EQ(m.freqdata.get_nvib(), 0);
    // Asks with count, since calls[...] on a map would add the entry it looks for.
    EXPECT_EQ(m.calls.count(Finfo::PANEL_IR), 0u);
}

// The number picks one coordinate table of the optimisation, and the O-H distance along x tells
// which: 1.0, 0.97 and 0.9572 for tables 1 to 3.
TEST(Adf, CoordinateTablesOfAnOptimisation)
{
    struct Case {
        int n;
        double x1;  // x of the first hydrogen in angstrom
    };
    for (const Case& c : {Case{1, 1.0}, Case{2, 0.97}, Case{3, 0.9572}}) {
        QmModel m;
        m.finfo.read_adf(qm_fixture("adf_opt.out"), c.n);
        ASSERT_EQ(elements_of(m.atom()), std::vector<std::string>({"O", "H", "H"})) << c.n;
        EXPECT_EQ(bond_count(m.atom()), 2);
        // Centred: the mean position is the origin.
        double mean = 0;
        for (int i = 0; i < 3; ++i)
            mean += m.atom().get_x(i) / 3;
        EXPECT_NEAR(mean, 0, 1e-12);
        // Centring shifts all atoms alike, so a difference between two atoms still shows the
        // printed distance, while the x of the hydrogen alone would not.
        EXPECT_NEAR(m.atom().get_x(1) - m.atom().get_x(0), c.x1, 1e-9) << c.n;
    }
    // Asking for a table past the third reads nothing, and no earlier table is taken in its place.
    QmModel beyond;
    beyond.finfo.read_adf(qm_fixture("adf_opt.out"), 4);
    EXPECT_EQ(beyond.atom().get_natom(), 0);
}

TEST(Adf, EdgeCasesAndMessages)
{
    QTemporaryDir dir;
    // The heading and the five lines between it and the first atom row, so that each case below
    // has to supply only its rows.
    const std::string head = " Coordinates (Cartesian)\n =\n\n h\n h\n -\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> elements;
        const char* says;
    };
    // An atom row has exactly eleven tokens: a number, a label and nine values. Rows with ten or
    // twelve end the table before any atom, and that gives an empty model without a box, whereas a
    // file with no heading at all does bring up the message. In a label such as Cl.2 the part from
    // the dot on is dropped.
    const Case cases[] = {
        {"dotted label", head + " 1 C.1 0 0 0 0 0 0 0 0 0\n 2 Cl.2 0 0 0 1.8 0 0 1 0 0\n -----\n", {"C", "Cl"}, ""},
        {"ten tokens end the table", head + " 1 C 0 0 0 0 0 0 0 0\n", {}, ""},
        {"twelve tokens end the table", head + " 1 C 0 0 0 0 0 0 0 0 0 9\n", {}, ""},
        {"no table", " Amsterdam\n", {}, "No structure found in ADF file "},
    };
    // The recorder and the model are made anew for each case, so no message or atom carries over
    // into the next.
    for (const Case& c : cases) {
        MessageRecorder recorder;
        QmModel m;
        m.finfo.read_adf(temp_file(dir, "a.out", c.text), 1);
        EXPECT_EQ(elements_of(m.atom()), c.elements) << c.name;
        if (std::string(c.says).empty()) {
            EXPECT_TRUE(recorder.messages.empty()) << c.name;
        } else {
            EXPECT_TRUE(recorder.saw_text(c.says)) << c.name;
        }
    }
    // Old atoms keep their bonds but are centred with the new ones.
    QmModel m;
    // The mean below runs over all five atoms. Were only the three new ones centred, the old
    // carbons at 10 and 11.3 would leave it at 21.3 / 5 = 4.26 instead of 0.
    m.atom().make_atom("C", 10, 0, 0);
    m.atom().make_atom("C", 11.3, 0, 0);
    m.atom().make_bond(0, 1, 2);
    m.finfo.read_adf(qm_fixture("adf_opt.out"), 3);
    EXPECT_EQ(m.atom().bond_order(0, 1), 2);
    double mean = 0;
    for (int i = 0; i < 5; ++i)
        mean += m.atom().get_x(i) / 5;
    EXPECT_NEAR(mean, 0, 1e-12);
    MessageRecorder recorder;
    m.finfo.read_adf(qm_fixture("absent"), 1);
    EXPECT_TRUE(recorder.saw_text("Error opening ADF Output File: "));
}

// Quantum-chemistry files cut short, mid-line or at a line end, at every
// fiftieth of their length and inside their first line, are refused whole
// with a box that names the file and what is missing (the block, at 30 % and
// 60 %), the model and its vibrations staying as they were; or, where the
// reader's structure lies wholly before the cut, that structure is read as
// from the whole file.
TEST(QmFiles, CutShortFilesAreRefusedWholeNamingTheBlock)
{
    // One row ties a fixture to its reader and to what a refusal must say. The member read is a
    // plain function pointer, so the lambdas stored in it must capture nothing; readers that take
    // no structure number ignore the int.
    struct Reader {
        const char* fixture;  // below the test data folder
        // Title expected on the message box.
        const char* box;
        const char* structure_marker;  // lines the open dialog counts as structures; "" for one
        void (*read)(Finfo&, const std::string&, int);
        std::vector<const char*> blocks;  // the block named at 30 % and at 60 %; none when read whole there
        std::vector<const char*> missing;  // one of them is named at any refused cut
        bool every_cut_refused = true;  // false: a structure wholly before the cut is read
        // Cut at 30 % and 60 % only: our vibration file may hold its
        // structure alone.
        bool every_fiftieth = true;
    };
    // These three serve several rows each and are named for that reason; the other readers are
    // written in their rows.
    auto gaussian = [](Finfo& f, const std::string& p, int n) { f.read_gauslog(p, n); };
    auto gamess = [](Finfo& f, const std::string& p, int n) { f.read_gamess(p, n); };
    auto mopac = [](Finfo& f, const std::string& p, int n) { f.read_mopac_log(p, n); };
    // Rows with an empty blocks list have no fixed wording at 30 % and 60 %, so there a refusal
    // has only to match an entry of missing. The ADF row has blocks although not every cut is
    // refused: at those two marks it must be refused, elsewhere it may be read.
    const Reader readers[] = {
        {"io/qm/coord", "Read TurboMole", "", [](Finfo& f, const std::string& p, int n) { f.read_turbomole(p, n); },
         {"$coord block", "$coord block"}, {"$coord", "coordinates"}},
        {"io/qm/gradient", "Read TurboMole", "cycle",
         [](Finfo& f, const std::string& p, int n) { f.read_turbomole(p, n); }, {"$grad block", "$grad block"},
         {"$grad", "coordinates", "cycle"}},
        {"io/qm/aoforce_water.test", "Vibration File", "", [](Finfo& f, const std::string& p, int) { f.read_tm_vib(p); },
         {"table of modes 1 to 6", "table of modes 1 to 6"}, {"atomic coordinates", "table of modes"}},
        {"io/qm/adf_opt.out", "Read ADF Output", "Coordinates (Cartesian)",
         [](Finfo& f, const std::string& p, int n) { f.read_adf(p, n); },
         {"coordinate table 1", "coordinate table 2"}, {"structure", "coordinate table"}, false},
        {"compute/vibrate_water.vib", "Vibration File", "", [](Finfo& f, const std::string& p, int) { f.read_vib(p); },
         {"block of modes from 1", "block of modes from 1"}, {"structure", "modes"}, true, false},
        {"io/gaussian/water_opt.log", "Read GaussLog", "Standard orientation:", gaussian, {}, {"orientation table"},
         false},
        {"io/gaussian/co2_vcd.log", "Read GaussLog", "Standard orientation:", gaussian, {}, {"orientation table"},
         false},
        {"io/gaussian/ammonia_input.log", "Read GaussLog", "Input orientation:", gaussian, {},
         {"orientation table"}, false},
        {"io/gamess/water_rhf_opt.log", "Read Gamess", "", gamess, {}, {"coordinate block", "atom count"}, false},
        {"io/gamess/water_rhf_bohr.log", "Read Gamess", "", gamess, {}, {"coordinate block", "atom count"}, false},
        {"io/mopac/water_am1_mopac7.out", "Run Mopac", "CARTESIAN COORDINATES", mopac, {}, {"coordinate block"},
         false},
        {"io/mopac/methanol_am1_force.out", "Run Mopac", "CARTESIAN COORDINATES", mopac, {}, {"coordinate block"},
         false},
        {"spectra/h2o_drc.aux", "Run Mopac", "", [](Finfo& f, const std::string& p, int) { f.read_auxfile(p, 1); },
         {}, {"geometry", "cut short"}, false},
        {"qm/gamess_default.inp", "Gamess Input", "", [](Finfo& f, const std::string& p, int) { f.read_gamess_input(p); },
         {}, {"$DATA group"}, false},
        {"io/gaussian/water_rhf.fchk", "Read Fchk", "", [](Finfo& f, const std::string& p, int) { f.read_gausfchk(p, 1); },
         {}, {"geometry"}, false},
    };
    QTemporaryDir dir;
    // The model a read starts from: two bonded carbons.
    auto ethyne_pair = [](QmModel& m) {
        m.atom().make_atom("C", 0, 0, 0);
        m.atom().make_atom("C", 1.5, 0, 0);
        m.atom().make_bond(0, 1, 1);
    };
    for (const Reader& r : readers) {
        // Binary mode keeps the bytes as they are, so that the cut offsets count the same on each
        // platform.
        std::ifstream in(test_data_dir() + "/" + r.fixture, std::ios::binary);
        const std::string name = QFileInfo(r.fixture).fileName().toStdString();
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(whole.empty()) << r.fixture;
        // Each step is 2 % of the length, so k = 15 is the cut at 30 % and k = 30 the one at 60 %.
        for (int k = 0; k < 50; ++k) {
            if (!r.every_fiftieth && k != 15 && k != 30)
                continue;
            // k = 0: inside the first line.
            const std::size_t mid_line = k == 0 ? std::min<std::size_t>(4, whole.find('\n')) : whole.size() * k / 50;
            // Each k gives two cuts: the offset itself and the end of the last line complete by
            // then. With offset 300 and the newline before it at 287, the cuts are 300 and 288.
            // Where no newline is found, rfind returns npos and adding 1 wraps to 0, so an empty
            // file is tried too.
            for (const std::size_t cut : {mid_line, whole.rfind('\n', mid_line) + 1}) {
                const std::string text = whole.substr(0, cut);
                // The last structure that the open dialog would offer.
                int n = 1;
                // Counts the markers left in the cut text, so n is the number of the last
                // structure begun. It is 0 when the cut lies before the first marker.
                if (*r.structure_marker) {
                    n = 0;
                    for (std::size_t at = text.find(r.structure_marker); at != std::string::npos;
                         at = text.find(r.structure_marker, at + 1))
                        ++n;
                }
                const std::string where = std::string(r.fixture) + " cut at " + std::to_string(cut);
                const std::string path = temp_file(dir, name.c_str(), text);
                QmModel m;
                ethyne_pair(m);
                MessageRecorder recorder;
                r.read(m.finfo, path, n);
                // At these two marks a reader with listed blocks must refuse the file, even if it
                // may read other cuts.
                const bool named_block = (k == 15 || k == 30) && !r.blocks.empty();
                // No message means that the reader took the structure. For a reader that must
                // refuse each cut this branch is closed, and the missing message fails the count
                // below.
                if (!r.every_cut_refused && !named_block && recorder.messages.empty()) {
                    // Read whole: as the same structure of the whole file.
                    QmModel w;
                    // The comparison model starts from the same two carbons, because a read adds
                    // to the atoms present and may centre old and new ones together.
                    ethyne_pair(w);
                    r.read(w.finfo, temp_file(dir, name.c_str(), whole), n);
                    EXPECT_EQ(elements_of(m.atom()), elements_of(w.atom())) << where;
                    // Coordinates are compared only for fixtures with a structure marker; the
                    // others are compared by elements. The smaller atom count bounds the loop,
                    // since a failed EXPECT above does not stop the test.
                    for (int i = 0; *r.structure_marker && i < std::min(m.atom().get_natom(), w.atom().get_natom()); ++i)
                        EXPECT_NEAR((m.atom().get_coord(i) - w.atom().get_coord(i)).norm(), 0.0, 1e-9) << where;
                    continue;
                }
                EXPECT_EQ(recorder.messages.size(), 1u) << where;
                // Leaves this cut instead of ending the test, so the remaining cuts and readers
                // still run and messages[0] is not touched when absent.
                if (recorder.messages.size() != 1u)
                    continue;
                EXPECT_EQ(recorder.messages[0].title, r.box) << where;
                EXPECT_TRUE(recorder.saw_text(path)) << where;
                if (named_block) {
                    // Maps k = 15 to entry 0 and k = 30 to entry 1.
                    EXPECT_TRUE(recorder.saw_text(r.blocks[k / 15 - 1])) << where << ": " << recorder.messages[0].text;
                }
                EXPECT_TRUE(std::any_of(r.missing.begin(), r.missing.end(),
                                        [&recorder](const char* m) { return recorder.saw_text(m); }))
                    << where << ": " << recorder.messages[0].text;
                EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({"C", "C"})) << where;
                // An untouched model keeps 1.5 here. Had the pair been centred before the refusal,
                // this would be 0.75.
                EXPECT_DOUBLE_EQ(m.atom().get_x(1), 1.5) << where;
                EXPECT_EQ(bond_count(m.atom()), 1) << where;
                EXPECT_EQ(m.freqdata.get_nvib(), 0) << where;
                EXPECT_EQ(m.calls.count(Finfo::PANEL_IR), 0u) << where;
            }
        }
    }
}

// The vibration file the normal-mode job wrote for water reads back every
// frequency, intensity and component as printed.
TEST(VibFile, NormalModeJobsWaterFileReadsBack)
{
    const std::string file = test_data_dir() + "/compute/vibrate_water.vib";
    QmModel m;
    m.finfo.read_vib(file);
    ASSERT_EQ(elements_of(m.atom()), std::vector<std::string>({"O", "H", "H"}));
    EXPECT_EQ(bond_count(m.atom()), 2);
    // Three coordinates for each of three atoms.
    const int n = 9;
    ASSERT_EQ(m.freqdata.get_nvib(), n);
    EXPECT_EQ(m.calls[Finfo::PANEL_IR], 1);
    // The printed values, read independently of the reader.
    std::ifstream in(file);
    // Values are gathered in file order over all blocks; modes is indexed by mode first, then by
    // row.
    std::vector<double> freq, inten;
    std::vector<std::vector<double>> modes(n, std::vector<double>(n, 0.0));
    // Stays -1 until the first Freq: line, so that earlier lines are not taken for rows of modes.
    int block = -1;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "Freq:" || head == "Int:") {
            if (head == "Freq:")
                ++block;
            for (double v; words >> v;)
                (head == "Freq:" ? freq : inten).push_back(v);
        } else if (block >= 0 && line.size() > 7 && line.substr(3, 4) == " :  ") {
            // A row has its number in columns 0 to 2, the separator in 3 to 6 and its values from
            // 7 on. A block holds up to five modes, so column 2 of block 1 belongs to mode 5 * 1 +
            // 2 = 7.
            const int r = std::stoi(line.substr(0, 3));
            std::istringstream values(line.substr(7));
            int j = 0;
            for (double v; values >> v; ++j)
                modes[5 * block + j][r] = v;
        }
    }
    // Makes sure that the parser above found all nine modes before its values are indexed.
    ASSERT_EQ(freq.size(), 9u);
    for (int k = 0; k < n; ++k) {
        EXPECT_DOUBLE_EQ(m.freqdata.get_frequency(k), freq[k]);
        EXPECT_DOUBLE_EQ(m.freqdata.get_intensity(k), inten[k]);
        for (int r = 0; r < n; ++r)
            EXPECT_DOUBLE_EQ(m.freqdata.get_normal_mode(k, r), modes[k][r]) << k << " " << r;
    }
}

TEST(VibFile, EdgeCases)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> elements;
        int nvib;
        const char* says;
    };
    // An atom line has five fields: a running number, the atomic number and x, y, z.
    const std::string atoms = "\nCurrent Structure \n    1    6    0.0000    0.0000    0.0000\n"
                              "    2    8    1.2000    0.0000    0.0000\n";
    // A line of four fields ends the atom block, so the complete line after it is not read either.
    // Atomic numbers 0, 105 and -6 only drop their own lines: the oxygen after them is kept and
    // one message gives the count of 3. In the last case two atoms make 3 * 2 = 6 modes, although
    // only two are printed.
    const Case cases[] = {
        {"structure only", atoms + "\n\n", {"C", "O"}, 0, ""},
        {"four fields end the block", atoms + "    3    1    0.0000    1.0000\n    4    1 0 0 0\n", {"C", "O"}, 0, ""},
        {"atomic number outside the table",
         "\nCurrent Structure \n    1    0    0 0 0\n    2  105  0 0 0\n    3   -6 0 0 0\n    4    8 1 0 0\n\n", {"O"}, 0,
         "3 atom lines hold an atomic number outside 1 to 104"},
        {"rows out of order fill in row order",
         atoms + "\n\nMass Weighted Eigenvectors\n\nFreq:  100.000  200.000\nSym:  A A\nInt:  1.0 2.0\n\n" +
             "  5 :  0.5 0.6\n  4 :  0.4 0.5\n  3 :  0.3 0.4\n  2 :  0.2 0.3\n  1 :  0.1 0.2\n  0 :  0.0 0.1\n",
         {"C", "O"}, 6, ""},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        QmModel m;
        m.finfo.read_vib(temp_file(dir, "v.vib", c.text));
        EXPECT_EQ(elements_of(m.atom()), c.elements) << c.name;
        EXPECT_EQ(m.freqdata.get_nvib(), c.nvib) << c.name;
        if (std::string(c.says).empty()) {
            EXPECT_TRUE(recorder.messages.empty()) << c.name;
        } else {
            EXPECT_TRUE(recorder.saw_text(c.says)) << c.name;
        }
        // The printed row numbers do not place the values. The first line, numbered 5, fills
        // component 0, so mode 0 starts with 0.5; the last, numbered 0, fills component 5, so mode
        // 1 ends with 0.1.
        if (c.nvib == 6) {
            EXPECT_DOUBLE_EQ(m.freqdata.get_normal_mode(0, 0), 0.5);
            EXPECT_DOUBLE_EQ(m.freqdata.get_normal_mode(1, 5), 0.1);
            EXPECT_DOUBLE_EQ(m.freqdata.get_frequency(1), 200.0);
        }
    }
    MessageRecorder recorder;
    QmModel m;
    m.finfo.read_vib(dir.filePath("absent.vib").toStdString());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Could not open Vib file.");
}
