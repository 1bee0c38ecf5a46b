// Reads arbitrary bytes as a SMILES file and writes the result back.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_smiles");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_format(data, size, &Finfo::read_smiles, &Finfo::write_smiles);
    return 0;
}
