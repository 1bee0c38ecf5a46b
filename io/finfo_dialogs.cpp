#include "io/finfo.h"
#include "model/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {
// The structure formats of the open command, in the order the dialog lists them.
const int open_codes[] = {1,  2,  5,  3,  4,  8,  25, 6,  7,  14, 15, 17, 40, 38, 11,
                          12, 13, 30, 19, 20, 43, 44, 21, 33, 34, 35, 36, 37, 39};

// Whether the file's name fits the patterns of a filter "Name (*.a *.b)".
bool name_fits(const QString& filter, const QString& file)
{
    const int open = filter.indexOf('(');
    if (open < 0)
        return false;
    QString patterns = filter.mid(open + 1);
    patterns.remove(')');
    return QDir::match(patterns.split(' ', Qt::SkipEmptyParts), QFileInfo(file).fileName());
}

// The filter that the chosen name says: the one chosen when the name fits it
// or fits no other, else the only other one that it fits. A filter left
// standing from an earlier dialog must not make a .pdb file read as SDF.
QString filter_of_name(const QStringList& filters, const QString& chosen, const QString& file)
{
    if (name_fits(chosen, file))
        return chosen;
    QStringList fitting;
    for (const QString& f : filters) {
        if (name_fits(f, file))
            fitting << f;
    }
    return fitting.size() == 1 ? fitting.front() : chosen;
}

// Runs the file dialog over the filters, starting at the filter and folder
// remembered under the two keys, and remembers the new ones after a choice.
// Returns the chosen file, "" when cancelled; *code is -1 or the chosen code.
QString choose_file(const Finfo& finfo, FileDialogKind kind, const QString& title,
                    const QStringList& filters, const char* filterKey, const char* pathKey, int* code)
{
    QSettings settings("TalvenWorks", "Quarvex10");
    QString filter = settings.value(filterKey).toString();
    QString path = settings.value(pathKey).toString();
    *code = -1;
    FileDialogAnswer answer =
        file_dialog(FileDialogRequest{kind, title.toStdString(), path.toStdString(),
                                      filters.join(";;").toStdString(), filter.toStdString()});
    if (answer.fileName.empty())
        return QString();
    QString result = QString::fromStdString(answer.fileName);
    QString chosenFilter = filter_of_name(filters, QString::fromStdString(answer.selectedFilter), result);
    settings.setValue(filterKey, chosenFilter);
    settings.setValue(pathKey, QFileInfo(result).absolutePath());
    *code = finfo.filter_to_ftype(chosenFilter);
    return result;
}
}  // namespace

QString Finfo::get_readfileName(QString title, QStringList filters, int* code)
{
    return choose_file(*this, FILE_OPEN, title, filters, "Read Molecule Filter", "Read Molecule Path",
                       code);
}

QString Finfo::get_writefileName(QString title, QStringList filters, int* code, const char* filterKey)
{
    QString result = choose_file(*this, FILE_SAVE_UNCONFIRMED, title, filters, filterKey, "Save Molecule Path", code);
    if (result.isEmpty())
        return result;
    // Only the file's own name decides: a dot in a folder name must not leave
    // the file without its extension.
    if (!QFileInfo(result).fileName().contains('.'))
        result = set_extension(result, *code);
    if (QFileInfo::exists(result)) {
        int answer = message_choice(MSG_QUESTION, "", "The file exists. Do you want to overwrite or append?",
                                    {"Cancel", "Overwrite", "Append"});
        if (answer == 1) {
            append = false;
        } else if (answer == 2) {
            append = true;
        } else {
            *code = -1;
            return QString();
        }
    }
    return result;
}

bool Finfo::get_readfile_single()
{
    QStringList filters;
    for (int c : open_codes)
        filters << ftype_to_filter(c);
    int code = -1;
    QString path = get_readfileName("Read Structure File", filters, &code);
    if (path.isEmpty())
        return false;
    set_read_file(QFileInfo(path).fileName(), path, read_code(path, code));
    check_numstr();
    return true;
}
