// Orthogonalisation matrices and operator parsing against gemmi's
// (tools/make_cell_fixtures.py wrote the golden files).

#include "crystal/unitcell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives no rows rather than an error, so the callers check the row
// count before they loop.
std::vector<std::vector<std::string>> read_tsv(const std::string& name)
{
    std::ifstream in(std::string(QUARVEX_SOURCE_DIR) + "/tests/data/crystal/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::string::size_type start = 0, tab;
        while ((tab = line.find('\t', start)) != std::string::npos) {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        // The text after the last tab is a field too; a line without tabs gives one field, and
        // empty fields keep their place so that column numbers hold.
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

// Reading stops at the first word that is not a number, and what was read up to there is returned.
std::vector<double> numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> values;
    double v;
    while (in >> v)
        values.push_back(v);
    return values;
}

UnitCell cell_in_degrees(double a, double b, double c, double alpha, double beta, double gamma)
{
    UnitCell cell;
    cell.setCellParameters(a, b, c, alpha * CELL_DEG_TO_RAD, beta * CELL_DEG_TO_RAD,
                           gamma * CELL_DEG_TO_RAD);
    return cell;
}

// The small shift keeps rounding from splitting equal translations: 0.9999999 becomes about
// -0.0000001, next to 0, instead of staying near 1. Results can thus lie just below zero.
double mod1(double t)
{
    return t - std::floor(t + 1e-6);
}

}  // namespace

TEST(CellMatrices, OrthogonalisationMatchesGemmiInSinglePrecision)
{
    const auto rows = read_tsv("cell_matrices.tsv");
    ASSERT_EQ(rows.size(), 9u);
    for (const auto& row : rows) {
        // Columns 1 to 6 are the three lengths and three angles in degrees, and columns 7 to 15
        // the expected matrix row by row; column 0 names the cell in messages.
        const std::vector<double> k = numbers(row[1] + " " + row[2] + " " + row[3] + " " + row[4] +
                                              " " + row[5] + " " + row[6]);
        std::vector<double> expected;
        for (int f = 7; f < 16; ++f)
            expected.push_back(std::stod(row[f]));
        UnitCell cell = cell_in_degrees(k[0], k[1], k[2], k[3], k[4], k[5]);
        ASSERT_EQ(cell.buildCifMatrices(), "") << row[0];
        // The matrix is single precision, so the tolerance grows with the first cell length:
        // 2.1e-5 for a length of 10 A.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(cell.f2cMatrix(i, j), expected[3 * i + j], 2e-6 * k[0] + 1e-6)
                    << row[0] << " element " << i << j;
        // Below the diagonal the matrix holds exact zeros.
        EXPECT_EQ(cell.f2cMatrix(1, 0), 0.0f);
        EXPECT_EQ(cell.f2cMatrix(2, 0), 0.0f);
        EXPECT_EQ(cell.f2cMatrix(2, 1), 0.0f);

        // One whole step along a must land on the x axis at the length a, with y and z exactly
        // zero.
        double x = 1, y = 0, z = 0;
        cell.f2c(&x, &y, &z);
        EXPECT_NEAR(x, k[0], 1e-5) << row[0];
        EXPECT_EQ(y, 0.0);
        EXPECT_EQ(z, 0.0);
        // A step along b stays in the xy plane, turned from x by gamma, which gives b cos gamma
        // and b sin gamma.
        x = 0, y = 1, z = 0;
        cell.f2c(&x, &y, &z);
        const double gamma = k[5] * M_PI / 180.0;
        EXPECT_NEAR(x, k[1] * std::cos(gamma), 1e-5) << row[0];
        EXPECT_NEAR(y, k[1] * std::sin(gamma), 1e-5) << row[0];
        EXPECT_EQ(z, 0.0);
    }
}

TEST(CellMatrices, WorkedExamples)
{
    UnitCell hexagonal = cell_in_degrees(5, 5, 7, 90, 90, 120);
    ASSERT_EQ(hexagonal.buildCifMatrices(), "");
    // Along x, 5/3 from a and 10/3 times cos 120 from b cancel; along y, 10/3 times sin 120 is 5
    // over the square root of 3, about 2.887.
    double x = 1.0 / 3.0, y = 2.0 / 3.0, z = 0.5;
    hexagonal.f2c(&x, &y, &z);
    EXPECT_NEAR(x, 0.0, 1e-6);
    EXPECT_NEAR(y, 5.0 / std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(z, 3.5, 1e-6);

    UnitCell monoclinic = cell_in_degrees(10, 12, 14, 90, 100, 90);
    ASSERT_EQ(monoclinic.buildCifMatrices(), "");
    // With beta at 100 degrees c leans back in the xz plane: x is about -2.43 and z about 13.79.
    x = 0, y = 0, z = 1;
    monoclinic.f2c(&x, &y, &z);
    EXPECT_NEAR(x, 14 * std::cos(100 * M_PI / 180), 1e-5);
    EXPECT_NEAR(y, 0.0, 1e-5);
    EXPECT_NEAR(z, 14 * std::sin(100 * M_PI / 180), 1e-5);
}

TEST(CellMatrices, ConstantsThatDescribeNoCellAreRefusedAndTheMatrixKept)
{
    // Besides lengths that are not positive and angles of 0 or 180, three angles of 120 lie flat
    // because they add up to 360, and 10, 10, 100 cannot close because 100 exceeds 10 + 10. NaN
    // fails every ordered comparison, so a plain test for values at or below zero would let it
    // through.
    const struct {
        double a, b, c, alpha, beta, gamma;
    } cases[] = {
        {0, 5, 5, 90, 90, 90},   {5, -1, 5, 90, 90, 90},  {5, 5, 0, 90, 90, 90},
        {5, 5, 5, 90, 90, 0},    {5, 5, 5, 90, 90, 180},  {5, 5, 5, 120, 120, 120},
        {5, 5, 5, 10, 10, 100},  {5, 5, 5, 0, 90, 90},    {5, 5, 5, 90, 180, 90},
        {NAN, 5, 5, 90, 90, 90}, {5, 5, 5, 90, NAN, 90},
    };
    for (const auto& c : cases) {
        // A valid 4 A cell is built first, so a refusal that reset the matrix to the identity or
        // to zeros would show up.
        UnitCell cell = cell_in_degrees(4, 4, 4, 90, 90, 90);
        ASSERT_EQ(cell.buildCifMatrices(), "");
        const Eigen::Matrix3f before = cell.f2cMatrix;
        cell.setCellParameters(c.a, c.b, c.c, c.alpha * CELL_DEG_TO_RAD, c.beta * CELL_DEG_TO_RAD,
                               c.gamma * CELL_DEG_TO_RAD);
        EXPECT_NE(cell.buildCifMatrices(), "")
            << c.a << " " << c.b << " " << c.c << " " << c.alpha << " " << c.beta << " " << c.gamma;
        EXPECT_EQ(cell.f2cMatrix, before);
    }
}

TEST(SymmetryOperators, ParsedLikeGemmiModuloWholeCells)
{
    const auto rows = read_tsv("operators.tsv");
    ASSERT_GE(rows.size(), 20u);
    for (const auto& row : rows) {
        UnitCell cell;
        ASSERT_EQ(cell.buildTransformMatrices({row[0]}), "") << row[0];
        ASSERT_EQ(cell.transformMatrices.size(), 1u);
        const Eigen::Matrix4f& m = cell.transformMatrices[0];
        // Column 2 holds the nine rotation entries row by row and column 3 the three translations.
        const std::vector<double> rot = numbers(row[2]);
        const std::vector<double> tran = numbers(row[3]);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(m(i, j), rot[3 * i + j]) << row[0] << " element " << i << j;
            // Only the fraction of a cell is compared, since translations that differ by whole
            // cells describe the same operator in a crystal.
            EXPECT_NEAR(mod1(m(i, 3)), tran[i], 1e-6) << row[0] << " row " << i;
            EXPECT_EQ(m(3, i), 0.0f);
        }
    }
}

TEST(SymmetryOperators, WorkedExamplesGiveTheirRows)
{
    UnitCell cell;
    ASSERT_EQ(cell.buildTransformMatrices({"3/4-y,1/4+x,3/4+z", "x-1/4,y,z"}), "");
    // The fourth row is zero right through, including the corner, where an ordinary affine matrix
    // has a 1. Code that chains these matrices by multiplying them would lose translations.
    Eigen::Matrix4f expected = Eigen::Matrix4f::Zero();
    expected.row(0) << 0, -1, 0, 0.75f;
    expected.row(1) << 1, 0, 0, 0.25f;
    expected.row(2) << 0, 0, 1, 0.75f;
    EXPECT_EQ(cell.transformMatrices[0], expected);
    // A shift of -1/4 is stored as 3/4, wrapped into the cell.
    EXPECT_EQ(cell.transformMatrices[1](0, 3), 0.75f);
}

TEST(SymmetryOperators, ListsKeepOrderRepeatsAndAnEmptyListChangesNothing)
{
    UnitCell cell;
    ASSERT_EQ(cell.buildTransformMatrices({"x,y,z", "-x,-y,-z", "x,y,z"}), "");
    ASSERT_EQ(cell.transformMatrices.size(), 3u);
    EXPECT_EQ(cell.transformMatrices[0], cell.transformMatrices[2]);
    EXPECT_EQ(cell.transformMatrices[1](0, 0), -1.0f);
    // An empty list counts as success and keeps the previous operators, so an empty status does
    // not prove that new ones were stored.
    EXPECT_EQ(cell.buildTransformMatrices({}), "");
    EXPECT_EQ(cell.transformMatrices.size(), 3u);
}

TEST(SymmetryOperators, ComponentsWithoutCoordinatesAreRefusedByName)
{
    // In turn: no components, too few, a constant without a coordinate, a zero denominator, a
    // missing denominator, a foreign character, and a number that no sign joins to its coordinate.
    const char* malformed[] = {"", "x,y", "1/2,y,z", "x,y,1/0", "x,1/,z", "#,y,z", "1 x,y,z"};
    for (const char* text : malformed) {
        UnitCell cell;
        ASSERT_EQ(cell.buildTransformMatrices({"x,y,z"}), "");
        // The good operator ahead of the bad one must not be stored either: a refused list leaves
        // the earlier single identity in place.
        const std::string status = cell.buildTransformMatrices({"-x,-y,-z", text});
        EXPECT_NE(status.find(std::string("\"") + text + "\""), std::string::npos)
            << text << ": " << status;
        ASSERT_EQ(cell.transformMatrices.size(), 1u) << text;
        EXPECT_TRUE((cell.transformMatrices[0].topLeftCorner<3, 3>().isIdentity())) << text;
    }
}
