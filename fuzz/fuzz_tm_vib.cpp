// Reads arbitrary bytes as a TurboMole vibration file.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_tm_vib");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_whole_file(data, size, &Finfo::read_tm_vib);
    return 0;
}
