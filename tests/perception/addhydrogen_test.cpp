#include "model/atom.h"
#include "perception/addhydrogen.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
void expect_near(const Eigen::Vector3d& got, const Eigen::Vector3d& want, double tol = 1e-9)
{
    EXPECT_LT((got - want).norm(), tol) << got.transpose() << " vs " << want.transpose();
}

std::unique_ptr<TestModel> three_atoms()
{
    return build_model({{"C", 1, 2, 3}, {"O", -2, 0.5, 1}, {"N", 0.3, -1, 4}});
}
}  // namespace

TEST(AddHydrogenFrame, GetvecWritesReferencePointsPastTheLastAtom)
{
    auto model = three_atoms();
    Atom& m = model->atom;
    m.addhydrogen->getvec();
    EXPECT_EQ(m.get_natom(), 3);
    EXPECT_EQ(m.get_coord(3), Eigen::Vector3d(1, 0, 0));
    EXPECT_EQ(m.get_coord(4), Eigen::Vector3d(0, 1, 0));
    EXPECT_EQ(m.get_coord(5), Eigen::Vector3d(0, 0, 1));
    EXPECT_EQ(m.get_coord(6), Eigen::Vector3d(0, 0, 0));
    EXPECT_EQ(m.get_coord(0), Eigen::Vector3d(1, 2, 3));
}

TEST(AddHydrogenFrame, XaxisTurnsADirectionOntoPositiveX)
{
    auto model = three_atoms();
    Atom& m = model->atom;
    AddHydrogen& h = *m.addhydrogen;
    h.getvec();
    EXPECT_FALSE(h.xaxis(0, 0, 0));
    EXPECT_EQ(m.get_coord(0), Eigen::Vector3d(1, 2, 3));

    EXPECT_TRUE(h.xaxis(0, 0, 2));  // a quarter turn about y
    expect_near(m.get_coord(5), {1, 0, 0});
    expect_near(m.get_coord(3), {0, 0, -1});
    expect_near(m.get_coord(0), {3, 2, -1});

    // An atom's own direction ends on +x at its distance from the origin.
    const Eigen::Vector3d p = m.get_coord(2);
    EXPECT_TRUE(h.xaxis(p.x(), p.y(), p.z()));
    expect_near(m.get_coord(2), {p.norm(), 0, 0});
    EXPECT_FALSE(h.xaxis(-1e-6, 0, 0));
}

TEST(AddHydrogenFrame, XyplanTurnsAboutXIntoThePositiveY)
{
    auto model = three_atoms();
    Atom& m = model->atom;
    AddHydrogen& h = *m.addhydrogen;
    const Eigen::Vector3d p = m.get_coord(0);
    EXPECT_TRUE(h.xyplan(99, p.y(), p.z()));
    expect_near(m.get_coord(0), {1, std::hypot(2.0, 3.0), 0});
    EXPECT_FALSE(h.xyplan(1, 0, 0));
    EXPECT_FALSE(h.xyplan(1, -1e-6, 0));
}

TEST(AddHydrogenFrame, RevecUndoesTurnsAndMovesOfAllPoints)
{
    auto model = build_model({{"C", 1, 2, 3}, {"O", -2, 0.5, 1}, {"N", 0.3, -1, 4}, {"H", 5, 5, -5}});
    Atom& m = model->atom;
    AddHydrogen& h = *m.addhydrogen;
    std::vector<Eigen::Vector3d> start;
    for (int i = 0; i < 4; ++i)
        start.push_back(m.get_coord(i));
    h.getvec();
    h.xaxis(-1, 0.2, 0);  // turns x round to the negative side
    for (int i = 0; i < m.get_natom() + 4; ++i)
        m.set_coord(i, m.get_coord(i) + Eigen::Vector3d(3, -2, 7));
    h.xaxis(m.get_x(2), m.get_y(2), m.get_z(2));
    h.xyplan(0, m.get_y(1), m.get_z(1));
    h.revec();
    for (int i = 0; i < 4; ++i)
        expect_near(m.get_coord(i), start[i]);
    expect_near(m.get_coord(4), {1, 0, 0});
    expect_near(m.get_coord(7), {0, 0, 0});
}

TEST(AddHydrogen, HdeleteModes)
{
    // C0 with H1; O2 with hydroxyl H3 (type 21) and lone pair 4; Fe5 with H6;
    // H7 bonded to nothing; O8 last, to see the packing.
    const std::vector<ModelAtom> atoms = {
        {"C", 0, 0, 0},  {"H", 1, 0, 0},  {"O", 0, 1.4, 0}, {"H", 0.9, 1.7, 0, 21},
        {"LP", -0.5, 1.8, 0, 20}, {"Fe", 3, 3, 3, 312}, {"H", 4, 3, 3}, {"H", 9, 9, 9},
        {"O", -2, 0, 0}};
    const std::vector<ModelBond> bonds = {{0, 1}, {0, 2}, {2, 3}, {2, 4}, {5, 6}, {0, 8}};
    struct Case {
        int mode;
        std::vector<const char*> kept;
    };
    const Case cases[] = {
        {0, {"C", "O", "H", "Fe", "H", "O"}},
        {1, {"C", "H", "O", "H", "Fe", "H", "H", "O"}},
        {2, {"C", "O", "H", "Fe", "O"}},
        {7, {"C", "H", "O", "H", "LP", "Fe", "H", "H", "O"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto model = build_model(atoms, bonds, 1);
        Atom& m = model->atom;
        m.addhydrogen->hdelete(c.mode);
        ASSERT_EQ(m.get_natom(), static_cast<int>(c.kept.size()));
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_EQ(m.get_atom_symbol(i), c.kept[i]) << i;
        // The bond list matches the packed slots.
        int slots = 0;
        for (int i = 0; i < m.get_natom(); ++i)
            slots += m.count_attachments(i);
        EXPECT_EQ(2 * m.get_nbond(), slots);
        for (int k = 0; k < m.get_nbond(); ++k) {
            const BondList b = m.get_bond(k);
            EXPECT_EQ(m.bond_order(b.j, b.i), b.order);
        }
        EXPECT_EQ(m.bond_order(0, m.get_natom() - 1), 1);  // C0-O8 moved down
    }
}

TEST(AddHydrogen, HdeleteWithUnknownModeStillPacks)
{
    auto model = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 3, 0, 0}}, {{0, 1}, {1, 2}});
    Atom& m = model->atom;
    m.delete_atom(1);
    m.addhydrogen->hdelete(5);
    EXPECT_EQ(m.get_natom(), 2);
    EXPECT_EQ(m.get_coord(1), Eigen::Vector3d(3, 0, 0));
    EXPECT_EQ(m.count_attachments(0) + m.count_attachments(1), 0);
}
