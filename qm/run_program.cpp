/*
 * Starts an outside program on an input file, either waiting for its end or leaving it to run, and
 * locates and reads the files such a run leaves. Both ways of starting work in the input's folder
 * and report a failed start through *error. The other functions work from paths and file text and
 * keep no state between calls.
 */
#include "qm/run_program.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace {
QString folder_of(const QString& input) { return QFileInfo(input).absolutePath(); }
}  // namespace

bool run_and_wait(const QString& program, const QStringList& arguments, const QString& input, QString* error)
{
    QProcess process;
    process.setWorkingDirectory(folder_of(input));
    process.setStandardInputFile(QProcess::nullDevice());
    // The program's output goes straight to this process's own output channels, so nothing has to
    // be read here while it runs.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        *error = process.errorString();
        return false;
    }
    process.waitForFinished(-1);
    // True means that the program started and was waited for; its exit code plays no part.
    return true;
}

bool start_detached(const QString& program, const QStringList& arguments, const QString& input, QString* error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder_of(input));
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        *error = QString("could not start %1").arg(program);
        return false;
    }
    return true;
}

QString mopac_result(const QString& input, const QString& extension, const QDateTime& start)
{
    const QFileInfo info(input);
    const QString stem = info.absolutePath() + "/" + info.completeBaseName();
    // For job.inp and ".aux" this tries job.aux, then job.inp.aux. An existing file older than the
    // start is passed over, as it comes from an earlier run.
    for (const QString& candidate : {stem + extension, input + extension}) {
        const QFileInfo result(candidate);
        if (result.exists() && result.lastModified() >= start)
            return candidate;
    }
    return QString();
}

QString mopac_errors(const QString& output)
{
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QStringList lines;
    QTextStream in(&file);
    bool summary = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.contains("Error and normal termination messages")) {
            summary = true;
            continue;
        }
        if (!summary)
            continue;
        QString text = line.trimmed();
        if (text.startsWith("****"))
            break;
        // Each pass takes one star and the blanks beside it off one end, so "* text *" becomes
        // "text" and a lone "*" becomes empty.
        while (text.startsWith('*') || text.endsWith('*'))
            text = (text.startsWith('*') ? text.mid(1) : text.chopped(1)).trimmed();
        if (!text.isEmpty() && !text.contains("JOB ENDED NORMALLY"))
            lines << text;
    }
    return lines.join("\n");
}

QString gaussian_output(const QString& input)
{
    const int slash = input.lastIndexOf('/');
    // The search starts after the last slash: "/a.b/job.x.com" gives "/a.b/job.out". Without a
    // slash it starts at 0.
    const int dot = input.indexOf('.', slash + 1);
    return (dot < 0 ? input : input.left(dot)) + ".out";
}
