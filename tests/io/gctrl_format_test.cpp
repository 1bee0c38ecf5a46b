// The batch control file: a golden file typed from its layout, writing a
// file read back is a fixed point for every size of set, and malformed files
// are refused whole with a message that leaves the set and the molecule.

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/refdata.h"

#include "model/atom.h"
#include "model/gcontrol.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Binary mode keeps line ends untranslated, so comparing two results compares the files byte for
// byte. A file that does not open gives an empty text.
std::string text_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string golden() { return test_data_dir() + "/io/qm/ethanol.gctrl"; }

// The set of the golden file, built through the set's own operations.
void ethanol_set(gControl& set)
{
    // Here z is the atomic number, so the third coordinate is called w.
    struct A {
        const char* s;
        int type, z;
        double x, y, w;
    };
    const A atoms[] = {{"C", 1, 6, -0.0473, 1.3765, 0.0},    {"C", 1, 6, -0.0473, -0.1235, 0.0},
                       {"O", 6, 8, 1.3027, -0.5735, 0.0},    {"H", 5, 1, 0.9617, 1.7865, 0.0},
                       {"H", 5, 1, -0.5753, 1.7285, 0.8870}, {"H", 5, 1, -0.5753, 1.7285, -0.8870},
                       {"H", 5, 1, -0.5753, -0.4755, -0.8870}, {"H", 5, 1, -0.5753, -0.4755, 0.8870},
                       {"H", 21, 1, 1.3027, -1.5335, 0.0}};
    // The order matters: the atom count comes before the atoms and bonds, and also before the
    // conformer count, because conformers keep the list lengths they were given when the set was
    // sized. Values per conformer come last.
    set.init();
    set.set_job_name("ethanol conformers");
    set.set_gauss_job_file("/tmp/batch run/ethanol.gjf");
    set.set_natom(9);
    for (int i = 0; i < 9; ++i)
        set.set_atom_information(i, atoms[i].s, atoms[i].type, atoms[i].z, atoms[i].x, atoms[i].y, atoms[i].w);
    // Bonds number their atoms from 1, while set_atom_information counts from 0: the pair {3, 9}
    // joins the oxygen at index 2 to the hydrogen at index 8.
    for (auto [a, b] : {std::pair{1, 2}, {1, 4}, {1, 5}, {1, 6}, {2, 3}, {2, 7}, {2, 8}, {3, 9}})
        set.set_bond_information(a, b, 1);
    set.set_nconformer(3);
    // Method and basis go in together as one route line; after reading the golden file the basis
    // is expected back separately.
    set.set_gaussian_data("# B3LYP/6-31+G(d,p) Opt Freq ");
    for (int c = 0; c < 3; ++c) {
        set.set_conformer_checkpoint(c, "/tmp/batch run/ethanol_c" + std::to_string(c) + ".chk");
        set.set_mm_energy(c, 1.25 * c - 0.5);
        set.set_qm_energy(c, -155.0123 - c);
        for (int i = 0; i < 9; ++i) {
            // The step of 0.125 in x marks the conformer, so a block stored under the wrong number
            // shows up: atom 0 lies at -0.0473, 0.0777 and 0.2027.
            set.set_conformer_coordinates(c, i, atoms[i].x + 0.125 * c, atoms[i].y, atoms[i].w);
            set.set_conformer_nmrShift(c, i, 30.0 + i + 0.5 * c);
        }
        // Nine atoms have 3 * 9 - 6 = 21 vibrations. The values depend on both k and c, so a
        // mixed-up mode or conformer changes the written text.
        for (int k = 0; k < 21; ++k) {
            set.set_conformer_frequency(c, k, 100.0 * (k + 1) + c);
            set.set_conformer_ir_intensity(c, k, 1.5 * k);
            set.set_conformer_rot_strength(c, k, -0.25 * k + c);
        }
    }
}

// A set of n atoms in a chain with m conformers whose values differ.
void chain_set(gControl& set, int n, int m)
{
    // Clears what an earlier call left, since one test fills the same set twice with different
    // sizes.
    set.init();
    set.set_natom(n);
    for (int i = 0; i < n; ++i)
        set.set_atom_information(i, i % 2 ? "H" : "C", i % 2 ? 5 : 1, i % 2 ? 1 : 6, 1.1 * i, 0.3 * i, -0.2 * i);
    // The orders run 2, 3, 1 and repeat, staying within 1 to 3. With fewer than two atoms the loop
    // makes no bond.
    for (int i = 1; i < n; ++i)
        set.set_bond_information(i, i + 1, 1 + i % 3);
    set.set_nconformer(m);
    set.set_qm_method("HF");
    set.set_qm_basis("STO-3G");
    for (int c = 0; c < m; ++c) {
        // The blank inside the name means that a reader stopping at the first blank would break
        // the fixed point.
        set.set_conformer_checkpoint(c, "run c" + std::to_string(c) + ".chk");
        set.set_mm_energy(c, 12.5 + c);
        set.set_qm_energy(c, -76.0251 * (c + 1));
        for (int i = 0; i < n; ++i) {
            set.set_conformer_coordinates(c, i, 1.1 * i + 0.01 * c, 0.3 * i, -0.2 * i - c);
            set.set_conformer_nmrShift(c, i, 31.5 - i);
        }
        // The bound is a signed int: for one atom it is -3 and for two it is 0, so no vibration is
        // set. An unsigned count would wrap round to a huge number here.
        for (int k = 0; k < 3 * n - 6; ++k) {
            set.set_conformer_frequency(c, k, 1000.0 * k + c);
            set.set_conformer_ir_intensity(c, k, k == 1 ? 123456.789 : 0.5 * k);  // fills its field
            set.set_conformer_rot_strength(c, k, -1.25 * k);
        }
    }
}
}  // namespace

TEST(ControlFile, GoldenEthanolSetWrittenAndRead)
{
    QTemporaryDir dir;
    TestModel model;
    FinfoModel f;
    gControl set(&model.atom);
    ethanol_set(set);
    const std::string file = temp_path(dir, "ethanol.gctrl");
    // The writer is compared with the typed golden file, and the reader below starts from that
    // same file, so an error made alike in both directions cannot cancel out.
    f.finfo.write_gaussjob(file, &set);
    EXPECT_EQ(text_of(file), text_of(golden()));

    gControl back(&model.atom);
    f.finfo.read_gaussjob(golden(), &back);
    EXPECT_EQ(back.get_job_name(), "ethanol conformers");
    EXPECT_EQ(back.get_gauss_job_file(), "/tmp/batch run/ethanol.gjf");
    EXPECT_EQ(back.get_qm_basis(), "6-31+G(d,p)");
    EXPECT_EQ(back.get_nbond(), 8);
    ASSERT_EQ(back.get_nconformer(), 3);
    // The set was given a full path for the checkpoint; after reading, the file name alone is
    // left.
    EXPECT_EQ(back.get_conformer_checkpoint(2), "ethanol_c2.chk");
    // Mode 20 of conformer 2 was set to -0.25 * 20 + 2 = -3.0, the last vibration of the last
    // conformer. The shielding below is 30 + 8 + 0.5 = 38.5.
    EXPECT_DOUBLE_EQ(back.get_conformer_rot_strength(2, 20), -3.0);
    EXPECT_DOUBLE_EQ(back.get_conformer_nmrShift(1, 8), 38.5);
    // The molecule was built from the set.
    ASSERT_EQ(model.atom.get_natom(), 9);
    // Atom 0 is the methyl carbon, bonded to atoms 2, 4, 5 and 6 in the file's numbering, so this
    // shows that the bonds arrived too.
    EXPECT_EQ(model.atom.count_attachments(0), 4);
}

// Write, read, write: the second file is byte for byte the first, for sets
// of 1 to 6 atoms (V = -3 to 12) with 0, 1 and 3 conformers.
TEST(ControlFile, WriteReadWriteIsAFixedPoint)
{
    QTemporaryDir dir;
    // The vibration counts 3n - 6 are -3, 0, 3, 6 and 12, which covers negative, empty, partly
    // filled and full groups of six.
    for (int n : {1, 2, 3, 4, 6}) {
        for (int m : {0, 1, 3}) {
            TestModel model;
            FinfoModel f;
            gControl set(&model.atom);
            chain_set(set, n, m);
            const std::string first = temp_path(dir, "first.gctrl");
            const std::string second = temp_path(dir, "second.gctrl");
            f.finfo.write_gaussjob(first, &set);
            gControl back(&model.atom);
            MessageRecorder recorder;
            f.finfo.read_gaussjob(first, &back);
            // The streamed part runs when the check fails, so messages[0] is not touched while the
            // list is empty.
            EXPECT_TRUE(recorder.messages.empty()) << n << " " << m << ": " << recorder.messages[0].text;
            f.finfo.write_gaussjob(second, &back);
            EXPECT_EQ(text_of(second), text_of(first)) << n << " atoms, " << m << " conformers";
            // Without a conformer there are no coordinates to show, and the reader leaves the
            // molecule empty.
            EXPECT_EQ(model.atom.get_natom(), m > 0 ? n : 0);
        }
    }
}

TEST(ControlFile, LayoutOfVibrationGroupsAndFullFields)
{
    QTemporaryDir dir;
    FinfoModel f;
    TestModel model;
    gControl set(&model.atom);
    chain_set(set, 4, 1);  // V = 6: one last group of six, "Rot_str: " with one blank
    const std::string file = temp_path(dir, "four.gctrl");
    f.finfo.write_gaussjob(file, &set);
    const std::vector<std::string> lines = lines_of(file);
    // rfind with position 0 matches the head at the start of a line and nowhere else. The first
    // such line is returned, or an empty string that fails the comparison.
    auto at = [&lines](const std::string& head) {
        for (const std::string& l : lines)
            if (l.rfind(head, 0) == 0)
                return l;
        return std::string();
    };
    // An ordinary value takes ten characters with its leading blanks. 123456.7890 needs eleven by
    // itself, so it widens the line, but a blank must still separate it from its neighbour.
    EXPECT_EQ(at("Ir_inten: "), "Ir_inten:     0.0000 123456.7890    1.0000    1.5000    2.0000    2.5000");
    // The first value is -1.25 * 0, a negative zero in floating point, and the printed text keeps
    // its sign.
    EXPECT_EQ(at("Rot_str:"), "Rot_str:    -0.0000   -1.2500   -2.5000   -3.7500   -5.0000   -6.2500");
    EXPECT_EQ(at("MM_energy:"), "MM_energy: 12.5000");
    // The refill must come before the second write, which replaces the same file. The energy is
    // still 12.5, now without padded decimals, and its line is found by index, counted from zero.
    chain_set(set, 0, 1);  // no atoms: energies in the general format
    f.finfo.write_gaussjob(file, &set);
    EXPECT_EQ(lines_of(file)[11], "MM_energy: 12.5");
}

// Malformed files: each is refused with a message naming the fault, and the
// shared set and the molecule stay as they were.
TEST(ControlFile, MalformedFilesChangeNothing)
{
    QTemporaryDir dir;
    const std::vector<std::string> good = lines_of(golden());
    auto joined = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        return text;
    };
    // Keeps the first lines, so cut(23) ends just before the conformer count. The number must not
    // exceed the size of the golden file.
    auto cut = [&](std::size_t keep) { return joined({good.begin(), good.begin() + keep}); };
    // Works on a copy, leaving the good lines intact for the next case; the line count stays the
    // same, so a single line is at fault.
    auto replaced = [&](std::size_t line, const std::string& with) {
        std::vector<std::string> l = good;
        l[line] = with;
        return joined(l);
    };
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // The last field is a part of the expected message. Counts of 10^9 have to be refused by
    // comparison with what the file holds, and the numbers 0, 4 and atom 10 lie just outside 1 to
    // 3 and 1 to 9.
    const Case cases[] = {
        {"truncated in the header", cut(2), "ends before"},
        {"truncated in the atoms", cut(8), "more than the file holds"},
        {"truncated in the bonds", cut(17), "more than the file holds"},
        {"truncated before the conformers", cut(23), "ends before"},
        {"truncated in a coordinate block", cut(36), "more than the file holds"},
        {"truncated in the last vibration group", cut(int(good.size()) - 11), "more than the file holds"},
        {"truncated in the last shieldings", cut(good.size() - 1), "ends before a shielding line"},
        {"N = -1", replaced(2, "Number_Atoms: -1"), "is no count"},
        {"N of 10^9", replaced(2, "Number_Atoms: 1000000000"), "more than the file holds"},
        {"bond count of 10^9", replaced(13, "Number_Bonds: 1000000000"), "more than the file holds"},
        {"M larger than the blocks", replaced(23, "Number_Conformers: 4"), "more than the file holds"},
        {"M of 10^9", replaced(23, "Number_Conformers: 1000000000"), "more than the file holds"},
        {"conformer number 0", replaced(26, "Conformer_Number: 0"), "conformer number 0 is not 1 to 3"},
        {"conformer number M + 1", replaced(26, "Conformer_Number: 4"), "conformer number 4 is not 1 to 3"},
        {"bond to atom N + 1", replaced(15, "    1   10    1"), "names no two of the 9 atoms"},
        {"bond order 7", replaced(15, "    1    2    7"), "bond order 7"},
        {"short atom line", replaced(4, "  C   1   6   -0.0473    1.3765"), "an atom line has 5 items"},
        {"short vibration line", replaced(43, "Ir_inten:      0.0000    1.5000"), "a vibration line has 3 items"},
        {"no number of atoms", replaced(2, "Number_Atoms: many"), "is no count"},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        TestModel model;
        // One nitrogen in the molecule and a three-atom HF chain in the set act as witnesses. The
        // golden file has nine atoms, three conformers and B3LYP, so even a partial load would
        // alter one of the values checked below.
        model.atom.make_atom("N", 0, 0, 0);
        FinfoModel f;
        gControl set(&model.atom);
        chain_set(set, 3, 1);
        f.finfo.read_gaussjob(temp_file(dir, "bad.gctrl", c.text), &set);
        // A wrong count ends the whole test, not just this case, because the lines below index the
        // first message.
        ASSERT_EQ(recorder.messages.size(), 1u) << c.name;
        EXPECT_NE(recorder.messages[0].text.find(c.says), std::string::npos)
            << c.name << ": " << recorder.messages[0].text;
        EXPECT_NE(recorder.messages[0].text.find("Nothing was changed"), std::string::npos);
        EXPECT_EQ(set.get_natom(), 3) << c.name;
        EXPECT_EQ(set.get_nconformer(), 1) << c.name;
        EXPECT_EQ(set.get_qm_method(), "HF") << c.name;
        EXPECT_EQ(model.atom.get_natom(), 1) << c.name;
    }
}

TEST(ControlFile, ReaderEdgeCases)
{
    QTemporaryDir dir;
    // No conformers: atoms and bonds, molecule untouched.
    {
        TestModel model;
        FinfoModel f;
        gControl set(&model.atom);
        chain_set(set, 3, 0);
        const std::string file = temp_path(dir, "none.gctrl");
        f.finfo.write_gaussjob(file, &set);
        EXPECT_EQ(lines_of(file).back(), "Number_Conformers: 0");
        gControl back(&model.atom);
        f.finfo.read_gaussjob(file, &back);
        EXPECT_EQ(back.get_natom(), 3);
        // A chain of three atoms has two bonds, so the bond section is read even when no conformer
        // follows.
        EXPECT_EQ(back.get_nbond(), 2);
        EXPECT_EQ(model.atom.get_natom(), 0);
    }
    // Blocks without conformer numbers all go to conformer 0; the old
    // spelling of the coordinate header is read; an existing molecule is
    // moved, not copied.
    {
        // Dropping the number lines leaves three blocks that each write to conformer 0, so the
        // last one wins: its x is shifted by 0.125 * 2 = 0.25 and its checkpoint is
        // ethanol_c2.chk. Conformer 1 exists by the count but receives nothing.
        std::vector<std::string> lines;
        for (const std::string& l : lines_of(golden()))
            if (l.rfind("Conformer_Number:", 0) != 0)
                lines.push_back(l == "Conformer_Coordinates" ? "Confomer_Coordinates" : l);
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        TestModel model;
        // The elements follow the golden order C, C, O and six H, so the molecule already matches
        // the set. A count of 9 afterwards, not 18, shows that its atoms were reused.
        for (int i = 0; i < 9; ++i)
            model.atom.make_atom(i < 2 ? "C" : i == 2 ? "O" : "H", 0, 0, 0);
        FinfoModel f;
        gControl set(&model.atom);
        f.finfo.read_gaussjob(temp_file(dir, "unnumbered.gctrl", text), &set);
        ASSERT_EQ(set.get_nconformer(), 3);
        EXPECT_EQ(set.get_conformer_checkpoint(0), "ethanol_c2.chk");
        EXPECT_DOUBLE_EQ(set.get_conformer_xcoord(0, 0), -0.0473 + 0.25);
        EXPECT_EQ(set.get_conformer_checkpoint(1), "");
        EXPECT_EQ(model.atom.get_natom(), 9);
        EXPECT_DOUBLE_EQ(model.atom.get_x(0), -0.0473 + 0.25);
    }
    // The job name of a new set comes back whole.
    {
        TestModel model;
        FinfoModel f;
        gControl set(&model.atom);
        const std::string file = temp_path(dir, "default.gctrl");
        f.finfo.write_gaussjob(file, &set);
        // The set is renamed between writing and reading, so the old name can come back from the
        // file alone. It contains blanks and must be read to the end of its line.
        set.set_job_name("other");
        f.finfo.read_gaussjob(file, &set);
        EXPECT_EQ(set.get_job_name(), "Unknown Gaussian Job");
    }
    // A file that cannot be opened changes nothing and says nothing.
    MessageRecorder recorder;
    // These objects are new to this part; the models and sets of the blocks above ended with their
    // scopes.
    TestModel model;
    FinfoModel f;
    gControl set(&model.atom);
    set.set_job_name("kept");
    f.finfo.read_gaussjob(temp_path(dir, "absent.gctrl"), &set);
    EXPECT_EQ(set.get_job_name(), "kept");
    EXPECT_TRUE(recorder.messages.empty());
    // Opened through the file dispatch of a hub without a set: nothing read.
    f.finfo.set_read_file("ethanol.gctrl", QString::fromStdString(golden()), 34);
    // The path is valid and the file is good, so an empty molecule afterwards comes from the hub
    // having no set to read into.
    f.finfo.readfile(1);
    EXPECT_EQ(f.model.atom.get_natom(), 0);
}

// The open command's dispatch reads a control file into the shared set and
// shows its first conformer.
TEST(ControlFile, OpenedThroughTheDispatchWithTheSharedSet)
{
    TestModel model;
    gControl set(&model.atom);
    // Built by hand so that the last argument can be this test's set, which the hub then fills.
    // The other parts are null, and opening a control file has to work without them.
    Finfo finfo{&model.atom, &model.forcefield, &model.parameters, nullptr, nullptr, nullptr,
                nullptr,     nullptr,           nullptr,           nullptr, nullptr, &set};
    finfo.set_read_file("ethanol.gctrl", QString::fromStdString(golden()), 34);
    finfo.readfile(1);
    EXPECT_EQ(set.get_nconformer(), 3);
    ASSERT_EQ(model.atom.get_natom(), 9);
    // Index 2 is the oxygen, the one atom of its element, so the check also covers the order of
    // the atoms.
    EXPECT_EQ(elements_of(model.atom)[2], "O");
}
