#ifndef QUARVEX_EXTPATHS_H
#define QUARVEX_EXTPATHS_H

// Where the external quantum-chemistry programs are installed, kept in the
// settings store.

#include <QString>

class QSettings;

class extPaths {
public:
    void readSettings(QSettings& settings);
    void writeSettings(QSettings& settings) const;

    QString get_mopacPath() const { return mopacPath; }
    void set_mopacPath(const QString& path) { mopacPath = path; }
    QString get_gaussianPath() const { return gaussianPath; }
    void set_gaussianPath(const QString& path) { gaussianPath = path; }

private:
    QString mopacPath;
    QString gaussianPath;
};

#endif
