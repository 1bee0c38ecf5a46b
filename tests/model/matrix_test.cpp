/*
 * Checks the matrix class and the 4 x 4 transformation helpers by applying the matrices to points.
 * A helper fills a matrix, matriply chains two of them, and transformed carries a point through
 * the result, so the tests fix the order and the sense of rotation rather than single entries.
 * Points are treated as columns, with the translation in the fourth column.
 */
#include "model/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Point = std::array<double, 3>;

// Takes the fourth coordinate of the point as 1 and doesn't read the bottom row, so it suits only
// matrices whose last row is 0 0 0 1.
Point transformed(const Matrix<double>& m, const Point& p)
{
    Point q{};
    for (int j = 0; j < 3; ++j)
        q[j] = m[j][0] * p[0] + m[j][1] * p[1] + m[j][2] * p[2] + m[j][3];
    return q;
}

void expect_point(const Point& got, const Point& want, double tol)
{
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(got[j], want[j], tol) << "coordinate " << j;
}

}

TEST(Matrix, RowsShareOneBlockAndStartFilled)
{
    Matrix<double> m(3, 5, 2.5);
    EXPECT_EQ(m.nrows(), 3);
    EXPECT_EQ(m.ncols(), 5);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(m[i][j], 2.5);
    // Rows lie one after another, so row 1 starts 5 elements after row 0 and row 2 starts 10 after
    // it.
    EXPECT_EQ(m[1], m[0] + 5);
    EXPECT_EQ(m[2], m[0] + 10);
    Matrix<double> empty(0, 4, 0.0);
    EXPECT_EQ(empty.nrows(), 0);
}

TEST(Matrix, MatriplyAppliesFirstArgumentFirst)
{
    Matrix<double> a(4, 4, 0.0), b(4, 4, 0.0), c(4, 4, 0.0);
    mattrans(a, 1, 0, 0);
    matrotsc(b, 3, 1, 0);
    // The point (1, 0, 0) is first shifted to (2, 0, 0) and then turned a quarter about z to (0,
    // 2, 0).
    matriply(a, b, c);
    expect_point(transformed(c, {1, 0, 0}), {0, 2, 0}, 1e-12);
    // The other order rotates first, then translates.
    matriply(b, a, c);
    expect_point(transformed(c, {1, 0, 0}), {1, 1, 0}, 1e-12);
}

TEST(Matrix, MatriplyResultMayBeAnOperand)
{
    Matrix<double> a(4, 4, 0.0), b(4, 4, 0.0), want(4, 4, 0.0);
    mattrans(a, 1, 2, 3);
    matrotat(b, 1, 30);
    matriply(a, b, want);

    Matrix<double> m(4, 4, 0.0);
    mattrans(m, 1, 2, 3);
    // A product written straight into m would overwrite entries that later sums still read; the
    // result must equal the one computed into a separate matrix.
    matriply(m, b, m);  // result into the first operand
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_DOUBLE_EQ(m[i][j], want[i][j]) << i << "," << j;

    Matrix<double> n(4, 4, 0.0);
    matrotat(n, 1, 30);
    matriply(a, n, n);  // result into the second operand
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_DOUBLE_EQ(n[i][j], want[i][j]) << i << "," << j;

    Matrix<double> s(4, 4, 0.0);
    mattrans(s, 1, 0, 0);
    matriply(s, s, s);  // all three the same
    expect_point(transformed(s, {0, 0, 0}), {2, 0, 0}, 1e-12);
}

TEST(Matrix, RotationsFollowTheirAxesAndSenses)
{
    struct Case {
        int axis;
        double degrees;
        Point from, to;
    };
    // matrotat turns by minus its angle.
    const Case cases[] = {
        {3, 90, {1, 0, 0}, {0, -1, 0}},
        {1, 90, {0, 1, 0}, {0, 0, -1}},
        {2, 90, {0, 0, 1}, {-1, 0, 0}},
        {3, -90, {1, 0, 0}, {0, 1, 0}},
        {4, 90, {1, 2, 3}, {1, 2, 3}},
        {0, 45, {1, 2, 3}, {1, 2, 3}},
    };
    // One matrix serves all cases and starts full of 7, so an entry that matrotat left unwritten
    // would spoil the result. Axes 4 and 0 must therefore write an identity over the previous
    // rotation, not merely return.
    Matrix<double> m(4, 4, 7.0);
    for (const Case& c : cases) {
        matrotat(m, c.axis, c.degrees);
        expect_point(transformed(m, c.from), c.to, 1e-15);
    }
    // The arguments after the axis are sine 1 and cosine 0, a turn by plus 90 degrees, opposite in
    // sense to matrotat with 90.
    matrotsc(m, 3, 1, 0);
    expect_point(transformed(m, {1, 0, 0}), {0, 1, 0}, 1e-15);
    matrotsc(m, 1, 1, 0);
    expect_point(transformed(m, {0, 1, 0}), {0, 0, 1}, 1e-15);
    matrotsc(m, 2, 1, 0);
    expect_point(transformed(m, {0, 0, 1}), {1, 0, 0}, 1e-15);
}

TEST(Matrix, MatrotatTurnsByExactDegrees)
{
    Matrix<double> m(4, 4, 0.0);
    for (double degrees : {90.0, 180.0, -180.0, 37.5}) {
        matrotat(m, 3, degrees);
        // For axis 3 the first column holds the cosine and sine of the negated angle.
        EXPECT_NEAR(m[0][0], std::cos(-degrees * M_PI / 180.0), 1e-15) << degrees;
        EXPECT_NEAR(m[1][0], std::sin(-degrees * M_PI / 180.0), 1e-15) << degrees;
    }
}

TEST(Matrix, IdentityAndTranslation)
{
    Matrix<double> m(4, 4, 3.0);
    matident(m);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m[i][j], i == j ? 1.0 : 0.0);
    mattrans(m, 1, -2, 0.5);
    // A tolerance of zero works because these sums, such as 1 + 0.5, are exact in binary.
    expect_point(transformed(m, {1, 1, 1}), {2, -1, 1.5}, 0.0);
    EXPECT_EQ(m[3][3], 1.0);
    EXPECT_EQ(m[3][0], 0.0);
}
