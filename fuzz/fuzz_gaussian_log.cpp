// Reads arbitrary bytes as a Gaussian log file, structures 1 and 2.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_gaussian_log");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_results(data, size, [](Finfo& f, const std::string& path) {
        f.read_gauslog(path, 1);
        f.read_gauslog(path, 2);
    });
    return 0;
}
