/*
 * Locates the test data folders, one through an environment variable with a default beside the
 * sources, the other fixed at build time.
 */
#include "tests/support/refdata.h"

#include <QDir>
#include <QFileInfo>

std::string reference_data_dir()
{
    QByteArray env = qgetenv("QUARVEX_REF_DIR");
    QString dir = env.isEmpty() ? QString(QUARVEX_SOURCE_DIR "/../shared/ref") : QString(env);
    // A variable that names no folder also gives "", without falling back to the default.
    if (!QFileInfo(dir).isDir())
        return "";
    return QDir(dir).canonicalPath().toStdString();
}

std::string test_data_dir()
{
    return QUARVEX_SOURCE_DIR "/tests/data";
}
