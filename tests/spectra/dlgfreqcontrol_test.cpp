/*
 * Drives the vibration panel by calling redraw directly and checks the phase, the displacements
 * and the molecule that remains afterwards. The fixture holds water with nine modes, of which only
 * the first moves atoms, and a copy of its coordinates to compare with. Most tests rest on one
 * rule: a start saves the geometry, each redraw moves the atoms of the molecule itself, and a stop
 * puts the saved geometry back and forgets it. The structure export and the movie move the same
 * atoms, so they are held to that rule too.
 */
#include "spectra/dlgfreqcontrol.h"
#include "spectra/plotir.h"
#include "tests/spectra/vib_fixture.h"
#include "tests/support/note_capture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGLWidget>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {
constexpr double STEP = 0.314159265;

struct Panel : VibModel {
    // Declared before panel, which is given its address, so the view is destroyed after the panel.
    QGLWidget view;
    dlgFreqControl panel{nullptr, &model.atom, &freqdata, &view, [] { return QImage(); }};
    std::vector<double> rest;

    Panel()
    {
        make_water();
        // The bend first, then eight modes that do not move.
        std::vector<Mode> modes = {{1595.0, 1.0, 0.0, water_bend()}};
        for (int i = 1; i < 9; ++i)
            modes.push_back({100.0 * i, 0.0});
        set_modes(modes);
        panel.set_file_info(&finfo);
        panel.initialize();
        // Taken before any animation starts, so this is the undisplaced geometry.
        rest = coordinates();
    }
    QString label() const { return panel.findChildren<QLabel*>()[0]->text(); }
};
}  // namespace

TEST(VibrationPanel, OneCycleShowsTwentyOnePoses)
{
    Panel p;
    p.panel.start_animation();
    // Twenty steps of 0.314159265 come to about 6.2832, while nineteen would reach only 5.969. The
    // next redraw sets the phase to exactly 0, so rounding does not build up from cycle to cycle.
    for (int i = 0; i < 20; ++i)
        p.panel.redraw();
    EXPECT_GT(p.panel.get_phase(), 6.28);
    EXPECT_LT(p.panel.get_phase(), 6.2831853);
    p.panel.redraw();
    EXPECT_EQ(p.panel.get_phase(), 0.0);
    p.panel.stop_animation();
}

TEST(VibrationPanel, TheDisplacementIsTwiceAmplitudeTimesComponent)
{
    Panel p;
    p.model.atom.make_atom("He", 5.0, 0.0, 0.0);
    std::vector<Mode> modes(12, Mode{500.0, 0.0});
    modes[0].components.assign(12, 0.0);
    // Index 9 is 3 * 3 + 0, the x coordinate of the fourth atom. With an amplitude of 0.1 the
    // shift is 2 * 0.1 * 0.5 * sin(phase), and five steps reach a quarter turn, where it peaks at
    // 0.1.
    modes[0].components[9] = 0.5;
    p.set_modes(modes);
    p.panel.initialize();
    p.panel.start_animation();
    double largest = 0.0;
    for (int i = 0; i < 21; ++i) {
        p.panel.redraw();
        largest = std::max(largest, std::fabs(p.model.atom.get_x(3) - 5.0));
    }
    EXPECT_NEAR(largest, 0.1, 1e-9);
    p.panel.stop_animation();
    EXPECT_EQ(p.model.atom.get_x(3), 5.0);
}

TEST(VibrationPanel, RestGeometryComesBackBitForBitAfterEveryWayOfStopping)
{
    Panel p;
    // Also checks that the atoms have moved; otherwise a comparison with rest after the stop would
    // pass without anything being restored.
    auto animate = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
            p.panel.redraw();
        EXPECT_NE(p.coordinates(), p.rest);
    };
    p.panel.start_animation();
    animate(3);
    p.panel.stop_animation();
    // Compares doubles exactly, which needs a saved copy: subtracting the displacement again could
    // leave a rounding error.
    EXPECT_EQ(p.coordinates(), p.rest);
    EXPECT_FALSE(p.panel.has_rest_geometry());

    // A page change, then more cycles of start and stop.
    for (int cycle = 0; cycle < 4; ++cycle) {
        p.panel.start_animation();
        animate(4 + cycle);
        p.panel.stop_timer();
        EXPECT_FALSE(p.panel.is_animating());
        EXPECT_EQ(p.coordinates(), p.rest) << cycle;
    }
    // Starting again while running keeps the first rest geometry.
    p.panel.start_animation();
    animate(2);
    // Saving again here would store the displaced pose of the two ticks above, and the stop would
    // then restore that pose as the rest geometry.
    p.panel.start_animation();
    animate(2);
    p.panel.stop_animation();
    EXPECT_EQ(p.coordinates(), p.rest);
    // A second stop, and a stop with nothing saved, change nothing.
    p.panel.stop_animation();
    p.panel.stop_timer();
    EXPECT_EQ(p.coordinates(), p.rest);
}

TEST(VibrationPanel, AnEditMadeWhileStoppedIsKept)
{
    Panel p;
    p.panel.start_animation();
    p.panel.redraw();
    p.panel.redraw();
    p.panel.stop_timer();
    p.model.atom.set_x(0, 1.5);  // e.g. a minimisation on another page
    // stop_timer has already restored and dropped the saved geometry, so this stop has nothing to
    // write back over the 1.5.
    p.panel.stop_animation();
    EXPECT_EQ(p.model.atom.get_x(0), 1.5);
}

namespace {
// Counts the paint events of a widget.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        // Returning false passes the event on, so the widget still paints itself.
        return false;
    }
    int paints = 0;
};

void settle()
{
    // Handling one event can post another, so several rounds are run. This does not wait for
    // events that arrive later; settle_until does.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Runs the event loop until done() holds or five seconds pass: on an X
// server a window is mapped and exposed, and so painted, only when the
// server answers, which a loaded machine can delay.
template <class Done>
bool settle_until(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) {
        QCoreApplication::sendPostedEvents();
        // The limit of 10 ms per round brings control back to test done() and the clock.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asks once more instead of reporting a timeout, so a condition met in the last round still
    // counts.
    return done();
}
}  // namespace

// The rest geometry is on screen as soon as the animation stops.
TEST(VibrationPanel, StoppingRepaintsTheView)
{
    Panel p;
    PaintCounter counter(&p.view);
    p.view.resize(100, 100);
    p.view.show();
    ASSERT_TRUE(settle_until([&] { return counter.paints > 0; }));
    p.panel.start_animation();
    p.panel.redraw();
    p.panel.redraw();
    // Lets pending paints from the two redraws arrive before the counter is cleared, so that they
    // are not taken for the repaint of the stop.
    settle();
    counter.paints = 0;
    p.panel.stop_animation();
    EXPECT_TRUE(settle_until([&] { return counter.paints > 0; }));
    EXPECT_EQ(p.coordinates(), p.rest);
}

TEST(VibrationPanel, AChangedAtomCountStopsTheAnimationAndDropsTheSavedGeometry)
{
    Panel p;
    p.panel.start_animation();
    p.panel.redraw();
    // The saved geometry covers three atoms and the molecule now has four, so it no longer fits
    // and is dropped, not restored.
    p.model.atom.make_atom("C", 3.0, 3.0, 3.0);
    NoteCapture out;
    p.panel.redraw();
    EXPECT_FALSE(p.panel.is_animating());
    EXPECT_FALSE(p.panel.has_rest_geometry());
    EXPECT_NE(out.text().find("the animation stops"), std::string::npos);
    EXPECT_EQ(p.model.atom.get_x(3), 3.0);
    p.panel.stop_animation();
}

TEST(VibrationPanel, NoModesAndNoSelectionReadNothing)
{
    Panel p;
    p.set_modes({});
    p.panel.initialize();
    EXPECT_EQ(p.label(), " ");
    p.panel.start_animation();
    p.panel.redraw();
    EXPECT_EQ(p.coordinates(), p.rest);
    // -1 is the index a combo box reports when nothing is selected; it must not be used to look up
    // a mode.
    p.panel.selFreqChanged(-1);
    p.panel.update_freq();
    p.panel.redraw();
    p.panel.stop_animation();
    EXPECT_EQ(p.coordinates(), p.rest);
}

// An imaginary frequency keeps its sign and is marked as imaginary.
TEST(VibrationPanel, InitializeSelectsTheFirstModeAndListsEveryFrequency)
{
    Panel p;
    p.set_modes({{-98.7, 0.1}, {1234.5678, 9.0}, {0.0, 0.0}});
    p.panel.initialize();
    QComboBox* list = p.panel.findChild<QComboBox*>();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "-98.7 (imaginary)");
    // Numbers are shown with six significant digits, so 1234.5678 becomes 1234.57.
    EXPECT_EQ(list->itemText(1), "1234.57");
    EXPECT_EQ(list->itemText(2), "0");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(p.panel.get_plot()->get_selectFreq(), 0);
    EXPECT_EQ(p.label(), "-98.7 (imaginary)");
    list->setCurrentIndex(1);
    EXPECT_EQ(p.label(), "1234.57");
}

TEST(VibrationPanel, VmdExportWritesTwentyFramesAtSuccessivePhases)
{
    Panel p;
    QTemporaryDir dir;
    std::string chosenFilter;
    // chosenFilter is captured by reference, so setting it before each export changes both the
    // file name and the filter that the handler returns.
    FileDialogHandler previous = set_file_dialog_handler([&](const FileDialogRequest& r) {
        EXPECT_EQ(r.title, "Save Vibration Structures for VMD");
        EXPECT_EQ(r.filter, "PDB (*.pdb);;XYZ (*.xyz)");
        return FileDialogAnswer{dir.filePath(chosenFilter == "XYZ (*.xyz)" ? "w.xyz" : "w").toStdString(),
                                chosenFilter};
    });
    chosenFilter = "PDB (*.pdb)";
    p.panel.vmd_output();
    // The name w was given without an extension and is used as it stands.
    const std::string pdb = read_file(dir.filePath("w").toStdString());
    int ends = 0;
    for (const std::string& line : lines_of(pdb))
        ends += line == "END ";
    EXPECT_EQ(ends, 20);
    EXPECT_EQ(pdb.substr(pdb.size() - 5), "END \n");
    EXPECT_EQ(p.coordinates(), p.rest);
    EXPECT_EQ(QSettings("TalvenWorks", "Quarvex10").value("Save Image Filter").toString(), "PDB (*.pdb)");

    // From phase 0 again: twenty XYZ frames at j * step.
    for (int i = 0; i < 1; ++i) {
        p.panel.start_animation();
        // An export leaves the phase twenty steps on, so it is wound forward to the wrap first.
        // The loop ends only because the wrap sets exactly 0.0.
        while (p.panel.get_phase() != 0.0)
            p.panel.redraw();
        p.panel.stop_animation();
    }
    chosenFilter = "XYZ (*.xyz)";
    p.panel.vmd_output();
    set_file_dialog_handler(previous);
    const std::vector<std::string> lines = lines_of(read_file(dir.filePath("w.xyz").toStdString()));
    ASSERT_EQ(lines.size(), 20u * 5u);
    for (int j = 0; j < 20; ++j) {
        // Each frame has five lines: two of header, then three atoms, so offset 3 is the second
        // atom. At j = 5 the sine is 1 and y reaches 0.7572 + 0.086 = 0.8432.
        std::istringstream h1(lines[5 * j + 3]);
        std::string symbol;
        double x, y, z;
        h1 >> symbol >> x >> y >> z;
        EXPECT_EQ(symbol, "H");
        EXPECT_NEAR(y, 0.7572 + 2 * 0.1 * 0.43 * std::sin(j * STEP), 1e-4) << j;
        EXPECT_NEAR(z, -0.4692 + 2 * 0.1 * -0.56 * std::sin(j * STEP), 1e-4) << j;
    }
    EXPECT_EQ(p.coordinates(), p.rest);
    EXPECT_NEAR(p.panel.get_phase(), 20 * STEP, 1e-9);
}

TEST(VibrationPanel, AnExportDuringTheAnimationStopsItAndKeepsTheRestGeometry)
{
    Panel p;
    QTemporaryDir dir;
    p.boxes.answer_file(dir.filePath("a.pdb").toStdString());
    p.panel.start_animation();
    p.panel.redraw();
    p.panel.redraw();
    p.panel.vmd_output();
    // The export displaces the same atoms as the animation, so the two must not run together; the
    // rest geometry has to survive the change from one to the other.
    EXPECT_FALSE(p.panel.is_animating());
    EXPECT_EQ(p.coordinates(), p.rest);
}

TEST(VibrationPanel, MovieNamesMustEndInAviAndHoldAFolder)
{
    struct Case {
        std::string name;
        std::string warning;
    };
    QTemporaryDir dir;
    // The extension check is case-sensitive, so .AVI is refused even with a full path, while
    // run.avi passes it and fails for lack of a folder.
    for (const Case& c : {Case{dir.filePath("run.AVI").toStdString(), "Must specify a valid .avi filename"},
                          Case{"run.avi", "Invalid filename. Must have full path"}}) {
        Panel p;
        p.boxes.answer_file(c.name);
        p.panel.make_movie();
        ASSERT_EQ(p.boxes.messages.size(), 1u) << c.name;
        EXPECT_EQ(p.boxes.messages[0].title, "Quarvex");
        EXPECT_EQ(p.boxes.messages[0].text, c.warning);
        EXPECT_FALSE(p.panel.is_recording());
        EXPECT_FALSE(p.panel.is_animating());
    }
    Panel p;
    p.boxes.answer_file(dir.filePath("run.avi").toStdString());
    p.panel.make_movie();
    EXPECT_TRUE(p.panel.is_recording());
    const QString frames = QString::fromStdString(p.panel.get_movieDir());
    // The frames go into a new folder beside the chosen file; only the start of its name, run-, is
    // fixed here.
    EXPECT_TRUE(frames.startsWith(dir.filePath("run-"))) << frames.toStdString();
    EXPECT_TRUE(QFileInfo(frames).isDir());
    p.panel.stop_animation();
    EXPECT_EQ(p.coordinates(), p.rest);
}
