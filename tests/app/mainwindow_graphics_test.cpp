/*
 * Runs the main window's commands for saving graphics, printing, movies and the ribbon, and checks
 * what they leave behind. A test triggers a menu command, then reads the file dialogs and messages
 * recorded in the window's boxes, or the files written to a temporary folder. Answers to dialogs
 * are queued before the command that asks for them, since the command runs to its end inside the
 * call. Tests that need real drawing skip the offscreen platform, show the window first, and then
 * judge pictures by the pixels that differ from the background.
 */
#include "model/atom.h"
#include "spectra/dlgfreqcontrol.h"
#include "spectra/dlgmovie.h"
#include "tests/app/command_window.h"
#include "tests/support/modal.h"
#include "tests/support/refdata.h"
#include "view/camera.h"
#include "view/glwidget.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <Eigen/Core>
#include <algorithm>
#include <vector>

namespace {

// Qt splits the filters at ";;". The text is compared whole, so the two spaces after JPEG count as
// well.
const char* const FILTERS = "JPEG  (*.jpg);;PNG (*.png);;TIFF (*.tif);;POV_Ray (*.pov);;Asymptote-3DPdf (*.asy)";
const char* const SIDE_BY_SIDE = "We don't know  how to do 3D side by side stereo in a 3D PDF. Turn off side by "
                                 "side stereo if you want to create a 3D PDF file!";
const char* const RED_GREEN = "Red_Green stereo is not supported in 3D PDF.";

// A window holding one carbon and one oxygen, 1.2 apart and bonded, so that an export has
// something to draw. Each window has its own temporary folder, which is deleted with its contents
// when the window goes.
struct GraphicsWindow : CommandWindow {
    GraphicsWindow()
    {
        QSettings settings("TalvenWorks", "Quarvex10");
        // QSettings outlives the window and the process. Without removing both keys, the filter
        // and folder of an earlier test would show up in the next first export.
        settings.remove("Save Image Filter");
        settings.remove("Save Image Path");
        window->atom->increment_molecule();
        window->atom->make_atom("C", 0.0, 0.0, 0.0);
        window->atom->make_atom("O", 1.2, 0.0, 0.0);
        window->atom->make_bond(0, 1, 2);
        window->atom->generate_bonds();
    }
    // Exports under the filter that the dialog opens with, saved as the last one chosen.
    void export_as(const QString& filter, const QString& path)
    {
        // The temporary QSettings object is gone by the end of the statement, so the filter is
        // stored before the command reads it. The file answer must also be queued before the
        // trigger.
        QSettings("TalvenWorks", "Quarvex10").setValue("Save Image Filter", filter);
        boxes.answer_file(path.toStdString());
        trigger("&Save Graphics File");
    }
    void show() { show_until_drawable(); }
    QTemporaryDir folder;
};

// A file that can't be opened gives an empty string, just like an empty file, so a check on the
// first bytes fails for both.
std::string contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "";
}

}  // namespace

TEST(SaveGraphics, FirstExportAsksWithTheFiveFiltersAndNoSavedChoice)
{
    GraphicsWindow w;
    w.trigger("&Save Graphics File");
    ASSERT_EQ(w.boxes.fileDialogs.size(), 1u);
    const FileDialogRequest& r = w.boxes.fileDialogs[0];
    EXPECT_EQ(r.kind, FILE_SAVE);
    EXPECT_EQ(r.title, "Save Image File");
    EXPECT_EQ(r.filter, FILTERS);
    EXPECT_EQ(r.selectedFilter, "");
    EXPECT_EQ(r.directory, "");
    EXPECT_TRUE(w.boxes.messages.empty());
}

TEST(SaveGraphics, NextExportStartsFromTheFilterAndFolderChosenLast)
{
    GraphicsWindow w;
    w.export_as("Asymptote-3DPdf (*.asy)", w.folder.filePath("scene.asy"));
    // No answer is queued for this second dialog: only the request it makes is examined.
    w.trigger("&Save Graphics File");
    ASSERT_EQ(w.boxes.fileDialogs.size(), 2u);
    EXPECT_EQ(w.boxes.fileDialogs[1].selectedFilter, "Asymptote-3DPdf (*.asy)");
    // The folder alone is remembered: after saving folder/scene.asy the next dialog starts in the
    // folder, without the file name.
    EXPECT_EQ(w.boxes.fileDialogs[1].directory, w.folder.path().toStdString());
}

TEST(SaveGraphics, AsymptoteRefusesStereoAndWritesOtherwise)
{
    struct Case {
        int sideBySide;
        int redGreen;
        // Null where the export must succeed.
        const char* refusal;
    };
    // With both kinds of stereo on, the side by side message is the one expected, and it comes
    // alone.
    for (const Case& c : {Case{1, 0, SIDE_BY_SIDE}, Case{1, 1, SIDE_BY_SIDE}, Case{0, 1, RED_GREEN},
                          Case{0, 0, nullptr}}) {
        // Labels a failure with both flags as digits: 10, 11, 1 and 0 for the four cases.
        SCOPED_TRACE(c.sideBySide * 10 + c.redGreen);
        // A new window for each case also gives a new folder, so a file found there can't come
        // from an earlier case.
        GraphicsWindow w;
        w->glwidget->set_ss_stereo(c.sideBySide);
        w->glwidget->set_rg_stereo(c.redGreen);
        const QString path = w.folder.filePath("scene.asy");
        w.export_as("Asymptote-3DPdf (*.asy)", path);
        if (c.refusal) {
            ASSERT_EQ(w.boxes.messages.size(), 1u);
            EXPECT_EQ(w.boxes.messages[0].title, "3D-PDF");
            EXPECT_EQ(w.boxes.messages[0].text, c.refusal);
            EXPECT_FALSE(QFile::exists(path));
        } else {
            EXPECT_TRUE(w.boxes.messages.empty());
            // Searching backwards from position 0 can match only at the start, so the result is 0
            // for a file that begins with the import line and npos for others, a missing file
            // included.
            EXPECT_EQ(contents(path).rfind("import three;\n", 0), 0u);
        }
    }
}

TEST(SaveGraphics, CancelledPovRayDialogWritesNothing)
{
    GraphicsWindow w;
    const QString path = w.folder.filePath("scene.pov");
    // Must be set up before the export: the modal dialog holds the call until it is closed, so
    // nothing after export_as could reject it.
    when_modal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    w.export_as("POV_Ray (*.pov)", path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SaveGraphics, PictureThatCannotBeDrawnIsReported)
{
    GraphicsWindow w;
    // The failure can be provoked only where the view has no valid OpenGL context, so the test is
    // skipped where there is one.
    if (w->glwidget->context() && w->glwidget->context()->isValid())
        GTEST_SKIP() << "the view draws here";
    const QString path = w.folder.filePath("picture.png");
    w.export_as("PNG (*.png)", path);
    EXPECT_TRUE(w.boxes.saw_text("could not be written"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(Print, CancelledPrintDialogPrintsNothing)
{
    GraphicsWindow w;
    w.trigger("&Print...");
    EXPECT_EQ(w.boxes.printDialogs, 1);
    EXPECT_TRUE(w.boxes.messages.empty());
}

// On an X server, where the view draws: run by the test "app.graphics_on_x_server".
TEST(GraphicsOnScreen, PrintingToAPdfFileGivesOnePage)
{
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "no OpenGL on the offscreen platform";
    GraphicsWindow w;
    w.show();
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = w.folder.filePath("view.pdf");
    printer.setOutputFileName(path);
    // The printer is passed in ready made, with its format and file name set, so no print dialog
    // is involved.
    ASSERT_TRUE(w->print_view(printer));
    const std::string bytes = contents(path);
    // The file holds NUL bytes: convert it whole.
    const QString pdf = QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The word boundary keeps the page tree out of the count: "/Type /Page" matches, "/Type
    // /Pages" does not.
    EXPECT_EQ(pdf.count(QRegularExpression("/Type\\s*/Page\\b")), 1);
    EXPECT_TRUE(w.boxes.messages.empty());
}

TEST(GraphicsOnScreen, PngUnderAJpgNameIsPngData)
{
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "no OpenGL on the offscreen platform";
    GraphicsWindow w;
    w.show();
    const QString path = w.folder.filePath("picture.jpg");
    w.export_as("PNG (*.png)", path);
    // The chosen filter decides the format, not the .jpg suffix. These eight bytes are the PNG
    // signature; a missing file gives an empty string and fails here.
    EXPECT_EQ(contents(path).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(QImage(path).size(), w->glwidget->size());
    EXPECT_TRUE(w.boxes.messages.empty());
}

namespace {
// Pixels of a picture that differ from its corner, the background.
int drawn_pixels(const QImage& picture)
{
    // A picture that failed to load has no corner pixel to read; counting it as 0 makes the
    // callers' lower bounds fail.
    if (picture.isNull())
        return 0;
    // The count means something only if nothing is drawn in the top left corner.
    const QRgb background = picture.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            drawn += picture.pixel(x, y) != background;
    }
    return drawn;
}

// The frames a movie of the given stem left in its own folder beside it.
QStringList movie_frames(const QString& folder, const QString& stem)
{
    // Each question mark stands for one character, so the stem "two" matches a folder such as
    // two-a1b2c3.
    const QStringList made = QDir(folder).entryList({stem + "-??????"}, QDir::Dirs);
    // No folder, or more than one, gives an empty list, which the callers' count of frames then
    // reports.
    if (made.size() != 1)
        return {};
    const QDir frames(folder + "/" + made[0]);
    QStringList paths;
    // The order is by name, so an index into the list follows the frame number only as long as the
    // numbers are padded to equal width.
    for (const QString& name : frames.entryList({"test*.png"}, QDir::Files, QDir::Name))
        paths << frames.filePath(name);
    return paths;
}
}  // namespace

TEST(GraphicsOnScreen, MovieOfTwoStructuresHasPicturesOfThem)
{
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "no OpenGL on the offscreen platform";
    CommandWindow w;
    w.show_until_drawable();
    QTemporaryDir dir;
    const QString path = dir.filePath("two.xyz");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two structures in XYZ form, each with an atom count, a title line and three atoms. The
    // oxygen sits at z = 0 in the first and at z = 0.1 in the second.
    for (int f = 0; f < 2; ++f)
        file.write(QString("3\nframe %1\nO 0 0 %2\nH 0.96 0 0\nH -0.24 0.93 0\n").arg(f).arg(0.1 * f).toUtf8());
    // Closing writes out the buffered text before the reader opens the file.
    file.close();
    w.trigger("Movie");
    w->finfo->set_read_file("two.xyz", path, 3);
    w->finfo->check_numstr();
    w->dlgmovie->update_dialog();
    w->dlgmovie->keepMovieFiles();
    // The movie's name gives the stem "two" that movie_frames looks for afterwards.
    w.boxes.answer_file(dir.filePath("two.avi").toStdString());
    w->dlgmovie->make_movie();
    const QStringList frames = movie_frames(dir.path(), "two");
    ASSERT_EQ(frames.size(), 2);
    for (const QString& frame : frames)
        EXPECT_GT(drawn_pixels(QImage(frame)), 100) << frame.toStdString();
}

TEST(GraphicsOnScreen, VibrationMovieHasPicturesOfTheMolecule)
{
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "no OpenGL on the offscreen platform";
    CommandWindow w;
    w->atom->make_atom("O", 0.0, 0.0, 0.1173);
    w->atom->make_atom("H", 0.0, 0.7572, -0.4692);
    w->atom->make_atom("H", 0.0, -0.7572, -0.4692);
    w->atom->generate_bonds();
    w.one_ir_mode();
    w.show_until_drawable();
    w.trigger("IR Spectra");
    QTemporaryDir dir;
    w.boxes.answer_file(dir.filePath("bend.avi").toStdString());
    w->dlgfreqcontrol->make_movie();
    // Without this check a recording that never started would skip the loop below and fail only
    // later, at the frame count.
    ASSERT_TRUE(w->dlgfreqcontrol->is_recording());
    // Frames are driven by hand instead of waiting for a timer; the dialog ends the recording
    // itself, and that ends the loop.
    while (w->dlgfreqcontrol->is_recording())
        w->dlgfreqcontrol->redraw();
    const QStringList frames = movie_frames(dir.path(), "bend");
    // Stops the test on a short list, as index 100 is read below.
    ASSERT_EQ(frames.size(), 101);
    for (const int k : {0, 50, 100})
        EXPECT_GT(drawn_pixels(QImage(frames[k])), 100) << frames[k].toStdString();
}

// A chain of 320 residues read from a protein file: its ribbon, drawn alone,
// shows every pixel within a few angstrom of the C-alpha trace, and the
// strands hold eight points per residue. With QUARVEX_SCREENSHOTS set the
// picture is kept there as ribbon_long_chain.png.
TEST(GraphicsOnScreen, RibbonOfALongChainStaysOnItsTrace)
{
    if (QGuiApplication::platformName() == "offscreen")
        GTEST_SKIP() << "no OpenGL on the offscreen platform";
    CommandWindow w;
    w.read(test_data_dir() + "/io/long_chain.pdb", 4);
    w->resize(1200, 1000);
    w.show_until_drawable();
    // Sticks would put pixels on the picture that don't belong to the ribbon and spoil the
    // distance check.
    w->glwidget->set_stickStyle(false);
    w.trigger("Draw Ribbon");
    Atom& a = *w->atom;
    ASSERT_EQ(a.get_ncalpha(), 320);
    // The 320 residues give 318 stretches of eight points and one closing point, 2545 in all.
    EXPECT_EQ(a.get_strand1_size(), 8 * 318 + 1);
    const QImage picture = w->glwidget->grab_frame();
    ASSERT_FALSE(picture.isNull());
    const QString folder = qEnvironmentVariable("QUARVEX_SCREENSHOTS");
    if (!folder.isEmpty())
        picture.save(folder + "/ribbon_long_chain.png");

    const Camera& camera = *w->glwidget->get_camera();
    std::vector<Eigen::Vector2d> trace;
    // Projected with the camera that drew the picture, so trace and pixels share one coordinate
    // system; the depth is dropped.
    for (int k = 0; k < a.get_ncalpha(); ++k)
        trace.push_back(camera.project(a.get_coord(a.get_calpha(k))).head<2>());
    // Pixels per angstrom across the screen, at the middle of the chain.
    const Eigen::Vector3d middle = a.get_coord(a.get_calpha(160));
    // The first row of the modelview rotation is the direction in the molecule's space that runs
    // along the screen's x axis. Two points one unit apart along it project to the scale in
    // pixels.
    const Eigen::Vector3d across = camera.getModelview().block<1, 3>(0, 0).transpose().normalized();
    const double scale = (camera.project(middle + across) - camera.project(middle)).head<2>().norm();
    ASSERT_GT(scale, 0.5);
    const QRgb background = picture.pixel(0, 0);
    int drawn = 0;
    double farthest = 0.0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == background)
                continue;
            ++drawn;
            // The centre of the pixel, not its corner.
            const Eigen::Vector2d p(x + 0.5, y + 0.5);
            double best = 1e30;
            for (std::size_t k = 0; k + 1 < trace.size(); ++k) {
                const Eigen::Vector2d d = trace[k + 1] - trace[k];
                // The nearest point is kept inside the segment. From (0,0) to (10,0), the point
                // (12,3) gives t = 1.2, cut to 1, and a distance of about 3.6. Two trace points
                // that fall on the same pixel position give a zero length, where the division must
                // be avoided.
                const double t = d.squaredNorm() > 0 ? std::clamp((p - trace[k]).dot(d) / d.squaredNorm(), 0.0, 1.0)
                                                     : 0.0;
                best = std::min(best, (trace[k] + t * d - p).norm());
            }
            farthest = std::max(farthest, best);
        }
    }
    // An empty picture would leave the farthest distance at 0 and pass the next check.
    EXPECT_GT(drawn, 1000);
    // The band is 2 A wide and drawn with lines 2 pixels wide.
    EXPECT_LT(farthest, 3.0 * scale + 2.0) << "scale " << scale << " px per A";
}
