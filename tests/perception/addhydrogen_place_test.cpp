/*
 * Checks the position that get_bond gives for the next substituent of an atom, from the atom's
 * index, a valency and a bond length. The tests build a small model, ask for a position and
 * compare it with an expected distance, angle, torsion or direction. They are grouped by the
 * number of neighbours already bonded, and one bonds its results in turn so that the rules for
 * successive counts have to fit together. The last test covers move_to_origin, which shifts atoms
 * and reference points together.
 */
#include "model/atom.h"
#include "perception/addhydrogen.h"
#include "tests/perception/hydrogen_fixtures.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {
// get_bond answers with exactly this vector when it has no position to give, so the tests compare
// against it without a tolerance.
const Eigen::Vector3d ZERO = Eigen::Vector3d::Zero();

// Makes an unbonded marker atom at p, so that the model's own angle and
// torsion measures can judge a placed position.
int mark(Atom& m, const Eigen::Vector3d& p)
{
    m.make_atom("H", p.x(), p.y(), p.z());
    // The new atom is the last one. It stays in the model, but without a bond it does not become a
    // neighbour of the atom under test.
    return m.get_natom() - 1;
}

double angle_between(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    // Rounding can lift the product of two parallel unit vectors just above 1, where acos gives
    // NaN, so it is clamped first.
    return std::acos(std::clamp(a.normalized().dot(b.normalized()), -1.0, 1.0)) * 180.0 / M_PI;
}

// An atom at p with neighbours at p + 1.5 * each direction, bonded in order.
std::unique_ptr<TestModel> centre_with(const Eigen::Vector3d& p,
                                       std::initializer_list<Eigen::Vector3d> directions)
{
    auto model = build_model({{"C", p.x(), p.y(), p.z()}});
    Atom& m = model->atom;
    for (const Eigen::Vector3d& d : directions) {
        const Eigen::Vector3d q = p + 1.5 * d.normalized();
        m.make_atom("C", q.x(), q.y(), q.z());
        m.make_bond(0, m.get_natom() - 1, 1);
    }
    return model;
}

// Away from the origin, so that an offset returned without the atom's own position, or the zero
// vector, cannot pass as a right answer.
const Eigen::Vector3d P(0.4, -0.7, 1.1);
// Unit directions of a regular tetrahedron.
const Eigen::Vector3d T1(1, 1, 1), T2(1, -1, -1), T3(-1, 1, -1), T4(-1, -1, 1);
}  // namespace

TEST(GetBond, IsolatedAtomGoesAlongPlusX)
{
    auto model = build_model({{"C", 1, 2, 3}});
    for (int valency : {2, 4, 6, -1})
        EXPECT_EQ(model->atom.addhydrogen->get_bond(0, valency, 1.07),
                  Eigen::Vector3d(1 + 1.07, 2, 3));
}

TEST(GetBond, NegativeAtomIndexGivesTheOrigin)
{
    auto model = build_model({{"C", 1, 2, 3}});
    EXPECT_EQ(model->atom.addhydrogen->get_bond(-1, 4, 1.07), ZERO);
}

TEST(GetBond, OneNeighbourTakesTheAngleAndTorsionOfItsValency)
{
    // k0 - N1 - atom 2; the new position is measured against k.
    auto model = build_model({{"C", -0.6, 1.35, 0.3}, {"C", 0, 0, 0}, {"C", 1.5, 0.1, -0.2}},
                             {{0, 1}, {1, 2}});
    Atom& m = model->atom;
    struct Case {
        int valency;
        double angle;
        double torsion;  // NAN: not defined on a straight line
    };
    // Torsion 0 puts the new position on the same side as atom 0, and 180 on the opposite side: at
    // valency 4 it stands anti to atom 0, at 3 and 6 it eclipses it.
    const Case cases[] = {
        {2, 180.0, NAN}, {3, 120.0, 0.0}, {4, 109.47, 180.0}, {5, 180.0, NAN}, {6, 90.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valency);
        const Eigen::Vector3d p = m.addhydrogen->get_bond(2, c.valency, 1.07);
        EXPECT_NEAR((p - m.get_coord(2)).norm(), 1.07, 1e-12);
        const int h = mark(m, p);
        EXPECT_NEAR(m.angljm(h, 2, 1), c.angle, 1e-5);
        if (!std::isnan(c.torsion)) {
            // The sign is dropped because 180 and -180 degrees are the same torsion.
            EXPECT_NEAR(std::fabs(m.dihdrl(h, 2, 1, 0)), c.torsion, 1e-5);
        }
    }
}

TEST(GetBond, OneNeighbourWithoutAReferenceTakesAFixedTorsion)
{
    struct Case {
        const char* what;
        std::vector<ModelAtom> atoms;
        std::vector<ModelBond> bonds;
    };
    // The atom is always atom 1, its neighbour atom 0.
    const Case cases[] = {
        {"lone neighbour", {{"C", 0, 0, 0}, {"C", 1.2, 0.3, 0}}, {{0, 1}}},
        {"reference on the bond's line",
         {{"C", 0, 0, 0}, {"C", 1.2, 0.3, 0}, {"C", -1.2, -0.3, 0}},
         {{0, 1}, {0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [valency, angle] : {std::pair{3, 120.0}, {4, 109.47}, {6, 90.0}}) {
            SCOPED_TRACE(valency);
            auto model = build_model(c.atoms, c.bonds);
            Atom& m = model->atom;
            // No draw of a random stream decides the position.
            std::srand(2024);
            const Eigen::Vector3d p = m.addhydrogen->get_bond(1, valency, 1.0);
            std::srand(7);
            // Both calls see the same model, since the marker atom is added after them, so the
            // seed is what differs between the two.
            EXPECT_EQ(m.addhydrogen->get_bond(1, valency, 1.0), p);
            EXPECT_NEAR((p - m.get_coord(1)).norm(), 1.0, 1e-12);
            EXPECT_NEAR(m.angljm(mark(m, p), 1, 0), angle, 1e-5);
        }
    }
}

TEST(GetBond, TwoNeighbours)
{
    // Trigonal: neighbours at 120 degrees in the xy plane.
    {
        auto model = centre_with(P, {{1, 0, 0}, {-0.5, std::sqrt(0.75), 0}});
        // The neighbours stand at 0 and 120 degrees, which leaves 240 degrees in the same plane,
        // so z has to stay that of the centre.
        const Eigen::Vector3d p = model->atom.addhydrogen->get_bond(0, 3, 1.07);
        EXPECT_NEAR(p.z(), P.z(), 1e-12);
        for (int n : {1, 2})
            EXPECT_NEAR(model->atom.angljm(mark(model->atom, p), 0, n), 120.0, 1e-5);
    }
    // Tetrahedral: on the side of u1 x u2 at the tetrahedral angle to both.
    {
        auto model = centre_with(P, {T1, T2});
        Atom& m = model->atom;
        const Eigen::Vector3d p = m.addhydrogen->get_bond(0, 4, 1.07);
        const Eigen::Vector3d u1 = (P - m.get_coord(1)).normalized();
        const Eigen::Vector3d u2 = (P - m.get_coord(2)).normalized();
        EXPECT_GT((p - P).dot(u1.cross(u2)), 0);
        // u1 + u2 points away from both neighbours, and 54.7356 is half the tetrahedral angle of
        // 109.4712.
        EXPECT_NEAR(angle_between(p - P, u1 + u2), 54.7356, 1e-3);
        const int h = mark(m, p);
        EXPECT_NEAR(m.angljm(h, 0, 1), 109.4712, 1e-3);
        EXPECT_NEAR(m.angljm(h, 0, 2), 109.4712, 1e-3);
    }
    // Octahedral: perpendicular to both; five positions: perpendicular to the first.
    {
        auto model = centre_with(P, {{0, 1, 0}, {0, 0, -1}});
        Atom& m = model->atom;
        const Eigen::Vector3d p = m.addhydrogen->get_bond(0, 6, 1.0);
        // Neighbours along +y and -z give u1 = -y and u2 = +z, and u1 x u2 is then -x.
        EXPECT_LT((p - (P + Eigen::Vector3d(-1, 0, 0))).norm(), 1e-12);
        const Eigen::Vector3d q = m.addhydrogen->get_bond(0, 5, 1.0);
        EXPECT_NEAR((q - P).dot(Eigen::Vector3d(0, 1, 0)), 0.0, 1e-12);
        EXPECT_NEAR((q - P).norm(), 1.0, 1e-12);
    }
    // No rule for two neighbours at valency 2 or 7.
    auto model = centre_with(P, {{1, 0, 0}, {-1, 0, 0}});
    EXPECT_EQ(model->atom.addhydrogen->get_bond(0, 2, 1.0), ZERO);
    EXPECT_EQ(model->atom.addhydrogen->get_bond(0, 7, 1.0), ZERO);
}

TEST(GetBond, ThreeOrMoreNeighbours)
{
    const Eigen::Vector3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    struct Case {
        const char* what;
        std::initializer_list<Eigen::Vector3d> neighbours;
        int valency;
        Eigen::Vector3d direction;  // zero: no position
    };
    // u_k points from neighbour k to the atom, against its direction.
    const Eigen::Vector3d u1 = -T1.normalized(), u3 = -T3.normalized();
    // For four neighbours at valency 5, u3 and u1 x u3 are perpendicular, so the weight tan 30
    // tilts the direction 30 degrees from -(u1 x u3) toward u3. Its cosine with neighbour 3 is
    // then -sin 30 = -0.5, an angle of 120 degrees.
    const Case cases[] = {
        {"tetrahedral, three", {T1, T2, T3}, 4, T4},
        {"five positions, three", {T1, T2, T3}, 5, -T3},
        {"octahedral, three", {T1, T2, T3}, 6, -T1},
        {"trigonal, three", {T1, T2, T3}, 3, ZERO},
        {"linear, three", {T1, T2, T3}, 2, ZERO},
        {"five positions, four",
         {T1, T2, T3, T4},
         5,
         std::tan(30.0 * M_PI / 180) * u3 - u1.cross(u3).normalized()},
        {"octahedral, four", {x, -x, y, z}, 6, x},
        {"tetrahedral, four", {T1, T2, T3, T4}, 4, ZERO},
        {"octahedral, five", {x, -x, y, -y, z}, 6, -z},
        {"five positions, five", {x, -x, y, -y, z}, 5, ZERO},
        {"octahedral, six", {x, -x, y, -y, z, -z}, 6, ZERO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = centre_with(P, c.neighbours);
        const Eigen::Vector3d p = model->atom.addhydrogen->get_bond(0, c.valency, 1.07);
        if (c.direction == ZERO)
            EXPECT_EQ(p, ZERO);
        else
            EXPECT_LT((p - (P + 1.07 * c.direction.normalized())).norm(), 1e-6) << p.transpose();
    }
}

TEST(GetBond, SubstituentsPlacedOneByOneFormTheRegularShapes)
{
    struct Case {
        int valency;
        std::vector<double> angles;  // every angle between two substituents is one of these
    };
    const Case cases[] = {{2, {180}}, {3, {120}}, {4, {109.47}}, {6, {90, 180}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valency);
        auto model = build_model({{"C", P.x(), P.y(), P.z()}});
        Atom& m = model->atom;
        for (int k = 0; k < c.valency; ++k) {
            // The substituent is bonded before the next call, so valency 4 runs through the rules
            // for zero, one, two and three neighbours, and an error in one shows in the later
            // angles.
            const Eigen::Vector3d p = m.addhydrogen->get_bond(0, c.valency, 1.07);
            m.make_atom("H", p.x(), p.y(), p.z());
            m.make_bond(0, m.get_natom() - 1, 1);
        }
        EXPECT_EQ(m.get_coord(1), P + Eigen::Vector3d(1.07, 0, 0));
        for (double a : angles_around(m, 0)) {
            double off = 360;
            for (double want : c.angles)
                off = std::min(off, std::fabs(a - want));
            EXPECT_LT(off, 0.01) << a;
        }
    }
}

TEST(AddHydrogenFrame, MoveToOriginMovesAtomsAndReferencePoints)
{
    auto model = build_model({{"C", 1, 2, 3}, {"O", -2, 0.5, 1}});
    Atom& m = model->atom;
    m.addhydrogen->getvec();
    m.addhydrogen->move_to_origin(1);
    EXPECT_EQ(m.get_coord(1), ZERO);
    // Atom 1 at (-2, 0.5, 1) is subtracted from the points: (1, 2, 3) becomes (3, 1.5, 2). With
    // two atoms the reference points fill slots 2 to 5, x direction first and origin last. The
    // numbers are exact in binary, so no tolerance is needed.
    EXPECT_EQ(m.get_coord(0), Eigen::Vector3d(3, 1.5, 2));
    EXPECT_EQ(m.get_coord(2), Eigen::Vector3d(3, -0.5, -1));
    EXPECT_EQ(m.get_coord(5), Eigen::Vector3d(2, -0.5, -1));
}
