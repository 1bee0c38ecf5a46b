#include "io/finfo.h"
#include "model/messages.h"
#include "spectra/dlgmovie.h"
#include "spectra/movie_encoder.h"

#include <QDir>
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
        povray.waitForFinished(-1);
        if (povray.exitStatus() == QProcess::NormalExit && povray.exitCode() == 0 &&
            QFileInfo::exists(work + "/" + frame + ".png"))
            return true;
        QStringList lines = QString::fromLocal8Bit(povray.readAllStandardError()).trimmed().split('\n');
        why = lines.mid(std::max(0, static_cast<int>(lines.size()) - 12)).join('\n');
    }
    warn("Quarvex", QString("POV-Ray could not render %1/%2.pov; the scenes stay in %1.\n\n%3").arg(work, frame, why));
    return false;
}
}  // namespace

QString dlgMovie::frame_name(int f)
{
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
    return name.left(slash + 1) + name.mid(slash + 1).chopped(4);
}

void dlgMovie::make_movie()
{
    if (!finfo || running)
        return;
    QString movie;
    const QString work = ask_movie(tr("Save Movie File"), tr("Save Movie File (*.avi)"), ".avi", &movie);
    if (work.isEmpty())
        return;
    QDir().mkdir(work);
    const auto grab = [&](int f) {
        // An image that cannot be saved is missing from the movie; ffmpeg says so.
        capture_view(view).save(work + "/" + frame_name(f) + ".png", "png");
        return true;
    };
    if (!run_frames(grab, {}))
        return;
    // The images go only with a movie made of them.
    if (encode_movie(finfo->get_quarvexDir(), work, movie) && !keep_files) {
        QDir dir(work);
        for (const QString& image : dir.entryList({"*.png"}, QDir::Files))
            dir.remove(image);
        QDir().rmdir(work);
    }
}

void dlgMovie::make_povray()
{
    if (!finfo || running)
        return;
    QString chosen;
    const QString work = ask_movie(tr("Write POV_Ray Movie Files"), tr("Movie File (*.pov)"), ".pov", &chosen);
    if (work.isEmpty())
        return;
    const SceneWriter scene = sceneDialog ? sceneDialog(pov_file_name) : SceneWriter();
    if (!scene)
        return;
    const QString movie = work + ".avi";
    QDir().mkdir(work);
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
    // POV-Ray movies keep their scenes and images in the work directory.
    if (run_frames(write, draw) && rendered && images > 0)
        encode_movie(finfo->get_quarvexDir(), work, movie);
}
