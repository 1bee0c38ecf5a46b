/*
 * Loads and saves the two program paths, each under a key of its own; a missing key loads as an
 * empty path.
 */
#include "app/extpaths.h"

#include <QSettings>

void extPaths::readSettings(QSettings& settings)
{
    mopacPath = settings.value("mopacPath").toString();
    gaussianPath = settings.value("gaussianPath").toString();
}

void extPaths::writeSettings(QSettings& settings) const
{
    settings.setValue("mopacPath", mopacPath);
    settings.setValue("gaussianPath", gaussianPath);
}
