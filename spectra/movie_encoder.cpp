#include "spectra/movie_encoder.h"

#include "model/messages.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace {
// The last lines of ffmpeg's error output, enough to show why it failed.
QString tail(const QString& text, int lines)
{
    QStringList all = text.trimmed().split('\n');
    if (all.size() > lines)
        all = all.mid(all.size() - lines);
    return all.join('\n');
}
}  // namespace

std::unique_ptr<QTemporaryDir> make_frame_folder(const QString& movieFile)
{
    const QFileInfo movie(movieFile);
    auto folder = std::make_unique<QTemporaryDir>(movie.absolutePath() + "/" + movie.completeBaseName() + "-XXXXXX");
    if (folder->isValid())
        return folder;
    message_box(MSG_WARNING, "Quarvex",
                QString("No folder for the frames of %1 could be made: %2").arg(movieFile, folder->errorString())
                    .toStdString());
    return nullptr;
}

QString ffmpeg_program(const QString& dataDir)
{
    const QFileInfo own(dataDir + "/ffmpeg");
    return own.isFile() && own.isExecutable() ? own.absoluteFilePath() : QString("ffmpeg");
}

bool encode_movie(const QString& dataDir, const QString& frameDir, const QString& movieFile)
{
    const QString movie = QFileInfo(movieFile).absoluteFilePath();
    const QString program = ffmpeg_program(dataDir);
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(frameDir);
    ffmpeg.start(program, {"-y", "-nostdin", "-i", "test%5d.png", "-vcodec", "mpeg4", movie});
    QString why;
    if (!ffmpeg.waitForStarted(-1)) {
        why = QString("%1 could not be started: %2").arg(program, ffmpeg.errorString());
    } else {
        ffmpeg.waitForFinished(-1);
        if (ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0 && QFileInfo::exists(movie))
            return true;
        why = tail(QString::fromLocal8Bit(ffmpeg.readAllStandardError()), 12);
    }
    message_box(MSG_WARNING, "Quarvex",
                QString("The movie %1 could not be made; the frames stay in %2.\n\n%3")
                    .arg(movie, frameDir, why)
                    .toStdString());
    return false;
}
