/*
 * Checks how the file readers treat bad or extreme input in seven molecule formats. Small builders
 * return whole files as text, many with a settable bond count; a table pairs such texts with a
 * format code and the wording expected in the refusal. Each test writes its text to a temporary
 * directory, points finfo at the file with set_read_file, calls readfile, then looks at the atoms
 * in the model and the boxes caught by MessageRecorder. The recorder has to exist before the read.
 * Sixteen bonds on one atom are refused and fifteen accepted, so the two sides of that limit are
 * tested with the same builders.
 */
#include "io/my_getline.h"
#include "model/atom.h"
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/io/qvx_fixture.h"
#include "tests/support/message_recorder.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Files that are not what they claim: each is refused with a box that says
// why, and the model stays as it was.
namespace {
// A complete two-atom record that serves as a template: with_first_x works on a copy, so the
// coordinate it swaps in is the only difference from a well-formed file.
const std::string METHANE_SDF = "methane\n  test\n\n"
                                "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                                "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                                "    1.0900    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
                                "  1  2  1  0  0  0  0\nM  END\n$$$$\n";

// `x` must be exactly 10 characters, the width of the field it replaces, or the later columns of
// the atom line shift. "       nan" is 7 blanks and 3 letters.
std::string with_first_x(const std::string& x)
{
    std::string text = METHANE_SDF;
    // The trailing C makes the match unique to the carbon's line; the hydrogen's line has another
    // x and ends in H.
    const std::size_t at = text.find("    0.0000    0.0000    0.0000 C");
    return text.replace(at, 10, x);
}

// A carbon with `n` hydrogens bonded to it.
std::string star_sdf(int n)
{
    // Right-aligns a number in the three columns a V2000 count or atom number takes: 7 becomes "
    // 7", 17 becomes " 17". The value may have at most three digits, since 3 - s.size() is
    // unsigned and would wrap.
    auto count = [](int v) {
        std::string s = std::to_string(v);
        return std::string(3 - s.size(), ' ') + s;
    };
    std::string text = "star\n  test\n\n" + count(n + 1) + count(n) + "  0  0  0  0  0  0  0  0999 V2000\n";
    text += "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n";
    for (int k = 0; k < n; ++k)
        text += "    " + std::to_string(k) + ".0000    1.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n";
    // Atom numbers start at 1 and the carbon is atom 1, so hydrogen k is atom k + 2: the bonds run
    // 1-2, 1-3, up to 1-(n + 1).
    for (int k = 0; k < n; ++k)
        text += "  1" + count(k + 2) + "  1  0  0  0  0\n";
    return text + "M  END\n$$$$\n";
}

// The same star in the other formats that take bonds from the file: the
// hydrogens lie on a line 1 angstrom from the carbon, 1 angstrom apart.
std::string star_mol2(int n)
{
    std::string text = "@<TRIPOS>MOLECULE\nstar\n" + std::to_string(n + 1) + " " + std::to_string(n) +
                       "\nSMALL\nNO_CHARGES\n\n@<TRIPOS>ATOM\n1 C 0.0 0.0 0.0 C.3\n";
    for (int k = 0; k < n; ++k)
        text += std::to_string(k + 2) + " H " + std::to_string(k) + ".0 1.0 0.0 H\n";
    text += "@<TRIPOS>BOND\n";
    // The first number is the bond's own, from 1; the next two are the carbon and hydrogen k,
    // which is atom k + 2.
    for (int k = 0; k < n; ++k)
        text += std::to_string(k + 1) + " 1 " + std::to_string(k + 2) + " 1\n";
    return text;
}

// CML bonds name atoms by id, so both loops run over the same k from 1 to n: for n = 2 the atoms
// are a0, a1 and a2, and the bonds "a0 a1" and "a0 a2".
std::string star_cml(int n)
{
    std::string text = "<?xml version=\"1.0\"?>\n<molecule>\n<atomArray>\n"
                       "<atom id=\"a0\" elementType=\"C\" x3=\"0\" y3=\"0\" z3=\"0\"/>\n";
    for (int k = 1; k <= n; ++k)
        text += "<atom id=\"a" + std::to_string(k) + "\" elementType=\"H\" x3=\"" + std::to_string(k) +
                "\" y3=\"1\" z3=\"0\"/>\n";
    text += "</atomArray>\n<bondArray>\n";
    for (int k = 1; k <= n; ++k)
        text += "<bond atomRefs2=\"a0 a" + std::to_string(k) + "\" order=\"1\"/>\n";
    return text + "</bondArray>\n</molecule>\n";
}

// A native file states each bond from both ends, as pairs of neighbour and order after B. For n =
// 2 the carbon's line ends in "B 2 1 3 1", and each hydrogen's in "B 1 1".
std::string star_qvx(int n)
{
    std::string text = "{QVX star\nAT 1 C 0 0 0 B";
    for (int k = 0; k < n; ++k)
        text += " " + std::to_string(k + 2) + " 1";
    text += "\n";
    for (int k = 0; k < n; ++k)
        text += "AT " + std::to_string(k + 2) + " H " + std::to_string(k) + " 1 0 B 1 1\n";
    return text + "}\n";
}

// The last neighbour needs no parentheses, so the loop writes n - 1 branches: n = 3 gives
// "[W](C)(C)C". A bracket atom gets no implicit hydrogens, which keeps the metal at exactly n
// neighbours. n must be at least 1.
std::string star_smiles(int n)
{
    std::string text = "[W]";
    for (int k = 1; k < n; ++k)
        text += "(C)";
    return text + "C star\n";
}

std::string star_pdb(int n)
{
    // A HETATM line comes to 79 characters with its line end, so it fits with its terminating
    // null.
    char line[96];
    std::string text;
    // k = 0 is the carbon at the origin; hydrogen k sits at x = k - 1, y = 1. The 1.0 in k - 1.0
    // also makes the value a double, as %8.3f requires.
    for (int k = 0; k <= n; ++k) {
        std::snprintf(line, sizeof line, "HETATM%5d %-4s STR A   1    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n",
                      k + 1, k ? "H" : "C", k ? k - 1.0 : 0.0, k ? 1.0 : 0.0, 0.0, k ? "H" : "C");
        text += line;
    }
    // One CONECT record per bond, each listing the carbon first: serials 1 and 2, then 1 and 3,
    // and so on.
    for (int k = 0; k < n; ++k) {
        std::snprintf(line, sizeof line, "CONECT%5d%5d\n", 1, k + 2);
        text += line;
    }
    return text + "END\n";
}

// An SD record of two atoms wholly beyond any real distance, which the
// reader would centre.
const std::string FAR_SDF = "far\n  test\n\n"
                            "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                            " 2000000.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                            " 2000001.0900    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
                            "  1  2  1  0  0  0  0\nM  END\n$$$$\n";

// A PDB record whose x field holds the given text.
std::string pdb_with_x(const std::string& x)
{
    // `x` must be 8 characters wide, to fill columns 31 to 38 and leave y and z in place. The
    // second atom is well formed, so only the first can cause the refusal.
    return "HETATM    1  C   UNK A   1    " + x + "   0.000   0.000  1.00  0.00           C  \n"
           "HETATM    2  H   UNK A   1       1.090   0.000   0.000  1.00  0.00           H  \nEND\n";
}

// One refused file: what to write, how to read it and what the box must say.
struct Hostile {
    const char* name;
    std::string file;
    std::string text;
    // The format handed to set_read_file: 1 native, 2 SDF, 3 XYZ, 4 PDB, 5 Mol2, 6 SMILES, 7 CML.
    // It has to agree with the text.
    int code;
    std::string box;  // a part of the box that refuses the file
};

std::vector<Hostile> hostile_files()
{
    // One character over the cap, the shortest line that exceeds it. It serves once as the second
    // line of an XYZ file and once as a whole file.
    const std::string long_line(LINE_CAP + 1, 'x');
    return {
        {"SDF nan", "nan.sdf", with_first_x("       nan"), 2, "no three numbers for its coordinates"},
        {"SDF inf", "inf.sdf", with_first_x("      -inf"), 2, "no three numbers for its coordinates"},
        {"SDF 1e308", "far.sdf", with_first_x("   1.0e308"), 2, "lies farther than 1000000 angstrom"},
        {"XYZ 1e7", "far.xyz", "2\nfar\nC 10000000.0 0.0 0.0\nH 1.09 0.0 0.0\n", 3, "lies farther than 1000000 angstrom"},
        {"SDF twenty bonds", "star.sdf", star_sdf(20), 2, "more than 15 bonds"},
        {"SDF sixteen bonds", "star.sdf", star_sdf(16), 2, "more than 15 bonds"},
        {"SDF wholly beyond 1e6", "far.sdf", FAR_SDF, 2, "lies farther than 1000000 angstrom"},
        {"Mol2 twenty bonds", "star.mol2", star_mol2(20), 5, "more than 15 bonds"},
        {"Mol2 sixteen bonds", "star.mol2", star_mol2(16), 5, "more than 15 bonds"},
        {"CML twenty bonds", "star.cml", star_cml(20), 7, "more than 15 bonds"},
        {"CML sixteen bonds", "star.cml", star_cml(16), 7, "more than 15 bonds"},
        {"CML nan", "nan.cml", "<?xml version=\"1.0\"?>\n<molecule>\n<atomArray>\n"
                               "<atom id=\"a1\" elementType=\"C\" x3=\"nan\" y3=\"0\" z3=\"0\"/>\n"
                               "</atomArray>\n</molecule>\n", 7, "which is no number"},
        {"native sixteen bonds", "star.qvx", star_qvx(16), 1, "more than 15 bonds"},
        {"SMILES sixteen bonds", "star.smi", star_smiles(16), 6, "more than 15 bonds"},
        {"PDB sixteen CONECT bonds", "star.pdb", star_pdb(16), 4, "more than 15 bonds"},
        {"PDB nan", "nan.pdb", pdb_with_x("     nan"), 4, "no three numbers for its coordinates"},
        {"PDB inf", "inf.pdb", pdb_with_x("     inf"), 4, "no three numbers for its coordinates"},
        {"PDB -inf", "minf.pdb", pdb_with_x("    -inf"), 4, "no three numbers for its coordinates"},
        {"PDB blank", "blank.pdb", pdb_with_x("        "), 4, "no three numbers for its coordinates"},
        {"a line beyond the cap", "long.xyz", "2\n" + long_line + "\nC 0 0 0\nH 1.09 0 0\n", 3,
         "Line 2 of "},
        {"no line end at all", "one.sdf", long_line, 2, "Line 1 of "},
    };
}
}  // namespace

// Runs the whole table twice, on an empty model and on one that already holds an oxygen, so a
// reader that clears or adds to the model before refusing shows up as a changed atom count.
TEST(HostileInput, RefusedWithABoxAndTheModelKept)
{
    for (const bool had_atoms : {false, true}) {
        for (const Hostile& h : hostile_files()) {
            SCOPED_TRACE(std::string(h.name) + (had_atoms ? " beside a model" : ""));
            QTemporaryDir dir;
            const std::string path = temp_file(dir, h.file.c_str(), h.text);
            // A new model for each case, so nothing left by one refusal can affect the next.
            QvxModel q;
            if (had_atoms) {
                q.model.atom.increment_molecule();
                q.model.atom.make_atom("O", 0.0, 0.0, 0.0);
            }
            const int before = q.model.atom.get_natom();
            MessageRecorder boxes;
            q.finfo.set_read_file("file", QString::fromStdString(path), h.code);
            q.finfo.readfile(1);
            EXPECT_EQ(q.model.atom.get_natom(), before);
            // Exactly one box is expected. The continue keeps messages[0] from being read when
            // there is none, and lets the remaining cases run.
            if (boxes.messages.size() != 1u) {
                ADD_FAILURE() << boxes.messages.size() << " boxes";
                continue;
            }
            EXPECT_NE(boxes.messages[0].text.find(h.box), std::string::npos) << boxes.messages[0].text;
        }
    }
}

// The accepting side of the bond limit: the builders that are refused at 16 must give a centre
// with all its neighbours at 15.
TEST(HostileInput, FifteenBondsAreRead)
{
    struct Case {
        const char* file;
        std::string text;
        int code;
    };
    const Case cases[] = {{"star.sdf", star_sdf(15), 2},   {"star.mol2", star_mol2(15), 5},
                          {"star.cml", star_cml(15), 7},   {"star.qvx", star_qvx(15), 1},
                          {"star.smi", star_smiles(15), 6}, {"star.pdb", star_pdb(15), 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        const std::string path = temp_file(dir, c.file, c.text);
        QvxModel q;
        MessageRecorder boxes;
        q.finfo.set_read_file("file", QString::fromStdString(path), c.code);
        q.finfo.readfile(1);
        // Boxes about other matters are allowed here; only one that mentions bonds fails the case.
        for (const auto& box : boxes.messages)
            EXPECT_EQ(box.text.find("bonds"), std::string::npos) << box.text;
        // Index 0 is the centre, because every builder writes the carbon or the [W] first.
        EXPECT_EQ(q.model.atom.count_attachments(0), 15);
    }
}

// A file without a line end is refused: no line grows past the cap, in the
// count of structures nor in the read.
TEST(HostileInput, AFileWithoutLineEndsIsCountedAndRefusedWithinTheCap)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("huge.sdf").toStdString();
    {
        // The inner scope closes the stream, so all 3 MiB are on disk before the file is read.
        std::ofstream out(path, std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int k = 0; k < 3; ++k)
            out << block;
    }
    QvxModel q;
    MessageRecorder boxes;
    q.finfo.set_read_file("huge.sdf", QString::fromStdString(path), 2);
    // The count runs before the read, and the single box expected below covers both calls
    // together.
    q.finfo.check_numstr();
    q.finfo.readfile(1);
    // ASSERT rather than EXPECT, since the next line indexes messages[0].
    ASSERT_EQ(boxes.messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks that the box begins with
    // the text.
    EXPECT_EQ(boxes.messages[0].text.rfind("Line 1 of " + path + " is longer than 1 MiB", 0), 0u);
    EXPECT_EQ(q.model.atom.get_natom(), 0);
}
