// Reads arbitrary bytes as a LAMMPS dump, as a structure and replayed frame
// by frame on the atoms read.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_lammps_dump");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    m.finfo.read_lammp_dump(path);
    if (m.finfo.read_lammp_movie(path, -1) == 1) {
        for (int frame = 0; frame < 4 && m.finfo.read_lammp_movie(path, 0) == 1; ++frame) {
        }
        m.finfo.read_lammp_movie(path, 1);
    }
    return 0;
}
