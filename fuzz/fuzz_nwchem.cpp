// Reads arbitrary bytes as an NWChem input file and writes what was read
// back as an open-shell DFT input.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_nwchem");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    m.finfo.read_nwchem_input(path);
    m.finfo.read_nwchem_input(path);
    m.finfo.write_nwchem(path, &m.atom, "task dft ", "STO-3G ", 9, -1, 2);
    return 0;
}
