#ifndef QUARVEX_BENCH_SEARCH_SESSION_H
#define QUARVEX_BENCH_SEARCH_SESSION_H

// The program's objects for a whole conformer search under MMFF94, quiet,
// with its files in a temporary folder: read a structure of the test data,
// set the search up and run it.

#include "calc_session.h"
#include "confsearch/vorn.h"

#include <iostream>
#include <sstream>
#include <string>

struct SearchSession : CalcSession {
    Vorn vorn{&atom, &compute, nullptr};

    SearchSession()
    {
        forcefield.set_field(Field::MMFF94);
        vorn.set_file_info(&finfo);
    }

    // Reads tests/data/confsearch/<name>.sdf and resets the search settings
    // to their defaults for it.
    void read(const std::string& name)
    {
        atom.init();
        CalcSession::read(QUARVEX_SOURCE_DIR "/tests/data/confsearch/" + name + ".sdf", 2);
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
