#ifndef QUARVEX_STAGED_VIBRATIONS_H
#define QUARVEX_STAGED_VIBRATIONS_H

// What a vibration reader gathers from its file before anything goes into
// the model: the atoms, the values of the modes, and the block the file ends
// inside when it was cut short, so that a cut file changes nothing.

#include "io/file_atom.h"

#include <string>
#include <vector>

class FreqData;

struct StagedVibrations {
    struct Value {
        int mode, component;  // component -1 for a frequency or an intensity
        double value;
    };
    std::vector<FileAtom> atoms;
    bool has_modes = false;
    std::vector<Value> frequencies, intensities, components;
    std::string cut;  // "" for a whole file

    // Puts the values into the store, which is sized for the modes already.
    void store_in(FreqData& freqdata) const;
};

#endif
