// Reads arbitrary bytes as a batch control file into a conformer set and
// writes what was read back.

#include "fuzz/format_reader.h"
#include "model/gcontrol.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_gctrl");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    static gControl set(&m.atom);
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    set.init();
    m.finfo.read_gaussjob(path, &set);
    m.finfo.read_gaussjob(path, &set);
    for (int c = 0; c < set.get_nconformer(); ++c)
        set.read_structure(c);
    m.finfo.write_gaussjob(path, &set);
    return 0;
}
