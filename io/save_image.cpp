/*
 * Encodes a picture into a memory buffer, then passes the bytes with their explicit length, since
 * they may hold zeros, to save_text as a replacement.
 */
#include "io/save_image.h"

#include "io/save_text.h"

#include <QBuffer>
#include <QImage>

bool save_image(const std::string& path, const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        return report_failed_save(path, "The picture could not be encoded.");
    return save_text(path, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), false);
}
