// Reads arbitrary bytes as a binary ChemDraw file, into an empty model and
// then beside the atoms already there.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_cdx");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    m.finfo.read_chemdrawcdx(path, 1);
    m.finfo.read_chemdrawcdx(path, 1);
    return 0;
}
