#include "spectra/movie_encoder.h"

#include "io/pending_file.h"
#include "io/save_text.h"
#include "model/messages.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {
// The last lines of ffmpeg's error output, enough to show why it failed.
QString tail(const QString& text, int lines)
{
    QStringList all = text.trimmed().split('\n');
    if (all.size() > lines)
        all = all.mid(all.size() - lines);
    return all.join('\n');
}

// The frames that ffmpeg takes from the pattern test%5d.png: a run of
// numbers without gaps that starts at one of 0 to 4.
int frames_in_folder(const QString& frameDir)
{
    const auto frame = [&frameDir](int f) {
        return QFileInfo::exists(QString("%1/test%2.png").arg(frameDir).arg(f, 5, 10, QChar('0')));
    };
    int first = 0;
    while (first < 5 && !frame(first))
        ++first;
    int count = 0;
    while (first < 5 && frame(first + count))
        ++count;
    return count;
}

std::uint32_t little_endian(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// The frame count of an AVI header list: the main header's, or the count
// of the extended header that large movies carry; -1 without either.
long long header_frames(const std::vector<char>& list)
{
    long long frames = -1;
    std::size_t pos = 4;  // after the list's type
    while (pos + 8 <= list.size()) {
        const std::string id(list.data() + pos, 4);
        const std::size_t size = little_endian(list.data() + pos + 4);
        const std::size_t data = pos + 8;
        if (size > list.size() - data)
            break;
        if (id == "avih" && size >= 20 && frames < 0)
            frames = little_endian(list.data() + data + 16);
        else if (id == "dmlh" && size >= 4)
            frames = little_endian(list.data() + data);
        // Nested lists are walked into, other chunks passed over.
        pos = id == "LIST" ? data + 4 : data + size + (size & 1);
    }
    return frames;
}

// The frame count of a whole AVI file, whose RIFF chunks fill it to the
// last byte; -1, with the reason in `why`, for a file cut short or none at
// all. ffmpeg can end with success on a full disk, having left such a file.
long long avi_frames(const std::string& path, QString& why)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const long long size = in ? static_cast<long long>(in.tellg()) : -1;
    if (size <= 0) {
        why = "ffmpeg wrote no movie.";
        return -1;
    }
    long long frames = -1;
    for (long long pos = 0; pos < size;) {
        std::array<char, 12> head{};
        in.seekg(pos);
        if (size - pos < 12 || !in.read(head.data(), 12) || std::string(head.data(), 4) != "RIFF" ||
            std::string(head.data() + 8, 4) != (pos == 0 ? "AVI " : "AVIX")) {
            why = QString("the movie is damaged after %1 bytes.").arg(pos);
            return -1;
        }
        const long long chunk = little_endian(head.data() + 4);
        if (pos + 8 + chunk > size) {
            why = QString("the movie ends after %1 of its %2 bytes.").arg(size).arg(pos + 8 + chunk);
            return -1;
        }
        if (pos == 0 && chunk >= 24) {
            std::array<char, 12> list{};
            in.read(list.data(), 12);
            const std::size_t length = little_endian(list.data() + 4);
            if (in && std::string(list.data(), 4) == "LIST" && std::string(list.data() + 8, 4) == "hdrl" &&
                length >= 4 && static_cast<long long>(length) <= chunk - 12) {
                std::vector<char> header(length);
                in.seekg(pos + 20);
                if (in.read(header.data(), static_cast<std::streamsize>(length)))
                    frames = header_frames(header);
            }
        }
        pos += 8 + chunk + (chunk & 1);
    }
    if (frames < 0)
        why = "the movie has no header that counts its frames.";
    return frames;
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
    const std::string target = QFile::encodeName(movie).toStdString();
    // ffmpeg writes a new version beside the movie, which replaces an old
    // movie only once it has been found whole.
    PendingFile pending(target);
    QString why;
    if (!pending.is_open()) {
        why = QString::fromStdString(pending.error());
    } else {
        const QString program = ffmpeg_program(dataDir);
        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(frameDir);
        ffmpeg.start(program, {"-y", "-nostdin", "-i", "test%5d.png", "-vcodec", "mpeg4", "-f", "avi",
                               QFile::decodeName(pending.path().c_str())});
        if (!ffmpeg.waitForStarted(-1)) {
            why = QString("%1 could not be started: %2").arg(program, ffmpeg.errorString());
        } else {
            ffmpeg.waitForFinished(-1);
            const QString words = tail(QString::fromLocal8Bit(ffmpeg.readAllStandardError()), 12);
            if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
                why = words;
            } else {
                const long long frames = avi_frames(pending.path(), why);
                const int given = frames_in_folder(frameDir);
                if (frames >= 0 && frames != given)
                    why = QString("the movie holds %1 of the %2 frames.").arg(frames).arg(given);
                if (frames == given && pending.commit())
                    return true;
                if (why.isEmpty())
                    why = QString::fromStdString(pending.error());
                why = "ffmpeg ended without an error, but " + why + "\n" + words;
            }
        }
    }
    report_failed_save(target, QString("%1\nThe frames stay in %2.").arg(why.trimmed(), frameDir).toStdString());
    return false;
}
