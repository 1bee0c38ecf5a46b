/*
 * Follows movies from picture to finished file: frames are saved as numbered PNG files,
 * encode_movie hands their folder to an ffmpeg process, and ffprobe counts what came out. The
 * first tests call encode_movie on prepared folders, with shell scripts standing in for ffmpeg
 * where a certain failure is wanted. The later ones start from dlgFreqControl or dlgMovie and draw
 * real frames through OpenGL. Dialog answers must be queued before the call that asks for them.
 * Where a program or OpenGL is lacking, tests skip themselves or leave out the checks that need
 * it.
 */
#include "spectra/dlgfreqcontrol.h"
#include "spectra/dlgmovie.h"
#include "spectra/movie_encoder.h"
#include "tests/spectra/vib_fixture.h"
#include "tests/support/failing_save.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QGLWidget>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

namespace {
// Frames test00000.png ... of different greys.
void write_frames(const QString& dir, int count)
{
    for (int k = 0; k < count; ++k) {
        QImage frame(64, 48, QImage::Format_RGB32);
        // Only the red part changes, by 40 a frame: 0, 40, 80.
        frame.fill(QColor(40 * k % 256, 100, 200));
        // The number is padded with zeros to five digits, so k = 2 gives test00002.png, a name
        // that fits the pattern given to ffmpeg.
        frame.save(QString("%1/test%2.png").arg(dir).arg(k, 5, 10, QChar('0')));
    }
}

// The number of video frames ffprobe decodes, or -1 without ffprobe.
int frames_in(const QString& movie)
{
    if (QStandardPaths::findExecutable("ffprobe").isEmpty())
        return -1;
    QProcess probe;
    // With -count_frames ffprobe decodes the stream and counts, instead of trusting a number in
    // the header. The arguments go as a list, without a shell, so odd file names need no quoting.
    // Output that is not a number turns into 0.
    probe.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_frames", "-of", "csv=p=0", movie});
    probe.waitForFinished(-1);
    return QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed().toInt();
}

bool have_ffmpeg()
{
    return !QStandardPaths::findExecutable("ffmpeg").isEmpty();
}

// A data directory dir/doc whose ffmpeg is the shell script `body`.
QString stub_ffmpeg(const QString& dir, const char* body)
{
    const QString doc = dir + "/doc";
    QDir().mkpath(doc);
    QFile script(doc + "/ffmpeg");
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write(QByteArray("#!/bin/sh\n") + body);
    // The script must be closed before it is run, since Linux refuses to execute a file that is
    // still open for writing.
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return doc;
}

// Hides every program of the search path while it lives.
struct NoSearchPath {
    // The member initialiser saves PATH before the constructor body replaces it. The destructor
    // puts it back even when an ASSERT leaves the test early, so later tests find their programs
    // again.
    QByteArray old = qgetenv("PATH");
    explicit NoSearchPath(const QString& empty) { qputenv("PATH", empty.toLocal8Bit()); }
    ~NoSearchPath() { qputenv("PATH", old); }
};

// A view that paints the oxygen's height as its grey, so every pose looks different.
class GreyView : public QGLWidget {
public:
    explicit GreyView(Atom* atom) : atom(atom) {}
    // Draws the pose and reads it back before any swap, as the program's view does.
    QImage grab_frame()
    {
        // paintGL is called directly here, so the context must be made current first. glFinish
        // waits for the drawing to end before the pixels are read, and false leaves out the alpha
        // channel.
        makeCurrent();
        paintGL();
        glFinish();
        return grabFrameBuffer(false);
    }

protected:
    void paintGL() override
    {
        // For the three water frames, with z = 0 and x = 0, 0.5 and 1, this gives about 0.03, 0.18
        // and 0.33, all within the 0..1 that OpenGL keeps. At x = 0 and z = 0.1173 it gives 0.5.
        const double g = 0.5 + 0.3 * atom->get_x(0) + 4.0 * (atom->get_z(0) - 0.1173);
        glClearColor(g, g, g, 1.0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    Atom* atom;
};

// Shows the view on the X server and waits until it can be drawn; false without OpenGL.
bool show_view(QGLWidget& view)
{
    view.resize(160, 120);
    view.show();
    QElapsedTimer clock;
    clock.start();
    // The window becomes exposed only after an event from the X server, so events are handled in a
    // loop for up to five seconds. The result below reports whether OpenGL works, not whether the
    // wait succeeded.
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return view.isValid() && view.context()->isValid();
}

// The movie panel over three water molecules whose oxygen moves along x.
struct MovieMaker : VibModel {
    // Member order matters: the view needs the base's model, the panel needs the view, and drawn
    // shows the view before the constructor body opens the file. The callback grabs a new picture
    // at each call.
    GreyView view{&model.atom};
    dlgMovie panel{nullptr, &model.atom, &view, [this] { return view.grab_frame(); }};
    QTemporaryDir dir;
    bool drawn = show_view(view);

    MovieMaker()
    {
        panel.set_file_info(&finfo);
        panel.init();
        const std::string path = dir.filePath("three.xyz").toStdString();
        std::ofstream out(path);
        for (int f = 0; f < 3; ++f)
            out << "3\nframe " << f << "\nO " << f * 0.5 << " 0.0 0.0\nH 0.96 0.0 0.0\nH -0.24 0.93 0.0\n";
        // The stream is still in scope when read_file opens the path, so it must be closed by hand
        // to get the text onto the disk.
        out.close();
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", finfo.ftype_to_filter(3));
        boxes.answer_file(path);
        panel.read_file();
    }
    // The folders that movies of this stem made for their frames.
    QStringList frame_folders(const QString& movie) const
    {
        // The pattern asks for a dash and exactly six more characters, so a folder with the bare
        // name of the movie is not listed.
        return QDir(dir.path()).entryList({movie + "-??????"}, QDir::Dirs);
    }
    QString frame(const QString& movie, int f) const
    {
        const QStringList folders = frame_folders(movie);
        // Only a single match is used. With none or several, the bare movie name is taken instead.
        // The movie panel numbers its frames from 1, unlike write_frames, which starts at 0.
        const QString folder = folders.size() == 1 ? folders[0] : movie;
        return dir.filePath(folder + QString("/test%1.png").arg(f, 5, 10, QChar('0')));
    }
};

// A folder of the user's named like the movie, holding a picture of theirs
// and an old frame.
QString users_folder(const QString& dir, const QString& stem)
{
    const QString folder = dir + "/" + stem;
    QDir().mkdir(folder);
    QImage(8, 8, QImage::Format_RGB32).save(folder + "/holiday.png");
    // This frame would slip into the movie if the panel used the user's folder for its own frames.
    write_frames(folder, 1);
    return folder;
}
}  // namespace

TEST(MovieEncoder, FramesInAFolderWithSpacesAndQuotesBecomeAMovie)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg";
    MessageRecorder boxes;
    QTemporaryDir dir;
    // A shell would act on the quotes, the $(x) and the semicolon in these names, so the test
    // passes only if they reach ffmpeg unchanged.
    const QString frames = dir.filePath("it's a \"movie\" $(x)");
    QDir().mkdir(frames);
    write_frames(frames, 3);
    const QString movie = dir.filePath("my film; rm -rf.avi");
    QFile(movie).open(QIODevice::WriteOnly);  // replaced without a question
    EXPECT_TRUE(encode_movie(dir.filePath("nodata"), frames, movie));
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_EQ(frames_in(movie), 3);
    // Nothing but the movie may be left beside the frames folder, so the file ffmpeg wrote under a
    // passing name has to be gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"my film; rm -rf.avi"});
}

// ffmpeg may end with success and leave a movie cut short, as on a full
// disk: an old movie of that name stays as it was, and one box says why.
TEST(MovieEncoder, AMovieCutShortLeavesTheOldMovieAndSaysSo)
{
    // The loop in the first script leaves the last argument, the output path, in $last. It then
    // writes 16 bytes whose RIFF size field claims 0x4000 = 16384 bytes to follow, although only 8
    // do. Both scripts exit with 0, so the exit code alone cannot reveal the failure.
    const struct {
        const char* name;
        const char* ffmpeg;  // the stub's script; none: the real ffmpeg on a full disk
    } rows[] = {
        {"half a movie", "for last; do :; done\nprintf 'RIFF\\000\\100\\000\\000AVI LIST' > \"$last\"\nexit 0\n"},
        {"no movie", "exit 0\n"},
        {"full disk", nullptr},
    };
    for (const auto& row : rows) {
        QTemporaryDir frames, tools;
        write_frames(frames.path(), 3);
        SmallDisk disk;
        // By default the data directory does not exist, which leaves the ffmpeg of the search
        // path; the script rows replace it with their stub.
        QString doc = tools.filePath("nodata"), dir = tools.path();
        if (row.ffmpeg) {
            doc = stub_ffmpeg(tools.path(), row.ffmpeg);
        } else if (!disk.mounted || !have_ffmpeg()) {
            // GTEST_SKIP would end the whole test, so this row alone is passed over with a printed
            // line.
            std::cout << "[  SKIPPED ] " << row.name << ": needs root and ffmpeg" << std::endl;
            continue;
        } else {
            dir = disk.path();
        }
        expect_failed_save_keeps_old_file(
            row.name, dir, "old.avi",
            [&](const std::string& path, MessageRecorder&) {
                EXPECT_FALSE(encode_movie(doc, frames.path(), QString::fromStdString(path)));
            },
            [&] {
                // The stub rows fail by themselves; only the real ffmpeg needs a disk without
                // room.
                if (!row.ffmpeg)
                    disk.fill();
            });
        EXPECT_TRUE(QFileInfo::exists(frames.filePath("test00002.png")));
    }
}

TEST(MovieEncoder, AFailureIsReportedWithFfmpegsWordsAndTheFramesStay)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg";
    MessageRecorder boxes;
    QTemporaryDir dir;
    const QString movie = dir.filePath("empty.avi");
    // The folder holds no picture that fits the pattern, so ffmpeg starts but fails on its input.
    EXPECT_FALSE(encode_movie(dir.filePath("nodata"), dir.path(), movie));  // no frames at all
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].kind, MSG_WARNING);
    // The pattern appears in ffmpeg's own complaint, so finding it shows that its error output
    // reached the box with the percent sign intact.
    EXPECT_NE(boxes.messages[0].text.find("test%5d.png"), std::string::npos) << boxes.messages[0].text;
    EXPECT_FALSE(QFileInfo::exists(movie));
}

TEST(MovieEncoder, WithoutFfmpegAnywhereTheUserIsWarnedAndTheFramesStay)
{
    MessageRecorder boxes;
    QTemporaryDir dir;
    write_frames(dir.path(), 2);
    // The folder bin is never created, so the search path leads nowhere.
    NoSearchPath hidden(dir.filePath("bin"));
    // With no copy in either place the bare name is returned, and the failure shows only when the
    // program is started.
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
    // The stub records its working directory on the first line and its arguments on the second,
    // writes a complaint to the error output and fails with 3.
    stub_ffmpeg(dir.path(), "pwd > ran_here\necho \"$@\" >> ran_here\necho 'bad frames' >&2\nexit 3\n");
    const QString own = dir.filePath("doc/ffmpeg");
    EXPECT_EQ(ffmpeg_program(dir.filePath("doc")), own);
    EXPECT_FALSE(encode_movie(dir.filePath("doc"), dir.path(), dir.filePath("m.avi")));
    const std::vector<std::string> ran = lines_of(read_file(dir.filePath("ran_here").toStdString()));
    ASSERT_EQ(ran.size(), 2u);
    // ffmpeg runs inside the frames folder, which is why the relative pattern finds them. The
    // canonical path is compared because pwd may print the directory with its links resolved.
    EXPECT_EQ(ran[0], QDir(dir.path()).canonicalPath().toStdString());
    // ffmpeg writes beside the movie under a name of its own.
    const std::string pending = dir.filePath("m.avi.quarvex-").toStdString();
    // rfind with position 0 tests only the start of the line. The format is named with -f avi
    // because the passing name does not end in .avi.
    EXPECT_EQ(ran[1].rfind("-y -nostdin -i test%5d.png -vcodec mpeg4 -f avi " + pending, 0), 0u) << ran[1];
    // Exactly six characters follow the known prefix, the part that makes the name unique.
    EXPECT_EQ(ran[1].size(), ("-y -nostdin -i test%5d.png -vcodec mpeg4 -f avi " + pending).size() + 6);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("m.avi")));
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_NE(boxes.messages[0].text.find("bad frames"), std::string::npos);
}

// Runs on the X server: the frames are real pictures of the view.
TEST(MovieRecording, OneHundredAndOneTicksRecordOneHundredAndOneFramesAndAMovie)
{
    VibModel m;
    m.make_water();
    // Three atoms have nine modes. Only the bend gets displacements; the other eight have zero
    // intensity and none.
    std::vector<Mode> modes = {{1595.0, 1.0, 0.0, water_bend()}};
    for (int i = 1; i < 9; ++i)
        modes.push_back({100.0 * i, 0.0});
    m.set_modes(modes);
    GreyView view(&m.model.atom);
    if (!show_view(view))
        GTEST_SKIP() << "no OpenGL";
    dlgFreqControl panel(nullptr, &m.model.atom, &m.freqdata, &view, [&view] { return view.grab_frame(); });
    panel.set_file_info(&m.finfo);
    panel.initialize();
    // Kept to check that recording puts the atoms back where they were.
    const std::vector<double> rest = m.coordinates();
    QTemporaryDir dir;
    const QString users = users_folder(dir.path(), "bend");
    const QString movie = dir.filePath("bend.avi");
    m.boxes.answer_file(movie.toStdString());
    panel.make_movie();
    ASSERT_TRUE(panel.is_recording());
    // The test ticks by hand: each redraw saves one frame, numbered 0 to 100, and after the last
    // one the panel has ended the recording itself.
    for (int tick = 0; tick < 101; ++tick)
        panel.redraw();
    EXPECT_FALSE(panel.is_recording());
    EXPECT_FALSE(panel.is_animating());
    EXPECT_EQ(m.coordinates(), rest);
    // The frames went to a new folder; the user's folder of the same name is untouched.
    const QString frames = QString::fromStdString(panel.get_movieDir());
    EXPECT_TRUE(frames.startsWith(dir.filePath("bend-"))) << frames.toStdString();
    EXPECT_EQ(QDir(users).entryList(QDir::Files), QStringList({"holiday.png", "test00000.png"}));
    EXPECT_EQ(QDir(frames).entryList({"test*.png"}).size(), 101);
    EXPECT_TRUE(QFileInfo::exists(frames + "/test00000.png"));
    EXPECT_TRUE(QFileInfo::exists(frames + "/test00100.png"));
    // Pose 0 is at rest, pose 5 at the turning point of the bend.
    EXPECT_NE(QImage(frames + "/test00000.png").pixelColor(80, 60), QImage(frames + "/test00005.png").pixelColor(80, 60));
    // By frame 21 the motion has come round to the resting pose again.
    EXPECT_EQ(QImage(frames + "/test00000.png").pixelColor(80, 60), QImage(frames + "/test00021.png").pixelColor(80, 60));
    // A return and not a skip, because the checks on the frames above count without ffmpeg too.
    if (!have_ffmpeg())
        return;
    // gtest evaluates the text after << only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m.boxes.messages.empty()) << m.boxes.messages.front().text;
    EXPECT_EQ(frames_in(movie), 101);
}

TEST(MovieMaking, AnAviMovieOfThreeFramesRemovesItsImagesUnlessKept)
{
    MovieMaker m;
    if (!m.drawn || !have_ffmpeg())
        GTEST_SKIP() << "no OpenGL or no ffmpeg";
    m.boxes.answer_file(m.dir.filePath("run.avi").toStdString());
    m.panel.make_movie();
    EXPECT_TRUE(m.boxes.messages.empty()) << m.boxes.messages.front().text;
    EXPECT_EQ(frames_in(m.dir.filePath("run.avi")), 3);
    EXPECT_TRUE(m.frame_folders("run").isEmpty());

    // The box is picked by its place among the panel's check boxes, so adding one before it shifts
    // the index.
    m.panel.findChildren<QCheckBox*>()[2]->click();  // "Keep Movie Intermediate Files"
    m.boxes.answer_file(m.dir.filePath("kept.avi").toStdString());
    m.panel.make_movie();
    EXPECT_EQ(frames_in(m.dir.filePath("kept.avi")), 3);
    const QImage first(m.frame("kept", 1)), second(m.frame("kept", 2)), third(m.frame("kept", 3));
    ASSERT_FALSE(third.isNull());
    EXPECT_FALSE(QFileInfo::exists(m.frame("kept", 4)));
    // The oxygen moves 0.5 per frame, which changes the grey by 0.3 * 0.5 = 0.15, about 38 of 255
    // steps.
    EXPECT_NE(first.pixelColor(80, 60), second.pixelColor(80, 60));
    EXPECT_NE(second.pixelColor(80, 60), third.pixelColor(80, 60));
}

// The frames go to a folder of their own: a folder of the user's named like
// the movie keeps every file, and its old frame is not part of the movie.
TEST(MovieMaking, AFolderNamedLikeTheMovieKeepsTheUsersPictures)
{
    MovieMaker m;
    if (!m.drawn)
        GTEST_SKIP() << "no OpenGL";
    const QString folder = users_folder(m.dir.path(), "Pictures");
    m.boxes.answer_file(m.dir.filePath("Pictures.avi").toStdString());
    m.panel.make_movie();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"holiday.png", "test00000.png"}));
    if (have_ffmpeg()) {
        EXPECT_TRUE(m.boxes.messages.empty()) << m.boxes.messages.front().text;
        // The user's test00000.png would have made it four.
        EXPECT_EQ(frames_in(m.dir.filePath("Pictures.avi")), 3);
        EXPECT_TRUE(m.frame_folders("Pictures").isEmpty());
    }
}

TEST(MovieMaking, WithoutFfmpegTheUserIsWarnedAndTheImagesStay)
{
    MovieMaker m;
    if (!m.drawn)
        GTEST_SKIP() << "no OpenGL";
    NoSearchPath hidden(m.dir.filePath("bin"));
    m.boxes.answer_file(m.dir.filePath("lost.avi").toStdString());
    m.panel.make_movie();
    ASSERT_EQ(m.boxes.messages.size(), 1u);
    EXPECT_EQ(m.boxes.messages[0].kind, MSG_WARNING);
    // The box for keeping images is not ticked here; the frames stay because no movie was made
    // from them.
    EXPECT_TRUE(QFileInfo::exists(m.frame("lost", 3)));
}

TEST(MovieMaking, APovRayMovieRendersEachFrameAndKeepsItsFolder)
{
    MovieMaker m;
    if (QStandardPaths::findExecutable("povray").isEmpty() || !have_ffmpeg())
        GTEST_SKIP() << "no povray or no ffmpeg";
    int dialogs = 0;
    // The hook takes the place of the scene dialog and returns a function that writes one scene
    // file. That function reads the oxygen's position when it is called, so the sphere moves with
    // the frames.
    m.panel.set_scene_dialog([&](const QString& name) -> dlgMovie::SceneWriter {
        ++dialogs;
        EXPECT_TRUE(name.isEmpty());
        return [&](const std::string& path) {
            std::ofstream(path) << "camera { location <0, 0, -5> look_at <0, 0, 0> }\n"
                                   "light_source { <0, 5, -5> color rgb 1 }\n"
                                   "sphere { <" << m.model.atom.get_x(0) << ", 0, 0>, 1 pigment { color rgb <1, 0, 0> } }\n";
        };
    });
    m.boxes.answer_file(m.dir.filePath("scene.pov").toStdString());
    m.panel.make_povray();
    // The user is asked once for the whole movie, not once for each frame.
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(m.boxes.messages.empty()) << m.boxes.messages.front().text;
    const QImage image(m.frame("scene", 3));
    // The view is 160 x 120, so this size shows that the picture came from POV-Ray.
    EXPECT_EQ(image.size(), QSize(800, 600));
    EXPECT_TRUE(QFileInfo::exists(m.dir.filePath(m.frame_folders("scene").value(0) + "/test00001.pov")));
    EXPECT_EQ(frames_in(m.dir.filePath("scene.avi")), 3);
    // The folder was kept although the box for keeping files is not ticked.
    EXPECT_FALSE(m.panel.findChildren<QCheckBox*>()[2]->isChecked());

    // A cancelled scene dialog makes nothing.
    m.panel.set_scene_dialog([](const QString&) { return dlgMovie::SceneWriter(); });
    m.boxes.answer_file(m.dir.filePath("none.pov").toStdString());
    m.panel.make_povray();
    EXPECT_TRUE(m.frame_folders("none").isEmpty());
}
