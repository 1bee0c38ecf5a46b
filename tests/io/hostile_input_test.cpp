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
const std::string METHANE_SDF = "methane\n  test\n\n"
                                "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                                "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                                "    1.0900    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
                                "  1  2  1  0  0  0  0\nM  END\n$$$$\n";

std::string with_first_x(const std::string& x)
{
    std::string text = METHANE_SDF;
    const std::size_t at = text.find("    0.0000    0.0000    0.0000 C");
    return text.replace(at, 10, x);
}

// A carbon with `n` hydrogens bonded to it.
std::string star_sdf(int n)
{
    auto count = [](int v) {
        std::string s = std::to_string(v);
        return std::string(3 - s.size(), ' ') + s;
    };
    std::string text = "star\n  test\n\n" + count(n + 1) + count(n) + "  0  0  0  0  0  0  0  0999 V2000\n";
    text += "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n";
    for (int k = 0; k < n; ++k)
        text += "    " + std::to_string(k) + ".0000    1.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n";
    for (int k = 0; k < n; ++k)
        text += "  1" + count(k + 2) + "  1  0  0  0  0\n";
    return text + "M  END\n$$$$\n";
}

struct Hostile {
    const char* name;
    std::string file;
    std::string text;
    int code;
    std::string box;  // a part of the box that refuses the file
};

std::vector<Hostile> hostile_files()
{
    const std::string long_line(LINE_CAP + 1, 'x');
    return {
        {"SDF nan", "nan.sdf", with_first_x("       nan"), 2, "no three numbers for its coordinates"},
        {"SDF inf", "inf.sdf", with_first_x("      -inf"), 2, "no three numbers for its coordinates"},
        {"SDF 1e308", "far.sdf", with_first_x("   1.0e308"), 2, "lies farther than 1000000 angstrom"},
        {"XYZ 1e7", "far.xyz", "2\nfar\nC 10000000.0 0.0 0.0\nH 1.09 0.0 0.0\n", 3, "lies farther than 1000000 angstrom"},
        {"SDF twenty bonds", "star.sdf", star_sdf(20), 2, "more than 15 bonds"},
        {"a line beyond the cap", "long.xyz", "2\n" + long_line + "\nC 0 0 0\nH 1.09 0 0\n", 3,
         "Line 2 of "},
        {"no line end at all", "one.sdf", long_line, 2, "Line 1 of "},
    };
}
}  // namespace

TEST(HostileInput, RefusedWithABoxAndTheModelKept)
{
    for (const bool had_atoms : {false, true}) {
        for (const Hostile& h : hostile_files()) {
            SCOPED_TRACE(std::string(h.name) + (had_atoms ? " beside a model" : ""));
            QTemporaryDir dir;
            const std::string path = temp_file(dir, h.file.c_str(), h.text);
            QvxModel q;
            if (had_atoms) {
                q.model.atom.increment_molecule();
                q.model.atom.make_atom("O", 0.0, 0.0, 0.0);
            }
            const int before = q.model.atom.get_natom();
            MessageRecorder boxes;
            q.finfo.set_read_file("file", QString::fromStdString(path), h.code);
            q.finfo.readfile(1);
            ASSERT_EQ(boxes.messages.size(), 1u);
            EXPECT_NE(boxes.messages[0].text.find(h.box), std::string::npos) << boxes.messages[0].text;
            EXPECT_EQ(q.model.atom.get_natom(), before);
        }
    }
}

TEST(HostileInput, FifteenBondsAreRead)
{
    QTemporaryDir dir;
    const std::string path = temp_file(dir, "star.sdf", star_sdf(15));
    QvxModel q;
    MessageRecorder boxes;
    q.finfo.set_read_file("file", QString::fromStdString(path), 2);
    q.finfo.readfile(1);
    EXPECT_TRUE(boxes.messages.empty()) << boxes.messages.front().text;
    EXPECT_EQ(q.model.atom.get_natom(), 16);
}

// A file without a line end is refused: no line grows past the cap, in the
// count of structures nor in the read.
TEST(HostileInput, AFileWithoutLineEndsIsCountedAndRefusedWithinTheCap)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("huge.sdf").toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int k = 0; k < 3; ++k)
            out << block;
    }
    QvxModel q;
    MessageRecorder boxes;
    q.finfo.set_read_file("huge.sdf", QString::fromStdString(path), 2);
    q.finfo.check_numstr();
    q.finfo.readfile(1);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text.rfind("Line 1 of " + path + " is longer than 1 MiB", 0), 0u);
    EXPECT_EQ(q.model.atom.get_natom(), 0);
}
