/*
 * Renders a two-atom backbone or hand-made ribbon strands and checks the picture by reading single
 * pixels. The tests build a Backbone, fill the chain or strand lists of its model, switch one
 * overlay on and take a frame; pixel_of() then turns model positions into the pixels to look at.
 * Lit tubes are judged by hue(), which ignores brightness, while ribbon lines are compared with
 * palette() through shows_near(). Model data and overlay flags must be in place before frame(),
 * since the image is a snapshot of that moment.
 */
#include "model/atom.h"
#include "tests/view/view_harness.h"

#include <QColor>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The dominant hue of a lit tube: the shading changes brightness only.
std::string hue(const QColor& c)
{
    const bool r = c.red() > 120, g = c.green() > 120, b = c.blue() > 120;
    // No channel above 120 means dim or empty: (90, 0, 0) sums to 90 and is "dark", while (5, 5,
    // 5) sums to 15 and counts as background.
    if (!r && !g && !b)
        return c.red() + c.green() + c.blue() < 30 ? "background" : "dark";
    // White has to be tested before the pairs, and the pairs before the single colours, since
    // (200, 200, 200) would also pass as yellow.
    if (r && g && b)
        return "white";
    if (r && g)
        return "yellow";
    if (r && b)
        return "magenta";
    if (g && b)
        return "cyan";
    return r ? "red" : g ? "green" : "blue";
}

QColor palette(int k)
{
    double r, g, b;
    GLWidget::get_icolor(k, &r, &g, &b);
    return QColor::fromRgbF(r, g, b);
}

bool same(const QColor& a, const QColor& b)
{
    // One step of slack per channel absorbs rounding: a fraction of 0.5 is 127.5 of 255 and may be
    // stored either way.
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
           && std::abs(a.blue() - b.blue()) <= 1;
}

bool shows_near(const QImage& image, QPoint p, const QColor& c)
{
    // Searches the 5 by 5 pixels around p, as a thin line may be rasterised slightly beside the
    // computed point.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (same(image.pixelColor(p + QPoint(dx, dy)), c))
                return true;
    return false;
}

// Two C-alpha atoms at x = -1 and 1 and two far atoms that fix the view;
// no drawing style, so that only the overlays show.
struct Backbone {
    Backbone()
        : h({{"C", -1, 0, 0}, {"C", 1, 0, 0}, {"H", -3, -3, 0}, {"H", 3, 3, 0}})
    {
        h.view->set_stickStyle(false);
        Atom& m = h.model->atom;
        // calpha holds indexes into the atom list, so the trace can run from x = -1 to x = 1 and
        // leaves the two hydrogens out.
        m.calpha = {0, 1};
        m.nresidue = 2;
    }
    // Replaces the chain list. Start and end sit at the same index of two parallel vectors, and
    // that index is the chain number that picks the colour. The end is one past the last C-alpha:
    // {0, 2} links both atoms, {0, 1} holds one atom and so has no link.
    void chains(const std::vector<std::pair<int, int>>& ranges)
    {
        Atom& m = h.model->atom;
        m.chain_start.clear();
        m.chain_end.clear();
        for (const auto& [start, end] : ranges) {
            m.chain_start.push_back(start);
            m.chain_end.push_back(end);
        }
    }
    ViewHarness h;
};

// The empty ranges push the real chain to a higher index: for 2 the result is {2, 2}, {2, 2}, {0,
// 2}, so the drawn link takes the colour of chain 2.
std::vector<std::pair<int, int>> empty_chains_then_one(int empty)
{
    std::vector<std::pair<int, int>> out(empty, {2, 2});
    out.emplace_back(0, 2);
    return out;
}

}  // namespace

TEST(Backbone, ChainColoursAndLinksDrawn)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> chains;
        std::string colour;
    };
    // Indexes 7 and 8 both expect white, so the colours do not start over after the eighth chain.
    // The last two rows name positions outside the two-entry calpha list; the part that lies
    // inside must still be drawn.
    const Case cases[] = {
        {"chain 0", {{0, 2}}, "red"},
        {"whole list and an empty chain after it", {{0, 2}, {3, 3}}, "red"},
        {"chain 1", empty_chains_then_one(1), "yellow"},
        {"chain 2", empty_chains_then_one(2), "magenta"},
        {"the eighth chain", empty_chains_then_one(7), "white"},
        {"the ninth chain", empty_chains_then_one(8), "white"},
        {"end is start + 1", {{0, 1}}, "background"},
        {"range beyond the C-alpha list", {{0, 6}}, "red"},
        {"range starting before the list", {{-3, 2}}, "red"},
    };
    for (const Case& c : cases) {
        Backbone b;
        b.chains(c.chains);
        b.h.view->set_drawBbone(true);
        const QImage image = b.h.frame();
        SCOPED_TRACE(c.what);
        // The two points lie a quarter of the length in from either end, so a link drawn or
        // coloured over one half alone fails.
        EXPECT_EQ(hue(image.pixelColor(b.h.pixel_of({-0.5, 0, 0}))), c.colour);
        EXPECT_EQ(hue(image.pixelColor(b.h.pixel_of({0.5, 0, 0}))), c.colour);
        // 0.08 A thin.
        EXPECT_EQ(hue(image.pixelColor(b.h.pixel_of({0.5, 0.2, 0}))), "background");
    }
}

TEST(Backbone, NoResiduesNoTrace)
{
    Backbone b;
    b.chains({{0, 2}});
    // The chain range stays valid; a residue count of zero has to suppress the trace by itself.
    b.h.model->atom.nresidue = 0;
    b.h.view->set_drawBbone(true);
    const QImage image = b.h.frame();
    EXPECT_EQ(hue(image.pixelColor(b.h.pixel_of({0.5, 0, 0}))), "background");
}

TEST(Backbone, TraceFollowsTheAtomsAtEveryFrame)
{
    Backbone b;
    b.chains({{0, 2}});
    b.h.view->set_drawBbone(true);
    // This frame is drawn with the old position, so a trace kept from it would show up below.
    // After the move the link runs from (-1, 0) to (1, 2) along y = x + 1 and passes (0.5, 1.5).
    b.h.frame();
    b.h.model->atom.set_y(1, 2.0);
    const QImage image = b.h.frame();
    EXPECT_EQ(hue(image.pixelColor(b.h.pixel_of({0.5, 1.5, 0}))), "red");
    EXPECT_EQ(hue(image.pixelColor(b.h.pixel_of({0.5, 0, 0}))), "background");
}

TEST(Ribbon, FourStrandsInTheirColours)
{
    Backbone b;
    Atom& m = b.h.model->atom;
    m.nresidue = 0;  // the ribbon does not ask for residues
    // Gives 41 points from x = -2 to x = 2 in steps of 0.1, at a fixed height.
    auto line = [](double y) {
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i <= 40; ++i)
            points.emplace_back(-2.0 + 0.1 * i, y, 0.0);
        return points;
    };
    m.strand1 = line(0.5);
    m.strand2 = line(1.0);
    m.strand3 = line(-0.5);
    m.strand4 = line(-1.0);
    m.ribbon_piece = {0};
    b.h.view->set_drawRibbon(true);
    const QImage image = b.h.frame();
    EXPECT_TRUE(shows_near(image, b.h.pixel_of({0.3, 0.5, 0}), palette(5)));
    EXPECT_TRUE(shows_near(image, b.h.pixel_of({0.3, 1.0, 0}), palette(4)));
    EXPECT_TRUE(shows_near(image, b.h.pixel_of({0.3, -0.5, 0}), palette(6)));
    EXPECT_TRUE(shows_near(image, b.h.pixel_of({0.3, -1.0, 0}), palette(3)));
    // y = 0.75 is halfway between strand1 and strand2, so a surface filled in between the strands
    // would show here.
    EXPECT_EQ(hue(image.pixelColor(b.h.pixel_of({0.3, 0.75, 0}))), "background");
    // The strands end at their last point.
    EXPECT_EQ(hue(image.pixelColor(b.h.pixel_of({2.3, 0.5, 0}))), "background");
}

// Two chains: each piece is its own line, none joins one chain to the next.
TEST(Ribbon, NoLineRunsFromOneChainToTheNext)
{
    Backbone b;
    Atom& m = b.h.model->atom;
    std::vector<Eigen::Vector3d> points;
    for (int i = 0; i <= 10; ++i)
        points.emplace_back(-2.0 + 0.1 * i, 0.5, 0.0);
    for (int i = 0; i <= 10; ++i)
        points.emplace_back(1.0 + 0.1 * i, 0.5, 0.0);
    m.strand1 = points;
    // The entries are the indexes at which pieces start: points 0 to 10 span x = -2 to -1 and
    // points 11 to 21 span x = 1 to 2. A joined line would cross x = 0.
    m.ribbon_piece = {0, 11};
    b.h.view->set_drawRibbon(true);
    const QImage image = b.h.frame();
    EXPECT_TRUE(shows_near(image, b.h.pixel_of({-1.5, 0.5, 0}), palette(5)));
    EXPECT_TRUE(shows_near(image, b.h.pixel_of({1.5, 0.5, 0}), palette(5)));
    EXPECT_EQ(hue(image.pixelColor(b.h.pixel_of({0.0, 0.5, 0}))), "background");
}

TEST(Ribbon, EmptyStrandsDrawNothing)
{
    Backbone b;
    b.h.view->set_drawRibbon(true);
    const QImage image = b.h.frame();
    // ASSERT ends the test at the first coloured pixel, which keeps a failure from printing a
    // message for thousands of others.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            ASSERT_EQ(hue(image.pixelColor(x, y)), "background") << x << " " << y;
}
