// The angle-based terms of every field at a nearly straight angle whose
// natural value is bent: their gradients and Hessians against central
// differences down to 179.9 degrees, and a slope at exactly 180 degrees that
// bends the angle back, away from the centre's other neighbours.

#include "energy/angle_geometry.h"
#include "energy/derivs.h"
#include "tests/energy/angles_fixture.h"
#include "tests/support/refdata.h"

#include <Eigen/Geometry>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The term functions of a fixture, by name.
TermFunctions term(Angles& a, const std::string& name)
{
    if (name == "bend")
        return angle_term(a);
    if (name == "angle-angle")
        return angang_term(a);
    if (name == "stretch-bend")
        return {[&a] { a.estrbnd(); }, [&a] { a.estrbnd1(); }, [&a](int i) { a.estrbnd2(i); },
                [&a] { a.estrbnd3(); }};
    if (name == "out-of-plane")
        return {[&a] { a.eopbend(); }, [&a] { a.eopbend1(); }, [&a](int i) { a.eopbend2(i); },
                [&a] { a.eopbend3(); }};
    return {[&a] { a.eopbend_wilson(); }, [&a] { a.eopbend_wilson1(); },
            [&a](int i) { a.eopbend_wilson2(i); }, [&a] { a.eopbend_wilson3(); }};
}

struct Types {
    int centre, end1, end2, other1, other2;  // the current field's types
};

// A centre at the origin with its ends 1.53 A away along x and at theta in
// the xy plane, and its other neighbours below the plane of the ends (an
// sp3 carbon's two hydrogens), or, with `trigonal`, one neighbour on the
// side the angle opens to, a little out of the plane, and an oxygen on end
// 1 (an amide nitrogen between a carbonyl carbon and a methyl).
std::vector<KitAtom> centre(double theta, const Types& t, bool trigonal)
{
    const double r = theta / 57.29577951308;
    std::vector<KitAtom> atoms = {{"C", 0, 0, 0, t.centre},
                                  {"C", 1.53, 0, 0, t.end1},
                                  {"C", 1.53 * std::cos(r), 1.53 * std::sin(r), 0, t.end2}};
    if (trigonal) {
        atoms[0].symbol = "N";
        atoms.push_back({"H", 0, -0.98, 0.25, t.other1});
        atoms.push_back({"O", 2.13, 1.04, 0, t.other2});
    } else if (t.other1 > 0) {
        atoms.push_back({"H", 0.0, -0.63, 0.89, t.other1});
        atoms.push_back({"H", 0.0, -0.63, -0.89, t.other2});
    }
    return atoms;
}

std::vector<ModelBond> centre_bonds(bool trigonal, bool others)
{
    if (trigonal)
        return {{0, 1}, {0, 2}, {0, 3}, {1, 4, 2}};
    if (others)
        return {{0, 1}, {0, 2}, {0, 3}, {0, 4}};
    return {{0, 1}, {0, 2}};
}

struct Case {
    const char* file;  // the shipped parameter file
    const char* term;
    Types types;
    bool trigonal;
};

const Case CASES[] = {
    {"mmxconst.prm", "bend", {1, 1, 1, 5, 5}, false},
    {"mmxconst.prm", "stretch-bend", {1, 1, 1, 5, 5}, false},
    {"mmxconst.prm", "bend", {9, 3, 1, 28, 7}, true},
    {"mmxconst.prm", "out-of-plane", {9, 3, 1, 28, 7}, true},
    {"mm3.prm", "bend", {1, 1, 1, 5, 5}, false},
    {"mm3.prm", "stretch-bend", {1, 1, 1, 5, 5}, false},
    {"mm3.prm", "angle-angle", {1, 1, 1, 5, 5}, false},
    {"mm3.prm", "bend", {9, 3, 1, 28, 7}, true},
    {"mm3.prm", "angle-angle", {9, 3, 1, 28, 7}, true},
    {"mmff94.prm", "bend", {1, 1, 1, 5, 5}, false},
    {"mmff94.prm", "stretch-bend", {1, 1, 1, 5, 5}, false},
    {"mmff94.prm", "bend", {10, 3, 1, 28, 7}, true},
    {"mmff94.prm", "stretch-bend", {10, 3, 1, 28, 7}, true},
    {"mmff94.prm", "Wilson out-of-plane", {10, 3, 1, 28, 7}, true},
    {"oplsaa.prm", "bend", {1, 1, 1, 29, 29}, false},
    {"oplsua.prm", "bend", {2, 1, 1, 0, 0}, false},
};

struct StraightFixture : AnglesFixture {
    StraightFixture(const Case& c, double theta)
        : AnglesFixture(read_text(QUARVEX_SOURCE_DIR "/data/" + std::string(c.file)),
                        centre(theta, c.types, c.trigonal), centre_bonds(c.trigonal, c.types.other1 > 0))
    {
        angles->kopbend();
        angles->kstrbnd();
        angles->kangang();
    }
    MiniDriver& driver(const Case& c) { return AnglesFixture::driver(term(*angles, c.term)); }
};

std::string name(const Case& c, double theta)
{
    return std::string(c.file) + " " + c.term + (c.trigonal ? " at a trigonal centre" : "") + " at " +
           std::to_string(theta);
}

}  // namespace

// The slope of the angle itself: the one piece of geometry that every term
// above shares, against central differences of the angle, with the
// derivatives' own scale as the measure.
TEST(StraightAngles, AngleDerivativesMatchCentralDifferencesNearStraight)
{
    using Coords = Eigen::Matrix<double, 9, 1>;
    auto angle = [](const Coords& x) {
        return bond_angle(x.segment<3>(0) - x.segment<3>(3), x.segment<3>(6) - x.segment<3>(3));
    };
    for (double theta : {120.0, 170.0, 179.0, 179.9, 179.99}) {
        SCOPED_TRACE(theta);
        const double r = theta / 57.29577951308;
        // Arms of 1.4 and 1.5 A from a centre off the origin, the plane tilted.
        Coords x;
        x << 1.4 + 0.2, 0.1, -0.3, 0.2, 0.1, -0.3, 1.5 * std::cos(r) + 0.2, 1.2 * std::sin(r) + 0.1,
            0.9 * std::sin(r) - 0.3;
        const AngleDerivatives d =
            bond_angle_derivatives(x.segment<3>(0) - x.segment<3>(3), x.segment<3>(6) - x.segment<3>(3), true);
        const double h = 1e-7;
        Coords g;
        Eigen::Matrix<double, 9, 9> hess;
        for (int k = 0; k < 9; ++k) {
            Coords p = x, m = x;
            p[k] += h;
            m[k] -= h;
            g[k] = (angle(p) - angle(m)) / (2 * h);
            const AngleDerivatives dp = bond_angle_derivatives(p.segment<3>(0) - p.segment<3>(3),
                                                               p.segment<3>(6) - p.segment<3>(3), false);
            const AngleDerivatives dm = bond_angle_derivatives(m.segment<3>(0) - m.segment<3>(3),
                                                               m.segment<3>(6) - m.segment<3>(3), false);
            hess.col(k) = (dp.first - dm.first) / (2 * h);
        }
        EXPECT_LE((d.first - g).cwiseAbs().maxCoeff(), 1e-6 * d.first.cwiseAbs().maxCoeff());
        EXPECT_LE((d.second - hess).cwiseAbs().maxCoeff(), 1e-4 * d.second.cwiseAbs().maxCoeff());
        EXPECT_NEAR(d.theta, theta, 1e-9);
    }
}

TEST(StraightAngles, TermsMatchCentralDifferencesDownTo179Point9Degrees)
{
    for (const Case& c : CASES)
        for (double theta : {170.0, 175.0, 179.0, 179.9}) {
            SCOPED_TRACE(name(c, theta));
            StraightFixture f(c, theta);
            MiniDriver& d = f.driver(c);
            EXPECT_GT(std::fabs(d.energy()), 0.0);
            // Steps well inside the 0.0027 A that the end lies off the line at 179.9.
            const double h = 1e-7;
            Eigen::VectorXd g;
            d.gradient(&g);
            const Eigen::VectorXd ng = numeric_gradient(d, h);
            EXPECT_LE((g - ng).cwiseAbs().maxCoeff(), 1e-6 * std::max(1.0, g.cwiseAbs().maxCoeff()))
                << g.transpose() << "\n" << ng.transpose();
            const Eigen::MatrixXd hess = d.hessian();
            const Eigen::MatrixXd nh = numeric_hessian(d, h);
            const double scale = std::max(1.0, hess.cwiseAbs().maxCoeff());
            EXPECT_LE((hess - nh).cwiseAbs().maxCoeff(), 2e-4 * scale);
            EXPECT_LE((hess - hess.transpose()).cwiseAbs().maxCoeff(), 2e-4 * scale);
        }
}

// Exactly straight, the bending term of every field has a slope, and a
// small step down it bends the angle back: the ends move away from the
// centre's other neighbours (the hydrogens at -y, the trigonal centre's
// hydrogen at -y).
TEST(StraightAngles, ExactlyStraightAngleBendsBackAwayFromTheOtherNeighbours)
{
    for (const Case& c : CASES) {
        if (std::string(c.term) != "bend")
            continue;
        SCOPED_TRACE(name(c, 180.0));
        StraightFixture f(c, 180.0);
        MiniDriver& d = f.driver(c);
        const double before = d.energy();
        Eigen::VectorXd g;
        d.gradient(&g);
        ASSERT_GT(g.norm(), 1e-3);
        Eigen::VectorXd x = d.coordinates();
        const double step = 1e-3 / g.cwiseAbs().maxCoeff();
        d.set_coordinates(x - step * g);
        EXPECT_LT(d.energy(), before);
        const Eigen::VectorXd y = d.coordinates();
        EXPECT_LT(bond_angle(y.segment<3>(3) - y.segment<3>(0), y.segment<3>(6) - y.segment<3>(0)), 180.0 - 1e-3);
        if (c.types.other1 > 0) {
            EXPECT_GT(y[4], 0.0);
            EXPECT_GT(y[7], 0.0);
        }
    }
}
