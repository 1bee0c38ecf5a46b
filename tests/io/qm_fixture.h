#ifndef QUARVEX_QM_FIXTURE_H
#define QUARVEX_QM_FIXTURE_H

// A file information over a test model with the orbital and vibration
// stores, and a record of what its readers told the properties panel.

#include "io/finfo.h"
#include "model/freqdata.h"
#include "model/orbdata.h"
#include "tests/support/model_builder.h"

#include <map>
#include <string>

struct QmModel {
    TestModel model;
    OrbData orbdata{&model.atom};
    FreqData freqdata{&model.atom};
    Finfo finfo{&model.atom, &model.forcefield, &model.parameters, nullptr, nullptr, nullptr,
                &orbdata,    &freqdata,         nullptr,           nullptr, nullptr, nullptr};
    // The last value each panel item received, and how often.
    std::map<Finfo::PanelItem, double> panel;
    std::map<Finfo::PanelItem, int> calls;

    QmModel();
    ~QmModel();
    QmModel(const QmModel&) = delete;
    QmModel& operator=(const QmModel&) = delete;

    Atom& atom() { return model.atom; }
    // The panel link is one for all: the model that reads last listens.
    void listen();
    // Reads a fixture of tests/data/io/gaussian by its file name.
    void read_log(const std::string& name, int n);
    void read_fchk(const std::string& name);
    void read_cube(const std::string& path);
};

// The full path of a fixture of tests/data/io/gaussian.
std::string gaussian_fixture(const std::string& name);

#endif
