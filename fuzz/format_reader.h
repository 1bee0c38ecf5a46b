#ifndef QUARVEX_FUZZ_FORMAT_READER_H
#define QUARVEX_FUZZ_FORMAT_READER_H

// Runs a structure reader of the file information on arbitrary bytes: the
// first two structures, each into an empty model and then beside the atoms
// already there, and writes what was read back in the same format.

#include "forcefield/atom_k.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "model/orbdata.h"

#include "fuzz/input_file.h"

#include <iostream>
#include <string>

using FormatReader = void (Finfo::*)(std::string, int);
using WholeFileReader = void (Finfo::*)(std::string);
using FormatWriter = void (Finfo::*)(std::string);

inline void fuzz_format_setup(const char* target)
{
    make_fuzz_input_file(target);
    set_message_handler([](const MessageRequest&) { return static_cast<int>(MSG_OK); });
    std::cout.setstate(std::ios::failbit);  // the readers' diagnostics
}

// The model the readers fill, made once for the run as the program makes it.
struct FuzzModel {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    OrbData orbdata{&atom};
    FreqData freqdata{&atom};
    Finfo finfo{&atom, &forcefield, &parameters, nullptr, nullptr, &fixed, &orbdata, &freqdata,
                nullptr, nullptr, nullptr, nullptr};
};

inline FuzzModel& fuzz_model()
{
    static FuzzModel model;
    return model;
}

// A few types in every field, so that numeric types find their elements.
inline void fuzz_store_types(Parameters& parameters)
{
    const struct {
        int type;
        const char* symbol;
        int number;
    } rows[] = {{1, "C", 6}, {5, "H", 1}, {6, "O", 8}, {301, "Fe", 26}};
    Atom_k& table = *parameters.atom_k;
    for (Field code : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSUA, Field::OPLSAA}) {
        table.clear();
        for (const auto& r : rows)
            table.make_atom_constant(r.type, r.symbol, "", r.number, 1.0, 4, r.type, 4, 0);
        table.save_parameters(code);
    }
}

// A reader of results that takes no structure number, run twice: into an
// empty model and beside the atoms it read.
inline void fuzz_whole_file(const uint8_t* data, size_t size, WholeFileReader read)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    (m.finfo.*read)(path);
    (m.finfo.*read)(path);
}

// A numbered reader without a writer of its own: structures 1 and 2.
inline void fuzz_numbered(const uint8_t* data, size_t size, FormatReader read)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    (m.finfo.*read)(path, 1);
    (m.finfo.*read)(path, 2);
}

inline void fuzz_format(const uint8_t* data, size_t size, FormatReader read, FormatWriter write)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    m.fixed.init_fixed_tor();
    for (int n = 1; n <= 2; ++n) {
        (m.finfo.*read)(path, n);
        (m.finfo.*read)(path, n);
    }
    (m.finfo.*write)(path);
}

// The quantum-chemistry results: the reader runs twice into an empty model
// and its stores, then once beside the atoms read; whatever orbitals it
// stored are evaluated on a small grid (one orbital and the density) and at
// a point.
template <typename Read>
void fuzz_results(const uint8_t* data, size_t size, Read read)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    for (int pass = 0; pass < 2; ++pass) {
        m.atom.init();
        m.orbdata.clear();
        m.freqdata.initFreqData();
        read(m.finfo, path);
    }
    read(m.finfo, path);
    // A grid of at most a million points: far-flung atoms would ask for more.
    m.orbdata.set_limits(0.5);
    int nx, ny, nz;
    m.orbdata.get_limits(&nx, &ny, &nz);
    if (static_cast<double>(nx) * ny * nz > 1e6)
        m.orbdata.set_limits(0, 0, 0);
    m.orbdata.allocate_array();
    // The first orbital and the density through the dispatch, and the point
    // evaluator of the basis at hand.
    m.orbdata.set_MO(0);
    m.orbdata.set_Density(false);
    m.orbdata.calculate();
    m.orbdata.set_Density(true);
    m.orbdata.calculate();
    if (m.orbdata.get_abinitio())
        m.orbdata.compute_gauss_value(0.1, 0.2, 0.3);
    else if (m.orbdata.get_slater_count() > 0)
        m.orbdata.compute_slater_value(0.1, 0.2, 0.3);
    else
        m.orbdata.mosemi_value(0.1, 0.2, 0.3);
    m.orbdata.evaluate_array();
}

#endif
