/*
 * Checks the reading of Gaussian cube files: atoms, grid axes, values and the refusal of broken
 * input. Fixture cubes are read into a QmModel and tested by grid comparison, by the norm of an
 * orbital and by the place of the density's peak. Small cubes written by the tests cover header
 * variants and faults. A good file raises the cube panel call; a refused one must leave one
 * message box, no atoms and no such call.
 */
#include "model/atom.h"
#include "tests/io/qm_fixture.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Length of one bohr in angstrom. The grid origin and step are compared with it by
// EXPECT_DOUBLE_EQ, so it has to match the reader's factor in practically every digit.
constexpr double BOHR = 0.529177249;

std::vector<std::string> file_lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// psi4's cube rewritten as Gaussian writes orbital cubes: a negative atom
// count, an orbital line, and every (x, y) row starting on a new line.
std::string row_aligned(const QTemporaryDir& dir, const std::string& source, int orbital)
{
    const std::vector<std::string> lines = file_lines(source);
    std::istringstream head(lines[2]);
    int natoms;
    double ox, oy, oz;
    head >> natoms >> ox >> oy >> oz;
    int n[3];
    for (int a = 0; a < 3; ++a)
        n[a] = std::stoi(lines[3 + a]);
    std::vector<double> values;
    for (std::size_t l = 6 + natoms; l < lines.size(); ++l) {
        std::istringstream in(lines[l]);
        double v;
        while (in >> v)
            values.push_back(v);
    }
    const std::string path = dir.filePath("aligned.cube").toStdString();
    std::ofstream out(path);
    out << lines[0] << "\n" << lines[1] << "\n";
    out << std::setw(5) << -natoms << std::fixed << std::setprecision(6) << std::setw(12) << ox << std::setw(12) << oy
        << std::setw(12) << oz << "\n";
    for (int l = 3; l < 6 + natoms; ++l)
        out << lines[l] << "\n";
    // This line belongs to files with a negative atom count: first how many orbitals there are,
    // then their numbers.
    out << "    1" << std::setw(5) << orbital << "\n";
    out << std::scientific << std::setprecision(5);
    std::size_t k = 0;
    // z runs fastest, and a row ends after its last z value even if the line is not full. With 33
    // values a row takes five lines of six and one of three; when the count is a multiple of six,
    // the single test still gives only one line break.
    for (int row = 0; row < n[0] * n[1]; ++row) {
        for (int z = 0; z < n[2]; ++z) {
            out << std::setw(13) << values[k++];
            if (z % 6 == 5 || z == n[2] - 1)
                out << "\n";
        }
    }
    return path;
}

// A small cube file: header lines as given, then the values.
std::string write_cube(const QTemporaryDir& dir, const std::string& text)
{
    const std::string path = dir.filePath("small.cube").toStdString();
    std::ofstream(path) << "comment one\ncomment two\n" << text;
    return path;
}

}  // namespace

TEST(GaussCube, StreamedAndRowAlignedFilesGiveTheSameGrid)
{
    QTemporaryDir dir;
    QmModel streamed, aligned;
    streamed.read_cube(gaussian_fixture("methanol_homo.cube"));
    // The capture starts after the first read, so it shows only what the row-aligned file causes;
    // a file with one orbital must give no note.
    NoteCapture out;
    aligned.read_cube(row_aligned(dir, gaussian_fixture("methanol_homo.cube"), 9));
    EXPECT_EQ(out.text(), "");
    int nx, ny, nz;
    streamed.orbdata.get_limits(&nx, &ny, &nz);
    ASSERT_EQ(nx, 34);
    ASSERT_EQ(ny, 35);
    ASSERT_EQ(nz, 33);
    // Five decimals in scientific notation keep a value to within 5e-6 of its size, so 1e-5 is
    // enough; the 1e-15 covers values at or near zero.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                ASSERT_NEAR(streamed.orbdata.get_array(i, j, k), aligned.orbdata.get_array(i, j, k),
                            1e-5 * std::abs(streamed.orbdata.get_array(i, j, k)) + 1e-15);
    EXPECT_EQ(streamed.calls[Finfo::PANEL_CUBE], 1);
    EXPECT_EQ(aligned.calls[Finfo::PANEL_CUBE], 1);
    // A positive atom count marks a density; the orbital cube leaves the flag.
    EXPECT_TRUE(streamed.orbdata.get_Density());
    EXPECT_FALSE(aligned.orbdata.get_Density());
    EXPECT_EQ(aligned.atom().get_natom(), 6);
    EXPECT_DOUBLE_EQ(streamed.orbdata.get_xinc(), 0.3 * BOHR);
    EXPECT_DOUBLE_EQ(streamed.orbdata.get_xori(), -5.163068 * BOHR);
}

TEST(GaussCube, HomoIsNormalised)
{
    QmModel m;
    m.read_cube(gaussian_fixture("methanol_homo.cube"));
    const OrbData& o = m.orbdata;
    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    // The steps are stored in angstrom but the orbital values are per bohr, so each step is
    // divided back, 0.3 in x, before the volume element is formed.
    const double dv = (o.get_xinc() / BOHR) * (o.get_yinc() / BOHR) * (o.get_zinc() / BOHR);
    double sum = 0.0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                sum += std::pow(o.get_array(i, j, k), 2);
    // The integral of a squared orbital is 1. The margin of 0.02 leaves room for the sum over a
    // finite box with finite steps.
    EXPECT_NEAR(sum * dv, 1.0, 0.02);
}

TEST(GaussCube, DensityPeaksAtTheOxygenNucleus)
{
    QmModel m;
    m.read_cube(gaussian_fixture("methanol_density.cube"));
    const OrbData& o = m.orbdata;
    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    // The search starts from point 0 and moves only to a strictly larger value, so the first of
    // equal maxima would be kept.
    int best[3] = {0, 0, 0};
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                if (o.get_array(i, j, k) > o.get_array(best[0], best[1], best[2]))
                    best[0] = i, best[1] = j, best[2] = k;
    Atom& a = m.atom();
    // Makes sure that atom 1 is the oxygen before its position is used.
    ASSERT_EQ(a.get_atomnum(1), 8);
    // The nucleus need not lie on a grid point, so the peak may be up to one step away along each
    // axis.
    EXPECT_LE(std::abs(o.get_xori() + best[0] * o.get_xinc() - a.get_x(1)), o.get_xinc());
    EXPECT_LE(std::abs(o.get_yori() + best[1] * o.get_yinc() - a.get_y(1)), o.get_yinc());
    EXPECT_LE(std::abs(o.get_zori() + best[2] * o.get_zinc() - a.get_z(1)), o.get_zinc());
}

namespace {
// One small cube text and the outcome of reading it. An empty box means that the file is accepted
// without a message, so the accepted cases can leave it out.
struct CubeCase {
    const char* name;
    std::string text;
    std::string output;  // the notes of the read
    bool cube_flag;
    int natoms;
    std::string box = "";  // a part of the box that refuses the file
};

void PrintTo(const CubeCase& c, std::ostream* os) { *os << c.name; }

class GaussCubeCases : public testing::TestWithParam<CubeCase> {};

// A grid of 1 x 1 x 13 points whose values are their own positions from 1 to 13, wrapped after six
// like a real row.
const std::string AXES13 = "    1    0.2 0.0 0.0\n    1    0.0 0.2 0.0\n   13    0.0 0.0 0.2\n";
const std::string ROW13 = "1 2 3 4 5 6\n7 8 9 10 11 12\n13\n";
}  // namespace

TEST_P(GaussCubeCases, HeaderAndGrid)
{
    const CubeCase& c = GetParam();
    QTemporaryDir dir;
    QmModel m;
    // The recorder and the capture must exist before the read, since warnings arrive as notes and
    // refusals as message boxes.
    MessageRecorder recorder;
    NoteCapture out;
    m.read_cube(write_cube(dir, c.text));
    EXPECT_EQ(out.text(), c.output);
    // count looks the panel up without adding an entry, so a call that was not made stays absent.
    EXPECT_EQ(m.calls.count(Finfo::PANEL_CUBE), c.cube_flag ? 1u : 0u);
    EXPECT_EQ(m.atom().get_natom(), c.natoms);
    if (c.box.empty()) {
        EXPECT_TRUE(recorder.messages.empty());
    } else {
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_NE(recorder.messages[0].text.find(c.box), std::string::npos) << recorder.messages[0].text;
    }
    if (c.cube_flag) {
        // The last point is 13 only if all three lines were read in order. A refused file has no
        // such point, so it is not asked for.
        EXPECT_EQ(m.orbdata.get_array(0, 0, 12), 13.0);
    }
}

// The accepted cases come first, then the refusals with a part of their message. Values are
// numbered from 1 there: "nan" in fifth place is grid value 5. 1e999 is written as a number but
// lies beyond the range of a double, so it is refused like an infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, GaussCubeCases,
    testing::Values(
        CubeCase{"ThirteenValuesSpanThreeLines", "    1 0.0 0.0 0.0\n" + AXES13 + "    8 8.0 0.0 0.0 0.0\n" + ROW13, "",
                 true, 1},
        CubeCase{"NuclearChargeDoesNotDecide", "    1 0.0 0.0 0.0\n" + AXES13 + "    6 5.9 0.0 0.0 0.0\n" + ROW13, "",
                 true, 1},
        CubeCase{"OrbitalLineWithTwoOrbitals", "   -1 0.0 0.0 0.0\n" + AXES13 + "    8 8.0 0.0 0.0 0.0\n    2 5 6\n" + ROW13,
                 "The cube file holds 2 orbitals; the first is read\n", true, 1},
        CubeCase{"MissingValue", "    1 0.0 0.0 0.0\n" + AXES13 + "    8 8.0 0.0 0.0 0.0\n1 2 3 4 5 6\n7 8 9 10 11\n",
                 "", false, 0, "the file ends after 11 of its 13 grid values"},
        CubeCase{"NoAtoms", "    0 0.0 0.0 0.0\n" + AXES13 + ROW13, "", false, 0, "it gives no number of atoms"},
        CubeCase{"ShortAxisLine", "    1 0.0 0.0 0.0\n    1 0.2 0.0 0.0\n    1 0.0 0.2\n", "", false, 0,
                 "its line of the y axis is missing or short"},
        CubeCase{"NegativeCount", "    1 0.0 0.0 0.0\n    1 0.2 0.0 0.0\n    1 0.0 0.2 0.0\n  -13 0.0 0.0 0.2\n",
                 "", false, 0, "its z axis has a negative count"},
        CubeCase{"NoOrbitalLine", "   -1 0.0 0.0 0.0\n" + AXES13 + "    8 8.0 0.0 0.0 0.0\n\n", "", false, 0,
                 "its line of orbital numbers is missing"},
        // The data are missing: the header claims far more atoms than the file holds.
        CubeCase{"HugeAtomCount", "999999999 0.0 0.0 0.0\n" + AXES13 + "    8 8.0 0.0 0.0 0.0\n" + ROW13, "", false, 0,
                 "too short for the 999999999 atoms"},
        // Values that are no finite numbers are refused, not read as 0.
        CubeCase{"NanValue", "    1 0.0 0.0 0.0\n" + AXES13 + "    8 8.0 0.0 0.0 0.0\n1 2 3 4 nan 6\n7 8 9 10 11 12\n13\n", "",
                 false, 0, "grid value 5, \"nan\", is not a finite number"},
        CubeCase{"InfiniteValue", "    1 0.0 0.0 0.0\n" + AXES13 + "    8 8.0 0.0 0.0 0.0\n1 2 3 4 5 6\n7 8 9 10 11 12\n-inf\n",
                 "", false, 0, "grid value 13, \"-inf\", is not a finite number"},
        CubeCase{"OverflowingValue", "    1 0.0 0.0 0.0\n" + AXES13 + "    8 8.0 0.0 0.0 0.0\n1e999 2 3 4 5 6\n7 8 9 10 11 12\n13\n",
                 "", false, 0, "grid value 1, \"1e999\", is not a finite number"},
        CubeCase{"NanOrigin", "    1 0.0 nan 0.0\n" + AXES13 + "    8 8.0 0.0 0.0 0.0\n" + ROW13, "", false, 0,
                 "its origin is not three finite numbers"},
        CubeCase{"NanStep", "    1 0.0 0.0 0.0\n    1    0.2 0.0 0.0\n    1    0.0 0.2 0.0\n   13    0.0 0.0 NaN\n"
                 "    8 8.0 0.0 0.0 0.0\n" + ROW13, "", false, 0, "the step of its z axis is not a finite number"},
        CubeCase{"AtomLinesCutShort", "    3 0.0 0.0 0.0\n" + AXES13 + "    8 8.0 0.0 0.0 0.0\n", "", false, 0,
                 "the file ends after 1 of its 3 atom lines"}),
    [](const testing::TestParamInfo<CubeCase>& info) { return std::string(info.param.name); });

TEST(GaussCube, RotatedAndOversizedGridsAreRefused)
{
    // The first grid has 2 x 2 x 2 = 8 points and gets eight values, so only its slanted axes can
    // be the reason for refusal. The second claims 2000 x 2000 x 2000 = 8000000000 points, more
    // than a 32-bit integer holds, and has the same eight values.
    struct Case {
        std::string text;
        const char* fragment;
    } cases[] = {{"    1 0.0 0.0 0.0\n    2 0.2 0.1 0.0\n    2 -0.1 0.2 0.0\n    2 0.0 0.0 0.2\n", "do not lie along"},
                 {"    1 0.0 0.0 0.0\n 2000 0.2 0.0 0.0\n 2000 0.0 0.2 0.0\n 2000 0.0 0.0 0.2\n", "fewer values"}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QmModel m;
        MessageRecorder recorder;
        m.read_cube(write_cube(dir, c.text + "    8 8.0 0.0 0.0 0.0\n1 2 3 4 5 6 7 8\n"));
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_NE(recorder.messages[0].text.find(c.fragment), std::string::npos);
        EXPECT_EQ(m.calls.count(Finfo::PANEL_CUBE), 0u);
        EXPECT_EQ(m.atom().get_natom(), 0);
        int nx, ny, nz;
        m.orbdata.get_limits(&nx, &ny, &nz);
        // A zero extent shows that no grid was set up before the file was refused.
        EXPECT_EQ(nx, 0);
    }
}

TEST(GaussCube, AMissingFileIsReported)
{
    QmModel m;
    NoteCapture out;
    m.read_cube("/nonexistent/x.cube");
    EXPECT_EQ(out.text(), "Error opening FCH file\n");
}
