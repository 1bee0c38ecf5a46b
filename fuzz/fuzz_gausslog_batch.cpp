// Reads arbitrary bytes as one conformer's Gaussian log into a batch set of
// five atoms and two conformers, and as a log of a set sized for fewer atoms
// than it now names.

#include "fuzz/format_reader.h"
#include "model/gcontrol.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_gausslog_batch");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    gControl set(&m.atom);
    set.set_natom(5);
    set.set_nconformer(2);
    m.finfo.read_gausslog_batch(path, &set, 1);
    set.set_natom(9);
    m.finfo.read_gausslog_batch(path, &set, 0);
    return 0;
}
