/*
 * Draws a small molecule with distance queries and judges the picture by counting pixels of a
 * given colour near projected points. Atoms are picked with set_query_atom and turned into a table
 * entry by place_query, which returns 1, or 0 when the table is full; init_query empties the
 * table. Placed queries show up in magenta and atoms still being picked in white, so the colour
 * tests tell the two states apart.
 */
#include "model/atom.h"
#include "tests/view/view_harness.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {
bool magenta_line(const QColor& c)
{
    return c.red() > 250 && c.green() < 5 && c.blue() > 250;
}

// Antialiased text: strongly magenta, not necessarily full.
bool magentaish(const QColor& c)
{
    return c.red() > 150 && c.blue() > 150 && c.green() < 80;
}

// The edges of antialiased text; the lines have none.
bool text_edge(const QColor& c)
{
    // A pixel of (200, 40, 200) counts as text edge, while the pure (255, 0, 255) of a line does
    // not. This lets text be found where lines cross the same box.
    return magentaish(c) && !magenta_line(c);
}

bool white(const QColor& c)
{
    return c.red() > 250 && c.green() > 250 && c.blue() > 250;
}

template <class Test>
int count_in(const QImage& image, const QRect& box, Test test)
{
    int n = 0;
    // Clipping keeps pixelColor within the image; a box that lies wholly outside it counts 0.
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

template <class Test>
int count_all(const QImage& image, Test test)
{
    return count_in(image, image.rect(), test);
}

QRect around(QPoint p, int half)
{
    // The extra 1 keeps the point in the middle: a half of 3 gives a square of 7 by 7 pixels.
    return {p.x() - half, p.y() - half, 2 * half + 1, 2 * half + 1};
}

// Two bonded carbons 1.54 A apart along x, left where they are by the view.
struct Ethane : ViewHarness {
    // The oxygen comes last, as atom 2, so lowering the atom count to 2 drops it and leaves the
    // carbons as they are.
    Ethane() : ViewHarness({{"C", 0, 0, 0}, {"C", 1.54, 0, 0}, {"O", 0, -1.5, 0}}, {{0, 1}, {0, 2}})
    {
        view->set_screenScale(1.5);
    }
    // Picks the atoms into places 0, 1 and so on, then places the query, which has to be accepted.
    void query(std::initializer_list<int> atoms, const Eigen::Vector3d& label)
    {
        int place = 0;
        for (int a : atoms)
            view->set_query_atom(place++, a);
        ASSERT_EQ(view->place_query(label), 1);
    }
};
}  // namespace

TEST(QueryDisplay, PlacedDistanceDrawsLinesAndTextBesideTheLabelPoint)
{
    for (double side : {1.0, -1.0}) {
        Ethane h;
        const Eigen::Vector3d label(0.8, side, 0);
        h.query({0, 1}, label);
        const QImage image = h.frame();
        // Lines from both atoms to the label point.
        const Eigen::Vector3d a0 = h.model->atom.get_coord(0);
        const Eigen::Vector3d a1 = h.model->atom.get_coord(1);
        // The midpoint of each line is tested, for example (0.4, 0.5, 0) for atom 0 and the upper
        // label, well away from atoms and text.
        EXPECT_GT(count_in(image, around(h.pixel_of((a0 + label) / 2), 1), magenta_line), 0);
        EXPECT_GT(count_in(image, around(h.pixel_of((a1 + label) / 2), 1), magenta_line), 0);
        // The text begins 0.1 A right of the label point, 0.1 A above or below it.
        const QPoint start = h.pixel_of(label + Eigen::Vector3d(0.1, 0.1 * side, 0.1 * side));
        // Image y grows downwards, so the box of 60 by 14 pixels reaches up from the text's
        // starting point. The mirrored box below must hold no text, which proves that the side
        // follows the sign of the label's y.
        EXPECT_GT(count_in(image, QRect(start.x(), start.y() - 14, 60, 14), text_edge), 5) << side;
        const QPoint other = h.pixel_of(label + Eigen::Vector3d(0.1, -0.1 * side, -0.1 * side));
        EXPECT_EQ(count_in(image, QRect(other.x(), other.y() - 14, 60, 14), text_edge), 0) << side;
    }
}

TEST(QueryDisplay, AtomsOfTheQueryBeingPickedAreMarked)
{
    Ethane h;
    h.view->set_query_atom(0, 1);
    const QImage picking = h.frame();
    const QPoint at = h.pixel_of(h.model->atom.get_coord(1));
    EXPECT_GT(count_in(picking, around(at, 3), white), 0);
    // Placing the query uses up the pick, so the white mark goes and magenta lines take its place.
    ASSERT_EQ(h.view->place_query({0.8, 1.0, 0}), 1);
    const QImage placed = h.frame();
    EXPECT_EQ(count_in(placed, around(at, 3), white), 0);
    EXPECT_GT(count_all(placed, magenta_line), 0);
}

TEST(QueryDisplay, QueriesNearTheAxisPlanesOrWithoutAtomsDrawNothing)
{
    struct Case {
        std::vector<int> atoms;
        Eigen::Vector3d label;
    };
    // The first label is too near x = 0, the second too near y = 0, and the third has no atoms.
    // All are still accepted and counted in the table; only the drawing leaves them out.
    const Case cases[] = {{{0, 1}, {0.005, 1.0, 0}}, {{0, 1}, {0.8, -0.01, 0}}, {{}, {0.8, 1.0, 0}}};
    for (const Case& c : cases) {
        Ethane h;
        for (size_t k = 0; k < c.atoms.size(); ++k)
            h.view->set_query_atom(static_cast<int>(k), c.atoms[k]);
        ASSERT_EQ(h.view->place_query(c.label), 1);
        EXPECT_EQ(h.view->get_nquery(), 1);
        EXPECT_EQ(count_all(h.frame(), magentaish), 0) << c.label.transpose();
    }
}

// A deletion leaves the table's indices behind: such an entry draws nothing
// and reads nothing past the model.
TEST(QueryDisplay, EntryNamingAnAtomBeyondTheCountDrawsNothing)
{
    // 3 is the first index past the atom count and 100000 lies far beyond it.
    for (int stale : {3, 100000}) {
        Ethane h;
        h.model->atom.natom = 3;
        h.query({0, stale}, {0.8, 1.0, 0});
        // The index is picked again because placing the query cleared the picks; this way the mark
        // of a pending atom is tested along with the table entry.
        h.view->set_query_atom(0, stale);
        EXPECT_EQ(count_all(h.frame(), magentaish), 0) << stale;
        // Only the count is lowered, so atom 2's coordinates can still be read below to find where
        // a mark would have been.
        h.model->atom.natom = 2;
        h.view->init_query();
        h.query({0, 2}, {0.8, 1.0, 0});
        h.view->set_query_atom(0, 2);
        const QImage image = h.frame();
        EXPECT_EQ(count_all(image, magentaish), 0) << stale;
        const QPoint gone = h.pixel_of(h.model->atom.get_coord(2));
        EXPECT_EQ(count_in(image, around(gone, 3), white), 0) << stale;
    }
}

TEST(QueryDisplay, FullTableRefusesTheFiftyFirstQueryAndDrawsTheFifty)
{
    Ethane h;
    // Each label sits 0.02 higher than the one before, so the first and last queries have separate
    // lines to look for.
    for (int k = 0; k < GLWidget::MAXQUERY; ++k)
        h.query({0, 1}, {0.8, 0.5 + 0.02 * k, 0});
    EXPECT_EQ(h.view->get_nquery(), GLWidget::MAXQUERY);
    // Atom 1 is picked for the query that will be refused; the white count further down shows that
    // a refusal clears the pick too.
    h.view->set_query_atom(0, 1);
    EXPECT_EQ(h.view->place_query({0.8, -1.0, 0}), 0);
    EXPECT_EQ(h.view->get_nquery(), GLWidget::MAXQUERY);
    const QImage image = h.frame();
    const Eigen::Vector3d a1 = h.model->atom.get_coord(1);
    for (int k : {0, GLWidget::MAXQUERY - 1}) {
        const Eigen::Vector3d label(0.8, 0.5 + 0.02 * k, 0);
        EXPECT_GT(count_in(image, around(h.pixel_of((a1 + label) / 2), 1), magenta_line), 0) << k;
    }
    // Nothing of the refused query, and no mark for its atom.
    EXPECT_EQ(count_in(image, around(h.pixel_of({0.8, -1.0, 0}), 20), magentaish), 0);
    EXPECT_EQ(count_in(image, around(h.pixel_of(a1), 3), white), 0);
    h.view->init_query();
    EXPECT_EQ(h.view->get_nquery(), 0);
    EXPECT_EQ(count_all(h.frame(), magentaish), 0);
}
