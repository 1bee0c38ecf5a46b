/*
 * Resolves fixture paths and moves test text to and from disk byte for byte, so a test decides
 * exactly which line ends a reader meets.
 */
#include "tests/io/finfo_fixture.h"
#include "tests/support/refdata.h"

#include <QFile>
#include <fstream>
#include <sstream>

QString io_fixture(const std::string& name)
{
    return QString::fromStdString(test_data_dir() + "/io/" + name);
}

QString write_with_line_ends(const QTemporaryDir& dir, const std::string& name, const std::string& text,
                             const std::string& ending)
{
    std::string converted;
    for (char c : text) {
        if (c == '\n')
            converted += ending;
        else
            converted += c;
    }
    QString path = dir.filePath(QString::fromStdString(name));
    // Binary mode stops the stream from translating line ends; out closes on return, so the text
    // is on file before a caller opens path.
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out << converted;
    return path;
}

std::string read_text(const QString& path)
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
