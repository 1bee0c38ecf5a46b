// Reads arbitrary bytes as a parameter file, then stores and restores the
// field it names, as start-up and every calculation do.

#include "forcefield/parameters.h"

#include "fuzz/input_file.h"

namespace {
// The reader would end the process here; reading on lets the run go on.
void read_on() {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_fuzz_input_file("fuzz_parameters");
    set_input_error_handler(read_on);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = write_fuzz_input(data, size);
    ForceField ff;
    Parameters p(&ff);
    p.readfile(path);
    const Field code = ff.field();
    p.save_parameters(code);
    p.get_parameters(code);
    return 0;
}
