// Reads arbitrary bytes as an SD file and writes the result back.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_sdf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_format(data, size, &Finfo::read_sdf, &Finfo::write_sdf);
    return 0;
}
