// Reads arbitrary bytes as a MOPAC 6/7 listing.

#include "fuzz/format_reader.h"

// The model outlives a run, so each input resets its atoms before the reader gets the temporary
// file's path.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_mopac_log");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    m.finfo.read_mopac_log(path, 1);
    return 0;
}
