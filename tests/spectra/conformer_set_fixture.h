#ifndef QUARVEX_CONFORMER_SET_FIXTURE_H
#define QUARVEX_CONFORMER_SET_FIXTURE_H

// Small conformer sets written by hand: atoms, energies and the modes and
// shieldings each test places.

#include "model/atom.h"
#include "model/gcontrol.h"
#include "tests/support/model_builder.h"

#include <memory>
#include <string>
#include <vector>

struct Stick {
    int mode;
    double frequency;
    double ir;
    double rot;
};

struct ConformerSet {
    ConformerSet() : set(&model.atom) {}
    // The set's atoms, at base positions along x, and n zeroed conformers.
    void make(const std::vector<std::string>& symbols, int n)
    {
        set.set_natom(static_cast<int>(symbols.size()));
        for (std::size_t i = 0; i < symbols.size(); ++i)
            set.set_atom_information(static_cast<int>(i), symbols[i], 1, 6, 1.5 * i, 0.0, 0.0);
        set.set_nconformer(n);
        for (int c = 0; c < n; ++c)
            for (std::size_t i = 0; i < symbols.size(); ++i)
                set.set_conformer_coordinates(c, static_cast<int>(i), 1.5 * i + c, 0.1 * c, 0.0);
    }
    void sticks(int c, const std::vector<Stick>& list)
    {
        for (const Stick& s : list) {
            set.set_conformer_frequency(c, s.mode, s.frequency);
            set.set_conformer_ir_intensity(c, s.mode, s.ir);
            set.set_conformer_rot_strength(c, s.mode, s.rot);
        }
    }
    TestModel model;
    Atom& molecule = model.atom;
    gControl set;
};

#endif
