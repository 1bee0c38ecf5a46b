// Reads arbitrary bytes as a solvents file: the record names, and the first
// three records each read, checked and added to the model twice, as Accept
// adds copies; then the model is typed and its bonds listed.

#include "builders/solvent_file.h"
#include "fuzz/format_reader.h"
#include "perception/atomtyper.h"

#include <sstream>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_solvents");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    static const bool typed = (fuzz_store_types(m.parameters), true);
    (void)typed;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream names(text);
    solvent_names(names);
    m.atom.init();
    for (int n = 1; n <= 3; ++n) {
        std::istringstream in(text);
        SolventRecord record;
        if (read_solvent_record(in, n, *m.parameters.atom_k, record) != SOLVENT_READ)
            continue;
        for (int copy = 0; copy < 2; ++copy) {
            m.atom.increment_molecule();
            record.add_to(m.atom);
        }
    }
    m.atom.atomtyper->type();
    m.atom.generate_bonds();
    return 0;
}
