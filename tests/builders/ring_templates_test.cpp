/*
 * Checks the built-in ring templates, first as text and then as molecules. CATALOGUE holds the
 * expected figures for templates 1 to 32, and most tests loop over it or pick templates from it by
 * number. text_of gives the raw lines of a template, while ring_alone passes the same number
 * through read_ring_data into a fresh model, so a test can compare what was written with what was
 * read. The geometry tests then measure bond lengths, ring torsions and heights on that model and
 * share no state with one another.
 */
#include "builders/ring_templates.h"

#include "model/atom.h"
#include "tests/builders/template_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// Expected figures for one template. Single bonds are not stored: they are bonds minus doubles,
// for naphthalene 19 - 5 = 14.
struct Row {
    int number;
    const char* title;
    int atoms;
    int bonds;
    const char* formula;
    int doubles;
};

// Titles must match the template text letter for letter, capitals included. The figures can be
// cross-checked, since bonds - atoms + 1 is the number of independent rings: 54 - 51 + 1 = 4 for
// the steroids.
const Row CATALOGUE[] = {
    {1, "Cyclopentane", 15, 15, "C5H10", 0},
    {2, "Cyclohexane", 18, 18, "C6H12", 0},
    {3, "Boat cyclohexane", 18, 18, "C6H12", 0},
    {4, "Cycloheptane", 21, 21, "C7H14", 0},
    {5, "cyclooctane", 24, 24, "C8H16", 0},
    {6, "cyclononane", 27, 27, "C9H18", 0},
    {7, "cyclodecane", 30, 30, "C10H20", 0},
    {8, "cycloundecane", 33, 33, "C11H22", 0},
    {9, "cyclododecane", 36, 36, "C12H24", 0},
    {10, "cyclotridecane", 39, 39, "C13H26", 0},
    {11, "cyclotetradecane", 42, 42, "C14H28", 0},
    {12, "cyclohexadecane", 48, 48, "C16H32", 0},
    {13, "Benzene", 12, 12, "C6H6", 3},
    {14, "naphthalene", 18, 19, "C10H8", 5},
    {15, "anthracene", 24, 26, "C14H10", 7},
    {16, "phenanthracene", 24, 26, "C14H10", 7},
    {17, "corannulene", 30, 35, "C20H10", 10},
    {18, "C60", 60, 90, "C60", 30},
    {19, "bicyclo[2.1.0]pentane", 13, 14, "C5H8", 0},
    {20, "bicyclo[3.1.0]hexane", 16, 17, "C6H10", 0},
    {21, "bicyclo[2.2.0]hexane", 16, 17, "C6H10", 0},
    {22, "bicyclo[2.2.1]heptane", 19, 20, "C7H12", 0},
    {23, "bicyclo[2.2.2]octane", 22, 23, "C8H14", 0},
    {24, "bicyclo[3.2.0]heptane", 19, 20, "C7H12", 0},
    {25, "bicyclo[4.2.0]octane", 22, 23, "C8H14", 0},
    {26, "cis-decalin", 28, 29, "C10H18", 0},
    {27, "trans-decalin", 28, 29, "C10H18", 0},
    {28, "steroid", 51, 54, "C19H32", 0},
    {29, "cis-fused A/B steroid", 51, 54, "C19H32", 0},
    {30, "indole", 16, 17, "C8H7N", 4},
    {31, "Adamantane", 26, 28, "C10H16", 0},
    {32, "Twistane", 26, 28, "C10H16", 0},
};

// Template numbers start at 1 and the array at 0, so benzene, number 13, is entry 12. The number
// is not checked here; callers pass one from the catalogue.
const TemplateText& text_of(int number)
{
    return ring_texts[number - 1];
}

std::unique_ptr<TestModel> ring_alone(int number)
{
    auto model = empty_model();
    read_ring_data(number, &model->atom);
    return model;
}

// Decides which C-C and C-H ranges bond_range applies. C60 (18) belongs here because its bonds of
// 1.40 and 1.45 would fall below the 1.51 floor for ordinary C-C bonds.
bool aromatic_template(int number)
{
    return (number >= 13 && number <= 18) || number == 30;
}

// The answer holds for the whole molecule, not for one bond. In bicyclo[3.1.0]hexane the
// three-membered ring therefore widens the range for the bonds of the five-membered ring too.
bool has_small_ring(const Atom& m)
{
    for (const auto& ring : heavy_rings(m, 4))
        if (ring.size() <= 4)
            return true;
    return false;
}

// Both ends are inclusive, as the length test compares with GE and LE.
struct Range {
    double low, high;
};

// The bond lengths of the catalogue; MMFF94 puts C-H down to 1.08 in
// cyclopropanes and crowded medium rings, bonds of three- and four-membered
// rings between 1.46 and 1.60, twistane's to 1.59, UFF corannulene's rim to 1.366.
Range bond_range(int number, const std::string& a, const std::string& b, bool small_rings)
{
    // Sorting the two symbols makes the result independent of the bond's direction: H-C and C-H
    // both give "CH", and N-H gives "HN".
    const std::string pair = a < b ? a + b : b + a;
    const bool aromatic = aromatic_template(number);
    // The order of the C-C cases matters: aromatic first, then small rings, then the ordinary
    // range that takes whatever is left.
    if (pair == "CC" && aromatic)
        return {number == 17 ? 1.36 : 1.37, 1.46};
    if (pair == "CC" && small_rings)
        return {1.46, 1.60};
    if (pair == "CC")
        return {1.51, number == 32 ? 1.59 : 1.58};
    if (pair == "CH")
        return aromatic ? Range{1.095, 1.105} : Range{1.08, 1.12};
    if (pair == "CN")
        return {1.36, 1.41};
    if (pair == "HN")
        return {0.9549, 0.9551};
    // An unexpected pair of elements gets an empty range, so its bond fails the upper limit
    // whatever its length.
    return {0, 0};
}

}  // namespace

// The text is checked before the model, because the later steps index lines and atoms by the
// catalogue's counts. The ASSERTs stop the test where a wrong count would make those indexes
// meaningless.
TEST(RingTemplates, EveryTextHasItsCatalogueRowAndReadsIntoOneMoleculeAtItsCoordinates)
{
    for (const Row& row : CATALOGUE) {
        SCOPED_TRACE(row.title);
        const TemplateText& text = text_of(row.number);
        // Four lines stand before the atoms and five after the bonds. Benzene has 9 + 12 + 12 = 33
        // lines.
        ASSERT_EQ(text.count, static_cast<std::size_t>(9 + row.atoms + row.bonds));
        EXPECT_EQ(std::string(text.lines[0]), row.title);
        EXPECT_EQ(std::string(text.lines[1]), " QUARVEX  v 9.30   1.00000     0.00000");
        // The first six characters are the atom and bond counts, three columns each. They differ
        // between templates, so the comparison starts after them.
        EXPECT_EQ(std::string(text.lines[3]).substr(6), "  0  0  0  0              1 V2000");
        EXPECT_EQ(std::string(text.lines[text.count - 3]), row.title);
        EXPECT_EQ(std::string(text.lines[text.count - 1]), "$$$$");

        auto model = ring_alone(row.number);
        const Atom& m = model->atom;
        ASSERT_EQ(m.get_natom(), row.atoms);
        EXPECT_EQ(m.get_nbond(), row.bonds);
        EXPECT_EQ(formula_of(m), row.formula);
        EXPECT_EQ(count_bonds_of_order(m, 2), row.doubles);
        EXPECT_EQ(count_bonds_of_order(m, 1), row.bonds - row.doubles);
        const auto expected = text_coordinates(text);
        // Stays true until the first hydrogen. A heavy atom met after that fails, which keeps the
        // heavy atoms at the lowest indices; the corannulene test relies on this when it takes
        // atoms 0 to 19 as the carbons.
        bool heavy = true;
        for (int i = 0; i < m.get_natom(); ++i) {
            EXPECT_EQ(m.get_molecule(i), 0);
            // Exactly the text's numbers: the re-centring moved nothing.
            EXPECT_EQ(m.get_coord(i), expected[i]) << "atom " << i;
            if (m.get_atomnum(i) == 1)
                heavy = false;
            else
                EXPECT_TRUE(heavy) << "heavy atom " << i << " after a hydrogen";
        }
    }
}

TEST(RingTemplates, TextsAreCentredAndLargeEnoughForTheViewBox)
{
    for (const Row& row : CATALOGUE) {
        SCOPED_TRACE(row.title);
        const auto p = text_coordinates(text_of(row.number));
        Eigen::Vector3d low = p[0], high = p[0];
        for (const auto& q : p) {
            low = low.cwiseMin(q);
            high = high.cwiseMax(q);
        }
        // The comparison is exact: the middle of the bounding box must be the origin itself, not
        // merely near it.
        EXPECT_EQ(low, -high);
        // Just the largest of the three extents has to reach 4.1, so a flat ring may have almost
        // no thickness along z.
        EXPECT_GE((high - low).maxCoeff(), 4.1);
    }
}

TEST(RingTemplates, BenzeneIsTheTextTheProgramAlwaysHad)
{
    std::ifstream file(QUARVEX_SOURCE_DIR "/tests/data/builders/benzene_template.sdf");
    std::vector<std::string> benzene;
    for (std::string line; std::getline(file, line);)
        benzene.push_back(line);
    const TemplateText& text = text_of(13);
    // If the file cannot be opened the vector stays empty and this stops the test, before the loop
    // indexes benzene[k].
    ASSERT_EQ(text.count, benzene.size());
    for (std::size_t k = 0; k < text.count; ++k)
        EXPECT_EQ(std::string(text.lines[k]), benzene[k]) << "line " << k;

    auto model = ring_alone(13);
    const Atom& m = model->atom;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m.get_atom_symbol(i), i < 6 ? "C" : "H");
    // One fixed Kekulé form is expected, with double bonds 0-1, 2-3 and 4-5; the other form would
    // fail.
    for (int a : {0, 2, 4})
        EXPECT_EQ(m.bond_order(a, a + 1), 2);
}

TEST(RingTemplates, BondLinesAreSortedWithTheLowerNumberFirst)
{
    for (const Row& row : CATALOGUE) {
        SCOPED_TRACE(row.title);
        const TemplateText& text = text_of(row.number);
        // Atom numbers in the text start at 1, so (0, 0) sorts before any real pair and the first
        // bond passes.
        std::pair<int, int> last{0, 0};
        for (int k = 0; k < row.bonds; ++k) {
            const std::string line = text.lines[4 + row.atoms + k];
            // The atom numbers are cut out by column, three characters each, and stoi skips the
            // leading blanks.
            const std::pair<int, int> pair{std::stoi(line.substr(0, 3)), std::stoi(line.substr(3, 3))};
            EXPECT_LT(pair.first, pair.second) << line;
            // Pairs compare by first number, then by second: (1, 6) may be followed by (2, 3).
            // Being strict, the comparison also catches a repeated bond.
            EXPECT_LT(last, pair) << line;
            last = pair;
        }
    }
}

TEST(RingTemplates, IndoleNitrogenIsAtomSixWithOneHydrogen)
{
    auto model = ring_alone(30);
    const Atom& m = model->atom;
    EXPECT_EQ(m.get_atom_symbol(6), "N");
    int carbons = 0, hydrogens = 0;
    // The conditional picks the counter to raise. Any neighbour that is not hydrogen counts as a
    // carbon.
    for (const Partner p : m.partners(6))
        (m.get_atomnum(p.atom) == 1 ? hydrogens : carbons) += 1;
    EXPECT_EQ(carbons, 2);
    EXPECT_EQ(hydrogens, 1);
}

TEST(RingTemplateGeometry, BondLengthsLieInTheCatalogueRanges)
{
    for (const Row& row : CATALOGUE) {
        SCOPED_TRACE(row.title);
        auto model = ring_alone(row.number);
        const Atom& m = model->atom;
        const bool small = has_small_ring(m);
        for (int i = 0; i < m.get_natom(); ++i) {
            for (const Partner p : m.partners(i)) {
                // Each bond is listed at both of its atoms; this keeps the visit from the lower
                // index.
                if (p.atom < i)
                    continue;
                const Range r = bond_range(row.number, m.get_atom_symbol(i), m.get_atom_symbol(p.atom), small);
                const double d = m.distjm(i, p.atom);
                EXPECT_GE(d, r.low) << i << "-" << p.atom;
                EXPECT_LE(d, r.high) << i << "-" << p.atom;
            }
        }
    }
}

TEST(RingTemplateGeometry, PlanarSystemsLieInTheXyPlane)
{
    // These are the aromatic templates without corannulene (17), a bowl, and C60 (18), a cage.
    for (int number : {13, 14, 15, 16, 30}) {
        auto model = ring_alone(number);
        for (int i = 0; i < model->atom.get_natom(); ++i)
            EXPECT_LE(std::fabs(model->atom.get_z(i)), 0.01) << number << " atom " << i;
    }
}

TEST(RingTemplateGeometry, SixRingsHaveTheShapesOfTheCatalogue)
{
    // Templates 2, 3 and 4 have a single ring each, so the first ring found is the one wanted.
    auto ring_of = [](const Atom& m) { return heavy_rings(m, 16).front(); };
    {
        auto model = ring_alone(2);
        EXPECT_TRUE(is_chair(ring_torsions(model->atom, ring_of(model->atom))));
    }
    {
        // Twist-boat: torsions -a, -a, +b twice (a about 31, b about 64 degrees).
        auto model = ring_alone(3);
        auto t = ring_torsions(model->atom, ring_of(model->atom));
        // Compares magnitudes but returns the signed value, whose sign shows which mirror image
        // the template holds.
        const double largest = *std::max_element(t.begin(), t.end(), [](double a, double b) {
            return std::fabs(a) < std::fabs(b);
        });
        std::vector<double> sorted(t.size());
        // Brings both mirror images to the same signs. With 31, 31, -64, 31, 31, -64 the largest
        // is -64, so the values are negated and sort to four near -31 followed by two near 64.
        std::transform(t.begin(), t.end(), sorted.begin(), [&](double v) { return largest > 0 ? v : -v; });
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(sorted[k], -31, 8) << k;
        for (int k = 4; k < 6; ++k)
            EXPECT_NEAR(sorted[k], 64, 8) << k;
    }
    {
        // Twist-chair: 39, -88, 73, -55, 73, -88, 39 in some rotation and sense.
        auto model = ring_alone(4);
        auto t = ring_torsions(model->atom, ring_of(model->atom));
        const double pattern[] = {39, -88, 73, -55, 73, -88, 39};
        bool found = false;
        // A ring may be listed from any atom, in either direction and as either mirror image, so 7
        // x 2 x 2 = 28 readings are tried against the pattern.
        for (int start = 0; start < 7 && !found; ++start)
            for (int sense : {1, -1})
                for (int dir : {1, -1}) {
                    bool all = true;
                    // The remainder of a negative number is negative in C++, hence the added 7:
                    // start 0, dir -1, k 1 gives -1, then 6, the last torsion.
                    for (int k = 0; k < 7; ++k)
                        all = all && std::fabs(sense * t[((start + dir * k) % 7 + 7) % 7] - pattern[k]) < 12;
                    found = found || all;
                }
        EXPECT_TRUE(found);
    }
    {
        auto model = ring_alone(31);
        const auto rings = heavy_rings(model->atom, 6);
        // Adamantane has 28 - 26 + 1 = 3 independent rings, yet heavy_rings must return all four
        // hexagons of the cage.
        EXPECT_EQ(rings.size(), 4u);
        for (const auto& r : rings)
            for (double t : ring_torsions(model->atom, r))
                EXPECT_NEAR(std::fabs(t), 60, 5);
    }
    {
        auto model = ring_alone(32);
        const auto rings = heavy_rings(model->atom, 6);
        // Without this the loop below would pass on an empty list.
        EXPECT_FALSE(rings.empty());
        for (const auto& r : rings) {
            EXPECT_EQ(r.size(), 6u);
            EXPECT_FALSE(is_chair(ring_torsions(model->atom, r)));
        }
    }
}

TEST(RingTemplateGeometry, DecalinsAndSteroidsAreChairsWithTheirFusions)
{
    // The pair (-1, -1) asks fusion_torsion to find the bond itself. Templates 28 and 29 differ in
    // the bond 4-9, trans in the first and cis in the second.
    struct Case {
        int number;
        std::vector<std::pair<int, int>> cis, trans;  // fusion bonds
    };
    // The steroid texts keep the steroid numbering: atom k is C(k+1).
    const Case cases[] = {
        {26, {{-1, -1}}, {}},
        {27, {}, {{-1, -1}}},
        {28, {}, {{4, 9}, {7, 8}, {12, 13}}},
        {29, {{4, 9}}, {{7, 8}, {12, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto model = ring_alone(c.number);
        const Atom& m = model->atom;
        int chairs = 0;
        for (const auto& r : heavy_rings(m, 6)) {
            // The search also returns the five-membered ring of the steroids, which cannot be
            // tested as a chair. Three chairs remain there, and two in the decalins.
            if (r.size() == 6) {
                EXPECT_TRUE(is_chair(ring_torsions(m, r)));
                ++chairs;
            }
        }
        EXPECT_EQ(chairs, c.number < 28 ? 2 : 3);
        auto fusion_torsion = [&](std::pair<int, int> bond) {
            if (bond.first < 0) {
                // The decalins' fusion atoms are the two carbons with three carbon neighbours.
                std::vector<int> fusion;
                for (int i = 0; i < m.get_natom(); ++i) {
                    int carbons = 0;
                    for (const Partner p : m.partners(i))
                        carbons += m.get_atomnum(p.atom) == 6;
                    if (m.get_atomnum(i) == 6 && carbons == 3)
                        fusion.push_back(i);
                }
                // at() throws when fewer than two such carbons were found, so a wrong skeleton
                // fails the test instead of giving a torsion of stray atoms.
                bond = {fusion.at(0), fusion.at(1)};
            }
            const int a = exocyclic_substituent(m, bond.first, bond.second);
            const int d = exocyclic_substituent(m, bond.second, bond.first);
            // Measures the torsion between one substituent on each fusion atom. Its sign depends
            // on the handedness, so the magnitude is used: near 60 degrees with both on the same
            // side of the rings, near 180 on opposite sides.
            return std::fabs(m.dihdrl(a, bond.first, bond.second, d));
        };
        for (auto bond : c.cis) {
            EXPECT_GT(fusion_torsion(bond), 40);
            EXPECT_LT(fusion_torsion(bond), 65);
        }
        for (auto bond : c.trans)
            EXPECT_GT(fusion_torsion(bond), 160);
    }
}

TEST(RingTemplateGeometry, C60HasOneDoubleBondPerCarbonAndSinglePentagons)
{
    auto model = ring_alone(18);
    const Atom& m = model->atom;
    for (int i = 0; i < 60; ++i) {
        int doubles = 0;
        for (const Partner p : m.partners(i))
            doubles += p.order == 2;
        EXPECT_EQ(doubles, 1) << i;
    }
    int pentagons = 0, hexagons = 0;
    for (const auto& r : heavy_rings(m, 6)) {
        if (r.size() == 5) {
            ++pentagons;
            // The modulo closes the ring with the bond from r[4] to r[0]. Twelve pentagons with
            // five single bonds each account for the 60 single bonds, leaving the 30 double bonds
            // between hexagons.
            for (std::size_t k = 0; k < 5; ++k)
                EXPECT_EQ(m.bond_order(r[k], r[(k + 1) % 5]), 1);
        } else if (r.size() == 6) {
            ++hexagons;
        }
    }
    // The counts satisfy Euler's formula for a closed cage: 60 atoms - 90 bonds + 32 faces = 2.
    EXPECT_EQ(pentagons, 12);
    EXPECT_EQ(hexagons, 20);
    for (int i = 0; i < 60; ++i)
        for (const Partner p : m.partners(i))
            EXPECT_NEAR(m.distjm(i, p.atom), p.order == 2 ? 1.40 : 1.45, 2e-4);
}

TEST(RingTemplateGeometry, CorannuleneIsABowlOverAFlatHub)
{
    auto model = ring_alone(17);
    const Atom& m = model->atom;
    double low = 1e9, high = -1e9;
    // Carbons alone are measured, so the rim hydrogens do not add to the depth of the bowl.
    for (int i = 0; i < 20; ++i) {
        low = std::min(low, m.get_z(i));
        high = std::max(high, m.get_z(i));
    }
    EXPECT_NEAR(high - low, 0.97, 0.05);
    for (const auto& r : heavy_rings(m, 5)) {
        bool hub = true;
        // A hub atom has three neighbours, none of them hydrogen. One rim carbon with a hydrogen
        // is enough to rule a ring out.
        for (int a : r)
            hub = hub && m.count_heavy_attach(a) == 3 && m.count_attachments(a) == 3;
        if (hub) {
            for (int a : r)
                EXPECT_NEAR(m.get_z(a), m.get_z(r[0]), 0.01);
        }
    }
}

TEST(RingTemplates, TypedUnderMmff94AsRdkitTypesThem)
{
    const auto fixture = rdkit_mmff_types("ring");
    // One entry is expected for each catalogue row. An empty fixture would otherwise let the loop
    // pass without checking anything.
    ASSERT_EQ(fixture.size(), 32u) << "fixture missing";
    for (const auto& [number, types] : fixture) {
        SCOPED_TRACE(number);
        // No typer is called here, so the types must already be in place when read_ring_data
        // returns.
        auto model = ring_alone(number);
        ASSERT_EQ(model->atom.get_natom(), static_cast<int>(types.size()));
        for (std::size_t i = 0; i < types.size(); ++i)
            EXPECT_EQ(model->atom.get_mmff_type(static_cast<int>(i)), types[i]) << "atom " << i;
    }
}

TEST(RingTemplates, NumbersOutsideTheCatalogueAddNothing)
{
    // 0 and 33 lie just outside the valid range of 1 to 32.
    for (int number : {-1, 0, 33, 1000}) {
        auto model = empty_model();
        read_ring_data(number, &model->atom);
        EXPECT_EQ(model->atom.get_natom(), 0);
        // Molecules are numbered from 0, so -1 means there is none: a refused number must not
        // leave an empty molecule behind.
        EXPECT_EQ(model->atom.get_nmolecule(), -1);
    }
}
