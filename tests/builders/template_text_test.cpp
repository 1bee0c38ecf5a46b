/*
 * Checks how template texts are added to a model, at two levels. The block tests feed a small
 * ethene text to read_template_block and look at indices, bonds, ignored lines and a count that
 * does not fit. The placement tests call read_ring_data on models that end up holding other atoms,
 * and derive the expected positions from the coordinates in the ring's own text. Expected values
 * therefore follow the template if its coordinates change.
 */
#include "builders/template_text.h"

#include "builders/ring_templates.h"
#include "model/atom.h"
#include "tests/builders/template_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Ethene with its title, program and comment lines replaceable.
std::vector<const char*> ethene(const char* title = "Ethene",
                                const char* program = " QUARVEX  v 9.30   1.00000     0.00000")
{
    // The vector stores the pointers it is given, so both arguments must outlive it. The title
    // fills the first line and the NAME value alike.
    return {title,
            program,
            "",
            "  6  5  0  0  0  0              1 V2000",
            "   -0.6650    0.0000    0.0000 C   0  0  0  0  0  0 ",
            "    0.6650    0.0000    0.0000 C   0  0  0  0  0  0 ",
            "   -1.2300    0.9240    0.0000 H   0  0  0  0  0  0 ",
            "   -1.2300   -0.9240    0.0000 H   0  0  0  0  0  0 ",
            "    1.2300    0.9240    0.0000 H   0  0  0  0  0  0 ",
            "    1.2300   -0.9240    0.0000 H   0  0  0  0  0  0 ",
            "  1  2  2  0",
            "  1  3  1  0",
            "  1  4  1  0",
            "  2  5  1  0",
            "  2  6  1  0",
            "M  END",
            ">  <NAME>",
            title,
            "",
            "$$$$"};
}

// The text is made from the vector's array pointer and length, so keep the vector alive while the
// text is in use.
TemplateText as_text(const std::vector<const char*>& lines)
{
    return {lines.data(), lines.size()};
}

struct Extent {
    // The limits start inverted so that the first value added sets both. With nothing added, low
    // stays above high.
    double low = 1e9, high = -1e9;
    void add(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

Extent extent_of(const std::vector<Eigen::Vector3d>& p, int axis)
{
    Extent e;
    for (const auto& q : p)
        e.add(q[axis]);
    return e;
}

}  // namespace

TEST(TemplateBlock, AtomsFollowTheModelsAtomsAndBondsKeepTheirOrderInBothSlots)
{
    // Two atoms are already present, so the block's atom 1 becomes model index 2 and its atom 6
    // becomes index 7.
    auto model = build_model({{"O", 20, 0, 0}, {"H", 21, 0, 0}}, {{0, 1}});
    Atom& m = model->atom;
    const auto lines = ethene();
    // The result is the index of the first line after the bonds: 4 header lines, 6 atoms and 5
    // bonds make it 15.
    const std::size_t end = read_template_block(as_text(lines), &m);
    EXPECT_EQ(std::string(lines[end]), "M  END");
    ASSERT_EQ(m.get_natom(), 8);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(m.get_molecule(i), 1);
    EXPECT_EQ(m.get_atom_symbol(2), "C");
    EXPECT_EQ(m.get_atom_symbol(4), "H");
    // "  1  2  2  0" joins model atoms P and P + 1, order 2 on both sides.
    EXPECT_EQ(m.get_iat(2, 0), 3);
    EXPECT_EQ(m.get_bo(2, 0), 2);
    EXPECT_EQ(m.get_iat(3, 0), 2);
    EXPECT_EQ(m.get_bo(3, 0), 2);
    EXPECT_EQ(m.bond_order(2, 4), 1);
    // The bond line "  2  6  1  0" shifted to model indices: 2 becomes 3 and 6 becomes 7.
    EXPECT_EQ(m.bond_order(3, 7), 1);
    // Indices 1 and 2 are the last old atom and the first new one, which must stay unconnected.
    EXPECT_FALSE(m.is_bond(1, 2));
}

TEST(TemplateBlock, TitleAndProgramLinesChangeNothing)
{
    auto first = empty_model();
    auto second = empty_model();
    const auto a = ethene();
    const auto b = ethene("Something else", "anything at all");
    read_template_block(as_text(a), &first->atom);
    read_template_block(as_text(b), &second->atom);
    ASSERT_EQ(first->atom.get_natom(), second->atom.get_natom());
    for (int i = 0; i < first->atom.get_natom(); ++i)
        EXPECT_EQ(first->atom.get_coord(i), second->atom.get_coord(i));
    EXPECT_EQ(bonds_of(first->atom), bonds_of(second->atom));
}

TEST(TemplateBlock, CountsBeyondTheTextAddNothing)
{
    auto lines = ethene();
    // 60 atoms and 5 bonds after 4 header lines would need 69 lines, but the text has 20. The
    // block must be refused as a whole, leaving no atoms behind.
    lines[3] = " 60  5  0  0  0  0              1 V2000";
    auto model = empty_model();
    EXPECT_EQ(read_template_block(as_text(lines), &model->atom), 0u);
    EXPECT_EQ(model->atom.get_natom(), 0);
}

// Two chairs: the second goes 2.5 angstrom to the right of the first, centred
// on it in y, z untouched, and the pair is re-centred.
TEST(TemplatePlacement, ASecondRingGoesBesideTheFirstWithAGap)
{
    // Ring numbers count from 1 while ring_texts is indexed from 0, so this text belongs to ring 2
    // read below.
    const auto text = text_coordinates(ring_texts[1]);
    const Extent x = extent_of(text, 0), y = extent_of(text, 1), z = extent_of(text, 2);
    const double width = x.high - x.low;

    auto model = empty_model();
    Atom& m = model->atom;
    read_ring_data(2, &m);
    read_ring_data(2, &m);
    const int n = static_cast<int>(text.size());
    ASSERT_EQ(m.get_natom(), 2 * n);
    Extent copy_x[2], copy_y[2], copy_z[2];
    for (int i = 0; i < 2 * n; ++i) {
        // The first n atoms are copy 0 and the rest copy 1; the partner check below fails if a
        // bond crosses between them.
        const int c = i < n ? 0 : 1;
        EXPECT_EQ(m.get_molecule(i), c);
        copy_x[c].add(m.get_x(i));
        copy_y[c].add(m.get_y(i));
        copy_z[c].add(m.get_z(i));
        for (const Partner p : m.partners(i))
            EXPECT_EQ(p.atom < n, i < n);
    }
    // The pair spans twice the width plus the 2.5 gap, and re-centring puts the middle of the gap
    // at x = 0. With a width of 5 the copies would run from -6.25 to -1.25 and from 1.25 to 6.25.
    EXPECT_NEAR(copy_x[0].low, -(width + 1.25), 1e-9);
    EXPECT_NEAR(copy_x[0].high, -1.25, 1e-9);
    EXPECT_NEAR(copy_x[1].low, 1.25, 1e-9);
    EXPECT_NEAR(copy_x[1].high, width + 1.25, 1e-9);
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(copy_y[c].low, y.low, 1e-9);
        EXPECT_NEAR(copy_y[c].high, y.high, 1e-9);
        EXPECT_NEAR(copy_z[c].low, z.low, 1e-9);
        EXPECT_NEAR(copy_z[c].high, z.high, 1e-9);
    }
    // Checks the gap on real atom pairs across the two copies, not only on their extents.
    double closest = 1e9;
    for (int i = 0; i < n; ++i)
        for (int j = n; j < 2 * n; ++j)
            closest = std::min(closest, m.distjm(i, j));
    EXPECT_GE(closest, 2.5);
}

TEST(TemplatePlacement, ARingFarEnoughRightMovesOnlyInYBeforeTheRecentring)
{
    const auto text = text_coordinates(ring_texts[12]);
    const Extent x = extent_of(text, 0), y = extent_of(text, 1);
    // The expected shift is the old atom's x plus 2.5 minus x.low, or zero if that is negative. An
    // atom at x.low - 3 gives -0.5, hence no move; one at x.low gives 2.5; one at 5 gives 7.5 -
    // x.low.
    struct Case {
        double other_x;   // the one atom already there
        double shift_x;   // how far the ring moves right of its text
    };
    // Benzene's left edge is x.low; an atom 2.5 or more left of it (here 3) leaves it
    // where it is, a nearer one pushes it to 2.5 right of that atom.
    for (const Case c : {Case{x.low - 10, 0}, Case{x.low - 3, 0}, Case{x.low, 2.5}, Case{5, 7.5 - x.low}}) {
        SCOPED_TRACE(c.other_x);
        auto model = build_model({{"O", c.other_x, 7, 1}});
        Atom& m = model->atom;
        read_ring_data(13, &m);
        // One old atom plus the ring's twelve; the loop below relies on the ring starting at index
        // 1.
        ASSERT_EQ(m.get_natom(), 13);
        // The distances from the old atom tell the moves apart from the re-centring.
        for (int k = 0; k < 12; ++k) {
            // Re-centring shifts old and new atoms alike, so it cancels in this difference.
            const Eigen::Vector3d moved = m.get_coord(1 + k) - m.get_coord(0);
            const double y_mid = (y.low + y.high) / 2;
            EXPECT_NEAR(moved.x(), text[k].x() + c.shift_x - c.other_x, 1e-9);
            // The ring's middle in y is placed level with the old atom, so that atom's own y of 7
            // drops out of the expected value.
            EXPECT_NEAR(moved.y(), text[k].y() - y_mid, 1e-9);
            // The ring keeps the z of its text, so only the old atom's z of 1 is subtracted.
            EXPECT_NEAR(moved.z(), text[k].z() - 1, 1e-9);
        }
    }
}
