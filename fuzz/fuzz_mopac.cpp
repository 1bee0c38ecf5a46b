// Reads arbitrary bytes as a MOPAC input and as an archive, and writes what
// was read back in both layouts with a force job.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_mopac");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    m.finfo.read_mopac(path, 1);
    m.finfo.read_mopac(path, 2);
    m.finfo.read_arcfile(path, 1);
    m.finfo.write_mopac(path, &m.atom, "PM7", "PM7 oldgeo FORCE  AUX", "t", false);
    m.finfo.write_mopac(path, &m.atom, "PM7", "", "t", true);
    return 0;
}
