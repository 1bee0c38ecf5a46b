// Reads arbitrary bytes as a CML file and writes the result back.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_cml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_format(data, size, &Finfo::read_cml, &Finfo::write_cml);
    return 0;
}
