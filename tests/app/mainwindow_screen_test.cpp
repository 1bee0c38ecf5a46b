// The main window as it shows on a real X server: the tool dock paints its
// page at every width, the view keeps its projection while a modal window is
// open, the surface panel's Calculate shows at once and the properties page
// follows the model. With QUARVEX_SCREENSHOTS naming a folder, pictures of
// the window at three widths are saved there. Off an X server these skip.

#include "app/dlgproperties.h"
#include "app/mydlgexit.h"
#include "model/atom.h"
#include "tests/app/command_window.h"
#include "tests/support/modal.h"
#include "tests/support/refdata.h"
#include "view/camera.h"
#include "view/glwidget.h"

#include <QApplication>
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

// Pixels that are mostly blue, the colour of an uncoloured surface.
int bluish_pixels(const QImage& image)
{
    int n = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col) {
            const QColor c = image.pixelColor(col, row);
            n += c.blue() > 120 && c.red() < c.blue() / 2 && c.green() < c.blue() / 2;
        }
    return n;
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
    const auto shown_count = [&w] {
        const QList<QLabel*> labels = w->dlgproperties->findChildren<QLabel*>();
        for (int k = 0; k + 1 < labels.size(); ++k)
            if (labels[k]->text() == "Number Atoms")
                return labels[k + 1]->text();
        return QString();
    };
    ASSERT_EQ(shown_count(), QString::number(w->atom->get_natom()));
    const int before = w->atom->get_natom();
    w.trigger("H-A/D");
    settle(300);
    ASSERT_NE(w->atom->get_natom(), before);
    EXPECT_EQ(shown_count(), QString::number(w->atom->get_natom()));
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
