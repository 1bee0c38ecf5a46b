// Every CIF fixture read as gemmi reads it (tools/make_cif_fixtures.py wrote
// the golden file): cell, volume, operators from the file or from the tables,
// and the sites of the whole unit cell.

#include "tests/crystal/crystal_fixture.h"
#include "tests/support/message_recorder.h"

#include <Eigen/LU>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// One data block of a CIF file with the values expected for it. The angles in constants are in
// degrees and the site coordinates are fractions of the cell edges.
struct GemmiBlock {
    std::string file;
    int number = 1;
    double constants[6] = {};
    double volume = 0.0;
    std::vector<std::string> operators;
    struct Site {
        std::string element;
        double f[3];
    };
    std::vector<Site> sites;
};

// Reads tab-separated rows whose first field tells their kind. An op or site row belongs to the
// latest block row, so a block row must come first, or back() would act on an empty vector. A file
// that does not open yields no blocks, which the count check in the test catches.
std::vector<GemmiBlock> gemmi_blocks()
{
    std::ifstream in(std::string(QUARVEX_SOURCE_DIR) + "/tests/data/crystal/cif_gemmi.tsv");
    std::vector<GemmiBlock> blocks;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        std::getline(fields, kind, '\t');
        if (kind == "block") {
            GemmiBlock b;
            std::string number, constants, volume;
            std::getline(fields, b.file, '\t');
            std::getline(fields, number, '\t');
            std::getline(fields, constants, '\t');
            std::getline(fields, volume, '\t');
            b.number = std::stoi(number);
            // The six constants share one tab field and are split on blanks.
            std::istringstream values(constants);
            for (double& v : b.constants)
                values >> v;
            b.volume = std::stod(volume);
            blocks.push_back(b);
        } else if (kind == "op") {
            std::string op;
            std::getline(fields, op, '\t');
            blocks.back().operators.push_back(op);
        } else if (kind == "site") {
            GemmiBlock::Site s;
            std::string xyz;
            std::getline(fields, s.element, '\t');
            std::getline(fields, xyz, '\t');
            std::istringstream values(xyz);
            values >> s.f[0] >> s.f[1] >> s.f[2];
            blocks.back().sites.push_back(s);
        }
    }
    return blocks;
}

using OpKey = std::array<long, 12>;

// Turns an operator into whole numbers so that sets can compare it exactly. Translations become
// 24ths reduced to 0..23, which makes halves, thirds, quarters and sixths whole: 1/3 gives 8. The
// second + 24 and % 24 handle negatives: -1/2 gives -12, then 12, the same key as +1/2.
OpKey key_of(const Eigen::Matrix4f& m)
{
    OpKey k{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            k[3 * i + j] = std::lround(m(i, j));
        k[9 + i] = ((std::lround(m(i, 3) * 24.0) % 24) + 24) % 24;
    }
    return k;
}

// Distance between two fractions around the cell: 0.9999 and 0.0001 are 0.0002 apart, not 0.9998.
// Both must lie within one cell, since a difference above 1 would come out negative.
double periodic_gap(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 1.0 - d);
}

}  // namespace

TEST(CifReaderGemmi, EveryFixtureGivesGemmisCellOperatorsAndUnitCellSites)
{
    const std::vector<GemmiBlock> blocks = gemmi_blocks();
    ASSERT_EQ(blocks.size(), 10u);
    for (const GemmiBlock& b : blocks) {
        SCOPED_TRACE(b.file + " block " + std::to_string(b.number));
        CrystalModel m;
        MessageRecorder recorder;
        m.read_fixture(b.file, b.number);
        EXPECT_TRUE(recorder.messages.empty());
        // The cell keeps its angles in radians, the golden file in degrees.
        const double ours[6] = {m.cell.getA(), m.cell.getB(), m.cell.getC(),
                                m.cell.getAlpha() * CELL_RAD_TO_DEG,
                                m.cell.getBeta() * CELL_RAD_TO_DEG,
                                m.cell.getGamma() * CELL_RAD_TO_DEG};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(ours[k], b.constants[k], 1e-6);
        // The determinant of the fractional-to-Cartesian matrix is the cell volume. The tolerance
        // scales with the volume because the matrix is held in single precision.
        EXPECT_NEAR(m.cell.f2cMatrix.cast<double>().determinant(), b.volume, 1e-4 * b.volume);

        // Sets leave the order of the operators out of the comparison. They also swallow repeats,
        // so the count is checked separately below.
        std::set<OpKey> theirs, mine;
        for (const std::string& op : b.operators) {
            Eigen::Matrix4f matrix;
            ASSERT_TRUE(parse_symmetry_operator(op, matrix)) << op;
            theirs.insert(key_of(matrix));
        }
        for (const Eigen::Matrix4f& matrix : m.cell.transformMatrices)
            mine.insert(key_of(matrix));
        EXPECT_EQ(mine, theirs);
        EXPECT_EQ(m.cell.transformMatrices.size(), b.operators.size());

        // A 1x1x1 supercell is built to fill cellAtoms with the symmetry images of the sites.
        ASSERT_EQ(m.cell.buildSuperCell(&m.model.atom, 1, 1, 1), 1);
        ASSERT_EQ(m.cell.cellAtoms.size(), b.sites.size());
        // Each golden site may be taken once. With equal counts, every site finding a partner then
        // means a one-to-one match, so a doubled atom cannot hide a missing one.
        std::vector<bool> matched(b.sites.size(), false);
        for (const UnitCell::CIFAtom& site : m.cell.cellAtoms) {
            bool found = false;
            for (std::size_t k = 0; k < b.sites.size() && !found; ++k) {
                const auto& s = b.sites[k];
                if (!matched[k] && s.element == site.name && periodic_gap(s.f[0], site.x) < 1e-3 &&
                    periodic_gap(s.f[1], site.y) < 1e-3 && periodic_gap(s.f[2], site.z) < 1e-3)
                    matched[k] = found = true;
            }
            EXPECT_TRUE(found) << site.name << " " << site.x << " " << site.y << " " << site.z;
        }
    }
}
