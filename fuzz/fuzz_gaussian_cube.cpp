// Reads arbitrary bytes as a Gaussian cube file.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_gaussian_cube");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_results(data, size, [](Finfo& f, const std::string& path) { f.read_gauss_cube(path); });
    return 0;
}
