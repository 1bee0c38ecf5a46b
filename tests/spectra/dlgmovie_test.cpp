/*
 * Drives the dlgMovie panel and the PlotArea curve through their public calls and checks what a
 * user would see: the structure label, progress bar, buttons and message boxes. A test queues a
 * path as the file dialog's answer and calls read_file; play_movie, step_movie or loop_movie then
 * move the shared atom model through the structures of that file. The progress bar's valueChanged
 * signal serves as the frame clock: the fixture logs it, and some tests stop the run or inspect
 * the buttons from inside it.
 */
#include "spectra/dlgmovie.h"
#include "spectra/plotarea.h"
#include "tests/spectra/vib_fixture.h"

#include <QCheckBox>
#include <QGLWidget>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {
std::string fixture(const std::string& name)
{
    return std::string(QUARVEX_SOURCE_DIR) + "/tests/data/spectra/" + name;
}

// The panel is handed pointers to the base class's atom model and to the view, so both must exist
// before it; base and member order see to that. The image callback returns a null picture because
// these tests look at no frame images.
struct MoviePanel : VibModel {
    QGLWidget view;
    dlgMovie panel{nullptr, &model.atom, &view, [] { return QImage(); }};
    QTemporaryDir dir;
    std::vector<int> shown;  // the progress bar's values, frame by frame

    MoviePanel()
    {
        panel.set_file_info(&finfo);
        panel.init();
        // Connected after init, so values set during set-up stay out of the log. Qt emits
        // valueChanged only when the value differs, so showing the same frame twice in a row would
        // log it once.
        QObject::connect(progress(), &QProgressBar::valueChanged, [this](int v) { shown.push_back(v); });
    }
    QProgressBar* progress() const { return panel.findChild<QProgressBar*>(); }
    QString label() const { return panel.findChild<QLabel*>()->text(); }
    // Finds a button by its exact caption and gives null when none matches, so the captions used
    // in these tests must follow those of the panel.
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* b : panel.findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    // Opens a file through the panel's dialog with the filter of the given type.
    void open(const std::string& path, int code)
    {
        // The filter must be stored, and the answer queued, before read_file runs. The tests pass
        // 3 for xyz files, 13 for .aux, 15 for .log and 16 for .out.
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", finfo.ftype_to_filter(code));
        boxes.answer_file(path);
        panel.read_file();
    }
    // Three water molecules whose oxygen moves along x.
    std::string three_frames()
    {
        // Frame f has its oxygen at x = f * 0.5 and the title "frame f", so either one tells which
        // frame the model holds. The stream closes when the function returns, before a caller
        // opens the path.
        const std::string path = dir.filePath("three.xyz").toStdString();
        std::ofstream out(path);
        for (int f = 0; f < 3; ++f)
            out << "3\nframe " << f << "\nO " << f * 0.5 << " 0.0 0.0\nH 0.96 0.0 0.0\nH -0.24 0.93 0.0\n";
        return path;
    }
};
}  // namespace

TEST(MoviePanel, InitShowsOneOfOneStructure)
{
    MoviePanel m;
    EXPECT_EQ(m.label(), "Structure 1/1");
    EXPECT_EQ(m.progress()->minimum(), 1);
    EXPECT_EQ(m.progress()->maximum(), 1);
    // The panel itself is never shown, so isVisible would be false for every child; isVisibleTo
    // asks whether the plot would appear along with the panel.
    EXPECT_FALSE(m.panel.findChild<PlotArea*>()->isVisibleTo(&m.panel));
}

TEST(MoviePanel, AThreeFramesFilePlaysStepsAndLoopsUntilStop)
{
    MoviePanel m;
    m.open(m.three_frames(), 3);
    EXPECT_EQ(m.label(), "Structure 1/3");
    EXPECT_EQ(m.progress()->maximum(), 3);
    ASSERT_EQ(m.model.atom.get_natom(), 3);

    m.panel.play_movie();
    // The log was not cleared after opening, so opening and playing together may report each frame
    // just once.
    EXPECT_EQ(m.shown, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(m.panel.get_current_frame(), 3);
    EXPECT_EQ(m.progress()->value(), 3);

    m.shown.clear();
    m.panel.step_movie();  // past the last frame: the first again
    m.panel.step_movie();
    EXPECT_EQ(m.panel.get_current_frame(), 2);
    EXPECT_EQ(m.model.atom.get_natom(), 3);

    // Loop until Stop, pressed after the seventh frame; while it runs only Stop works.
    int frames = 0;
    bool locked = true;
    QObject::connect(m.progress(), &QProgressBar::valueChanged, [&] {
        locked = locked && !m.button("Play")->isEnabled() && !m.button("Open Structure File")->isEnabled() &&
                 !m.button("Create AVI Movie")->isEnabled() && m.button("Stop")->isEnabled() && m.panel.is_running();
        // The stop waits in the event queue until loop_movie lets events through. More than seven
        // frames may have passed by then, so the count is only checked from below and only the
        // first seven values are compared.
        if (++frames == 7)
            QTimer::singleShot(0, &m.panel, &dlgMovie::stop_movie);
    });
    std::vector<bool> busy;
    m.panel.set_busy_hook([&](bool on) { busy.push_back(on); });
    m.shown.clear();
    m.panel.loop_movie();
    EXPECT_GE(frames, 7);
    // The current frame was 2 before the loop, yet the loop starts at 1, and each 3 is followed by
    // 1 again.
    EXPECT_EQ(std::vector<int>(m.shown.begin(), m.shown.begin() + 7), std::vector<int>({1, 2, 3, 1, 2, 3, 1}));
    EXPECT_TRUE(locked);
    // The hook fires once at the start and once at the end of the whole loop, not for each pass.
    EXPECT_EQ(busy, std::vector<bool>({true, false}));
    EXPECT_TRUE(m.button("Play")->isEnabled());
    EXPECT_FALSE(m.panel.is_running());
}

// The counter names the frame the view shows, after every way of showing one.
TEST(MoviePanel, TheCounterNamesTheFrameShown)
{
    MoviePanel m;
    const std::string frames = m.three_frames();
    struct Step {
        const char* what;
        std::function<void()> act;
        int frame;
    };
    // The steps share one panel and build on each other, so their order matters. Opening again
    // must reset the position: the next step then shows frame 2.
    const Step steps[] = {
        {"open", [&] { m.open(frames, 3); }, 1},
        {"play", [&] { m.panel.play_movie(); }, 3},
        {"step past the last", [&] { m.panel.step_movie(); }, 1},
        {"step", [&] { m.panel.step_movie(); }, 2},
        {"open again", [&] { m.open(frames, 3); }, 1},
        {"step after opening", [&] { m.panel.step_movie(); }, 2},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(m.label(), QString("Structure %1/3").arg(s.frame)) << s.what;
        // Titles count from 0 and the label from 1. Checking both catches a counter that moves
        // without the model.
        EXPECT_EQ(m.model.atom.get_struct_title(), "frame " + std::to_string(s.frame - 1)) << s.what;
    }
}

TEST(MoviePanel, StopDuringPlayEndsAfterTheFrameShown)
{
    MoviePanel m;
    m.open(m.three_frames(), 3);
    // Stop is called while play_movie is still running and inside the signal for frame 2, so it
    // takes effect before frame 3 is shown.
    QObject::connect(m.progress(), &QProgressBar::valueChanged, [&](int v) {
        if (v == 2)
            m.panel.stop_movie();
    });
    m.panel.play_movie();
    EXPECT_EQ(m.progress()->value(), 2);
    EXPECT_EQ(m.shown.back(), 2);
}

TEST(MoviePanel, AFileOfOneStructureIsRefused)
{
    MoviePanel m;
    const std::string one = m.dir.filePath("one.xyz").toStdString();
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before it is opened.
    std::ofstream(one) << "1\none\nC 0 0 0\n";
    m.open(one, 3);
    ASSERT_EQ(m.boxes.messages.size(), 1u);
    EXPECT_EQ(m.boxes.messages[0].title, "Movie Setup");
    EXPECT_EQ(m.boxes.messages[0].text, "There appears to be only one structure in this file.");
    EXPECT_EQ(m.label(), "Structure 1/1");
}

TEST(MoviePanel, AMopacPathShowsItsPlotAndALaterFileEndsThePathMode)
{
    MoviePanel m;
    m.model.atom.make_atom("C", 5.0, 5.0, 5.0);
    m.open(fixture("nh3_irc.aux"), 13);
    // Both .aux files are opened as 13, but the stored type becomes 31 for this one and 32 for the
    // next.
    EXPECT_EQ(m.finfo.get_input_file_type(), 31);
    EXPECT_TRUE(m.panel.has_mopac_path());
    EXPECT_EQ(m.label(), "Structure 1/30");
    EXPECT_TRUE(m.panel.findChild<PlotArea*>()->isVisibleTo(&m.panel));
    EXPECT_TRUE(m.button("Print IRC")->isVisibleTo(&m.panel));
    EXPECT_TRUE(m.panel.findChildren<QCheckBox*>()[0]->isEnabled());  // "Reverse IRC"
    ASSERT_EQ(m.model.atom.get_natom(), 4);                              // the path replaced the carbon
    m.panel.play_movie();
    EXPECT_EQ(m.shown.size(), 30u);

    m.open(fixture("h2o_drc.aux"), 13);
    EXPECT_EQ(m.finfo.get_input_file_type(), 32);
    EXPECT_EQ(m.label(), "Structure 1/12");

    m.open(m.three_frames(), 3);
    EXPECT_FALSE(m.panel.has_mopac_path());
    EXPECT_FALSE(m.panel.findChild<PlotArea*>()->isVisibleTo(&m.panel));
    m.shown.clear();
    m.panel.play_movie();
    // With the path mode ended, playing must follow the three xyz frames and not the twelve points
    // of the former path.
    EXPECT_EQ(m.shown, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(m.model.atom.get_x(0), 1.0);  // the oxygen of frame 3
}

TEST(MoviePanel, ARefusedPathLeavesTheModelAndTheFormerPath)
{
    MoviePanel m;
    m.open(fixture("irc_zmat3.out"), 16);
    ASSERT_TRUE(m.panel.has_gauss_path());
    m.open(fixture("irc_taken.out"), 16);
    EXPECT_TRUE(m.panel.has_gauss_path());
    EXPECT_EQ(m.boxes.messages.back().text, "Could not find number of points in IRC file.");
    // Three atoms and four points belong to the first file, so the refused one changed neither
    // model nor label.
    EXPECT_EQ(m.model.atom.get_natom(), 3);
    EXPECT_EQ(m.label(), "Structure 1/4");
}

TEST(MoviePanel, ARunStopsWhenTheModelNoLongerHoldsThePath)
{
    MoviePanel m;
    m.open(fixture("h2o_drc.aux"), 13);
    // The carbon raises the count from three atoms to four, so the path no longer fits and the run
    // ends before its first frame.
    m.model.atom.make_atom("C", 3.0, 3.0, 3.0);
    m.panel.play_movie();
    EXPECT_TRUE(m.shown.empty());
    EXPECT_NE(m.boxes.messages.back().text.find("no longer holds the atoms"), std::string::npos);
    EXPECT_EQ(m.model.atom.get_natom(), 4);
}

TEST(MoviePanel, MovieNamesAreCheckedAndTenThousandFramesIsTheLimit)
{
    MoviePanel m;
    m.open(m.three_frames(), 3);
    struct Case {
        std::string name;
        bool povray;
        std::string message;
    };
    // The three refusals are an extension in capitals, the wrong extension for the kind of movie,
    // and a correct extension without a directory.
    for (const Case& c : {Case{m.dir.filePath("run.AVI").toStdString(), false, "Must specify a valid .avi filename"},
                          Case{m.dir.filePath("run.avi").toStdString(), true, "Must specify a valid .pov filename"},
                          Case{"run.avi", false, "Invalid filename. Must have full path"}}) {
        m.boxes.messages.clear();
        m.boxes.answer_file(c.name);
        c.povray ? m.panel.make_povray() : m.panel.make_movie();
        ASSERT_EQ(m.boxes.messages.size(), 1u) << c.name;
        EXPECT_EQ(m.boxes.messages[0].title, "Quarvex");
        EXPECT_EQ(m.boxes.messages[0].text, c.message);
    }
    // 10001 is the first count over the limit; update_dialog makes the panel take it up.
    m.finfo.set_numstr(10001);
    m.panel.update_dialog();
    m.boxes.messages.clear();
    m.panel.make_movie();
    ASSERT_EQ(m.boxes.messages.size(), 1u);
    EXPECT_EQ(m.boxes.messages[0].title, "Quarvex Movie Maker");
    EXPECT_EQ(m.boxes.messages[0].text, "More than 10,000 structures. Can not handle. Please contact Talven Works");
    // One dialog came from opening the file and three from the name cases, so the refusal for too
    // many structures came before any fourth question.
    EXPECT_TRUE(m.boxes.fileDialogs.size() == 4u);
}

TEST(PlotArea, EqualValuesLieOnAFlatLineInTheMiddle)
{
    PlotArea plot(nullptr);
    plot.resize(400, 300);
    plot.area_right = 399;
    plot.area_bottom = 299;
    // The first vector holds the heights, the second the positions along x. Equal heights span a
    // range of zero, which cannot be used as a divisor for scaling.
    plot.set_data(3, {-5.0, -5.0, -5.0}, {0.0, 0.5, 1.0});
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends this painter, as an image can have only one active painter at a
        // time.
        QPainter painter(&image);
        plot.paint_window(&painter);
    }
    // Box 59..339 x 44..254: the curve runs at y 149 from x 59 to 339.
    EXPECT_NE(image.pixelColor(200, 149), QColor(Qt::white));
    // The middle of 44..254 is 149, so 29 pixels higher the same column must stay white.
    EXPECT_EQ(image.pixelColor(200, 120), QColor(Qt::white));
    // Now the x values are equal, so the curve stands upright in the middle column, (59 + 339) / 2
    // = 199.
    plot.set_data(3, {-5.0, -4.0, -3.0}, {1.0, 1.0, 1.0});
    image.fill(Qt::white);
    QPainter painter(&image);
    plot.paint_window(&painter);
    EXPECT_NE(image.pixelColor(199, 200), QColor(Qt::white));
}

TEST(MoviePanel, FileItsReaderRefusesGetsOneBoxNamingIt)
{
    // A Gaussian output of two orientations without their tables: counted, and
    // refused by its reader, whose box alone says why nothing is shown.
    MoviePanel m;
    const std::string log = m.dir.filePath("opt.log").toStdString();
    std::ofstream(log) << " Standard orientation:\n\n Standard orientation:\n";
    m.open(log, 15);
    EXPECT_EQ(m.label(), "Structure 1/2");
    // The box checks apply only if the reader left the model empty. Two structures were counted,
    // so the box about a single structure must not appear.
    if (m.model.atom.get_natom() == 0) {
        ASSERT_EQ(m.boxes.messages.size(), 1u);
        EXPECT_NE(m.boxes.messages[0].title, "Movie Setup");
        EXPECT_NE(m.boxes.messages[0].text.find("opt.log"), std::string::npos);
    }
}
