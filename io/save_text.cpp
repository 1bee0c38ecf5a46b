#include "io/save_text.h"

#include "model/messages.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSaveFile>

namespace {
long long device_write(QIODevice& file, const char* data, long long size)
{
    return file.write(data, size);
}

SaveWriter& current_writer()
{
    static SaveWriter writer = device_write;
    return writer;
}

// Unbuffered files report a full device at the write itself; the flush and
// the error state are checked all the same.
bool write_all(QFileDevice& file, const std::string& text)
{
    const auto size = static_cast<long long>(text.size());
    return current_writer()(file, text.data(), size) == size && file.flush() &&
           file.error() == QFileDevice::NoError;
}

bool refuse(const std::string& path, const QString& reason)
{
    std::string text = "error writing file: " + path;
    if (!reason.isEmpty())
        text += "\n" + reason.toStdString();
    message_box(MSG_WARNING, "Save", text + "\nThe file on disk is unchanged.");
    return false;
}

bool append_text(const std::string& path, const std::string& text)
{
    QFile file(QFile::decodeName(path.c_str()));
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return refuse(path, file.errorString());
    const qint64 before = file.size();
    if (write_all(file, text))
        return true;
    const QString reason = file.errorString();
    // Take back a block that did not go in whole, and a file that the
    // append itself began.
    if (!existed) {
        file.remove();
        return refuse(path, reason);
    }
    if (!file.resize(before))
        return refuse(path, reason + "\nThe file could not be cut back to its old length.");
    return refuse(path, reason);
}

bool replace_text(const std::string& path, const std::string& text)
{
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return refuse(path, file.errorString());
    if (!write_all(file, text)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return refuse(path, reason);
    }
    if (!file.commit())
        return refuse(path, file.errorString());
    return true;
}
}  // namespace

bool save_text(const std::string& path, const std::string& text, bool append)
{
    return append ? append_text(path, text) : replace_text(path, text);
}

bool save_image(const std::string& path, const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        return refuse(path, "The picture could not be encoded.");
    return save_text(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), false);
}

bool can_replace(const std::string& path)
{
    if (path.empty())
        return false;
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.cancelWriting();
    return true;
}

SaveWriter set_save_writer(SaveWriter writer)
{
    SaveWriter previous = current_writer();
    current_writer() = writer ? std::move(writer) : SaveWriter(device_write);
    return previous;
}
