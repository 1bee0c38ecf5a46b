/*
 * Tests for joining two molecules into one through a connector atom on each, and for the setters
 * that turn protein and sugar torsions. Helpers lay out idealised tetrahedral centres, glycines
 * and an ether as plain atom and bond lists, which build_model turns into a model. For the joins,
 * molecule numbers and nmolecule are then set by hand, molecule_connect runs and the result is
 * measured. Indices shift when a join removes atoms, so the tests find atoms again by element, by
 * bond or through find_calpha. Joins whose hydrogens are checked add the MMX type rows first.
 */
#include "forcefield/atom_k.h"
#include "model/atom.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <ostream>
#include <tuple>
#include <vector>

namespace {

using Vec = Eigen::Vector3d;

constexpr double CH = 1.09;

// The three other bond directions of a tetrahedral centre, one of whose
// bonds points along u.
std::vector<Vec> tetrahedral_others(const Vec& u)
{
    // The length of u does not matter, but it must not be zero.
    const Vec axis = u.normalized();
    // The helper must not be parallel to the axis, or the cross product would vanish and v would
    // have no direction. For u = (1, 0, 0) the y axis is taken, which gives v = (0, 0, 1) and w =
    // (0, -1, 0).
    const Vec helper = std::fabs(axis.x()) < 0.9 ? Vec(1, 0, 0) : Vec(0, 1, 0);
    const Vec v = axis.cross(helper).normalized();
    const Vec w = axis.cross(v);
    std::vector<Vec> out;
    for (int k = 0; k < 3; ++k) {
        const double phi = k * 2.0 * M_PI / 3.0;
        // Each result is a unit vector, since 1/9 + 8/9 = 1, and its component along the axis is
        // -1/3, the cosine of 109.47 degrees. The three differ only in azimuth, 0, 120 and 240
        // degrees from v towards w.
        out.push_back(-axis / 3.0 + std::sqrt(8.0) / 3.0 * (std::cos(phi) * v + std::sin(phi) * w));
    }
    return out;
}

// A tetrahedral carbon at `centre` whose first bond goes to a hydrogen along
// `to_h`; the other three substituents are the given symbols (MMX types).
void add_centre(std::vector<ModelAtom>& atoms, std::vector<ModelBond>& bonds, const Vec& centre,
                const Vec& to_h, const std::vector<std::pair<std::string, int>>& others)
{
    // Taken before anything is appended, so a centre occupies c, its first hydrogen c + 1 and the
    // others c + 2 onwards. With three others a centre fills five slots, and a second one starts
    // at 5 with its hydrogen at 6.
    const int c = static_cast<int>(atoms.size());
    atoms.push_back({"C", centre.x(), centre.y(), centre.z(), 1});
    const Vec h = centre + CH * to_h.normalized();
    atoms.push_back({"H", h.x(), h.y(), h.z(), 5});
    bonds.push_back({c, c + 1});
    const std::vector<Vec> dirs = tetrahedral_others(to_h);
    // There are only three directions, so others may hold at most three entries.
    for (std::size_t k = 0; k < others.size(); ++k) {
        // One length of 1.4 serves for all elements, hydrogen included, so hydrogens given here
        // start clearly longer than a real C-H bond.
        const Vec p = centre + 1.4 * dirs[k];
        atoms.push_back({others[k].first, p.x(), p.y(), p.z(), others[k].second});
        bonds.push_back({c, static_cast<int>(atoms.size()) - 1});
    }
}

// The MMX atom-type rows that the hydrogen adder reads its ligand counts
// from, for the types these joins meet: type, symbol, atomic number, ligands.
void add_mmx_type_rows(TestModel& model)
{
    struct Row {
        int type;
        const char* symbol;
        int number;
        int ligands;
    };
    const Row rows[] = {{1, "C", 6, 4},   {2, "C", 6, 3},   {3, "C", 6, 3},  {5, "H", 1, 1},
                        {6, "O", 8, 2},   {7, "O", 8, 1},   {8, "N", 7, 3},  {9, "N", 7, 3},
                        {11, "F", 9, 1},  {12, "Cl", 17, 1}, {13, "Br", 35, 1}, {20, "LP", 0, 1},
                        {21, "H", 1, 1},  {23, "H", 1, 1},  {24, "H", 1, 1}, {28, "H", 1, 1}};
    Atom_k& table = *model.parameters.atom_k;
    for (const Row& r : rows)
        table.make_atom_constant(r.type, r.symbol, "join", r.number, 1.0, r.ligands, 0, r.ligands, 0);
    // Saved under Field::MMX, the field the models here are built with.
    table.save_parameters(Field::MMX);
}

// Both ends of the range are included: 5 to 9 renumbers five atoms.
void set_molecule_range(Atom& m, int first, int last, int number)
{
    for (int i = first; i <= last; ++i)
        m.set_molecule(i, number);
}

// Returns the first neighbour of i with atomic number z, or -1 if there is none. Negative entries
// are skipped rather than ending the scan, so a gap among the bond slots does no harm.
int bonded_of_element(const Atom& m, int i, int z)
{
    for (int k = 0; k < MAXBOND; ++k) {
        const int p = m.get_iat(i, k);
        if (p >= 0 && m.get_atomnum(p) == z)
            return p;
    }
    return -1;
}

// Returns the lowest index with atomic number z, or -1. It identifies one atom only where the
// element occurs once, as Cl, Br and Ar do in the placement test.
int find_element(const Atom& m, int z)
{
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.get_atomnum(i) == z)
            return i;
    }
    return -1;
}

// One starting pose of the two molecules. The directions are normalised when the atoms are placed,
// so only where they point counts.
struct Orientation {
    const char* name;
    Vec centre2;
    Vec to_h1;  // b1 -> a1
    Vec to_h2;  // b2 -> a2
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as Orientation. Failures then show the name instead of raw bytes.
void PrintTo(const Orientation& o, std::ostream* os)
{
    *os << o.name;
}

class ConnectPlacement : public ::testing::TestWithParam<Orientation> {};

}  // namespace

// CHF3 (molecule 0) and CHFClBr (molecule 1) joined at their hydrogens, with
// an argon atom of molecule 2 looking on. The second molecule moves rigidly
// along the first C-H so that its carbon lands at a C-C bond's length, the
// covalent radii's 1.54 A, from the first carbon.
TEST_P(ConnectPlacement, SecondMoleculeLandsAlongTheFirstConnector)
{
    const Orientation& o = GetParam();
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    // The first centre becomes atoms 0 to 4 (C, H, three F) and the second 5 to 9 (C, H, F, Cl,
    // Br), which leaves index 10 for the argon.
    add_centre(atoms, bonds, Vec(0.2, -0.3, 0.1), o.to_h1, {{"F", 11}, {"F", 11}, {"F", 11}});
    add_centre(atoms, bonds, o.centre2, o.to_h2, {{"F", 11}, {"Cl", 12}, {"Br", 13}});
    atoms.push_back({"Ar", 9.0, 9.0, 9.0});
    auto model = build_model(atoms, bonds, Field::MMX);
    Atom& m = model->atom;
    set_molecule_range(m, 5, 9, 1);
    m.set_molecule(10, 2);
    // Set to the highest molecule number, not the count: the three molecules are 0, 1 and 2.
    m.nmolecule = 2;

    // The reference geometry has to be read before the join, which moves the second molecule and
    // removes both hydrogens.
    const Vec pb1 = m.get_coord(0);
    const Vec dir = (m.get_coord(1) - pb1).normalized();
    std::vector<double> to_a2;
    for (int i : {7, 8, 9})
        to_a2.push_back((m.get_coord(i) - m.get_coord(6)).norm());
    const double b_length = (m.get_coord(5) - m.get_coord(6)).norm();
    const double cc = 1.54;
    // Where the second connector hydrogen would end up if it were kept. Its carbon sits 1.54 along
    // dir and the hydrogen points back by 1.09, so it lies 0.45 from the first carbon.
    const Vec landing = pb1 + (cc - b_length) * dir;

    m.molecule_connect(1, 6, 0, 1, -1, 0);

    // Eleven atoms less the two connector hydrogens.
    ASSERT_EQ(m.get_natom(), 9);
    const int b2 = find_element(m, 17) - 2;  // the carbon made just before its Cl
    const int cl = find_element(m, 17);
    const int br = find_element(m, 35);
    const int ar = find_element(m, 18);
    ASSERT_EQ(m.get_atomnum(b2), 6);
    EXPECT_TRUE(m.is_bond(0, b2));
    EXPECT_EQ(m.bond_order(0, b2), 1);
    EXPECT_EQ(find_element(m, 1), -1);
    EXPECT_NEAR((m.get_coord(0) - pb1).norm(), 0.0, 1e-9);
    EXPECT_NEAR(m.distjm(0, b2), cc, 1e-9);
    EXPECT_NEAR((m.get_coord(b2) - (pb1 + cc * dir)).norm(), 0.0, 1e-9);
    const std::vector<int> moved = {b2 + 1, cl, br};  // F, Cl, Br of the second molecule
    // A rigid move keeps the distances from F, Cl and Br to their old connector, so measuring them
    // from the landing point checks how the second molecule is turned, not just where its carbon
    // lies.
    for (std::size_t k = 0; k < moved.size(); ++k)
        EXPECT_NEAR((m.get_coord(moved[k]) - landing).norm(), to_a2[k], 1e-9) << k;
    EXPECT_NEAR(m.distjm(b2, cl), 1.4, 1e-9);
    // With the hydrogen gone, atom 1 is the first fluorine of molecule 0. The join is expected to
    // leave it 2 degrees from the fluorine of the second carbon, whatever the starting pose.
    EXPECT_NEAR(m.dihdrl(1, 0, b2, b2 + 1), 2.0, 1e-9);
    // The joined molecules are one; the argon left apart follows them.
    EXPECT_EQ(m.get_nmolecule(), 1);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m.get_molecule(i), i == ar ? 1 : 0) << i;
    EXPECT_NEAR((m.get_coord(ar) - Vec(9, 9, 9)).norm(), 0.0, 1e-12);
}

// Besides a general pose, these put a connector exactly on a coordinate axis. In OppositeX the two
// bonds already point against each other, so the second molecule needs no turn, and both centres
// take the y helper in tetrahedral_others.
INSTANTIATE_TEST_SUITE_P(
    Orientations, ConnectPlacement,
    ::testing::Values(Orientation{"Oblique", Vec(3.0, 4.0, -2.0), Vec(0.3, -0.5, 0.8), Vec(-0.7, 0.2, 0.4)},
                      Orientation{"FirstAlongZ", Vec(-4.0, 1.0, 5.0), Vec(0, 0, 1), Vec(0.6, 0.6, -0.1)},
                      Orientation{"SecondAlongMinusZ", Vec(5.0, 0.0, 0.0), Vec(-1, 2, 0.5), Vec(0, 0, -1)},
                      Orientation{"OppositeX", Vec(6.0, -1.0, 1.0), Vec(-1, 0, 0), Vec(1, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Glycine with its hydrogens, in MMX types; atom k of the residue is first + k:
// 0 N, 1 CA, 2 C, 3 O, 4 OXT, 5 HO, 6 HA1, 7 HA2, 8 HN1, 9 HN2.
void add_glycine(std::vector<ModelAtom>& atoms, std::vector<ModelBond>& bonds, const Vec& shift)
{
    struct Site {
        const char* symbol;
        int mmx;
        Vec p;
    };
    const Site sites[] = {{"N", 8, {-0.74, 1.24, 0.0}},   {"C", 1, {0.0, 0.0, 0.0}},
                          {"C", 3, {1.52, 0.0, 0.0}},     {"O", 7, {2.12, 1.05, 0.0}},
                          {"O", 6, {2.15, -1.18, 0.0}},   {"H", 21, {3.10, -1.05, 0.0}},
                          {"H", 5, {-0.36, -0.51, 0.89}}, {"H", 5, {-0.36, -0.51, -0.89}},
                          {"H", 23, {-1.75, 1.15, 0.1}},  {"H", 23, {-0.45, 1.80, 0.8}}};
    // Offset of this residue in the shared list, so that a second call numbers its bonds from 10.
    const int f = static_cast<int>(atoms.size());
    for (const Site& s : sites) {
        const Vec p = s.p + shift;
        atoms.push_back({s.symbol, p.x(), p.y(), p.z(), s.mmx});
    }
    // Each entry is atom, atom, bond order; the C=O bond is the one of order 2. The first entry
    // must spell out std::tuple, because the element type is deduced from it and the bare braces
    // convert to that.
    for (auto [i, j, order] : {std::tuple{0, 1, 1}, {1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1},
                               {1, 6, 1}, {1, 7, 1}, {0, 8, 1}, {0, 9, 1}})
        bonds.push_back({f + i, f + j, order});
}

// Two glycines, the second in molecule 1, joined C-terminus to N-terminus.
std::unique_ptr<TestModel> join_glycines(int kind, int flag, double* nh_length)
{
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    add_glycine(atoms, bonds, Vec(0, 0, 0));
    add_glycine(atoms, bonds, Vec(3.0, 5.0, -2.0));
    auto model = build_model(atoms, bonds, Field::MMX);
    add_mmx_type_rows(*model);
    Atom& m = model->atom;
    // The second glycine is atoms 10 to 19, so its nitrogen is 10 and its HN1 is 18.
    set_molecule_range(m, 10, 19, 1);
    m.nmolecule = 1;
    *nh_length = m.distjm(10, 18);
    // The connectors are OXT of the first residue and HN1 of the second, so the new bond runs from
    // carbon 2 to nitrogen 10.
    m.molecule_connect(4, 18, 0, 1, kind, flag);
    return model;
}

// A kind passed to molecule_connect and the two torsions, in degrees, expected about the C-CA and
// CA-N bonds of the second residue.
struct PeptideCase {
    int kind;
    double o_c_ca_n;
    double c_ca_n_c;
};

void PrintTo(const PeptideCase& c, std::ostream* os)
{
    *os << "kind " << c.kind;
}

class GlycineJoin : public ::testing::TestWithParam<PeptideCase> {};

}  // namespace

TEST_P(GlycineJoin, NewLinkIsTransAndTheResidueTakesItsTorsions)
{
    const PeptideCase& c = GetParam();
    double nh = 0.0;
    auto model = join_glycines(c.kind, 0, &nh);
    Atom& m = model->atom;
    for (int i = 0; i < m.get_natom(); ++i)
        EXPECT_EQ(m.get_molecule(i), 0) << i;
    // Fills calpha, namide, ccarb and ocarb, which the lines below index by residue. namide holds
    // one entry because the free amine of the first residue is not listed, so namide[0] is the
    // nitrogen of the new link.
    m.find_calpha();
    ASSERT_EQ(m.get_ncalpha(), 2);
    ASSERT_EQ(m.namide.size(), 1u);
    ASSERT_EQ(m.ccarb.size(), 2u);
    ASSERT_EQ(m.ocarb.size(), 2u);
    const int n = m.namide[0], ca2 = m.calpha[1];
    const int carbon = m.ccarb[0], o = m.ocarb[0];
    const int c2 = m.ccarb[1], o2 = m.ocarb[1];
    // A peptide bond's length, at the amide angle C-N-CA of a peptide.
    EXPECT_NEAR(m.distjm(carbon, n), 1.33, 1e-9);
    EXPECT_NEAR(m.angljm(carbon, n, ca2), 121.9, 0.01);
    // The second CA eclipses the carbonyl oxygen. The first CA lies opposite that oxygen on the
    // planar carbon, so the two CA atoms are trans.
    EXPECT_NEAR(m.dihdrl(ca2, n, carbon, o), 0.0, 0.01);
    EXPECT_NEAR(m.dihdrl(o2, c2, ca2, n), c.o_c_ca_n, 0.01);
    // The difference is wrapped because a torsion of 180 may also read as -180: -180 - 180 = -360,
    // which leaves a remainder of 0.
    EXPECT_NEAR(std::remainder(m.dihdrl(c2, ca2, n, carbon) - c.c_ca_n_c, 360.0), 0.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GlycineJoin,
                         ::testing::Values(PeptideCase{0, 134.0, -62.0}, PeptideCase{1, 0.0, 180.0},
                                           PeptideCase{2, 90.0, -20.0}, PeptideCase{3, -90.0, -20.0}));

TEST(GlycineJoinHydrogens, DipeptideGetsItsHydrogensBack)
{
    double nh = 0.0;
    auto model = join_glycines(0, 0, &nh);
    Atom& m = model->atom;
    // Two glycines, C4H10N2O4, less one water. The acid hydrogen of the first residue must
    // therefore go as well as the two connectors.
    EXPECT_EQ(m.molecule_formula(0), "C4H8N2O3");
    m.find_calpha();
    ASSERT_EQ(m.get_ncalpha(), 2);
    ASSERT_EQ(m.namide.size(), 1u);
    auto hydrogens_on = [&m](int i) {
        int n = 0;
        // The slot is tested before its atom is looked up, so an empty one adds 0 and never
        // reaches get_atomnum.
        for (int k = 0; k < MAXBOND; ++k)
            n += m.get_iat(i, k) >= 0 && m.get_atomnum(m.get_iat(i, k)) == 1;
        return n;
    };
    EXPECT_EQ(hydrogens_on(m.calpha[0]), 2);
    EXPECT_EQ(hydrogens_on(m.calpha[1]), 2);
    EXPECT_EQ(hydrogens_on(m.namide[0]), 1);
    EXPECT_EQ(hydrogens_on(m.ccarb[0]), 0);
}

TEST(GlycineJoinFlag, ProlineFlagLeavesTheSecondTorsion)
{
    double nh = 0.0;
    auto turned = join_glycines(0, 0, &nh);
    auto kept = join_glycines(0, 1, &nh);
    for (Atom* m : {&turned->atom, &kept->atom})
        m->find_calpha();
    const Atom& k = kept->atom;
    EXPECT_NEAR(k.dihdrl(k.ocarb[1], k.ccarb[1], k.calpha[1], k.namide[0]), 134.0, 0.01);
    EXPECT_NEAR(k.dihdrl(k.calpha[1], k.namide[0], k.ccarb[0], k.ocarb[0]), 0.0, 0.01);
    // With the flag set, the torsion about CA-N must stay more than 1 degree away from the -62
    // that kind 0 otherwise gives; the two torsions checked above are still set.
    EXPECT_GT(std::fabs(k.dihdrl(k.ccarb[1], k.calpha[1], k.namide[0], k.ccarb[0]) + 62.0), 1.0);
}

TEST(MoleculeConnect, TwoMethanesBecomeOneEthane)
{
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    add_centre(atoms, bonds, Vec(0, 0, 0), Vec(1, 0.2, 0), {{"H", 5}, {"H", 5}, {"H", 5}});
    add_centre(atoms, bonds, Vec(4, 1, 0.5), Vec(0.3, -1, 0.2), {{"H", 5}, {"H", 5}, {"H", 5}});
    auto model = build_model(atoms, bonds, Field::MMX);
    add_mmx_type_rows(*model);
    Atom& m = model->atom;
    set_molecule_range(m, 5, 9, 1);
    m.nmolecule = 1;
    m.molecule_connect(1, 6, 0, 1, -1, 0);

    ASSERT_EQ(m.get_natom(), 8);
    EXPECT_EQ(m.molecule_formula(0), "C2H6");
    for (int i = 0; i < m.get_natom(); ++i)
        EXPECT_EQ(m.get_molecule(i), 0) << i;
    ASSERT_EQ(m.get_atomnum(0), 6);
    // The second carbon is found through its bond to atom 0, since no element marks it out here.
    const int c2 = bonded_of_element(m, 0, 6);
    ASSERT_GE(c2, 0);
    EXPECT_EQ(m.bond_order(0, c2), 1);
    EXPECT_NEAR(m.distjm(0, c2), 1.54, 1e-9);
    // Six new hydrogens, three on each carbon, all at one C-H length and
    // staggered round the carbons.
    std::vector<double> lengths;
    for (int c : {0, c2}) {
        EXPECT_EQ(m.count_attachments(c), 4) << c;
        for (int k = 0; k < MAXBOND; ++k) {
            const int h = m.get_iat(c, k);
            // Passes over empty slots and the C-C bond, seen as c2 from atom 0 and as 0 from c2,
            // so that only hydrogens are measured.
            if (h < 0 || h == 0 || h == c2)
                continue;
            EXPECT_EQ(m.get_atomnum(h), 1);
            lengths.push_back(m.distjm(c, h));
            EXPECT_NEAR(m.angljm(h, c, c == 0 ? c2 : 0), 109.5, 2.0);
        }
    }
    ASSERT_EQ(lengths.size(), 6u);
    for (double l : lengths) {
        EXPECT_NEAR(l, lengths[0], 1e-6);
        // The bounds exclude the 1.4 at which add_centre placed three hydrogens on each carbon, so
        // leaving those where they were would fail.
        EXPECT_GT(l, 1.0);
        EXPECT_LT(l, 1.15);
    }
}

TEST(MoleculeConnect, ConnectorWithoutHolderOrOnTheSameAtomChangesNothing)
{
    // Atom 2 is bonded to nothing, while hydrogens 1 and 3 share carbon 0.
    auto model = build_model(
        {{"C", 0, 0, 0, 1}, {"H", 1.09, 0, 0, 5}, {"H", 5, 0, 0, 5}, {"H", -1.09, 0, 0, 5}},
        {{0, 1}, {0, 3}}, Field::MMX);
    Atom& m = model->atom;
    m.set_molecule(2, 1);
    // Four joins that must be refused in turn: a connector with no holder, a negative index, an
    // index past the last atom, and two connectors on the same carbon.
    m.molecule_connect(1, 2, 0, 1, -1, 0);
    m.molecule_connect(-1, 2, 0, 1, -1, 0);
    m.molecule_connect(1, 99, 0, 1, -1, 0);
    m.molecule_connect(1, 3, 0, 0, -1, 0);
    EXPECT_EQ(m.get_natom(), 4);
    EXPECT_EQ(m.count_attachments(0), 2);
    EXPECT_EQ(m.get_molecule(2), 1);
    EXPECT_EQ(m.get_x(2), 5.0);
}

TEST(SetProteinAngles, WithoutCarbonylAndAmineNothingTurns)
{
    // An ethane fragment with neither oxygen nor nitrogen, so there is no backbone torsion to set.
    auto model = build_model({{"C", 0, 0, 0, 1}, {"C", 1.5, 0, 0, 1}, {"H", 2, 1, 0, 5}, {"H", -0.5, 1, 0.3, 5}},
                             {{0, 1}, {1, 2}, {0, 3}}, Field::MMX);
    Atom& m = model->atom;
    const double before = m.dihdrl(3, 0, 1, 2);
    m.set_protein_angles(0, 1, 0, 0);
    EXPECT_DOUBLE_EQ(m.dihdrl(3, 0, 1, 2), before);
}

namespace {

// H3C-O-C'H2X: 0 C, 1-3 H, 4 O, 5 C', 6-8 the substituents of C' (slot order
// = index order).
std::unique_ptr<TestModel> methyl_ether(const std::vector<std::pair<std::string, int>>& on_c2)
{
    std::vector<ModelAtom> atoms = {{"C", 0, 0, 0, 1}};
    std::vector<ModelBond> bonds;
    const Vec o(1.41, 0, 0);
    for (const Vec& d : tetrahedral_others(Vec(1, 0, 0))) {
        atoms.push_back({"H", CH * d.x(), CH * d.y(), CH * d.z(), 5});
        bonds.push_back({0, static_cast<int>(atoms.size()) - 1});
    }
    atoms.push_back({"O", o.x(), o.y(), o.z(), 6});
    bonds.push_back({0, 4});
    // The bond from the oxygen back to atom 0 runs along -x, and C' takes one of the other three
    // directions. This choice starts C' 60 degrees in azimuth from hydrogen 1, so a torsion of 0
    // can only come from a turn.
    const Vec d = tetrahedral_others(Vec(-1, 0, 0))[1];
    const Vec c2 = o + 1.41 * d;
    atoms.push_back({"C", c2.x(), c2.y(), c2.z(), 1});
    bonds.push_back({4, 5});
    // Seen from C', the oxygen lies along -d, which leaves the other three directions for the
    // substituents.
    const std::vector<Vec> dirs = tetrahedral_others(-d);
    for (std::size_t k = 0; k < on_c2.size(); ++k) {
        const Vec p = c2 + CH * dirs[k];
        atoms.push_back({on_c2[k].first, p.x(), p.y(), p.z(), on_c2[k].second});
        bonds.push_back({5, 6 + static_cast<int>(k)});
    }
    return build_model(atoms, bonds, Field::MMX);
}

}  // namespace

TEST(SetSugarAngles, HydrogensEclipseTheFarBondEitherWayRound)
{
    // The same bond is named from either end, and the outcome must not depend on which atom comes
    // first.
    for (bool carbon_first : {true, false}) {
        auto model = methyl_ether({{"H", 5}, {"H", 5}, {"H", 5}});
        Atom& m = model->atom;
        if (carbon_first)
            m.set_sugar_angles(0, 4, 11, 0);
        else
            m.set_sugar_angles(4, 0, 11, 0);
        EXPECT_NEAR(m.dihdrl(1, 0, 4, 5), 0.0, 0.01) << carbon_first;
        // The larger index of the first two hydrogens of C' is the one turned.
        EXPECT_NEAR(m.dihdrl(0, 4, 5, 7), 0.0, 0.01) << carbon_first;
    }
}

TEST(SetSugarAngles, WithoutHydrogenOnTheFarCarbonOnlyTheNearOneTurns)
{
    auto model = methyl_ether({{"F", 11}, {"F", 11}, {"F", 11}});
    Atom& m = model->atom;
    // Atoms 0 and 4 lie on the axis of the near turn, so that turn alone cannot alter this
    // torsion; a change would mean the O-C' bond had been turned too.
    const double far = m.dihdrl(0, 4, 5, 6);
    m.set_sugar_angles(0, 4, 11, 0);
    EXPECT_NEAR(m.dihdrl(1, 0, 4, 5), 0.0, 0.01);
    EXPECT_NEAR(m.dihdrl(0, 4, 5, 6), far, 1e-9);
}
