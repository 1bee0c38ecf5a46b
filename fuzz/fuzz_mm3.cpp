// Reads arbitrary bytes as an MM3 input file and writes the result back;
// the MM3 type table knows a few types, so that cards make atoms.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_mm3");
    fuzz_store_types(fuzz_model().parameters);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_format(data, size, &Finfo::read_mm3, &Finfo::write_mm3);
    return 0;
}
