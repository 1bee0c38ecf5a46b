#include "io/save_text.h"

#include <QFile>
#include <QSaveFile>

bool save_text(const std::string& path, const std::string& text, bool append)
{
    const QString name = QFile::decodeName(path.c_str());
    const auto size = static_cast<qint64>(text.size());
    if (append) {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const qint64 before = file.size();
        if (file.write(text.data(), size) == size && file.flush())
            return true;
        // Take back a block that did not go in whole.
        file.resize(before);
        return false;
    }
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(text.data(), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
