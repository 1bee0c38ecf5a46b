#ifndef QUARVEX_RUN_PROGRAM_H
#define QUARVEX_RUN_PROGRAM_H

// Outside quantum-chemistry programs started on an input file: the program
// gets its arguments as a list (never a shell line), runs in the input's
// folder and reads nothing from standard input.

#include <QDateTime>
#include <QString>
#include <QStringList>

// Runs the program and waits however long it takes. False, with the reason
// in *error, when it could not be started.
bool run_and_wait(const QString& program, const QStringList& arguments, const QString& input, QString* error);

// Starts the program on its own; false, with the reason, when it could not
// be started.
bool start_detached(const QString& program, const QStringList& arguments, const QString& input, QString* error);

// The auxiliary file MOPAC wrote for an input since `start`: MOPAC names it
// after the input without its extension (job.mop -> job.aux) or, for some
// extensions, after the whole name (job.inp -> job.inp.aux). Empty when it
// wrote none.
QString mopac_result(const QString& input, const QString& extension, const QDateTime& start);

// The lines of MOPAC's error summary in its output file.
QString mopac_errors(const QString& output);

// The Gaussian output beside an input: the file name from its first "." on
// replaced by ".out" (a dot in the folder name does not count).
QString gaussian_output(const QString& input);

#endif
