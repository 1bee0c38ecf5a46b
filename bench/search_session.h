#ifndef QUARVEX_BENCH_SEARCH_SESSION_H
#define QUARVEX_BENCH_SEARCH_SESSION_H

// The program's objects for a whole conformer search under MMFF94, quiet,
// with its files in a temporary folder: read a structure of the test data,
// set the search up and run it.

#include "compute/compute.h"
#include "confsearch/vorn.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"

#include <QTemporaryDir>
#include <iostream>
#include <sstream>
#include <string>

struct SearchSession {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    Compute compute{&atom, &forcefield, &parameters, &fixed, nullptr, nullptr};
    Finfo finfo{&atom, &forcefield, &parameters, &compute, nullptr, &fixed,
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    QTemporaryDir dir;
    Vorn vorn{&atom, &compute, nullptr};

    SearchSession()
    {
        set_message_handler([](const MessageRequest& r) { return default_answer(r); });
        atom.init();
        parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
        compute.set_file_info(&finfo);
        compute.set_output_level(false);
        finfo.set_qvxOutname(dir.filePath("quarv.out").toStdString());
        forcefield.set_field(7);
        vorn.set_file_info(&finfo);
    }

    // Reads tests/data/confsearch/<name>.sdf and resets the search settings
    // to their defaults for it.
    void read(const std::string& name)
    {
        atom.init();
        const std::string file = QUARVEX_SOURCE_DIR "/tests/data/confsearch/" + name + ".sdf";
        finfo.set_read_file(QString::fromStdString(name + ".sdf"), QString::fromStdString(file), 2);
        finfo.readfile(1);
        vorn.initialize_vorn();
        vorn.job_file = dir.filePath("job.vorn").toStdString();
        vorn.out_file1 = dir.filePath("1.sdf").toStdString();
        vorn.out_file2 = dir.filePath("2.sdf").toStdString();
    }

    // Runs the search with the program's output swallowed.
    void run()
    {
        std::ostringstream quiet;
        auto* before = std::cout.rdbuf(quiet.rdbuf());
        vorn.run_vorn();
        std::cout.rdbuf(before);
    }
};

#endif
