/*
 * Checks the sixteen organometallic templates against a table of expected titles, counts and
 * compositions, and against geometric rules such as metal-ligand distances, ring torsions and a
 * least gap between non-bonded atoms. The tests usually go through read(), which loads one
 * template into an empty model, and then walk its atoms by their partner lists. Coordination is
 * held twice in a model, as bonds of order 9 and as pairs in coordbonds, and the two are held to
 * the same count. Other tests read into a model that already has atoms, or feed the reader a short
 * hand-written text.
 */
#include "builders/orgmet_templates.h"

#include "model/atom.h"
#include "model/coordbonds.h"
#include "tests/builders/template_geometry.h"
#include "tests/support/note_capture.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// Expected values for one template. The coordination bonds are included in bonds: ferrocene's 30
// are 10 Fe-C, 10 C-C in the rings and 10 C-H, and the Fe-C ones are its coordination of 10.
struct Row {
    int number;
    const char* title;
    int atoms;
    int bonds;
    int coordination;
    // Compared as text with the result of composition(), so symbols stand in alphabetical order
    // and a single atom still gets its 1.
    const char* composition;
};

// Rows must stay in template order without gaps, because TextsHaveTheirFixedHeadLines finds the
// row of template n at index n - 1.
const Row CATALOGUE[] = {
    {1, "NiCl4_tet", 5, 4, 0, "Cl4 Ni1"},
    {2, "NiCl4_sq-plane", 5, 4, 0, "Cl4 Ni1"},
    {3, "NiCl5", 6, 5, 0, "Cl5 Ni1"},
    {4, "NiCl6", 7, 6, 0, "Cl6 Ni1"},
    {5, "Fe(CO)5", 16, 15, 0, "C5 Fe1 LP5 O5"},
    {6, "butdieneFe(CO)3", 20, 22, 4, "C7 Fe1 H6 LP3 O3"},
    {7, "ferrocene", 21, 30, 10, "C10 Fe1 H10"},
    {8, "(CpFe(co)2)2", 36, 46, 10, "C14 Fe2 H10 LP6 O4"},
    {9, "Co2(CO)8MeCCMe", 38, 41, 0, "C12 Co2 H6 LP10 O8"},
    {10, "18-crown-6", 55, 60, 6, "C12 H24 K1 LP12 O6"},
    {11, "Ni(NH3)4_sq-plane", 17, 16, 0, "H12 N4 Ni1"},
    {12, "Ni(NH3)4_tet", 17, 16, 0, "H12 N4 Ni1"},
    {13, "Ni(NH3)5", 21, 20, 0, "H15 N5 Ni1"},
    {14, "Ni(NH3)6", 25, 24, 0, "H18 N6 Ni1"},
    {15, "Fe-EDTA", 45, 49, 0, "C10 Fe1 H12 LP12 N2 O8"},
    {16, "9-BBN", 24, 25, 0, "B1 C8 H15"},
};

// Counts the atoms from index first to the end, so that a fragment just appended can be checked
// apart from what was there before. The map sorts the symbols, which makes the text independent of
// atom order.
std::string composition(const Atom& m, int first)
{
    std::map<std::string, int> count;
    for (int i = first; i < m.get_natom(); ++i)
        ++count[m.get_atom_symbol(i)];
    std::ostringstream out;
    for (const auto& [symbol, n] : count)
        out << (out.tellp() > 0 ? " " : "") << symbol << n;
    return out.str();
}

// A bond shows up in the partner lists of both its atoms; counting it only from the lower index
// keeps it from being counted twice.
int total_bonds(const Atom& m)
{
    int n = 0;
    for (int i = 0; i < m.get_natom(); ++i)
        for (const Partner p : m.partners(i))
            n += p.atom > i;
    return n;
}

// Covers just the metals that occur in CATALOGUE; a template with another metal needs its symbol
// added here, or its carbonyl distances go unchecked.
bool is_metal(const Atom& m, int i)
{
    const std::string s = m.get_atom_symbol(i);
    return s == "Ni" || s == "Fe" || s == "Co" || s == "K";
}

// Atoms left out of the 2.0 crowding check, since hydrogens come closer than that to atoms they
// are not bonded to.
bool is_light(const Atom& m, int i)
{
    return m.get_atomnum(i) == 1 || m.get_atomnum(i) == 104;
}

// Reads template n into a fresh model; fails on any typing complaint.
std::unique_ptr<TestModel> read(int n)
{
    auto model = empty_model();
    // Has to exist before the read so that the reader's notes end up in it.
    NoteCapture captured;
    read_orgmet_data(n, &model->atom, &model->parameters);
    const std::string said = captured.text();
    EXPECT_EQ(said.find("No element is named"), std::string::npos) << n << ": " << said;
    return model;
}

TEST(OrgMetTemplates, EachGivesTheCataloguedAtomsBondsAndTitle)
{
    for (const Row& row : CATALOGUE) {
        auto model = read(row.number);
        Atom& m = model->atom;
        EXPECT_EQ(m.get_natom(), row.atoms) << row.number;
        EXPECT_EQ(composition(m, 0), row.composition) << row.number;
        EXPECT_EQ(total_bonds(m), row.bonds) << row.number;
        EXPECT_EQ(count_bonds_of_order(m, 9), row.coordination) << row.number;
        EXPECT_EQ(m.coordbonds->get_ncoord(), row.coordination) << row.number;
        EXPECT_EQ(m.get_struct_title(), row.title) << row.number;
    }
}

TEST(OrgMetTemplates, CoordinationPairsStartWithTheAtomListedFirst)
{
    // In the crown ether the oxygens come before the potassium, which has index 18, so there the
    // ligand leads the pair; in the other three the iron does.
    const std::map<int, std::string> first_of = {{6, "Fe"}, {7, "Fe"}, {8, "Fe"}, {10, "O"}};
    for (const auto& [n, symbol] : first_of) {
        auto model = read(n);
        const Atom& m = model->atom;
        for (int k = 0; k < m.coordbonds->get_ncoord(); ++k) {
            // Starting both at -1 makes the a < b check fail if the call fills in neither.
            int a = -1, b = -1;
            m.coordbonds->get_coord_bond(k, &a, &b);
            EXPECT_LT(a, b) << n;
            EXPECT_EQ(m.get_atom_symbol(a), symbol) << n << " pair " << k;
        }
    }
}

TEST(OrgMetTemplates, SquarePlanarNickelCarriesItsElectronMarks)
{
    for (int n : {1, 2, 11, 12}) {
        auto model = read(n);
        const Atom& m = model->atom;
        // Templates 2 and 11 are the square planar ones, 1 and 12 their tetrahedral counterparts,
        // whose four mark bits must all be clear.
        const bool planar = n == 2 || n == 11;
        for (int i = 0; i < m.get_natom(); ++i)
            if (m.get_atom_symbol(i) == "Ni") {
                EXPECT_EQ(m.get_flags(i) & 0xf0, planar ? 0x20 | 0x80 : 0) << n;
            }
    }
}

TEST(OrgMetTemplates, MetalsSitAtTheirDistancesAndNoHeavyAtomsCrowd)
{
    // Bonded element pairs the generator places at set distances.
    const std::map<std::pair<std::string, std::string>, double> set = {
        {{"Ni", "Cl"}, 2.30}, {{"Ni", "N"}, 2.05}, {{"K", "O"}, 2.80}};
    for (int n = 2; n <= 16; ++n) {
        auto model = read(n);
        const Atom& m = model->atom;
        for (int i = 0; i < m.get_natom(); ++i) {
            // Collects the direct partners, coordination bonds included, so that the crowding loop
            // below can pass over them.
            std::set<int> bonded;
            for (Partner p : m.partners(i))
                bonded.insert(p.atom);
            for (Partner p : m.partners(i)) {
                const double d = (m.get_coord(i) - m.get_coord(p.atom)).norm();
                auto found = set.find({m.get_atom_symbol(i), m.get_atom_symbol(p.atom)});
                if (found != set.end()) {
                    EXPECT_NEAR(d, found->second, 0.005) << n << " atoms " << i << " " << p.atom;
                }
                // Entered from the carbon end of a triple C-O bond; the carbon's other partners
                // then give the metal it hangs on.
                if (p.order == 3 && m.get_atom_symbol(i) == "C" && m.get_atom_symbol(p.atom) == "O") {
                    EXPECT_NEAR(d, 1.15, 0.005) << n;
                    for (Partner q : m.partners(i)) {
                        if (is_metal(m, q.atom)) {
                            const double mc = (m.get_coord(i) - m.get_coord(q.atom)).norm();
                            EXPECT_NEAR(mc, m.get_atom_symbol(q.atom) == "Co" ? 1.83 : 1.80, 0.005) << n;
                        }
                    }
                }
                if (m.get_atomnum(p.atom) == 104) {
                    EXPECT_NEAR(d, 0.6, 0.005) << n;
                }
            }
            for (int j = i + 1; j < m.get_natom(); ++j) {
                if (!is_light(m, i) && !is_light(m, j) && !bonded.count(j)) {
                    EXPECT_GE((m.get_coord(i) - m.get_coord(j)).norm(), 2.0) << n << " atoms " << i << " " << j;
                }
            }
        }
    }
}

TEST(OrgMetTemplates, CyclopentadienylCentroidsLie166FromIron)
{
    for (int n : {7, 8}) {
        auto model = read(n);
        const Atom& m = model->atom;
        for (int fe = 0; fe < m.get_natom(); ++fe) {
            if (m.get_atom_symbol(fe) != "Fe")
                continue;
            // Sums the positions of the order 9 partners; dividing by five gives the ring centre.
            Eigen::Vector3d centre = Eigen::Vector3d::Zero();
            int count = 0;
            for (Partner p : m.partners(fe))
                if (p.order == 9) {
                    centre += m.get_coord(p.atom);
                    ++count;
                }
            ASSERT_EQ(count % 5, 0);
            // Ferrocene's single iron has ten such partners, whose mean lies between the two rings
            // and says nothing about either distance. Only an iron with exactly five is measured.
            if (count == 5) {
                EXPECT_NEAR((centre / 5 - m.get_coord(fe)).norm(), 1.66, 0.005) << n;
            }
        }
    }
}

// Every template as read: no two atoms three or more bonds apart (hydrogens
// and lone pairs too) closer than 1.7 A. The crown ether once put a ring
// carbon 2.09 A and its hydrogen 1.09 A from the unbonded K+.
TEST(OrgMetTemplates, NoNonBondedPairUnder17)
{
    for (const Row& row : CATALOGUE) {
        auto model = read(row.number);
        const Atom& m = model->atom;
        double closest = 1e9;
        std::string pair = "none";
        for (int i = 0; i < m.get_natom(); ++i) {
            // Atoms one or two bonds away are held close by bond lengths and angles, so they don't
            // count as contacts.
            const std::set<int> near = within_two_bonds(m, i);
            for (int j = i + 1; j < m.get_natom(); ++j) {
                const double d = (m.get_coord(i) - m.get_coord(j)).norm();
                if (!near.count(j) && d < closest) {
                    closest = d;
                    // Atom numbers in the message are one-based, unlike the indices used in the
                    // loop.
                    pair = m.get_atom_symbol(i) + std::to_string(i + 1) + "-" + m.get_atom_symbol(j) +
                           std::to_string(j + 1);
                }
            }
        }
        EXPECT_GE(closest, 1.7) << row.title << " " << pair;
        std::cout << "[ closest  ] " << row.title << " " << pair << " " << closest << "\n";
    }
}

// Signed dihedral a-b-c-d in degrees, from -180 to 180, with 0 for cis and 180 for anti. The
// factor b2.norm() brings the sine term to the same scale as the cosine term, so atan2 needs no
// normalised vectors.
double torsion_of(const Atom& m, int a, int b, int c, int d)
{
    const Eigen::Vector3d b1 = m.get_coord(b) - m.get_coord(a), b2 = m.get_coord(c) - m.get_coord(b),
                          b3 = m.get_coord(d) - m.get_coord(c);
    const Eigen::Vector3d n1 = b1.cross(b2), n2 = b2.cross(b3);
    return std::atan2(b2.norm() * b1.dot(n2), n1.dot(n2)) * 180.0 / M_PI;
}

// 18-crown-6 holds K+ as in the crystal structure of the complex: K-O 2.80,
// K...C about 3.6 A, every O-C-C-O gauche and every C-O-C-C anti.
TEST(OrgMetTemplates, CrownEtherRingIsThatOfThePotassiumComplex)
{
    auto model = read(10);
    const Atom& m = model->atom;
    // The ring atoms are 0 to 17 with an oxygen at each multiple of 3, and the potassium follows
    // them. The assertion stops the test if that order changes, as the index arithmetic below
    // rests on it.
    const int k = 18;
    ASSERT_EQ(m.get_atom_symbol(k), "K");
    for (int i = 0; i < 18; ++i) {
        const double d = (m.get_coord(i) - m.get_coord(k)).norm();
        if (i % 3 == 0)
            EXPECT_NEAR(d, 2.80, 0.005) << i;
        else
            EXPECT_NEAR(d, 3.6, 0.1) << i;
        // Four neighbours around the ring, with i + 17 standing for i - 1 modulo 18. For i = 1
        // they are 0, 1, 2, 3, which is O-C-C-O; for i = 0 they are 17, 0, 1, 2, which is C-O-C-C.
        const int a = (i + 17) % 18, b = i, c = (i + 1) % 18, e = (i + 2) % 18;
        const double t = torsion_of(m, a, b, c, e);
        if (i % 3 == 1)
            EXPECT_NEAR(std::fabs(t), 65.0, 1.0) << "O-C-C-O at " << i;
        else
            EXPECT_GT(std::fabs(t), 170.0) << "C-O-C-C or C-C-O-C at " << i;
    }
    for (int i = 0; i < m.get_natom(); ++i)
        if (m.get_atomnum(i) == 1) {
            EXPECT_GT((m.get_coord(i) - m.get_coord(k)).norm(), 3.5) << i;
        }
}

TEST(OrgMetTemplates, BesideOtherAtomsTheTitleStaysAndTheFragmentGoesBeside)
{
    auto model = read(7);
    Atom& m = model->atom;
    const int first = m.get_natom();
    read_orgmet_data(10, &m, &model->parameters);
    EXPECT_EQ(m.get_struct_title(), "ferrocene");
    EXPECT_EQ(composition(m, first), "C12 H24 K1 LP12 O6");
    // Ten pairs from ferrocene and six from the crown ether.
    EXPECT_EQ(m.coordbonds->get_ncoord(), 16);
    double old_max = -1e9, new_min = 1e9;
    // The conditional on the left picks which variable is assigned: the largest x of the old atoms
    // or the smallest x of the new ones. The fragment must begin where the old atoms end.
    for (int i = 0; i < m.get_natom(); ++i)
        (i < first ? old_max : new_min) =
            i < first ? std::max(old_max, m.get_x(i)) : std::min(new_min, m.get_x(i));
    EXPECT_GE(new_min, old_max - 1e-6);
}

// The reader once made each bond before its partner's line was read, so a
// partner past the model's capacity lost its bond.
TEST(OrgMetTemplates, CrownEtherKeepsAllBondsInANearlyFullModel)
{
    auto model = empty_model();
    Atom& m = model->atom;
    m.increment_molecule();
    // Fills a flat grid of 100 by 50 places, 3.0 apart, with unbonded helium, leaving ten places
    // of the last row empty.
    for (int i = 0; i < 4990; ++i)
        m.make_atom("He", 3.0 * (i % 100), 3.0 * (i / 100), 0.0);
    ASSERT_EQ(m.get_natom(), 4990);
    read_orgmet_data(10, &m, &model->parameters);
    ASSERT_EQ(m.get_natom(), 4990 + 55);
    int bonds = 0, coordination = 0;
    for (int i = 4990; i < m.get_natom(); ++i)
        for (Partner p : m.partners(i)) {
            // A smaller index would mean that a template atom number was not shifted by the atoms
            // already present.
            EXPECT_GE(p.atom, 4990);
            if (p.atom > i) {
                ++bonds;
                coordination += p.order == 9;
            }
        }
    EXPECT_EQ(bonds, 60);
    EXPECT_EQ(coordination, 6);
    EXPECT_EQ(m.coordbonds->get_ncoord(), 6);
}

// The two numbers set separate pairs of bits: 0, 1 and 2 give 0x10, 0x20 and 0x30 for the first,
// and 0x40, 0x80 and 0xc0 for the second. So "M 1 2" gives 0x20 + 0xc0 = 0xe0, a record with one
// number sets only the first pair, and 3 sets nothing.
TEST(OrgMetTemplates, MetalMarksOfTheMRecord)
{
    struct Case {
        const char* record;
        int bits;
    };
    const Case cases[] = {{"M 0 0", 0x10 | 0x40}, {"M 1 1", 0x20 | 0x80}, {"M 1 2", 0x20 | 0x40 | 0x80},
                          {"M 2 1", 0x10 | 0x20 | 0x80}, {"M 2 R 1.26", 0x10 | 0x20}, {"M 3 3", 0}};
    for (const Case& c : cases) {
        // Must outlive the read, because the array below keeps only a pointer to its characters.
        const std::string line = std::string("AT 1 Ni    0.000    0.000    0.000 B S 0 ") + c.record;
        const char* lines[] = {"QVX test", "NA 1", "FL EINT4 UV1 PIPL1", "ATOMTYPES 1", line.c_str()};
        auto model = empty_model();
        read_orgmet_text({lines, 5}, &model->atom, &model->parameters);
        ASSERT_EQ(model->atom.get_natom(), 1) << c.record;
        EXPECT_EQ(model->atom.get_flags(0) & 0xf0, c.bits) << c.record;
    }
}

TEST(OrgMetTemplates, ReadingTwiceGivesTwoEqualMolecules)
{
    auto model = read(8);
    Atom& m = model->atom;
    const int first = m.get_natom();
    read_orgmet_data(8, &m, &model->parameters);
    EXPECT_EQ(m.get_natom(), 2 * first);
    EXPECT_EQ(composition(m, first), "C14 Fe2 H10 LP6 O4");
    EXPECT_EQ(count_bonds_of_order(m, 9), 20);
    // Equal attachment counts at i and first + i show that the second copy has the same atom order
    // and bonding as the first.
    for (int i = 0; i < first; ++i)
        EXPECT_EQ(m.count_attachments(i), m.count_attachments(first + i)) << i;
}

TEST(OrgMetTemplates, TextsHaveTheirFixedHeadLines)
{
    for (int n = 1; n <= 16; ++n) {
        const TemplateText& t = orgmet_texts[n - 1];
        ASSERT_GE(t.count, 5u);
        // Two of the texts, 1 and 13, have no trailing blank on this line; the comparison is
        // exact, so the blank matters.
        const bool blank = n != 1 && n != 13;
        EXPECT_EQ(std::string(t.lines[2]), blank ? "FL EINT4 UV1 PIPL1 " : "FL EINT4 UV1 PIPL1") << n;
        EXPECT_EQ(std::string(t.lines[3]), "ATOMTYPES 1") << n;
        EXPECT_EQ(std::string(t.lines[1]), "NA " + std::to_string(CATALOGUE[n - 1].atoms)) << n;
    }
    // After B come pairs of partner number and bond order: atoms 1, 3, 4 and 5, each with order 1,
    // which are the four bonds listed for NiCl4.
    EXPECT_EQ(std::string(orgmet_texts[0].lines[5]), "AT 2 Ni    0.419    0.589   -0.063 B 1 1 3 1 4 1 5 1 S 0 R 1.26");
}

}  // namespace
