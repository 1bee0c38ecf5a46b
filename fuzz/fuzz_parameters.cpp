// Reads arbitrary bytes as a parameter file, then stores and restores the
// field it names, as start-up and every calculation do.

#include "forcefield/parameters.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
std::string path;

void remove_file()
{
    std::remove(path.c_str());
}

// The reader would end the process here; reading on lets the run go on.
void read_on() {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_parameters-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        std::abort();
    close(fd);
    path = name;
    std::atexit(remove_file);
    set_input_error_handler(read_on);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ForceField ff;
    Parameters p(&ff);
    p.readfile(path);
    const int code = ff.get_type();
    p.save_parameters(code);
    p.get_parameters(code);
    return 0;
}
