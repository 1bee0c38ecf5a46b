// Reads arbitrary bytes as a MOPAC auxiliary file, its first and second job.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_mopac_aux");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    m.finfo.read_auxfile(path, 1);
    m.finfo.read_auxfile(path, 2);
    return 0;
}
