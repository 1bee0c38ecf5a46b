#include "tests/view/view_harness.h"
#include "model/surfacepolygons.h"

#include <QColor>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A polygon source filled by hand, standing for both the orbital display
// lists and the surface panel.
struct HandSurface : IsosurfaceSource, VdwSurfaceSource {
    const SurfacePolygons& surface_polygons() const override { return store; }
    bool get_surface_display() const override { return shaded; }
    int get_surface_type() const override { return type; }

    // Adds one polygon in the xy plane, in one colour, its vertices given the
    // normal n (by default facing +z).
    void add(const std::vector<Eigen::Vector2d>& corners, const Eigen::Vector3d& rgb,
             const Eigen::Vector3d& n = Eigen::Vector3d(0, 0, 1))
    {
        store.nvertex.push_back(static_cast<int>(corners.size()));
        for (const auto& p : corners) {
            store.x.push_back(p.x());
            store.y.push_back(p.y());
            store.z.push_back(0.0);
            store.nx.push_back(n.x());
            store.ny.push_back(n.y());
            store.nz.push_back(n.z());
            store.r.push_back(rgb.x());
            store.g.push_back(rgb.y());
            store.b.push_back(rgb.z());
        }
    }

    SurfacePolygons store;
    bool shaded = true;
    int type = 1;
};

const Eigen::Vector3d kRed(1, 0, 0);
const Eigen::Vector3d kGreen(0, 1, 0);

// A red triangle left of the origin (vertices 0 to 2) and a green square
// right of it as a strip of four (vertices 3 to 6).
void triangle_and_square(HandSurface& s)
{
    s.add({{-3, -1}, {-1, -1}, {-2, 1}}, kRed);
    s.add({{1, -1}, {3, -1}, {1, 1}, {3, 1}}, kGreen);
}

// Two far atoms fix the view; no drawing style shows them.
struct SurfaceView {
    explicit SurfaceView(IsosurfaceSource* isosurface = nullptr, int width = 800, int height = 600)
        : h({{"H", -4, -4, 0}, {"H", 4, 4, 0}}, {}, width, height, isosurface)
    {
        h.view->set_stickStyle(false);
    }
    QColor at(const QImage& image, double x, double y) const { return image.pixelColor(h.pixel_of({x, y, 0})); }
    // Shows the orbital surface, or registers the panel and shows its surface.
    void show(bool orbital, HandSurface* panel)
    {
        if (orbital) {
            h.view->set_drawOrbitals(true);
        } else {
            h.view->set_surface_info(panel);
            h.view->set_drawVdwSurf(true);
        }
    }
    ViewHarness h;
};

bool close_to(const QColor& c, int r, int g, int b)
{
    return std::abs(c.red() - r) <= 2 && std::abs(c.green() - g) <= 2 && std::abs(c.blue() - b) <= 2;
}

bool shows_near(const QImage& image, QPoint p, int r, int g, int b)
{
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (close_to(image.pixelColor(p + QPoint(dx, dy)), r, g, b))
                return true;
    return false;
}

bool uniform(const QImage& image, const QColor& c)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != c)
                return false;
    return true;
}

// Pixels, in the left and the right half of the image, that are mostly red.
std::pair<int, int> reddish_pixels(const QImage& image)
{
    int left = 0, right = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 60 && c.green() < c.red() / 3 && c.blue() < c.red() / 3)
                ++(x < image.width() / 2 ? left : right);
        }
    return {left, right};
}

}  // namespace

// Colour times alpha over the background: alpha 0.9 for the orbital
// surface (unlit in a mono frame even after lit tubes) and 0.8 for the van
// der Waals surface, over black and over grey.
TEST(Surfaces, SolidSurfacesAreTranslucentOverTheBackground)
{
    struct Case {
        bool orbital;
        QColor background;
        int red, other;
    };
    const Case cases[] = {{true, QColor(0, 0, 0), 229, 0},
                          {true, QColor(128, 128, 128), 242, 13},
                          {false, QColor(0, 0, 0), 204, 0},
                          {false, QColor(128, 128, 128), 230, 26}};
    for (const Case& c : cases) {
        HandSurface surface;
        triangle_and_square(surface);
        SurfaceView v(&surface);
        v.h.view->restore_background(c.background);
        v.h.view->set_tubeStyle(true);
        v.show(c.orbital, &surface);
        const QImage image = v.h.frame();
        SCOPED_TRACE(c.orbital ? "orbital" : "van der Waals");
        const QColor red = v.at(image, -2, -0.5);
        EXPECT_TRUE(close_to(red, c.red, c.other, c.other)) << red.red() << " " << red.green() << " " << red.blue();
        const QColor green = v.at(image, 2, 0);
        EXPECT_TRUE(close_to(green, c.other, c.red, c.other)) << green.name().toStdString();
        EXPECT_EQ(v.at(image, 0, 0), c.background);
    }
}

// Polygon 1 begins where polygon 0 ended: with the index restarted, the
// square would be drawn over the triangle's corners.
TEST(Surfaces, VertexIndexRunsOnAcrossPolygons)
{
    HandSurface surface;
    triangle_and_square(surface);
    SurfaceView v(&surface);
    v.h.view->set_drawOrbitals(true);
    const QImage image = v.h.frame();
    EXPECT_TRUE(close_to(v.at(image, -2, -0.5), 229, 0, 0));
    EXPECT_TRUE(close_to(v.at(image, 2.5, 0.5), 0, 229, 0));
    EXPECT_TRUE(close_to(v.at(image, 1.5, -0.5), 0, 229, 0));
    EXPECT_TRUE(close_to(v.at(image, -1.2, 0.5), 0, 0, 0));
}

TEST(Surfaces, ContoursAndMeshAreClosedLineLoops)
{
    HandSurface surface;
    surface.add({{-3, -1}, {-1, -1}, {-2, 1}}, kRed);
    surface.shaded = false;
    surface.type = 0;
    for (const bool orbital : {true, false}) {
        SurfaceView v(&surface);
        v.show(orbital, &surface);
        const QImage image = v.h.frame();
        SCOPED_TRACE(orbital ? "orbital contours" : "van der Waals mesh");
        const int red = orbital ? 229 : 204;
        EXPECT_TRUE(shows_near(image, v.h.pixel_of({-2, -1, 0}), red, 0, 0));
        // The loop closes from the last vertex back to the first.
        EXPECT_TRUE(shows_near(image, v.h.pixel_of({-2.5, 0, 0}), red, 0, 0));
        EXPECT_TRUE(close_to(v.at(image, -2, -0.4), 0, 0, 0)) << "the inside stays empty";
    }
}

TEST(Surfaces, MeshTurnsIntoSolidStripsAtTheNextFrame)
{
    HandSurface surface;
    triangle_and_square(surface);
    surface.type = 0;
    SurfaceView v;
    v.show(false, &surface);
    EXPECT_TRUE(close_to(v.at(v.h.frame(), -2, -0.4), 0, 0, 0));
    surface.type = 1;
    EXPECT_TRUE(close_to(v.at(v.h.frame(), -2, -0.4), 204, 0, 0));
}

// The view's light comes from (0.8, 0.7, 1) in front of the viewer: of two
// squares in one colour, the one whose normals face it is bright and the one
// whose normals face away shows the ambient part alone, also after the
// queries and plain sticks have switched lighting off.
TEST(Surfaces, SolidVdwSurfaceIsLitThroughItsVertexNormals)
{
    const Eigen::Vector3d grey(0.6, 0.6, 0.6);
    HandSurface surface;
    surface.add({{-3, -1}, {-1, -1}, {-3, 1}, {-1, 1}}, grey, Eigen::Vector3d(0.8, 0.7, 1.0).normalized());
    surface.add({{1, -1}, {3, -1}, {1, 1}, {3, 1}}, grey, Eigen::Vector3d(-0.8, -0.7, 0.0).normalized());
    SurfaceView v;
    v.h.view->set_stickStyle(true);
    v.show(false, &surface);
    const QImage image = v.h.frame();
    const QColor lit = v.at(image, -2, 0);
    const QColor away = v.at(image, 2, 0);
    EXPECT_GT(lit.red(), 150) << lit.name().toStdString();
    EXPECT_LT(away.red(), 80) << away.name().toStdString();

    surface.type = 0;
    const QImage mesh = v.h.frame();
    EXPECT_TRUE(shows_near(mesh, v.h.pixel_of({-2, -1, 0}), 122, 122, 122)) << "the mesh stays unlit";
}

TEST(Surfaces, EmptyStoreOrNoSurfacePanelDrawsNothing)
{
    HandSurface empty;
    SurfaceView v(&empty);
    v.h.view->set_drawOrbitals(true);
    v.h.view->set_drawVdwSurf(true);
    EXPECT_TRUE(uniform(v.h.frame(), QColor(0, 0, 0))) << "no surface panel registered";
    v.h.view->set_surface_info(&empty);
    EXPECT_TRUE(uniform(v.h.frame(), QColor(0, 0, 0)));
    empty.shaded = false;
    EXPECT_TRUE(uniform(v.h.frame(), QColor(0, 0, 0)));

    SurfaceView without(nullptr);
    without.h.view->set_drawOrbitals(true);
    EXPECT_TRUE(uniform(without.h.frame(), QColor(0, 0, 0))) << "no display lists";
}

// A polygon whose vertices are not all in the lists ends the walk; the
// complete ones before it are drawn.
TEST(Surfaces, PolygonRunningPastTheVertexListsEndsTheWalk)
{
    HandSurface surface;
    triangle_and_square(surface);
    surface.store.nvertex.push_back(100000);
    surface.store.nvertex.push_back(3);
    HandSurface shortColours;
    triangle_and_square(shortColours);
    shortColours.store.b.resize(5);
    for (HandSurface* s : {&surface, &shortColours}) {
        SurfaceView v(s);
        v.h.view->set_drawOrbitals(true);
        const QImage image = v.h.frame();
        EXPECT_TRUE(close_to(v.at(image, -2, -0.5), 229, 0, 0));
        EXPECT_EQ(close_to(v.at(image, 2, 0), 0, 229, 0), s == &surface);
    }
}

TEST(Surfaces, SideBySideImagesShowTheVdwSurfaceAndNoOrbital)
{
    HandSurface surface;
    surface.add({{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}, kRed);
    for (const bool orbital : {true, false}) {
        SurfaceView v(&surface, 1000, 400);
        v.h.view->set_ss_stereo(1);
        v.show(orbital, &surface);
        const auto [left, right] = reddish_pixels(v.h.frame());
        SCOPED_TRACE(orbital ? "orbital" : "van der Waals");
        if (orbital) {
            EXPECT_EQ(left + right, 0);
        } else {
            EXPECT_GT(left, 100);
            EXPECT_GT(right, 100);
        }
    }
}

// A surface computed for a structure shows only while the model holds that
// structure where it stood: a moved atom, or another structure, hides it,
// and putting the atom back shows it again. A store made without a
// structure shows with any.
TEST(Surfaces, ASurfaceShowsOnlyWithTheStructureItWasMadeFor)
{
    for (const bool orbital : {true, false}) {
        SCOPED_TRACE(orbital ? "orbital" : "van der Waals");
        HandSurface surface;
        triangle_and_square(surface);
        SurfaceView v(&surface);
        v.show(orbital, &surface);
        Atom& m = v.h.model->atom;
        const int red = orbital ? 229 : 204;
        surface.store.made_for = StructureStamp(m);
        EXPECT_TRUE(close_to(v.at(v.h.frame(), -2, -0.5), red, 0, 0));
        m.set_x(0, m.get_x(0) + 0.5);
        EXPECT_TRUE(close_to(v.at(v.h.frame(), -2, -0.5), 0, 0, 0)) << "a moved atom hides it";
        m.set_x(0, m.get_x(0) - 0.5);
        EXPECT_TRUE(close_to(v.at(v.h.frame(), -2, -0.5), red, 0, 0)) << "back in place";
        m.make_atom("O", 0, 0, 5);
        EXPECT_TRUE(close_to(v.at(v.h.frame(), -2, -0.5), 0, 0, 0)) << "another structure hides it";
        surface.store.made_for.reset();
        EXPECT_TRUE(close_to(v.at(v.h.frame(), -2, -0.5), red, 0, 0)) << "made for none";
    }
}
