#ifndef QUARVEX_BENCH_CALC_SESSION_H
#define QUARVEX_BENCH_CALC_SESSION_H

// The program's objects around one calculation, as the benchmarks drive
// them: the shipped parameter files, default answers to every box, no
// minimisation output, and the log in a temporary folder of its own.

#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/freqdata.h"
#include "model/messages.h"

#include <QString>
#include <QTemporaryDir>
#include <string>

struct CalcSession {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    FreqData freqdata{&atom};
    Compute compute{&atom, &forcefield, &parameters, &fixed, nullptr, &freqdata};
    Finfo finfo{&atom, &forcefield, &parameters, &compute, nullptr, &fixed,
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    QTemporaryDir dir;

    CalcSession()
    {
        set_message_handler([](const MessageRequest& r) { return default_answer(r); });
        atom.init();
        parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
        compute.set_file_info(&finfo);
        compute.set_output_level(false);
        finfo.set_qvxOutname(dir.filePath("quarv.out").toStdString());
    }

    // Reads the structure file at path, of the reader code Finfo takes
    // (2 SD, 5 Mol2), shown under its own file name.
    void read(const std::string& path, int code)
    {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        finfo.set_read_file(QString::fromStdString(name), QString::fromStdString(path), code);
        finfo.readfile(1);
    }
};

#endif
