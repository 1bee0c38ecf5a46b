// Reads arbitrary bytes as an added-parameter file, then merges the rows into
// the live tables twice, as two calculations in a row do.

#include "forcefield/parameters.h"

#include "fuzz/input_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_fuzz_input_file("fuzz_added_parameters");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = write_fuzz_input(data, size);
    ForceField ff;
    Parameters p(&ff);
    p.get_added_const(path);
    for (int job = 0; job < 2; ++job) {
        p.get_parameters(Field::MMFF94);
        p.added_par->update_parameters();
    }
    return 0;
}
