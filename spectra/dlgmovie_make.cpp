/*
 * Turns a run of frames into an AVI movie, either from images grabbed from the view or from scenes
 * rendered by POV-Ray. Both ways ask for a file name, make a frame folder beside the movie, let
 * run_frames fill it through callbacks and pass it to encode_movie. The file names from frame_name
 * tie the steps together, since the encoder finds the images by them.
 */
#include "io/finfo.h"
#include "model/messages.h"
#include "spectra/dlgmovie.h"
#include "spectra/movie_encoder.h"

#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>

namespace {
void warn(const QString& title, const QString& text)
{
    message_box(MSG_WARNING, title.toStdString(), text.toStdString());
}

// Renders one scene into an 800 x 600 image in the work directory; POV-Ray
// may write only below the current directory, so it runs in there.
bool render_scene(const QString& work, const QString& frame)
{
    QProcess povray;
    povray.setWorkingDirectory(work);
    povray.start("povray", {"+H600", "+W800", "-d", "+O" + frame + ".png", frame + ".pov"});
    QString why;
    if (!povray.waitForStarted(-1)) {
        why = QString("povray could not be started: %1").arg(povray.errorString());
    } else {
        // This waits without a time limit and without processing window events, so a click on Stop
        // takes effect only at the pump after the next frame is shown.
        povray.waitForFinished(-1);
        if (povray.exitStatus() == QProcess::NormalExit && povray.exitCode() == 0 &&
            QFileInfo::exists(work + "/" + frame + ".png"))
            return true;
        QStringList lines = QString::fromLocal8Bit(povray.readAllStandardError()).trimmed().split('\n');
        // Only the last 12 lines are shown: 30 lines are cut from index 18 on, while for 5 lines
        // the start is held at 0.
        why = lines.mid(std::max(0, static_cast<int>(lines.size()) - 12)).join('\n');
    }
    warn("Quarvex", QString("POV-Ray could not render %1/%2.pov; the scenes stay in %1.\n\n%3").arg(work, frame, why));
    return false;
}
}  // namespace

QString dlgMovie::frame_name(int f)
{
    // Frame 7 becomes test00007. The name must fit the pattern test%5d.png that encode_movie gives
    // to ffmpeg and the names that frames_in_folder counts.
    return QString("test%1").arg(f, 5, 10, QChar('0'));
}

QString dlgMovie::ask_movie(const QString& title, const QString& filter, const QString& extension, QString* movie)
{
    if (last_frame > 10000) {
        warn(tr("Quarvex Movie Maker"), tr("More than 10,000 structures. Can not handle. Please contact Talven Works"));
        return QString();
    }
    int code = 0;
    const QString name = finfo->get_writefileName(title, {filter}, &code);
    if (name.isEmpty())
        return QString();
    if (!name.endsWith(extension)) {
        warn("Quarvex", tr("Must specify a valid %1 filename").arg(extension));
        return QString();
    }
    const int slash = name.lastIndexOf('/');
    if (slash < 0) {
        warn("Quarvex", tr("Invalid filename. Must have full path"));
        return QString();
    }
    *movie = name;
    // Cuts four characters, the length of both .avi and .pov, so /data/run.avi gives /data/run. An
    // extension of another length would need a different number here.
    return name.left(slash + 1) + name.mid(slash + 1).chopped(4);
}

void dlgMovie::make_movie()
{
    if (!finfo || running)
        return;
    QString movie;
    if (ask_movie(tr("Save Movie File"), tr("Save Movie File (*.avi)"), ".avi", &movie).isEmpty())
        return;
    const std::unique_ptr<QTemporaryDir> frames = make_frame_folder(movie);
    if (!frames)
        return;
    const QString work = frames->path();
    const auto save_frame = [&](int f) {
        // An image that cannot be saved is missing from the movie; ffmpeg says so.
        grab().save(work + "/" + frame_name(f) + ".png", "png");
        return true;
    };
    // False comes back only when a dump could not be opened; the empty folder is then removed with
    // frames. A run stopped at frame 5 goes on to be encoded with its five images.
    if (!run_frames(save_frame, {}))
        return;
    // The images go only with a movie made of them, and only when not kept.
    if (!encode_movie(finfo->get_quarvexDir(), work, movie) || keep_files)
        frames->setAutoRemove(false);
}

void dlgMovie::make_povray()
{
    if (!finfo || running)
        return;
    QString chosen;
    const QString stem = ask_movie(tr("Write POV_Ray Movie Files"), tr("Movie File (*.pov)"), ".pov", &chosen);
    if (stem.isEmpty())
        return;
    const SceneWriter scene = sceneDialog ? sceneDialog(pov_file_name) : SceneWriter();
    if (!scene)
        return;
    // The chosen .pov name supplies only folder and stem: /data/run.pov leads to the movie
    // /data/run.avi.
    const QString movie = stem + ".avi";
    const std::unique_ptr<QTemporaryDir> frames = make_frame_folder(movie);
    if (!frames)
        return;
    // POV-Ray movies keep their scenes and images in their folder.
    frames->setAutoRemove(false);
    const QString work = frames->path();
    bool rendered = true;
    int images = 0;
    const auto write = [&](int f) {
        scene((work + "/" + frame_name(f) + ".pov").toLocal8Bit().toStdString());
        return true;
    };
    const auto draw = [&](int f) {
        rendered = render_scene(work, frame_name(f));
        images += rendered;
        return rendered;
    };
    // After Stop, the images rendered so far still become a movie, but Stop during the first frame
    // leaves images at 0 and nothing to encode. A failed rendering clears rendered and prevents
    // the movie.
    if (run_frames(write, draw) && rendered && images > 0)
        encode_movie(finfo->get_quarvexDir(), work, movie);
}
