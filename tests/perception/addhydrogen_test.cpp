/*
 * Exercises AddHydrogen on small models: the coordinate frame it turns and restores, the removal
 * of hydrogens and lone pairs by hdelete, and their addition by nhadd. The frame tests first call
 * getvec, which writes four reference points behind the last atom; turns and moves carry them
 * along, and revec brings the atoms back. The nhadd tests load a table of MMX types into the model
 * first, with the ligand counts and valencies the expected results follow. typed_centre surrounds
 * one typed atom with untyped carbons, so that what is added belongs to that atom.
 */
#include "model/atom.h"
#include "perception/addhydrogen.h"
#include "model/elements.h"
#include "tests/perception/hydrogen_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    // The four points take the slots after the last atom without being counted, so the atom total
    // stays 3 and atom 0 keeps its coordinates.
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
    // A zero vector has no direction to turn, so the call reports false and leaves the atom where
    // it was.
    EXPECT_FALSE(h.xaxis(0, 0, 0));
    EXPECT_EQ(m.get_coord(0), Eigen::Vector3d(1, 2, 3));

    EXPECT_TRUE(h.xaxis(0, 0, 2));  // a quarter turn about y
    expect_near(m.get_coord(5), {1, 0, 0});
    expect_near(m.get_coord(3), {0, 0, -1});
    // The turn that carries +z onto +x maps (x, y, z) to (z, y, -x), so (1, 2, 3) ends at (3, 2,
    // -1).
    expect_near(m.get_coord(0), {3, 2, -1});

    // An atom's own direction ends on +x at its distance from the origin.
    const Eigen::Vector3d p = m.get_coord(2);
    EXPECT_TRUE(h.xaxis(p.x(), p.y(), p.z()));
    expect_near(m.get_coord(2), {p.norm(), 0, 0});
    // A vector of length 1e-6 already counts as having no direction, although it points along -x.
    EXPECT_FALSE(h.xaxis(-1e-6, 0, 0));
}

TEST(AddHydrogenFrame, XyplanTurnsAboutXIntoThePositiveY)
{
    auto model = three_atoms();
    Atom& m = model->atom;
    AddHydrogen& h = *m.addhydrogen;
    const Eigen::Vector3d p = m.get_coord(0);
    // A turn about x is fixed by y and z, so the 99 has no effect: atom 0 keeps x = 1, and its (2,
    // 3) becomes (sqrt 13, 0).
    EXPECT_TRUE(h.xyplan(99, p.y(), p.z()));
    expect_near(m.get_coord(0), {1, std::hypot(2.0, 3.0), 0});
    EXPECT_FALSE(h.xyplan(1, 0, 0));
    EXPECT_FALSE(h.xyplan(1, -1e-6, 0));
}

TEST(AddHydrogenFrame, RevecUndoesTurnsAndMovesOfAllPoints)
{
    using Moves = void (*)(Atom&);
    const Moves sequences[] = {
        [](Atom& m) {
            m.addhydrogen->xaxis(-1, 0.2, 0);  // turns x round to the negative side
            // The shift is made by hand and takes in the four reference points, so that atoms and
            // frame move as one rigid body.
            for (int i = 0; i < m.get_natom() + 4; ++i)
                m.set_coord(i, m.get_coord(i) + Eigen::Vector3d(3, -2, 7));
            // Coordinates are read afresh for this call, because the steps before have changed
            // them.
            m.addhydrogen->xaxis(m.get_x(2), m.get_y(2), m.get_z(2));
            m.addhydrogen->xyplan(0, m.get_y(1), m.get_z(1));
        },
        [](Atom& m) {
            m.addhydrogen->move_to_origin(2);
            m.addhydrogen->xaxis(m.get_x(1), m.get_y(1), m.get_z(1));
            m.addhydrogen->xyplan(0, m.get_y(0), m.get_z(0));
            m.addhydrogen->move_to_origin(3);
            m.addhydrogen->xaxis(0, -1, 0.5);
        },
    };
    for (Moves moves : sequences) {
        auto model =
            build_model({{"C", 1, 2, 3}, {"O", -2, 0.5, 1}, {"N", 0.3, -1, 4}, {"H", 5, 5, -5}});
        Atom& m = model->atom;
        std::vector<Eigen::Vector3d> start;
        for (int i = 0; i < 4; ++i)
            start.push_back(m.get_coord(i));
        m.addhydrogen->getvec();
        moves(m);
        m.addhydrogen->revec();
        for (int i = 0; i < 4; ++i)
            expect_near(m.get_coord(i), start[i]);
        // Four atoms put the reference points in slots 4 to 7, and revec brings these back as well
        // as the atoms.
        expect_near(m.get_coord(4), {1, 0, 0});
        expect_near(m.get_coord(7), {0, 0, 0});
    }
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
    // Mode 0 drops H1, H7 and the lone pair but keeps the hydroxyl H3 and the metal-bound H6. Mode
    // 1 drops just the lone pair, mode 2 drops what mode 0 does and H6 too, and mode 7 removes
    // nothing.
    const Case cases[] = {
        {0, {"C", "O", "H", "Fe", "H", "O"}},
        {1, {"C", "H", "O", "H", "Fe", "H", "H", "O"}},
        {2, {"C", "O", "H", "Fe", "O"}},
        {7, {"C", "H", "O", "H", "LP", "Fe", "H", "H", "O"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto model = build_model(atoms, bonds, Field::MMX);
        Atom& m = model->atom;
        m.addhydrogen->hdelete(c.mode);
        ASSERT_EQ(m.get_natom(), static_cast<int>(c.kept.size()));
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_EQ(m.get_atom_symbol(i), c.kept[i]) << i;
        // The bond list matches the packed slots.
        int slots = 0;
        for (int i = 0; i < m.get_natom(); ++i)
            slots += m.count_attachments(i);
        // A bond fills one slot at each of its two ends, so the slots in use come to twice the
        // number of bonds.
        EXPECT_EQ(2 * m.get_nbond(), slots);
        for (int k = 0; k < m.get_nbond(); ++k) {
            const BondList b = m.get_bond(k);
            // The order is asked for from the far end, so a partner index left over from before
            // the packing would show.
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
    // Both bonds ran through the deleted middle atom, so the two carbons left, now in slots 0 and
    // 1, hold none.
    EXPECT_EQ(m.count_attachments(0) + m.count_attachments(1), 0);
}

namespace {
// Ligand counts and valencies of the MMX types the adder tests use. Types
// 62 to 64 stand for types whose ligands outnumber the positions of their
// valency, or whose valency has no geometry.
const std::vector<MmxTypeRow> MMX_TYPES = {
    {1, "C", 6, 4, 4},   {2, "C", 6, 3, 3},   {4, "C", 6, 2, 2},   {5, "H", 1, 1, 1},
    {6, "O", 8, 2, 4},   {7, "O", 8, 1, 3},   {8, "N", 7, 3, 4},   {9, "N", 7, 3, 3},
    {12, "Cl", 17, 1, 4}, {15, "S", 16, 2, 4}, {17, "S", 16, 4, 4}, {25, "P", 15, 5, 5},
    {26, "P", 15, 3, 4}, {48, "C", 6, 3, 4},  {61, "S", 16, 6, 6}, {62, "C", 6, 3, 2},
    {63, "C", 6, 4, 3},  {64, "C", 6, 2, 7},  {65, "C", 6, 1000000, 4}, {66, "O", 8, 1, 4},
};

// Atom 0 of the given MMX type at p, with untyped carbons (MMX type 0, so
// they get nothing) at 1.5 A along each direction, bonded with the orders.
std::unique_ptr<TestModel> typed_centre(Field field, int mmx, const char* symbol,
                                        const Eigen::Vector3d& p,
                                        const std::vector<Eigen::Vector3d>& directions,
                                        const std::vector<int>& orders = {})
{
    auto model = build_model({{symbol, p.x(), p.y(), p.z(), mmx}}, {}, field);
    add_mmx_types(*model, MMX_TYPES);
    Atom& m = model->atom;
    for (std::size_t k = 0; k < directions.size(); ++k) {
        const Eigen::Vector3d q = p + 1.5 * directions[k].normalized();
        m.make_atom("C", q.x(), q.y(), q.z());
        // nhadd passes over an atom whose types are zero, so these carbons stay as bare neighbours
        // and do not disturb the counts.
        m.set_atomtype(m.get_natom() - 1, 0, 0, 0, 0, 0);
        m.make_bond(0, m.get_natom() - 1, k < orders.size() ? orders[k] : 1);
    }
    return model;
}

std::vector<int> partners_with_symbol(const Atom& m, int i, const std::string& symbol)
{
    std::vector<int> list;
    for (int p : partners_of(m, i))
        if (m.get_atom_symbol(p) == symbol)
            list.push_back(p);
    return list;
}

double float_sum(double a, double b)
{
    // Both terms are narrowed to float before the addition. The result can differ from the double
    // sum by far more than the 1e-12 allowed in the length check, so the expected value has to be
    // formed this way.
    return static_cast<float>(a) + static_cast<float>(b);
}

const Eigen::Vector3d X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
const Eigen::Vector3d T1(1, 1, 1), T2(1, -1, -1), T3(-1, 1, -1);
const Eigen::Vector3d TRI(-0.5, std::sqrt(0.75), 0);
const Eigen::Vector3d CENTRE(2, -3, 1.5);
}  // namespace

TEST(Nhadd, HydrogenCountsBondLengthsAndShapes)
{
    struct Case {
        int mmx;
        const char* symbol;
        std::vector<Eigen::Vector3d> heavy;
        int hydrogens;
        std::vector<double> angles;  // the shape's angles; empty: not checked
    };
    const std::vector<double> tet = {109.47}, tri = {120}, lin = {180}, oct = {90, 180};
    // The number of hydrogens is the type's ligand count less the neighbours present: type 61 has
    // six ligands, so X and Y leave 4. Valency sets the shape instead: nitrogen of type 8 has
    // three ligands at valency 4, so three hydrogens stand at tetrahedral angles and one corner
    // stays empty.
    const Case cases[] = {
        {1, "C", {}, 4, tet},           {1, "C", {T1}, 3, tet},
        {1, "C", {T1, T2}, 2, tet},     {1, "C", {T1, T2, T3}, 1, tet},
        {1, "C", {T1, T2, T3, -T1 - T2 - T3}, 0, tet},
        {2, "C", {}, 3, tri},           {2, "C", {X}, 2, tri},
        {2, "C", {X, TRI}, 1, tri},     {4, "C", {}, 2, lin},
        {4, "C", {X}, 1, lin},          {8, "N", {}, 3, tet},
        {8, "N", {T1, T2}, 1, tet},     {6, "O", {}, 2, tet},
        {6, "O", {T1}, 1, tet},         {25, "P", {}, 5, {}},
        {25, "P", {X, -X}, 3, {}},      {25, "P", {X, -X, Y, -Y}, 1, {}},
        {61, "S", {}, 6, oct},          {61, "S", {X}, 5, oct},
        {61, "S", {X, Y}, 4, oct},      {61, "S", {X, Y, Z}, 3, oct},
        {61, "S", {X, Y, Z, -X}, 2, oct}, {61, "S", {X, Y, Z, -X, -Y}, 1, oct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.mmx << ", " << c.heavy.size() << " heavy");
        // Lone pairs are added under MMX but not under MMFF94, so the atom total below consists of
        // centre, neighbours and hydrogens.
        auto model = typed_centre(Field::MMFF94, c.mmx, c.symbol, CENTRE, c.heavy);
        Atom& m = model->atom;
        m.set_molecule(0, 3);
        m.addhydrogen->nhadd();
        const std::vector<int> h = partners_with_symbol(m, 0, "H");
        ASSERT_EQ(static_cast<int>(h.size()), c.hydrogens);
        EXPECT_EQ(m.get_natom(), 1 + static_cast<int>(c.heavy.size()) + c.hydrogens);
        const double length = float_sum(get_element_radius(m.get_atomnum(0)), 0.30);
        for (int k : h) {
            EXPECT_NEAR(m.distjm(0, k), length, 1e-12);
            EXPECT_EQ(m.get_mmx_type(k), 5);
            EXPECT_EQ(m.get_mm3_type(k), 5);
            EXPECT_EQ(m.get_mmff_type(k), 5);
            EXPECT_EQ(m.get_opls_type(k), 29);
            EXPECT_EQ(m.get_oplsua_type(k), 21);
            EXPECT_EQ(m.bond_order(0, k), 1);
            EXPECT_EQ(m.get_molecule(k), 3);
        }
        for (double a : angles_around(m, 0)) {
            EXPECT_GT(a, 60.0);  // no two substituents on top of each other
            if (c.angles.empty())
                continue;
            double off = 360;
            for (double want : c.angles)
                off = std::min(off, std::fabs(a - want));
            EXPECT_LT(off, 0.01) << a;
        }
    }
}

TEST(Nhadd, BondLengthsOfCarbonNitrogenAndOxygen)
{
    for (const auto& [mmx, symbol, length] :
         {std::tuple{1, "C", 1.07}, {8, "N", 1.00}, {6, "O", 0.96}}) {
        auto model = typed_centre(Field::MMFF94, mmx, symbol, CENTRE, {});
        model->atom.addhydrogen->nhadd();
        EXPECT_NEAR(model->atom.distjm(0, 1), length, 1e-6) << symbol;
        // Without neighbours the first hydrogen goes along +x. Using the measured distance keeps
        // the rounding of the bond length out of this exact comparison.
        EXPECT_EQ(model->atom.get_coord(1), CENTRE + Eigen::Vector3d(model->atom.distjm(0, 1), 0, 0));
    }
}

TEST(Nhadd, NeverPlacesAHydrogenAtTheOriginWhereNoRuleGivesADirection)
{
    struct Case {
        const char* what;
        int mmx;
        std::vector<Eigen::Vector3d> heavy;
        std::vector<double> angles;  // to each heavy neighbour
    };
    // The expected direction stands clear of the neighbours: at right angles to a line or a flat
    // trio, opposite the stem of a T, and straight opposite a lone neighbour. Type 62 asks for a
    // third ligand at valency 2, where get_bond has no rule for two neighbours.
    const Case cases[] = {
        {"linear atom with two neighbours in line", 62, {X, -X}, {90, 90}},
        {"trigonal atom with three neighbours", 63, {X, TRI, Eigen::Vector3d(-0.5, -std::sqrt(0.75), 0)},
         {90, 90, 90}},
        {"trigonal atom with a T of neighbours", 63, {X, -X, Y}, {90, 90, 180}},
        {"tetrahedral atom with three flat neighbours", 1,
         {X, TRI, Eigen::Vector3d(-0.5, -std::sqrt(0.75), 0)}, {90, 90, 90}},
        {"valency without a geometry", 64, {X}, {180}},
    };
    // With the centre at the origin, a zero vector taken for a position would put the hydrogen on
    // the atom itself, which the distance check catches.
    for (const Eigen::Vector3d& where : {CENTRE, Eigen::Vector3d(0, 0, 0)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto model = typed_centre(Field::MMFF94, c.mmx, "C", where, c.heavy);
            Atom& m = model->atom;
            m.addhydrogen->nhadd();
            const std::vector<int> h = partners_with_symbol(m, 0, "H");
            ASSERT_EQ(h.size(), 1u);
            EXPECT_NEAR(m.distjm(0, h[0]), 1.07, 1e-6);
            for (std::size_t k = 0; k < c.heavy.size(); ++k)
                EXPECT_NEAR(m.angljm(h[0], 0, static_cast<int>(k) + 1), c.angles[k], 1e-5);
        }
    }
}

TEST(Nhadd, LonePairsUnderMmx)
{
    struct Case {
        const char* what;
        int mmx;
        const char* symbol;
        std::vector<int> orders;  // bonds to untyped carbons
        bool next_to_double;      // the first carbon carries a C=C
        int lone_pairs;
    };
    // The count is not simply valency less neighbours. Ether oxygen gets 4 - 2 = 2 and carbonyl
    // oxygen 3 - 1 = 2, but oxygen of type 66 with one bond gets 2 rather than 3, and chlorine
    // gets none. A C=C next door costs ether oxygen, thioether sulfur and the carbanion one pair
    // each, while the amine nitrogen keeps its pair.
    const Case cases[] = {
        {"ether oxygen", 6, "O", {1, 1}, false, 2},
        {"ether oxygen next to C=C", 6, "O", {1, 1}, true, 1},
        {"oxygen of type 66 with one bond", 66, "O", {1}, false, 2},
        {"carbonyl oxygen, trigonal", 7, "O", {2}, false, 2},
        {"amine nitrogen", 8, "N", {1, 1, 1}, false, 1},
        {"nitrogen of type 9", 9, "N", {1, 1, 1}, false, 0},
        {"thioether sulfur", 15, "S", {1, 1}, false, 2},
        {"thioether sulfur next to C=C", 15, "S", {1, 1}, true, 1},
        {"sulfur of type 17", 17, "S", {2, 1, 1}, false, 1},
        {"phosphine", 26, "P", {1, 1, 1}, false, 1},
        {"carbanion", 48, "C", {1, 1, 1}, false, 1},
        {"carbanion next to C=C", 48, "C", {1, 1, 1}, true, 0},
        {"amine nitrogen next to C=C", 8, "N", {1, 1, 1}, true, 1},
        {"alkane carbon", 1, "C", {1, 1, 1, 1}, false, 0},
        {"chlorine", 12, "Cl", {1}, false, 0},
    };
    const std::vector<Eigen::Vector3d> directions = {T1, T2, T3, -T1 - T2 - T3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As many directions are used as there are orders. The four point to the corners of a
        // regular tetrahedron, so the carbons do not distort the angles measured later.
        auto model = typed_centre(Field::MMX, c.mmx, c.symbol, CENTRE,
                                  {directions.begin(), directions.begin() + c.orders.size()},
                                  c.orders);
        Atom& m = model->atom;
        if (c.next_to_double) {
            // The extra carbon hangs on atom 1 and not on the centre, so it changes the
            // surroundings but not the angles around atom 0.
            m.make_atom("C", 9, 9, 9);
            m.set_atomtype(m.get_natom() - 1, 0, 0, 0, 0, 0);
            m.make_bond(1, m.get_natom() - 1, 2);
        }
        m.set_molecule(0, 2);
        m.addhydrogen->nhadd();
        // No hydrogen is expected, not even on sulfur of type 17, which has three neighbours
        // against four ligands in the table but bond orders adding up to 4.
        EXPECT_TRUE(partners_with_symbol(m, 0, "H").empty());
        const std::vector<int> lp = partners_with_symbol(m, 0, "LP");
        ASSERT_EQ(static_cast<int>(lp.size()), c.lone_pairs);
        for (int k : lp) {
            EXPECT_EQ(m.get_atomnum(k), 104);
            EXPECT_EQ(m.get_mmx_type(k), 20);
            EXPECT_EQ(m.get_mmff_type(k) + m.get_mm3_type(k) + m.get_opls_type(k) +
                          m.get_oplsua_type(k),
                      0);
            EXPECT_EQ(m.bond_order(0, k), 1);
            EXPECT_EQ(m.get_molecule(k), 2);
            EXPECT_NEAR(m.distjm(0, k), get_element_radius(m.get_atomnum(0)) + 0.01, 1e-12);
        }
        const double shape = m.get_mmx_type(0) == 7 ? 120.0 : 109.47;
        for (double a : angles_around(m, 0))
            EXPECT_NEAR(a, shape, 0.01);
    }
}

TEST(Nhadd, EtherOxygenGetsTwoLonePairsAtTheRightDistance)
{
    // C-O-C with hydrogens on the carbons: every atom ends tetrahedral.
    auto model = build_model({{"C", -1.2, 0.5, 0, 1}, {"O", 0, 0, 0, 6}, {"C", 1.2, 0.5, 0, 1}},
                             {{0, 1}, {1, 2}}, Field::MMX);
    add_mmx_types(*model, MMX_TYPES);
    Atom& m = model->atom;
    m.addhydrogen->nhadd();
    // Each end carbon has one bond and four ligands, so it takes three hydrogens; the oxygen has
    // its two ligands and fills the other two corners with lone pairs.
    EXPECT_EQ(m.get_natom(), 3 + 6 + 2);
    const std::vector<int> lp = partners_with_symbol(m, 1, "LP");
    ASSERT_EQ(lp.size(), 2u);
    EXPECT_NEAR(m.distjm(1, lp[0]), 0.67, 1e-12);
    EXPECT_NEAR(m.distjm(1, lp[1]), 0.67, 1e-12);
    for (int c : {0, 2}) {
        EXPECT_EQ(partners_with_symbol(m, c, "H").size(), 3u);
        for (double a : angles_around(m, c))
            EXPECT_NEAR(a, 109.47, 0.2);  // the C-O-C angle is not tetrahedral
    }
}

TEST(Nhadd, AStraightCentreTakesItsSubstituentsTowardTheChainAndAwayFromTheRing)
{
    // Centre 0 between carbons 1 and 2 in line on x; their other carbons 3
    // and 4 stand toward +y in a chain, toward -y in a ring (bond 3-4).
    // Either way the new pair leaves the centre toward +y, in a tetrahedron
    // with the arms as they will bend: anti to the chain, the ring closing
    // on its own side.
    struct Case {
        const char* what;
        const char* symbol;
        int mmx;
        const char* added;
        double y;  // of carbons 3 and 4 against their ends
        bool ring;
    };
    const Case cases[] = {
        {"ether oxygen in a chain", "O", 6, "LP", 1.4, false},
        {"ether oxygen in a ring", "O", 6, "LP", -1.4, true},
        {"methylene carbon in a chain", "C", 1, "H", 1.4, false},
        {"methylene carbon in a ring", "C", 1, "H", -1.4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ModelBond> bonds = {{0, 1}, {0, 2}, {1, 3}, {2, 4}};
        if (c.ring)
            bonds.push_back({3, 4});
        auto model = build_model({{c.symbol, 0, 0, 0, c.mmx},
                                  {"C", -1.45, 0, 0, 1},
                                  {"C", 1.45, 0, 0, 1},
                                  {"C", -1.95, c.y, 0.3, 1},
                                  {"C", 1.95, c.y, -0.3, 1}},
                                 bonds, Field::MMX);
        add_mmx_types(*model, MMX_TYPES);
        Atom& m = model->atom;
        m.addhydrogen->nhadd();
        const std::vector<int> pair = partners_with_symbol(m, 0, c.added);
        ASSERT_EQ(pair.size(), 2u);
        // The sum of the two bond vectors lies along the line that halves the angle between them;
        // a y of nearly 1 after normalizing means it points to +y.
        const Eigen::Vector3d bisector = m.get_coord(pair[0]) + m.get_coord(pair[1]) - 2 * m.get_coord(0);
        EXPECT_GT(bisector.normalized().y(), 1 - 1e-9);
        EXPECT_NEAR(m.angljm(pair[0], 0, pair[1]), 109.47, 0.01);
        // Both substituents lie in the plane through the centre at right angles to the straight
        // line, so they make 90 degrees with either arm.
        for (int k : pair)
            for (int end : {1, 2})
                EXPECT_NEAR(m.angljm(k, 0, end), 90.0, 1e-6);
    }
}

TEST(Nhadd, NoLonePairsOutsideMmx)
{
    for (Field field : {Field::MM3, Field::MMFF94, Field::OPLSAA}) {
        auto model = typed_centre(field, 6, "O", CENTRE, {T1, T2});
        model->atom.addhydrogen->nhadd();
        // The oxygen already has both its ligands, so the total stays at three unless lone pairs
        // are added.
        EXPECT_EQ(model->atom.get_natom(), 3) << field;
    }
}

TEST(Nhadd, SkipsUntypedMetalAndUnknownTypesAndClearsEveryTypeFixedFlag)
{
    // In turn an atom to be left untyped, a metal, a type that MMX_TYPES does not list, and a
    // carbon of type 1 as the one that should gain hydrogens.
    auto model = build_model({{"C", 0, 0, 0}, {"Fe", 3, 0, 0, 301}, {"C", 6, 0, 0, 40},
                              {"C", 9, 0, 0, 1}},
                             {}, Field::MMFF94);
    add_mmx_types(*model, MMX_TYPES);
    Atom& m = model->atom;
    m.set_atomtype(0, 0, 0, 0, 0, 0);
    // Two flags are set so that the check at the end can tell clearing one bit from wiping them
    // all.
    for (int i = 0; i < 4; ++i)
        m.set_flags(i, TYPE_FIXED | AROMATIC_ATOM);
    m.addhydrogen->nhadd();
    EXPECT_EQ(m.get_natom(), 4 + 4);  // only the typed carbon
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.count_attachments(i), 0) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.get_flags(i), AROMATIC_ATOM) << i;
}

TEST(Nhadd, AtomsAlreadyCompleteOrOverfullGetNothing)
{
    // CH4 with all its hydrogens, and an overfull carbon.
    auto model = typed_centre(Field::MMFF94, 1, "C", CENTRE, {T1, T2, T3, -T1 - T2 - T3, X});
    Atom& m = model->atom;
    m.addhydrogen->nhadd();
    // Five neighbours against four ligands give a shortfall of 4 - 5 = -1, which must neither add
    // nor remove an atom.
    EXPECT_EQ(m.get_natom(), 6);
}

TEST(Nhadd, AHugeLigandCountStopsWhenTheBondSlotsAreFull)
{
    auto model = typed_centre(Field::MMFF94, 65, "C", CENTRE, {X});
    Atom& m = model->atom;
    m.addhydrogen->nhadd();
    // The carbon at X takes one slot, so MAXBOND - 1 hydrogens are added before the slots run out,
    // whatever the 1000000 in the table asks for.
    EXPECT_EQ(m.get_natom(), 1 + MAXBOND);
    EXPECT_EQ(m.count_attachments(0), MAXBOND);
}

TEST(Nhadd, HdeleteZeroAfterNhaddGivesBackTheHeavyAtoms)
{
    auto model = build_model({{"C", -1.2, 0.5, 0, 1}, {"O", 0, 0, 0, 6}, {"N", 1.2, 0.5, 0, 8}},
                             {{0, 1}, {1, 2}}, Field::MMX);
    add_mmx_types(*model, MMX_TYPES);
    Atom& m = model->atom;
    m.addhydrogen->nhadd();
    // Carbon gets 4 - 1 = 3 hydrogens and nitrogen 3 - 1 = 2; oxygen takes two lone pairs, and
    // nitrogen one in its fourth corner.
    ASSERT_EQ(m.get_natom(), 3 + 3 + 2 + 2 + 1);  // H on C and N, LPs on O and N
    // Mode 1 takes off the three lone pairs, leaving 8 atoms, and mode 0 then the five hydrogens.
    m.addhydrogen->hdelete(1);
    EXPECT_EQ(m.get_natom(), 3 + 3 + 2);
    m.addhydrogen->hdelete(0);
    ASSERT_EQ(m.get_natom(), 3);
    EXPECT_EQ(m.get_coord(2), Eigen::Vector3d(1.2, 0.5, 0));
    EXPECT_EQ(m.get_nbond(), 2);
}

TEST(AddHydrogen, HdeleteZeroFindsTheHolderBeyondAnEmptiedFirstSlot)
{
    // Fe0 holds H1 through slot 1 after the bond in slot 0 went; H2 has no bond.
    auto model = build_model({{"Fe", 0, 0, 0, 312}, {"H", 1.5, 0, 0}, {"H", 5, 5, 5}, {"C", 3, 0, 0}},
                             {{1, 3}, {1, 0}}, Field::MMX);
    Atom& m = model->atom;
    m.delete_bond(1, 3);
    // This confirms the state the test depends on: slot 0 of H1 is empty while its bond to iron
    // sits in a later slot. Judged by slot 0 alone, H1 would look unbonded and be removed like H2.
    ASSERT_EQ(m.get_iat(1, 0), -1);
    m.addhydrogen->hdelete(0);
    ASSERT_EQ(m.get_natom(), 3);
    EXPECT_EQ(m.get_atom_symbol(1), "H");
    EXPECT_EQ(m.bond_order(0, 1), 1);
    EXPECT_EQ(m.get_atom_symbol(2), "C");
}

TEST(Hadd, AddsHydrogensToACarbonWhoseTypeTheUserFixed)
{
    auto model = build_model({{"C", 1, 1, 1, 1}}, {}, Field::MMX);
    add_mmx_types(*model, MMX_TYPES);
    Atom& m = model->atom;
    m.set_flags(0, TYPE_FIXED);
    m.hadd();
    // The flag fixes the type and does not hold back the hydrogens: one bare carbon with four
    // ligands becomes five atoms.
    ASSERT_EQ(m.get_natom(), 5);
    for (int k = 1; k < 5; ++k)
        EXPECT_NEAR(m.distjm(0, k), 1.07, 1e-6);
}
