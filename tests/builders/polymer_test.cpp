/*
 * Writes monomer files from small molecules, reads them back, and drives the polymer panel to
 * build chains from them. A monomer carries six tags: its start and end atoms, the atom to remove
 * at each end, and a neighbour of each. These are zero-based in the tests' arrays, one-based in
 * the file and flag bits on the atoms once read. The fixture writes a fresh ethane file before
 * each test; Panel joins an empty model to a dialog, and the recorder supplies file dialog answers
 * and collects messages. Chains are judged by formula, bonding and torsion, since each join must
 * cost two hydrogens.
 */
#include "builders/dlgpolymer.h"

#include "builders/monomer_file.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "tests/builders/template_geometry.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Staggered ethane: C1, C2, H on C1 (the second of them at +y), H on C2 (the
// first of them at -y, anti to it).
void make_ethane(Atom& m)
{
    // The order of creation fixes the indices the tests rely on: carbons 0 and 1, hydrogens 2 to 4
    // on the first carbon and 5 to 7 on the second. Atoms 3 and 5, the ones removed on joining,
    // point in opposite directions.
    m.increment_molecule();
    const double h = 0.363, a = 1.027, b = 0.513, c = 0.889;
    m.make_atom("C", 0.0, 0.0, 0.0);
    m.make_atom("C", 1.54, 0.0, 0.0);
    const double hs[6][3] = {{-h, -b, c}, {-h, a, 0.0}, {-h, -b, -c}, {1.54 + h, -a, 0.0}, {1.54 + h, b, c}, {1.54 + h, b, -c}};
    for (int k = 0; k < 6; ++k) {
        m.make_atom("H", hs[k][0], hs[k][1], hs[k][2]);
        m.make_bond(k < 3 ? 0 : 1, k + 2, 1);
    }
    m.make_bond(0, 1, 1);
    m.generate_bonds();
}

// S C1, SR the +y hydrogen of C1, SA C2; E C2, ER the -y hydrogen of C2, EA C1.
const std::array<int, MONOMER_TAGS> ethane_tags = {0, 3, 1, 1, 5, 0};

// A file that can't be opened yields an empty string, just as an empty file does, so comparisons
// against it fail rather than throw.
std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The stream is a temporary, so the file is closed and complete when
// the call returns.
void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// The model is declared before the panel because the panel is given a pointer to its atoms:
// members are built in this order and destroyed in reverse. An edit name must match an existing
// line edit, as the result of the lookup is used directly.
struct Panel {
    Panel() : model(empty_model()), panel(nullptr, &model->atom, nullptr) { panel.init(); }
    void set_edit(const char* name, const QString& text) { panel.findChild<QLineEdit*>(name)->setText(text); }
    std::unique_ptr<TestModel> model;
    dlgPolymer panel;
};

// The temporary folder belongs to one test and goes away with it, so files of the same name in
// different tests don't meet.
class Polymer : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto source = empty_model();
        make_ethane(source->atom);
        ethane = dir.filePath("ethane.mono").toStdString();
        std::string text, error;
        ASSERT_TRUE(monomer_text(source->atom, ethane_tags, text, error)) << error;
        write_text(ethane, text);
    }
    QTemporaryDir dir;
    std::string ethane;
};

TEST_F(Polymer, EthaneFileHasTheMolfileLayoutAndReadsBackWithItsMarks)
{
    std::istringstream in(file_text(ethane));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Four head lines, eight atoms, seven bonds and thirteen closing lines from "M  END" to
    // "$$$$". The fixed indices below follow from this: 4 + 8 + 7 = 19 is "M  END".
    ASSERT_EQ(lines.size(), 4u + 8 + 7 + 13u);
    EXPECT_EQ(lines[1], " QUARVEX  v10.0   1.00000     0.00000");
    EXPECT_EQ(lines[3], "  8  7  0  0  0  0              1 V2000");
    // The version mark is found by column, so the padding before it is part of the format.
    EXPECT_EQ(lines[3].substr(33, 6), " V2000");
    EXPECT_EQ(lines[4], "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0 ");
    EXPECT_EQ(lines[19], "M  END");
    EXPECT_EQ(lines[20], ">  <name>");
    EXPECT_EQ(lines[23], "<Monomer>");
    EXPECT_EQ(lines[24], "S 1");
    EXPECT_EQ(lines[25], "SR 4");
    EXPECT_EQ(lines[29], "EA 1");
    EXPECT_EQ(lines.back(), "$$$$");

    auto m = empty_model();
    m->atom.make_atom("O", 5, 5, 5);  // the unit's numbers are offset by the atoms present
    ASSERT_TRUE(read_monomer_file(&m->atom, ethane));
    ASSERT_EQ(m->atom.get_natom(), 9);
    // The unit begins at index 1 behind the oxygen, so tag k belongs to atom ethane_tags[k] + 1.
    // The comparison runs both ways: the right atom has the bit and the others lack it.
    for (int k = 0; k < MONOMER_TAGS; ++k)
        for (int i = 1; i < 9; ++i)
            EXPECT_EQ((m->atom.get_flags(i) & monomer_tag_bits[k]) != 0, i == ethane_tags[k] + 1) << k << " " << i;
}

// The committed file is what the oracle script has RDKit and Open Babel read.
TEST_F(Polymer, EthaneFileEqualsTheGoldenFile)
{
    EXPECT_EQ(file_text(ethane), file_text(QUARVEX_SOURCE_DIR "/tests/data/builders/ethane.mono"));
}

TEST_F(Polymer, ChargeCodesRoundTripAndLonePairsAreLeftOut)
{
    auto source = empty_model();
    Atom& m = source->atom;
    m.increment_molecule();
    m.make_typed_atom(41, Field::MMX, 0, 0, 0, "N");
    m.make_typed_atom(42, Field::MMX, 1.4, 0, 0, "O");
    m.make_typed_atom(20, Field::MMX, 2.0, 0.5, 0, "LP");
    m.make_typed_atom(66, Field::MMX, 3.0, 0, 0, "S");
    m.make_bond(0, 1, 1);
    m.make_bond(1, 2, 1);
    m.make_bond(3, 1, 1);
    std::string text, error;
    // Tags are given as model indices. The sulfur is index 3, but with the lone pair at index 2
    // left out it becomes the third atom in the file, hence "SA 3" and "E 3" below.
    ASSERT_TRUE(monomer_text(m, {0, 1, 3, 3, 0, 1}, text, error));
    EXPECT_EQ(m.get_natom(), 4);  // the model keeps its lone pair
    // Three atoms and two bonds remain, because the bond to the lone pair goes with it.
    EXPECT_NE(text.find("  3  2  0  0  0  0"), std::string::npos);
    // In a molfile atom line, charge code 3 stands for +1 and 5 for -1.
    EXPECT_NE(text.find(" N   0  3"), std::string::npos);
    EXPECT_NE(text.find(" O   0  5"), std::string::npos);
    EXPECT_NE(text.find(" S   0  5"), std::string::npos);
    EXPECT_NE(text.find("SA 3\nE 3\n"), std::string::npos);
    QTemporaryDir dir;
    const std::string path = dir.filePath("ions.mono").toStdString();
    write_text(path, text);
    auto back = empty_model();
    ASSERT_TRUE(read_monomer_file(&back->atom, path));
    EXPECT_EQ(back->atom.get_mmx_type(0), 41);
    EXPECT_EQ(back->atom.get_mmx_type(1), 42);
    EXPECT_EQ(back->atom.get_atomnum(2), 16);
    // The file keeps element and charge but not the atom type. Nitrogen and oxygen get their types
    // back, while the sulfur returns as sulfur with a type other than 66.
    EXPECT_NE(back->atom.get_mmx_type(2), 66);
}

TEST_F(Polymer, UnsoundFilesAddNothing)
{
    const std::string good = file_text(ethane);
    // Returns a copy of the good file with the first match changed. The searched text must occur
    // in it, since replacing at npos throws.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Each entry breaks one thing in an otherwise good file, so a failure points to a single rule.
    // The last is an empty file.
    const std::vector<std::string> cases = {
        replace("  8  7", " 20  7"),                          // more atoms than lines
        replace(" C   0", " Xq  0"),                          // unknown element
        replace("  1  2  1  0", "  1  9  1  0"),              // bond outside the unit
        replace("  1  2  1  0", "  1  2  4  0"),              // unknown order
        replace("S 1\n", "S 12\n"),                           // tag outside the unit
        replace("E 2\n", ""),                                 // no E tag
        replace("SR 4\n", ""),                                // no SR tag
        good.substr(0, good.find("<Monomer>")),               // no tag block
        "",
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::string path = dir.filePath("bad.mono").toStdString();
        write_text(path, cases[k]);
        auto m = empty_model();
        EXPECT_FALSE(read_monomer_file(&m->atom, path)) << k;
        // A file may fail late, at its tags, after its atoms were parsed; even then the model must
        // be left empty.
        EXPECT_EQ(m->atom.get_natom(), 0) << k;
    }
    EXPECT_FALSE(read_monomer_file(&empty_model()->atom, dir.filePath("missing.mono").toStdString()));
}

// The carbons of a built chain in chain order (heavy atoms keep their order).
std::vector<int> carbons(const Atom& m)
{
    std::vector<int> c;
    for (int i = 0; i < m.get_natom(); ++i)
        if (m.get_atomnum(i) == 6)
            c.push_back(i);
    return c;
}

TEST_F(Polymer, PolyethyleneHasTheAlkaneFormulaAndTheSetTorsions)
{
    for (double angle : {180.0, 60.0}) {
        for (int n = 1; n <= 10; ++n) {
            // A new panel for each length, so that the chain starts from an empty model and not
            // from the previous one.
            Panel p;
            p.panel.set_monomer_path(1, ethane);
            p.set_edit("copies", QString::number(n));
            p.set_edit("angle1", QString::number(angle));
            MessageRecorder recorder;
            p.panel.build_poly1();
            EXPECT_TRUE(recorder.messages.empty());
            const Atom& m = p.model->atom;
            // Each of the n - 1 joins removes two hydrogens: 6n - 2(n - 1) = 4n + 2. Three units
            // give C6H14.
            EXPECT_EQ(formula_of(m), "C" + std::to_string(2 * n) + "H" + std::to_string(4 * n + 2)) << n;
            for (int i = 0; i < m.get_natom(); ++i)
                EXPECT_EQ(m.get_molecule(i), m.get_molecule(0));
            // The oracle script has RDKit read these chains back.
            if (const char* out = std::getenv("QUARVEX_POLYMER_OUT")) {
                // The chain is written only to pass on its atoms and bonds, so the six tags all
                // name atom 0.
                std::array<int, MONOMER_TAGS> tags = {0, 0, 0, 0, 0, 0};
                std::string text, error;
                ASSERT_TRUE(monomer_text(m, tags, text, error));
                write_text(std::string(out) + "/pe_" + std::to_string(static_cast<int>(angle)) + "_" +
                               std::to_string(n) + ".mono",
                           text);
            }
            const std::vector<int> c = carbons(m);
            ASSERT_EQ(static_cast<int>(c.size()), 2 * n);
            // Joins both kinds of link, those inside a unit and those between units; a break in
            // the chain shows at its k.
            for (int k = 0; k + 1 < 2 * n; ++k)
                EXPECT_TRUE(m.is_bond(c[k], c[k + 1])) << n << " " << k;
            // Carbons 2j and 2j + 1 form unit j. For k = 0 the middle bond is 1-2, which joins two
            // units and takes the set angle; for k = 1 it is 2-3, inside a unit, where the removed
            // hydrogens stood anti and leave 180.
            for (int k = 0; k + 3 < 2 * n; ++k) {
                // Even k: the torsion about a new bond; odd k: about a unit's own bond.
                double want = k % 2 == 0 ? angle : 180.0;
                double got = m.dihdrl(c[k], c[k + 1], c[k + 2], c[k + 3]);
                // Brings the difference into -180 to 180, so that a measured -180 agrees with a
                // wanted 180.
                double diff = std::remainder(got - want, 360.0);
                EXPECT_NEAR(diff, 0.0, 0.01) << "n " << n << " k " << k << " angle " << angle;
            }
        }
    }
}

TEST_F(Polymer, CopolymerWithDimethylEther)
{
    auto source = empty_model();
    Atom& m = source->atom;
    m.increment_molecule();
    m.make_atom("C", 0, 0, 0);
    m.make_atom("O", 1.41, 0, 0);
    m.make_atom("C", 1.88, 1.33, 0);
    m.make_bond(0, 1, 1);
    m.make_bond(1, 2, 1);
    m.hadd();
    // Hydrogens added by hadd() have no indices known beforehand, so they are looked up through
    // the partners of each end carbon; the first of each becomes the atom to remove.
    std::vector<int> h0, h2;
    for (Partner q : m.partners(0))
        if (m.get_atomnum(q.atom) == 1)
            h0.push_back(q.atom);
    for (Partner q : m.partners(2))
        if (m.get_atomnum(q.atom) == 1)
            h2.push_back(q.atom);
    std::string text, error;
    ASSERT_TRUE(monomer_text(m, {0, h0[0], 1, 2, h2[0], 1}, text, error)) << error;
    const std::string ether = dir.filePath("ether.mono").toStdString();
    write_text(ether, text);

    Panel p;
    p.panel.set_monomer_path(1, ethane);
    p.panel.set_monomer_path(2, ether);
    // Applies to each build call, so the three calls give two ethane, two ether and two more
    // ethane units in one chain.
    p.set_edit("copies", "2");
    p.panel.build_poly1();
    p.panel.build_poly2();
    p.panel.build_poly1();
    // Six units with six hydrogens each, less two for each of the five joins: 36 - 10 = 26.
    EXPECT_EQ(formula_of(p.model->atom), "C12H26O2");
    for (int i = 0; i < p.model->atom.get_natom(); ++i)
        EXPECT_EQ(p.model->atom.get_molecule(i), p.model->atom.get_molecule(0));
}

// One long session on a single panel: tags, saved file and chain carry over from step to step, so
// the order of the blocks matters.
TEST_F(Polymer, PanelCases)
{
    Panel p;
    Atom& m = p.model->atom;
    make_ethane(m);
    MessageRecorder recorder;
    // No tag has been set yet, so this stops before any file dialog.
    p.panel.set_monomer_file();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, "Monomer Setup");
    EXPECT_EQ(recorder.messages[0].text, "One of the monomer tags is not set");

    // The first selected atom counts.
    auto press = [&](void (dlgPolymer::*slot)(), std::vector<int> atoms) {
        m.clear_selatom();
        for (int a : atoms)
            m.add_selatom(a);
        (p.panel.*slot)();
    };
    // The end atom and the atom to remove at the end are at first set equal to their start
    // counterparts, to draw the two messages below one after the other.
    press(&dlgPolymer::set_S1, {0, 1});
    press(&dlgPolymer::set_E1, {0});
    press(&dlgPolymer::set_S1R, {3});
    press(&dlgPolymer::set_E1R, {3});
    press(&dlgPolymer::set_S1A, {1});
    press(&dlgPolymer::set_E1A, {0});
    // Atom index 0 is kept as tag 1. Pressing with nothing selected must leave that value alone.
    EXPECT_EQ(p.panel.get_tag(TAG_S), 1);
    press(&dlgPolymer::set_S1, {});
    EXPECT_EQ(p.panel.get_tag(TAG_S), 1);
    p.panel.set_monomer_file();
    // The check on start and end atoms comes first: the atoms to remove are identical as well, but
    // that is reported only after this one is put right.
    EXPECT_EQ(recorder.messages.back().text, "Start and End atoms can not be identical");
    press(&dlgPolymer::set_E1, {1});
    p.panel.set_monomer_file();
    EXPECT_EQ(recorder.messages.back().text, "Atoms to be removed can not be identical");
    press(&dlgPolymer::set_E1R, {5});

    // Cancelled dialog: nothing marked, nothing written.
    Fixed fixed;
    Finfo finfo(&m, &p.model->forcefield, &p.model->parameters, nullptr, nullptr, &fixed, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr);
    p.panel.set_file_info(&finfo);
    // All tags are valid from here on, so the call gets as far as the file dialog, and a cancel
    // there must not add a message.
    const std::size_t before = recorder.messages.size();
    p.panel.set_monomer_file();
    EXPECT_EQ(recorder.messages.size(), before);
    for (int i = 0; i < m.get_natom(); ++i)
        EXPECT_EQ(m.get_flags(i) & (LINK_START | LINK_START2 | LINK_END2), 0);

    // An unwritable file: a message and no marks.
    recorder.answer_file(dir.filePath("no/such/folder/x.mono").toStdString());
    p.panel.set_monomer_file();
    EXPECT_EQ(recorder.messages.back().title, "Monomer Setup");
    // Marks go onto the model only after the file has been written.
    EXPECT_EQ(m.get_flags(0) & LINK_START2, 0);

    // A saved structure on screen carries the marks and is extended.
    const std::string saved = dir.filePath("saved.mono").toStdString();
    recorder.answer_file(saved);
    p.panel.set_monomer_file();
    EXPECT_NE(m.get_flags(0) & LINK_START2, 0);
    EXPECT_NE(m.get_flags(1) & LINK_END2, 0);
    EXPECT_NE(file_text(saved).find("<Monomer>\nS 1\nSR 4\nSA 2\nE 2\nER 6\nEA 1\n"), std::string::npos);

    // Copies and dihedrals.
    for (const char* text : {"0", "-3", "abc"}) {
        // Restores a known good value on each pass; the invalid text after it must leave the count
        // at 4.
        p.set_edit("copies", "4");
        EXPECT_EQ(p.panel.read_numcopies(), 4);
        p.set_edit("copies", text);
        EXPECT_EQ(p.panel.read_numcopies(), 4) << text;
    }
    p.set_edit("angle2", "x");
    EXPECT_EQ(p.panel.read_angle2(), 0.0);

    p.set_edit("copies", "2");
    p.panel.set_monomer_path(1, saved);
    p.panel.build_poly1();
    // The structure on screen now counts as the first unit, and two copies are joined to it: 18 -
    // 4 = 14 hydrogens.
    EXPECT_EQ(formula_of(m), "C6H14");

    // Monomer 2 without a file, then on a drawn structure without marks.
    p.panel.build_poly2();
    EXPECT_EQ(recorder.messages.back().text, "Filename for monomer 2 is not set");
    Panel drawn;
    make_ethane(drawn.model->atom);
    drawn.panel.set_monomer_path(2, ethane);
    drawn.panel.build_poly2();
    // Monomer 2 can only be joined to a marked chain end, so the drawn ethane keeps its eight
    // atoms.
    EXPECT_EQ(recorder.messages.back().text, "Polymer tags not found");
    EXPECT_EQ(drawn.model->atom.get_natom(), 8);
    drawn.panel.set_monomer_path(1, ethane);
    drawn.set_edit("copies", "3");
    drawn.panel.build_poly1();
    // Drawn ethane C2H6 plus a separate three-unit chain C6H14.
    EXPECT_EQ(formula_of(drawn.model->atom), "C8H20");  // a placed copy, then two joined to it
    // The placed copy stands beside the drawn structure, not on it.
    for (int i = 2; i < drawn.model->atom.get_natom(); ++i)
        for (int j : {0, 1})
            EXPECT_GT(drawn.model->atom.distjm(i, j), 1.0) << i;
    // Monomer 2 into an empty model: one unit whatever the copies.
    Panel empty;
    empty.panel.set_monomer_path(2, ethane);
    empty.set_edit("copies", "3");
    empty.panel.build_poly2();
    EXPECT_EQ(formula_of(empty.model->atom), "C2H6");

    // A chosen file is remembered with its folder.
    recorder.answer_file(ethane);
    // One answer serves one dialog, so the request for file 1 that follows is treated as
    // cancelled. It still opens in the folder of the file chosen here.
    ASSERT_TRUE(p.panel.get_polymer_file2());
    EXPECT_FALSE(p.panel.get_polymer_file1());
    EXPECT_EQ(recorder.fileDialogs.back().directory, dir.path().toStdString());
    EXPECT_EQ(recorder.fileDialogs.back().title, "Read Monomer File");

    // A file lacking its tags: the build says so and adds nothing.
    const std::string bad = dir.filePath("bad.mono").toStdString();
    // Cuts the file just before its tag block, leaving the atoms and bonds intact.
    write_text(bad, file_text(ethane).substr(0, file_text(ethane).find("<Monomer>")));
    p.panel.set_monomer_path(3, bad);
    const int natom = m.get_natom();
    p.panel.build_poly3();
    EXPECT_EQ(m.get_natom(), natom);
    EXPECT_TRUE(recorder.saw_text("cannot be used"));
}

// A chain end with neither an ER mark nor a hydrogen stops the build as a
// copy without SR does; the model is still typed and its bond list rebuilt.
TEST_F(Polymer, ChainEndWithoutAtomToRemoveStopsTheBuild)
{
    Panel p;
    Atom& m = p.model->atom;
    m.increment_molecule();
    m.make_atom("C", 0, 0, 0);
    m.make_atom("C", 1.54, 0, 0);
    m.make_bond(0, 1, 1);
    // Three fluorines fill the end carbon, so it has no hydrogen to give up. The step of 2.1
    // radians is about 120 degrees.
    for (int k = 0; k < 3; ++k) {
        m.make_atom("F", 2.0, std::cos(k * 2.1), std::sin(k * 2.1));
        m.make_bond(1, 2 + k, 1);
    }
    // Marks are set by hand for the start and end atoms only, without one for the atom to remove.
    m.set_flags(0, LINK_START2);
    m.set_flags(1, LINK_END2);
    p.panel.set_monomer_path(1, ethane);
    p.set_edit("copies", "3");
    NoteCapture out;
    p.panel.build_poly1();
    EXPECT_NE(out.text().find("can't find atom to remove"), std::string::npos);
    // Three copies were asked for, yet the structure keeps its five atoms and four bonds: the
    // build stops before anything is joined on.
    EXPECT_EQ(m.get_natom(), 5);
    EXPECT_EQ(m.get_nbond(), 4);
}

}  // namespace
