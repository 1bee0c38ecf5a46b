#include "spectra/dlgfreqcontrol.h"
#include "spectra/movie_encoder.h"
#include "tests/spectra/vib_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>
#include <QFile>
#include <QFileInfo>
#include <QGLWidget>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Frames test00000.png ... of different greys.
void write_frames(const QString& dir, int count)
{
    for (int k = 0; k < count; ++k) {
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(QColor(40 * k % 256, 100, 200));
        frame.save(QString("%1/test%2.png").arg(dir).arg(k, 5, 10, QChar('0')));
    }
}

// The number of video frames ffprobe decodes, or -1 without ffprobe.
int frames_in(const QString& movie)
{
    if (QStandardPaths::findExecutable("ffprobe").isEmpty())
        return -1;
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_frames", "-of", "csv=p=0", movie});
    probe.waitForFinished(-1);
    return QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed().toInt();
}

bool have_ffmpeg()
{
    return !QStandardPaths::findExecutable("ffmpeg").isEmpty();
}

// Hides every program of the search path while it lives.
struct NoSearchPath {
    QByteArray old = qgetenv("PATH");
    explicit NoSearchPath(const QString& empty) { qputenv("PATH", empty.toLocal8Bit()); }
    ~NoSearchPath() { qputenv("PATH", old); }
};

// A view that paints the oxygen's height as its grey, so every pose looks different.
class GreyView : public QGLWidget {
public:
    explicit GreyView(Atom* atom) : atom(atom) {}

protected:
    void paintGL() override
    {
        const double g = 0.5 + 4.0 * (atom->get_z(0) - 0.1173);
        glClearColor(g, g, g, 1.0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    Atom* atom;
};
}  // namespace

TEST(MovieEncoder, FramesInAFolderWithSpacesAndQuotesBecomeAMovie)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg";
    MessageRecorder boxes;
    QTemporaryDir dir;
    const QString frames = dir.filePath("it's a \"movie\" $(x)");
    QDir().mkdir(frames);
    write_frames(frames, 3);
    const QString movie = dir.filePath("my film; rm -rf.avi");
    QFile(movie).open(QIODevice::WriteOnly);  // replaced without a question
    EXPECT_TRUE(encode_movie(dir.filePath("nodata"), frames, movie));
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_EQ(frames_in(movie), 3);
}

TEST(MovieEncoder, AFailureIsReportedWithFfmpegsWordsAndTheFramesStay)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg";
    MessageRecorder boxes;
    QTemporaryDir dir;
    const QString movie = dir.filePath("empty.avi");
    EXPECT_FALSE(encode_movie(dir.filePath("nodata"), dir.path(), movie));  // no frames at all
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].kind, MSG_WARNING);
    EXPECT_NE(boxes.messages[0].text.find("test%5d.png"), std::string::npos) << boxes.messages[0].text;
    EXPECT_FALSE(QFileInfo::exists(movie));
}

TEST(MovieEncoder, WithoutFfmpegAnywhereTheUserIsWarnedAndTheFramesStay)
{
    MessageRecorder boxes;
    QTemporaryDir dir;
    write_frames(dir.path(), 2);
    NoSearchPath hidden(dir.filePath("bin"));
    EXPECT_EQ(ffmpeg_program(dir.filePath("nodata")), "ffmpeg");
    EXPECT_FALSE(encode_movie(dir.filePath("nodata"), dir.path(), dir.filePath("m.avi")));
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_NE(boxes.messages[0].text.find("could not be started"), std::string::npos);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("test00001.png")));
}

TEST(MovieEncoder, TheDataDirectorysFfmpegComesFirst)
{
    MessageRecorder boxes;
    QTemporaryDir dir;
    QDir().mkdir(dir.filePath("doc"));
    const QString own = dir.filePath("doc/ffmpeg");
    QFile script(own);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\npwd > ran_here\necho \"$@\" >> ran_here\necho 'bad frames' >&2\nexit 3\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    EXPECT_EQ(ffmpeg_program(dir.filePath("doc")), own);
    EXPECT_FALSE(encode_movie(dir.filePath("doc"), dir.path(), dir.filePath("m.avi")));
    const std::vector<std::string> ran = lines_of(read_file(dir.filePath("ran_here").toStdString()));
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], QDir(dir.path()).canonicalPath().toStdString());
    EXPECT_EQ(ran[1], "-y -nostdin -i test%5d.png -vcodec mpeg4 " + dir.filePath("m.avi").toStdString());
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_NE(boxes.messages[0].text.find("bad frames"), std::string::npos);
}

// Runs on the X server: the frames are real pictures of the view.
TEST(MovieRecording, OneHundredAndOneTicksRecordOneHundredAndOneFramesAndAMovie)
{
    VibModel m;
    m.make_water();
    std::vector<Mode> modes = {{1595.0, 1.0, 0.0, water_bend()}};
    for (int i = 1; i < 9; ++i)
        modes.push_back({100.0 * i, 0.0});
    m.set_modes(modes);
    GreyView view(&m.model.atom);
    view.resize(160, 120);
    view.show();
    QElapsedTimer clock;
    clock.start();
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!view.isValid() || !view.context()->isValid())
        GTEST_SKIP() << "no OpenGL";
    dlgFreqControl panel(nullptr, &m.model.atom, &m.freqdata, &view);
    panel.set_file_info(&m.finfo);
    panel.initialize();
    const std::vector<double> rest = m.coordinates();
    QTemporaryDir dir;
    const QString movie = dir.filePath("bend.avi");
    m.boxes.answer_file(movie.toStdString());
    panel.make_movie();
    ASSERT_TRUE(panel.is_recording());
    for (int tick = 0; tick < 101; ++tick)
        panel.redraw();
    EXPECT_FALSE(panel.is_recording());
    EXPECT_FALSE(panel.is_animating());
    EXPECT_EQ(m.coordinates(), rest);
    const QString frames = dir.filePath("bend");
    EXPECT_EQ(QDir(frames).entryList({"test*.png"}).size(), 101);
    EXPECT_TRUE(QFileInfo::exists(frames + "/test00000.png"));
    EXPECT_TRUE(QFileInfo::exists(frames + "/test00100.png"));
    // Pose 0 is at rest, pose 5 at the turning point of the bend.
    EXPECT_NE(QImage(frames + "/test00000.png").pixelColor(80, 60), QImage(frames + "/test00005.png").pixelColor(80, 60));
    EXPECT_EQ(QImage(frames + "/test00000.png").pixelColor(80, 60), QImage(frames + "/test00021.png").pixelColor(80, 60));
    if (!have_ffmpeg())
        return;
    EXPECT_TRUE(m.boxes.messages.empty()) << m.boxes.messages.front().text;
    EXPECT_EQ(frames_in(movie), 101);
}
