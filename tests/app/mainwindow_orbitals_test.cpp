// The orbital command and panel on a psi4 water wavefunction, and cube
// files opened as structures: the surfaces drawn where the atoms are.

#include "io/cube_file.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/orbdata.h"
#include "orbitals/displst.h"
#include "orbitals/dlgorbcontrol.h"
#include "tests/app/command_window.h"
#include "tests/support/refdata.h"
#include "view/glwidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <Eigen/Core>
#include <cmath>

namespace {

std::string psi4_file(const std::string& name) { return test_data_dir() + "/model/psi4/" + name; }

// A window with the water wavefunction loaded, and shortcuts to the controls of its orbital panel.
// The panel belongs to the window; the pointer is only borrowed.
struct OrbitalWindow : CommandWindow {
    OrbitalWindow()
    {
        read(psi4_file("water_631gs.fchk"), 17);
        panel = window->dlgorbcontrol;
    }
    // A reference into the window's display list, so a test that compares the surface before and
    // after a step must take a copy first.
    const SurfacePolygons& surface() { return window->displst->surface_polygons(); }
    // The two combo boxes are told apart only by their order among the panel's children: display
    // first, resolution second. Another combo box placed before them would break these tests.
    QComboBox* display() { return panel->findChildren<QComboBox*>()[0]; }
    QComboBox* resolution() { return panel->findChildren<QComboBox*>()[1]; }
    QListWidget* orbitals() { return panel->findChild<QListWidget*>(); }
    QLineEdit* isovalue() { return panel->findChild<QLineEdit*>(); }
    void render(const QString& text)
    {
        isovalue()->setText(text);
        // Clicks the first push button found in the panel, so the rendering button has to stay
        // first.
        panel->findChild<QPushButton*>()->click();
    }
    // The surfaces a fresh display list draws at the isovalue over the grid as it is.
    SurfacePolygons drawn_at(double isovalue)
    {
        // The fresh list shares the atoms and the grid with the window. Equal vertices therefore
        // show that the window drew the same grid at the same isovalue.
        DispLst fresh(window->atom, window->orbdata);
        int nx, ny, nz;
        window->orbdata->get_limits(&nx, &ny, &nz);
        fresh.init_dispLst(nx, ny, nz);
        fresh.do_draw(isovalue);
        return fresh.surface_polygons();
    }
    dlgOrbControl* panel;
};

// Counts the vertices of exactly one colour. Comparing doubles for equality works because the
// colours asked for are made of plain 0 and 1.
int vertices_of(const SurfacePolygons& s, double r, double g, double b)
{
    int n = 0;
    for (std::size_t v = 0; v < s.x.size(); ++v)
        n += s.r[v] == r && s.g[v] == g && s.b[v] == b;
    return n;
}

TEST(OrbitalCommand, ShowsTheHomoAndFillsThePanel)
{
    OrbitalWindow w;
    ASSERT_EQ(w->orbdata->get_nelec(), 10);
    w.trigger("Orbitals");
    EXPECT_TRUE(w.boxes.messages.empty()) << w.last_text();
    EXPECT_TRUE(w->glwidget->get_drawOrbitals());
    EXPECT_EQ(w->activeTool, 10);
    // Ten electrons fill five orbitals, so the highest occupied one has index 4, counted from 0.
    EXPECT_EQ(w->orbdata->get_MO(), 4);
    EXPECT_GT(vertices_of(w.surface(), 1, 0, 0), 100);
    EXPECT_GT(vertices_of(w.surface(), 0, 0, 1), 100);

    QListWidget* list = w.orbitals();
    ASSERT_EQ(list->count(), w->orbdata->get_norb());
    EXPECT_TRUE(list->item(4)->text().endsWith(" HOMO "));
    EXPECT_TRUE(list->item(5)->text().endsWith(" LUMO "));
    // The list counts from 1 while its rows count from 0: row 0 is labelled "1:", followed by the
    // orbital's energy.
    EXPECT_TRUE(list->item(0)->text().startsWith("1: -20.5"));
    EXPECT_EQ(w.isovalue()->text(), "0.05");
    // The refill chose no orbital: the HOMO stays shown.
    EXPECT_EQ(w->orbdata->get_MO(), 4);

    // The command is a switch: the second use turns the orbitals off.
    w.trigger("Orbitals");
    EXPECT_FALSE(w->glwidget->get_drawOrbitals());
}

TEST(OrbitalCommand, ReaderSignalShowsTheHomoAtTwoThirdsOfItsRange)
{
    OrbitalWindow w;
    // Emits the reader's signal directly, so the slot is tested without reading a file again.
    emit w->finfo->hasOrbitalData();
    EXPECT_TRUE(w.boxes.messages.empty()) << w.last_text();
    EXPECT_TRUE(w->glwidget->get_drawOrbitals());
    EXPECT_EQ(w->activeTool, 10);
    EXPECT_EQ(w->orbdata->get_MO(), 4);
    // The level lies at 0.65 of the way from the smallest to the largest grid value: a range from
    // -1 to 1 would give 0.3.
    const double level = w->orbdata->get_minval() + 0.65 * (w->orbdata->get_maxval() - w->orbdata->get_minval());
    EXPECT_GT(vertices_of(w.surface(), 1, 0, 0), 0);
    EXPECT_EQ(w.surface().x, w.drawn_at(level).x);
    EXPECT_TRUE(w.orbitals()->item(4)->text().endsWith(" HOMO "));
}

TEST(OrbitalCommand, ReaderSignalWithoutOrbitalsChangesNothing)
{
    // A plain window, with no wavefunction read, so the signal arrives with no orbitals to show.
    CommandWindow w;
    emit w->finfo->hasOrbitalData();
    EXPECT_TRUE(w.boxes.messages.empty());
    EXPECT_FALSE(w->glwidget->get_drawOrbitals());
    EXPECT_NE(w->activeTool, 10);
}

TEST(OrbitalCommand, AnEmptiedListSelectsNoOrbital)
{
    OrbitalWindow w;
    w.trigger("Orbitals");
    w.orbitals()->setCurrentRow(2);
    EXPECT_EQ(w->orbdata->get_MO(), 2);
    // The refresh empties the list (row -1) and fills it again.
    w.panel->update_orbControl();
    // Row -1 passed on as an orbital would have replaced the 2.
    EXPECT_EQ(w->orbdata->get_MO(), 2);
    EXPECT_TRUE(w.boxes.messages.empty());
}

TEST(OrbitalPanel, HomoAndLumoMarksAndAnEmptyList)
{
    struct Case {
        int nelec, norb;
        int homo_row;  // from 0; -1 for no rows
    };
    // An odd electron count rounds up: 9 electrons need five orbitals just as 10 do, so both cases
    // mark row 4 as HOMO and row 5 as LUMO. With no orbitals the list must stay empty.
    for (const Case& c : {Case{10, 13, 4}, Case{9, 13, 4}, Case{10, 0, -1}}) {
        OrbitalWindow w;
        w->orbdata->set_nelec(c.nelec);
        w->orbdata->set_norb(c.norb);
        w.panel->update_orbControl();
        ASSERT_EQ(w.orbitals()->count(), c.norb) << c.nelec;
        for (int r = 0; r < c.norb; ++r) {
            const QString text = w.orbitals()->item(r)->text();
            EXPECT_EQ(text.endsWith(" HOMO "), r == c.homo_row) << text.toStdString();
            EXPECT_EQ(text.endsWith(" LUMO "), r == c.homo_row + 1) << text.toStdString();
        }
    }
}

TEST(OrbitalPanel, RefreshReturnsToTheOrbitalOnTheLowGrid)
{
    OrbitalWindow w;
    w.trigger("Orbitals");
    w.display()->setCurrentIndex(1);
    // The third resolution has a step of 0.15. Together with the density display it moves the
    // panel away from its starting state, so that the refresh has something to undo.
    w.resolution()->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(w->orbdata->get_xinc(), 0.15);
    EXPECT_TRUE(w->orbdata->get_Density());
    w.panel->update_orbControl();
    EXPECT_EQ(w.display()->currentIndex(), 0);
    EXPECT_FALSE(w->orbdata->get_Density());
    // Back on the coarse grid, with a step of 0.5.
    EXPECT_DOUBLE_EQ(w->orbdata->get_xinc(), 0.5);
    EXPECT_GT(vertices_of(w.surface(), 1, 0, 0), 0);
}

TEST(OrbitalPanel, RenderRedrawsAtTheIsovalueWithoutRecomputing)
{
    OrbitalWindow w;
    w.trigger("Orbitals");
    // A mark in a corner of the grid that a recomputation would overwrite.
    w->orbdata->set_array(0, 0, 0, 0.75);
    w.render("0.2");
    // 0.75 has an exact binary form, so an untouched value compares equal without a tolerance.
    EXPECT_EQ(w->orbdata->get_array(0, 0, 0), 0.75);
    const SurfacePolygons expected = w.drawn_at(0.2);
    EXPECT_EQ(w.surface().x, expected.x);
    EXPECT_EQ(w.surface().r, expected.r);
    EXPECT_GT(vertices_of(w.surface(), 1, 0, 0), 0);
    EXPECT_GT(vertices_of(w.surface(), 0, 0, 1), 0);

    // In density mode 0.2 draws the density at 0.04.
    w.display()->setCurrentIndex(1);
    // Changing the display puts the isovalue field back to 0.05, so 0.2 has to be entered again.
    EXPECT_EQ(w.isovalue()->text(), "0.05");
    w.render("0.2");
    const SurfacePolygons density = w.surface();
    ASSERT_GT(density.x.size(), 0u);
    // The density has a single colour: every vertex is green.
    EXPECT_EQ(vertices_of(density, 0, 1, 0), static_cast<int>(density.x.size()));
    // The helper gets 0.2 as well, not 0.04, because the squaring happens below do_draw, on the
    // path that both drawings take.
    EXPECT_EQ(density.x, w.drawn_at(0.2).x);
}

TEST(OrbitalPanel, VeryHighResolutionRebuildsTheGridAndResetsTheIsovalue)
{
    OrbitalWindow w;
    w.trigger("Orbitals");
    for (int display : {0, 1}) {
        w.display()->setCurrentIndex(display);
        w.resolution()->setCurrentIndex(3);
        EXPECT_DOUBLE_EQ(w->orbdata->get_xinc(), 0.08);
        EXPECT_EQ(w.isovalue()->text(), "0.05");
        // Returns to the first resolution so that the next round's choice of index 3 is a change;
        // a Qt combo box sends no change signal when its index stays the same.
        w.resolution()->setCurrentIndex(0);
    }
}

TEST(OrbitalPanel, IncompleteOrbitalSetBlocksTheDensityOnce)
{
    OrbitalWindow w;
    w.trigger("Orbitals");
    w->orbdata->set_completeMO(false);
    // A copy, as the reference would follow a redraw.
    const SurfacePolygons before = w.surface();
    w.display()->setCurrentIndex(1);
    ASSERT_EQ(w.boxes.messages.size(), 1u);
    EXPECT_EQ(w.boxes.messages[0].title, "Compute Density");
    EXPECT_EQ(w.boxes.messages[0].text,
              "The inpute file did not contain a complete set of MOs. Repeat the calculation and generate a full "
              "set of molecular orbitals");
    // The refused density leaves the orbital surface as it was, although the combo box stays on
    // the density.
    EXPECT_EQ(w.surface().x, before.x);
    EXPECT_EQ(w.display()->currentIndex(), 1);
    // Choosing an orbital while the density is selected brings the message up a second time.
    w.orbitals()->setCurrentRow(3);
    EXPECT_EQ(w.boxes.messages.size(), 2u);
}

// The grid point of the largest value.
Eigen::Vector3d peak(const OrbData& o)
{
    int nx, ny, nz;
    o.get_limits(&nx, &ny, &nz);
    // Values of -1 or less are never taken, and a grid holding nothing larger would give the
    // origin. Among equal values the first one found stays.
    double best = -1.0;
    Eigen::Vector3d at = Eigen::Vector3d::Zero();
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                if (o.get_array(i, j, k) > best) {
                    best = o.get_array(i, j, k);
                    // Grid index to position: with an origin of 4.0 and a step of 0.5, index 4
                    // lies at 6.0.
                    at = {o.get_xori() + i * o.get_xinc(), o.get_yori() + j * o.get_yinc(),
                          o.get_zori() + k * o.get_zinc()};
                }
    return at;
}

TEST(CubeFile, GridMovesWithTheAtomsWhenTheyAreCentred)
{
    // A cube of a molecule far from the origin and wider than 4 angstrom,
    // with its peak on the first atom; reading it centres the atoms.
    QTemporaryDir dir;
    const std::string path = dir.filePath("far.cube").toStdString();
    {
        CommandWindow writer;
        Atom* atom = writer->atom;
        atom->make_atom("C", 6.0, 5.0, 4.0);
        atom->make_atom("O", 11.0, 5.0, 4.0);
        OrbData* o = writer->orbdata;
        // The limits are set before allocate_array, which takes no size of its own.
        o->set_limits(20, 12, 12);
        o->set_xori(4.0);
        o->set_yori(3.0);
        o->set_zori(2.0);
        o->set_xinc(0.5);
        o->set_yinc(0.5);
        o->set_zinc(0.5);
        o->allocate_array();
        // Index 4 on each axis lies at (4 + 2, 3 + 2, 2 + 2) = (6, 5, 4), exactly on the carbon.
        o->set_array(4, 4, 4, 1.0);
        write_cube(*o, path, 0, true);
    }
    CommandWindow w;
    w.read(path, 40);
    ASSERT_EQ(w->atom->get_natom(), 2);
    // The centre is the plain mean of the positions, without masses: (6 + 11) / 2 = 8.5, and 6 -
    // 8.5 = -2.5.
    EXPECT_NEAR(w->atom->get_x(0), -2.5, 1e-4);
    // A grid left in place while the atoms moved would miss by (8.5, 5, 4), more than 10 angstrom.
    EXPECT_LT((peak(*w->orbdata) - w->atom->get_coord(0)).norm(), 1e-4);
}

TEST(CubeFile, Psi4DensitySurfaceLiesOnTheAtoms)
{
    CommandWindow w;
    w.read(psi4_file("water_631gs_density.cube"), 40);
    ASSERT_EQ(w->atom->get_natom(), 3);
    int oxygen = 0;
    // The loop has no other end, so the file must contain an oxygen atom.
    while (w->atom->get_atomnum(oxygen) != 8)
        ++oxygen;
    // A nucleus usually lies between grid points. With equal steps the nearest point is at most
    // 0.87 of a step away, so one step is enough.
    EXPECT_LT((peak(*w->orbdata) - w->atom->get_coord(oxygen)).norm(), w->orbdata->get_xinc());

    w.trigger("Plot Cube Data");
    const SurfacePolygons& s = w->displst->surface_polygons();
    ASSERT_GT(s.x.size(), 100u);
    Eigen::Vector3d centre = Eigen::Vector3d::Zero(), atoms = Eigen::Vector3d::Zero();
    for (std::size_t v = 0; v < s.x.size(); ++v)
        centre += Eigen::Vector3d(s.x[v], s.y[v], s.z[v]);
    for (int a = 0; a < 3; ++a)
        atoms += w->atom->get_coord(a);
    // Compares the mean of the surface's vertices with the mean of the three atoms, both
    // unweighted, which is why the tolerance is as wide as 0.5.
    EXPECT_LT((centre / s.x.size() - atoms / 3).norm(), 0.5);
}

// Pixels of the view.
struct Colours {
    int red = 0, blue = 0, green = 0;
    Eigen::Vector2d green_centre = Eigen::Vector2d::Zero();
};

Colours count_colours(const QImage& image)
{
    Colours c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // One strong channel and two weak ones: (200, 40, 40) counts as red, while white and
            // grey count as nothing. The three conditions exclude each other, so a pixel is
            // counted once at most.
            if (p.red() > 150 && p.green() < 60 && p.blue() < 60)
                ++c.red;
            if (p.blue() > 150 && p.red() < 60 && p.green() < 60)
                ++c.blue;
            if (p.green() > 150 && p.red() < 60 && p.blue() < 60) {
                ++c.green;
                c.green_centre += Eigen::Vector2d(x, y);
            }
        }
    // Turns the sum of positions into their mean; without green pixels the centre stays at (0, 0)
    // and nothing is divided by zero.
    if (c.green)
        c.green_centre /= c.green;
    return c;
}

// Shows the window and waits until its view can be drawn.
void show_window(CommandWindow& w)
{
    w->show();
    QElapsedTimer clock;
    clock.start();
    QWindow* handle = w->window()->windowHandle();
    // The native window may not exist at first, so its handle is fetched again on each pass. After
    // five seconds the wait ends without an error, and the caller's pixel counts have to show the
    // failure.
    while (!(handle && handle->isExposed()) && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        handle = w->window()->windowHandle();
    }
    QCoreApplication::processEvents();
}

TEST(OrbitalsOnScreen, WaterHomoShowsRedAndBlue)
{
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "no OpenGL on the offscreen platform";
    OrbitalWindow w;
    // The window is shown before the orbitals are drawn, since grabbing a frame needs a view that
    // can draw.
    show_window(w);
    w.trigger("Orbitals");
    w.panel->set_surface();
    const QImage image = w->glwidget->grab_frame();
    const Colours c = count_colours(image);
    // Both signs of the orbital must be visible, not just one lobe.
    EXPECT_GT(c.red, 100);
    EXPECT_GT(c.blue, 100);
}

TEST(OrbitalsOnScreen, CubeDensityIsDrawnAroundTheAtoms)
{
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "no OpenGL on the offscreen platform";
    CommandWindow w;
    show_window(w);
    w.read(psi4_file("water_631gs_density.cube"), 40);
    w->displst->set_surface_display(true);
    w.trigger("Plot Cube Data");
    const QImage image = w->glwidget->grab_frame();
    const Colours c = count_colours(image);
    // Without green pixels the centre below would have no meaning, so the test stops here.
    ASSERT_GT(c.green, 100);
    // The molecule is centred in the view, and so is its density.
    EXPECT_LT((c.green_centre - Eigen::Vector2d(image.width() / 2.0, image.height() / 2.0)).norm(),
              0.1 * image.width());
}

}  // namespace
