#ifndef QUARVEX_TESTS_VIB_FIXTURE_H
#define QUARVEX_TESTS_VIB_FIXTURE_H

// Vibration data for the spectrum tests: a model, its FreqData and a file
// information over them, filled from short tables.

#include "io/finfo.h"
#include "model/freqdata.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <string>
#include <vector>

struct Mode {
    double frequency;
    double intensity = 0.0;
    double rot_strength = 0.0;
    std::vector<double> components = {};  // x, y, z per atom
};

struct VibModel {
    MessageRecorder boxes;
    TestModel model;
    FreqData freqdata{&model.atom};
    Finfo finfo{&model.atom, &model.forcefield, &model.parameters, nullptr, nullptr, nullptr,
                nullptr,     &freqdata,         nullptr,           nullptr, nullptr, nullptr};

    // Water: O at the origin, the hydrogens in the yz plane.
    void make_water();
    // Stores the modes as a reader does; modes rows are nvib long.
    void set_modes(const std::vector<Mode>& modes);
    std::vector<double> coordinates() const;
};

// Water's bending mode: the hydrogens close in while the oxygen moves up.
std::vector<double> water_bend();

std::string read_file(const std::string& path);
std::vector<std::string> lines_of(const std::string& text);

#endif
