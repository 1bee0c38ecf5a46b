// The main window as it shows on a real X server: the tool dock paints its
// page at every width, the view keeps its projection while a modal window is
// open, the surface panel's Calculate shows at once, the properties page
// follows the model, and after every command that changes the model what
// the view draws and the panels show is of the structure the model holds.
// With QUARVEX_SCREENSHOTS naming a folder, pictures of the window at three
// widths are saved there. Off an X server these skip.

#include "app/dlgproperties.h"
#include "app/mydlgexit.h"
#include "builders/dlgaminotypes.h"
#include "builders/dlgorgmet.h"
#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "io/dlgmultistr.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "orbitals/dlgsurface.h"
#include "spectra/dlgfreqcontrol.h"
#include "spectra/dlgmovie.h"
#include "tests/app/command_window.h"
#include "tests/support/modal.h"
#include "tests/support/refdata.h"
#include "view/camera.h"
#include "view/glwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

bool on_x_server()
{
    return QGuiApplication::platformName() == "xcb";
}

void settle(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The peptide of 304 atoms in a shown main window of the given width.
struct ScreenWindow : CommandWindow {
    explicit ScreenWindow(int width, int height = 800)
    {
        read(test_data_dir() + "/compute/peptide.sdf", 2);
        window->resize(1600, height);
        show_until_drawable();
        settle(300);
        // Narrowed as a user would narrow it.
        if (width != 1600) {
            window->resize(width, height);
            settle(500);
        }
    }
    // What the X server shows of the window.
    QImage on_screen() const { return window->screen()->grabWindow(window->winId()).toImage(); }
    // What it shows of one widget inside the window.
    QImage on_screen(QWidget* w) const
    {
        return on_screen().copy(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()));
    }
};

// Share of the pixels of a that are (nearly) those of b, of the same size,
// outside the rectangle left out.
double share_alike(const QImage& a, const QImage& b, const QRect& leftOut = QRect())
{
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    long long same = 0, compared = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            if (leftOut.contains(col, row))
                continue;
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            same += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) < 24;
            ++compared;
        }
    return compared > 0 ? static_cast<double>(same) / static_cast<double>(compared) : 0.0;
}

// Mostly blue, the colour of an uncoloured surface.
bool bluish(const QColor& c)
{
    return c.blue() > 120 && c.red() < c.blue() / 2 && c.green() < c.blue() / 2;
}

int bluish_pixels(const QImage& image)
{
    int n = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col)
            n += bluish(image.pixelColor(col, row));
    return n;
}

// The text beside a caption of the properties page.
std::string property(CommandWindow& w, const QString& caption)
{
    const QList<QLabel*> labels = w->dlgproperties->findChildren<QLabel*>();
    for (int k = 0; k + 1 < labels.size(); ++k)
        if (labels[k]->text() == caption)
            return labels[k + 1]->text().toStdString();
    return "";
}

}  // namespace

// Only the view needs a native window: the dock and its pages, made native
// beside it, painted without background over stale pixels of the view.
TEST(WindowOnScreen, DockPaintsItsPageAtEveryWidth)
{
    if (!on_x_server())
        GTEST_SKIP() << "needs an X server";
    for (const int width : {1600, 1000, 700}) {
        ScreenWindow w(width);
        SCOPED_TRACE(width);
        EXPECT_EQ(w->width(), width);
        for (QWidget* child : w->toolDock->findChildren<QWidget*>())
            EXPECT_FALSE(child->internalWinId()) << child->metaObject()->className();
        EXPECT_FALSE(w->toolDock->internalWinId());
        const QRect dock(w->toolDock->mapTo(w.window.get(), QPoint(0, 0)), w->toolDock->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), w->size()).contains(dock)) << "the dock lies inside the window";
        EXPECT_GT(share_alike(w.on_screen(w->toolDock), w->toolDock->grab().toImage()), 0.97);
        // The labels of the properties page, as another page shown later.
        w->set_active_tool(12);
        settle(200);
        EXPECT_GT(share_alike(w.on_screen(w->toolDock), w->toolDock->grab().toImage()), 0.97);
    }
}

// The frame drawn while a modal window is open is the frame drawn before:
// a plain dialog, a message box and a file dialog of the toolkit's own.
TEST(WindowOnScreen, ModalWindowLeavesTheProjectionAlone)
{
    if (!on_x_server())
        GTEST_SKIP() << "needs an X server";
    ScreenWindow w(1200);
    const QSize viewSize = w->glwidget->size();
    const Eigen::Matrix4d before = w->glwidget->get_camera()->getProjection();
    const QImage pictureBefore = w.on_screen(w->glwidget);
    QDialog dialog(w.window.get());
    QMessageBox box(QMessageBox::Question, "Quarvex", "Keep the current structure?",
                    QMessageBox::Yes | QMessageBox::No, w.window.get());
    QFileDialog files(w.window.get(), "Open File");
    files.setOption(QFileDialog::DontUseNativeDialog);
    for (QDialog* modal : std::initializer_list<QDialog*>{&dialog, &box, &files}) {
        Eigen::Matrix4d during = Eigen::Matrix4d::Zero();
        QImage pictureDuring;
        QSize sizeDuring;
        QRect covered;
        when_modal([&](QWidget* shown) {
            w->glwidget->update();
            settle(300);
            during = w->glwidget->get_camera()->getProjection();
            pictureDuring = w.on_screen(w->glwidget);
            sizeDuring = w->glwidget->size();
            covered = QRect(w->glwidget->mapFromGlobal(shown->frameGeometry().topLeft()), shown->frameGeometry().size());
            shown->close();
        });
        modal->exec();
        SCOPED_TRACE(modal->metaObject()->className());
        EXPECT_EQ(sizeDuring, viewSize);
        EXPECT_TRUE(during.isApprox(before)) << during << "\n" << before;
        // Where the modal window leaves the view uncovered, it shows what it showed before.
        EXPECT_GT(share_alike(pictureDuring, pictureBefore, covered.adjusted(-2, -2, 2, 2)), 0.99);
    }
}

// Calculate shows the surface without waiting for the view to be moved.
TEST(WindowOnScreen, CalculateShowsTheVdwSurfaceAtOnce)
{
    if (!on_x_server())
        GTEST_SKIP() << "needs an X server";
    ScreenWindow w(1200);
    w.trigger("Vdw Surfaces");
    settle(300);
    const int before = bluish_pixels(w.on_screen(w->glwidget));
    QPushButton* calculate = nullptr;
    for (QPushButton* b : w->toolDock->findChildren<QPushButton*>())
        if (b->text() == "Calculate" && b->isVisible())
            calculate = b;
    ASSERT_NE(calculate, nullptr);
    calculate->click();
    settle(300);
    EXPECT_GT(bluish_pixels(w.on_screen(w->glwidget)), before + 20000);
}

// Adding hydrogens shows the new atom count on the properties page at once.
TEST(WindowOnScreen, PropertiesPageFollowsTheModel)
{
    if (!on_x_server())
        GTEST_SKIP() << "needs an X server";
    ScreenWindow w(1200);
    w.trigger("Properties");
    settle(200);
    ASSERT_EQ(property(w, "Number Atoms"), std::to_string(w->atom->get_natom()));
    const int before = w->atom->get_natom();
    w.trigger("H-A/D");
    settle(300);
    ASSERT_NE(w->atom->get_natom(), before);
    EXPECT_EQ(property(w, "Number Atoms"), std::to_string(w->atom->get_natom()));
}

// Pictures of the main window with the peptide at three widths, into the
// folder QUARVEX_SCREENSHOTS names (tests/app/window_screenshots.sh).
TEST(WindowScreenshots, MainWindowAtThreeWidths)
{
    const QString folder = qEnvironmentVariable("QUARVEX_SCREENSHOTS");
    if (!on_x_server() || folder.isEmpty())
        GTEST_SKIP() << "pictures only on an X server into QUARVEX_SCREENSHOTS";
    QDir().mkpath(folder);
    for (const int width : {1600, 1000, 700}) {
        ScreenWindow w(width, 900);
        const QString path = QString("%1/main_window_%2.png").arg(folder).arg(width);
        EXPECT_TRUE(w.on_screen().save(path)) << path.toStdString();
    }
}

// The log's save dialog keeps its filter apart from the structure's.
TEST(ExitDialogLog, SaveLogFilterHasItsOwnKey)
{
    CommandWindow w;
    QSettings settings("TalvenWorks", "Quarvex10");
    settings.setValue("Save Molecule Filter", "MDL SD (*.sdf)");
    settings.setValue("Save Log Filter", "Log File (*.out)");
    QTemporaryDir dir;
    w.boxes.answer_file((dir.path() + "/copy.out").toStdString());
    MydlgExit dialog(w.window.get(), w->atom, w->finfo);
    dialog.write_log();
    ASSERT_EQ(w.boxes.fileDialogs.size(), 1u);
    EXPECT_EQ(w.boxes.fileDialogs[0].selectedFilter, "Log File (*.out)");
    EXPECT_EQ(settings.value("Save Molecule Filter").toString(), "MDL SD (*.sdf)");
    int code = -1;
    w->finfo->get_writefileName("Save Structure", {"MDL SD (*.sdf)"}, &code);
    ASSERT_EQ(w.boxes.fileDialogs.size(), 2u);
    EXPECT_EQ(w.boxes.fileDialogs[1].selectedFilter, "MDL SD (*.sdf)");
    settings.remove("Save Molecule Filter");
    settings.remove("Save Log Filter");
}

// ---- What the window shows after each command that changes the model ----

namespace {

// A movie of the peptide, frame k turned by 60 k degrees about z and
// stretched by 5 k percent, each frame titled "frame k".
QString peptide_movie(const QString& folder, int frames)
{
    const QString path = folder + "/peptide_movie.sdf";
    CommandWindow w;
    w.read(test_data_dir() + "/compute/peptide.sdf", 2);
    Atom& a = *w->atom;
    std::vector<Eigen::Vector3d> start;
    for (int i = 0; i < a.get_natom(); ++i)
        start.push_back(a.get_coord(i));
    w->finfo->set_write_file("peptide_movie.sdf", path, 2);
    for (int k = 0; k < frames; ++k) {
        const Eigen::Matrix3d turn = Eigen::AngleAxisd(k * M_PI / 3, Eigen::Vector3d::UnitZ()).toRotationMatrix();
        for (int i = 0; i < a.get_natom(); ++i) {
            const Eigen::Vector3d p = (1.0 + 0.05 * k) * (turn * start[i]);
            a.set_x(i, p.x());
            a.set_y(i, p.y());
            a.set_z(i, p.z());
        }
        a.set_struct_title("frame " + std::to_string(k + 1));
        w->finfo->set_append(k > 0);
        w->finfo->writefile();
    }
    return path;
}

std::string movie_counter(CommandWindow& w)
{
    for (QLabel* label : w->dlgmovie->findChildren<QLabel*>())
        if (label->text().startsWith("Structure "))
            return label->text().toStdString();
    return "";
}

double nearest_atom(const Atom& a, const Eigen::Vector3d& p)
{
    double best = 1e30;
    for (int i = 0; i < a.get_natom(); ++i)
        best = std::min(best, (a.get_coord(i) - p).norm());
    return best;
}

// The peptide with everything on that follows a structure: ribbon, backbone,
// a van der Waals surface, atom numbers, a measured distance, and an energy
// on the properties page.
void show_everything(ScreenWindow& w)
{
    w.trigger("Draw Ribbon");
    w.trigger("Draw Back Bone");
    w.trigger("Vdw Surfaces");
    w->dlgsurface->set_Resolution(0);
    w->dlgsurface->calcSurface();
    w->glwidget->set_labelStyle(3);
    w->glwidget->set_query_atom(0, 0);
    w->glwidget->set_query_atom(1, 1);
    w->glwidget->place_query(w->atom->get_coord(0) + Eigen::Vector3d(1, 1, 1));
    w->dlgproperties->setMMEnergy(-12.5);
    w.trigger("Properties");
}

// Pixels of the picture of one kind farther than 4 A from every atom.
int stray_pixels(ScreenWindow& w, const QImage& picture, const std::function<bool(const QColor&)>& kind)
{
    const Camera& camera = *w->glwidget->get_camera();
    const Atom& a = *w->atom;
    std::vector<Eigen::Vector2d> atoms;
    for (int i = 0; i < a.get_natom(); ++i)
        atoms.push_back(camera.project(a.get_coord(i)).head<2>());
    const Eigen::Vector3d centre = a.get_natom() > 0 ? a.get_coord(0) : Eigen::Vector3d::Zero();
    const Eigen::Vector3d across = camera.getModelview().block<1, 3>(0, 0).transpose().normalized();
    const double reach = 4.0 * (camera.project(centre + across) - camera.project(centre)).head<2>().norm();
    int stray = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!kind(picture.pixelColor(x, y)))
                continue;
            const Eigen::Vector2d p(x + 0.5, y + 0.5);
            stray += std::none_of(atoms.begin(), atoms.end(),
                                  [&](const Eigen::Vector2d& q) { return (q - p).norm() < reach; });
        }
    return stray;
}

// The ribbon's lines: saturated yellow, magenta or cyan.
bool ribbon_colour(const QColor& c)
{
    const int high = (c.red() > 150) + (c.green() > 150) + (c.blue() > 150);
    return high == 2 && std::min({c.red(), c.green(), c.blue()}) < 80;
}

struct ModelCommand {
    const char* name;
    std::function<void(ScreenWindow&, const QString& folder)> act;
    bool energyKept;  // the structure keeps its shape, so its energy stands
    bool movie;       // the movie panel shows the frames
    bool protein;     // the structure held afterwards has a backbone
};

// After a command: what the next frame draws and the panels show is of the
// structure the model holds.
void expect_shown_belongs(ScreenWindow& w, const ModelCommand& c)
{
    const QImage picture = w->glwidget->grab_frame();
    ASSERT_FALSE(picture.isNull());
    Atom& a = *w->atom;
    GLWidget& view = *w->glwidget;
    if (view.get_drawRibbon()) {
        int off = 0;
        for (int k = 0; k < a.get_strand1_size(); ++k)
            off += nearest_atom(a, {a.get_strand1_x(k), a.get_strand1_y(k), a.get_strand1_z(k)}) > 3.5;
        EXPECT_EQ(off, 0) << "ribbon points off the structure";
        EXPECT_EQ(stray_pixels(w, picture, ribbon_colour), 0) << "ribbon pixels off the structure";
        EXPECT_EQ(a.get_strand1_size() > 0, c.protein) << "a ribbon for a structure with a backbone";
    }
    if (view.get_drawBbone() || view.get_drawRibbon()) {
        EXPECT_TRUE(a.backbone_fits());
    }
    if (view.get_drawVdwSurf() && view.fits_model(w->dlgsurface->surface_polygons())) {
        const SurfacePolygons& s = w->dlgsurface->surface_polygons();
        int off = 0;
        for (std::size_t v = 0; v < s.x.size(); v += 97)
            off += nearest_atom(a, {s.x[v], s.y[v], s.z[v]}) > 3.0;
        EXPECT_EQ(off, 0) << "surface vertices off the structure";
    }
    EXPECT_EQ(stray_pixels(w, picture, bluish), 0) << "surface pixels off the structure";
    for (int i : view.labelled_atoms())
        ASSERT_LT(i, a.get_natom());
    for (int k = 0; k < view.get_nquery(); ++k)
        for (int atomIndex : view.get_query_atoms(k))
            EXPECT_LT(atomIndex, a.get_natom());
    w->set_active_tool(12);
    EXPECT_EQ(property(w, "Number Atoms"), std::to_string(a.get_natom()));
    EXPECT_EQ(property(w, "Name"), a.get_struct_title());
    EXPECT_EQ(property(w, "Mol Formula"), w->compute->molecular_formula());
    EXPECT_EQ(property(w, "MM Energy"), c.energyKept ? "-12.5" : "0");
    if (c.movie) {
        const std::string title = a.get_struct_title();
        ASSERT_EQ(title.rfind("frame ", 0), 0u) << title;
        EXPECT_EQ(movie_counter(w), "Structure " + title.substr(6) + "/3");
    }
}

void choose_read_filter(CommandWindow& w, int code)
{
    QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(code));
}

void open_movie(ScreenWindow& w, const QString& folder)
{
    w.trigger("Movie");
    choose_read_filter(w, 2);
    w.boxes.answer_file(peptide_movie(folder, 3).toStdString());
    w->dlgmovie->read_file();
}

}  // namespace

TEST(WindowOnScreen, WhatIsShownBelongsToTheStructureHeld)
{
    if (!on_x_server())
        GTEST_SKIP() << "needs an X server";
    const std::string water = test_data_dir() + "/compute/water.sdf";
    const std::string protein = test_data_dir() + "/io/long_chain.pdb";
    const auto open_water = [water](ScreenWindow& w, int answer) {
        choose_read_filter(w, 2);
        w.boxes.answer(answer);
        w.boxes.answer_file(water);
        w.trigger("&Open...");
    };
    const ModelCommand commands[] = {
        {"Open, Delete", [&](ScreenWindow& w, const QString&) { open_water(w, 2); }, false, false, false},
        {"Open, Keep", [&](ScreenWindow& w, const QString&) { open_water(w, 1); }, false, false, true},
        {"New", [](ScreenWindow& w, const QString&) { w.trigger("&New"); }, false, false, false},
        {"Erase", [](ScreenWindow& w, const QString&) { w.trigger("Erase"); }, false, false, false},
        {"Read Backup, Delete",
         [](ScreenWindow& w, const QString&) {
             w.trigger("Write Backup File...");
             w.trigger("H-A/D");
             w.boxes.answer(2);
             w.trigger("&Read Backup File...");
         },
         true, false, true},
        {"Movie, played",
         [](ScreenWindow& w, const QString& folder) {
             open_movie(w, folder);
             w->dlgmovie->play_movie();
         },
         false, true, true},
        {"Movie, stepped",
         [](ScreenWindow& w, const QString& folder) {
             open_movie(w, folder);
             w->dlgmovie->step_movie();
         },
         false, true, true},
        {"Movie, made",
         [](ScreenWindow& w, const QString& folder) {
             open_movie(w, folder);
             w.boxes.answer_file((folder + "/peptide.avi").toStdString());
             w->dlgmovie->make_movie();
         },
         false, true, true},
        {"Movie made, then Open, Delete",
         [protein](ScreenWindow& w, const QString& folder) {
             open_movie(w, folder);
             w.boxes.answer_file((folder + "/peptide.avi").toStdString());
             w->dlgmovie->make_movie();
             // The open dialog starts at the filter the movie panel's left.
             w.boxes.answer(2);
             w.boxes.answer_file(protein);
             w.trigger("&Open...");
             EXPECT_EQ(w->atom->get_natom(), 1281);
         },
         false, false, true},
        {"MultiStr File, second structure",
         [](ScreenWindow& w, const QString& folder) {
             choose_read_filter(w, 2);
             w.boxes.answer_file(peptide_movie(folder, 3).toStdString());
             w.trigger("MultiStr File");
             dlgMultiStr* browser = w->findChild<dlgMultiStr*>();
             ASSERT_NE(browser, nullptr);
             browser->read_structure(1);
         },
         false, false, true},
        {"Find All Molecules", [](ScreenWindow& w, const QString&) { w.trigger("Find All Molecules"); }, true,
         false, true},
        {"H-A/D", [](ScreenWindow& w, const QString&) { w.trigger("H-A/D"); }, false, false, true},
        {"Amino Acids, a residue",
         [](ScreenWindow& w, const QString&) {
             for (QPushButton* b : w->dlgaminotypes->buttons)
                 if (b->text() == "Ala")
                     b->click();
         },
         false, false, true},
        {"Enantiomer",
         [](ScreenWindow& w, const QString&) {
             when_modal([](QWidget* shown) { click_button(shown, "Accept"); });
             w.trigger("Enantiomer");
         },
         true, false, true},
    };
    for (const ModelCommand& c : commands) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ScreenWindow w(1600);
        show_everything(w);
        ASSERT_GT(w->atom->get_strand1_size(), 0);
        ASSERT_FALSE(w->dlgsurface->surface_polygons().x.empty());
        c.act(w, folder.path());
        settle(100);
        expect_shown_belongs(w, c);
    }
}

// Pictures of a movie made of the peptide and of the protein opened after it
// with "Delete", into the folder QUARVEX_SCREENSHOTS names.
TEST(WindowScreenshots, MovieThenOpen)
{
    const QString folder = qEnvironmentVariable("QUARVEX_SCREENSHOTS");
    if (!on_x_server() || folder.isEmpty())
        GTEST_SKIP() << "pictures only on an X server into QUARVEX_SCREENSHOTS";
    QDir().mkpath(folder);
    QTemporaryDir work;
    ScreenWindow w(1200, 900);
    w.trigger("Draw Ribbon");
    open_movie(w, work.path());
    w.boxes.answer_file((work.path() + "/peptide.avi").toStdString());
    w->dlgmovie->make_movie();
    settle(300);
    EXPECT_TRUE(w.on_screen().save(folder + "/movie_made.png"));
    w.boxes.answer(2);
    w.boxes.answer_file(test_data_dir() + "/io/long_chain.pdb");
    w.trigger("&Open...");
    settle(300);
    EXPECT_TRUE(w.on_screen().save(folder + "/movie_then_open.png"));
    w.trigger("Properties");
    settle(300);
    EXPECT_TRUE(w.on_screen().save(folder + "/movie_then_open_properties.png"));
}

// The vibration panel after the normal modes of eclipsed ethane, a saddle
// point, with its imaginary mode selected: the negative wavenumber marked
// as imaginary in the list and a red tick on the IR plot below zero. The
// picture goes into the folder QUARVEX_SCREENSHOTS names.
TEST(WindowScreenshots, VibrationPanelMarksAnImaginaryMode)
{
    const QString folder = qEnvironmentVariable("QUARVEX_SCREENSHOTS");
    if (!on_x_server() || folder.isEmpty())
        GTEST_SKIP() << "pictures only on an X server into QUARVEX_SCREENSHOTS";
    QDir().mkpath(folder);
    QTemporaryDir work;
    CommandWindow w;
    w.read(test_data_dir() + "/compute/ethane_eclipsed.sdf", 2);
    w->forcefield->set_field(Field::MMFF94);
    w->resize(1200, 900);
    w.show_until_drawable();
    w.boxes.answer_file((work.path() + "/ethane.vib").toStdString());
    w.trigger("Normal Vibrational Modes");
    QComboBox* list = w->dlgfreqcontrol->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    const int imaginary = list->findText(" (imaginary)", Qt::MatchEndsWith);
    ASSERT_GE(imaginary, 0);
    list->setCurrentIndex(imaginary);
    settle(500);
    const QImage picture = w->screen()->grabWindow(w->winId()).toImage();
    EXPECT_TRUE(picture.save(folder + "/vibration_panel_imaginary.png"));
}

// What the builders show at once: the 18-crown-6 potassium template, then an
// acetyl-capped Ala-Gly-Ser chain in an empty model. The pictures go into the
// folder QUARVEX_SCREENSHOTS names.
TEST(WindowScreenshots, BuildersShowWhatTheyBuilt)
{
    const QString folder = qEnvironmentVariable("QUARVEX_SCREENSHOTS");
    if (!on_x_server() || folder.isEmpty())
        GTEST_SKIP() << "pictures only on an X server into QUARVEX_SCREENSHOTS";
    QDir().mkpath(folder);
    const auto press = [](std::vector<QPushButton*>& buttons, const QString& label) {
        const auto b = std::find_if(buttons.begin(), buttons.end(), [&](QPushButton* p) { return p->text() == label; });
        ASSERT_NE(b, buttons.end()) << label.toStdString();
        (*b)->click();
    };
    {
        CommandWindow w;
        w->resize(1200, 900);
        w.show_until_drawable();
        w->dlgorgmet->buttons[9]->click();
        settle(500);
        int potassium = 0;
        for (int i = 0; i < w->atom->get_natom(); ++i)
            potassium += w->atom->get_atomnum(i) == 19;
        EXPECT_EQ(potassium, 1);
        EXPECT_TRUE(w->screen()->grabWindow(w->winId()).toImage().save(folder + "/crown_potassium.png"));
    }
    CommandWindow w;
    w->resize(1200, 900);
    w.show_until_drawable();
    w->dlgaminotypes->connectBox->click();
    w->dlgaminotypes->acetButton->click();
    for (const char* residue : {"Ala", "Gly", "Ser"})
        press(w->dlgaminotypes->buttons, residue);
    settle(500);
    EXPECT_TRUE(w->screen()->grabWindow(w->winId()).toImage().save(folder + "/capped_peptide.png"));
    EXPECT_TRUE(w.boxes.messages.empty()) << w.last_text();
}
