/*
 * Keeps the recently read files, newest first, in parallel arrays in which slot i of each
 * describes the same file. The first num_recent_files slots are the filled ones, and lookups by
 * path stop there. Settings hold only paths and codes; names are rebuilt from the paths on
 * loading.
 */
#include "io/finfo.h"

#include <QFileInfo>
#include <QSettings>
#include <algorithm>

// An entry is known by its full path: choosing it again with another filter
// only changes its code and keeps its place.
void Finfo::set_recent_file(QString name, QString path, int code)
{
    for (int i = 0; i < num_recent_files; ++i) {
        if (recent_paths[i] == path) {
            recent_types[i] = code;
            return;
        }
    }
    // Runs from the last slot down, so each entry is copied before it is overwritten; in a full
    // list the oldest drops out.
    for (int i = MAX_RECENT_FILES - 1; i > 0; --i) {
        recent_names[i] = recent_names[i - 1];
        recent_paths[i] = recent_paths[i - 1];
        recent_types[i] = recent_types[i - 1];
    }
    recent_names[0] = name;
    recent_paths[0] = path;
    recent_types[0] = code;
    num_recent_files = std::min(num_recent_files + 1, MAX_RECENT_FILES);
}

void Finfo::remember_read_file()
{
    set_recent_file(input_file, full_read_name, input_file_type);
}

void Finfo::get_recent_file(int i, QString& name, QString& path, int& code) const
{
    // An index out of range leaves the three outputs as the caller set them.
    if (i < 0 || i >= MAX_RECENT_FILES)
        return;
    name = recent_names[i];
    path = recent_paths[i];
    code = recent_types[i];
}

int Finfo::get_recent_type(QString path) const
{
    for (int i = 0; i < num_recent_files; ++i) {
        if (recent_paths[i] == path)
            return recent_types[i];
    }
    return -1;
}

void Finfo::writeSettings(QSettings& settings)
{
    QStringList paths;
    QStringList codes;
    for (int i = 0; i < MAX_RECENT_FILES; ++i) {
        // Skipping path and code together keeps the two saved lists aligned.
        if (recent_paths[i].isEmpty())
            continue;
        paths << recent_paths[i];
        codes << QString::number(recent_types[i]);
    }
    settings.setValue("recentFiles", paths);
    settings.setValue("recentFileTypes", codes);
}

void Finfo::readSettings(QSettings& settings)
{
    QStringList paths = settings.value("recentFiles").toStringList();
    QStringList codes = settings.value("recentFileTypes").toStringList();
    num_recent_files = std::min<int>(paths.size(), MAX_RECENT_FILES);
    for (int i = 0; i < MAX_RECENT_FILES; ++i) {
        bool taken = i < num_recent_files;
        recent_paths[i] = taken ? paths[i] : QString();
        recent_names[i] = taken ? QFileInfo(paths[i]).fileName() : QString();
        // A path without a saved code gets 0; slots beyond the saved paths are cleared.
        recent_types[i] = taken && i < codes.size() ? codes[i].toInt() : 0;
    }
}
