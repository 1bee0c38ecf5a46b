// Reads arbitrary bytes as a Gaussian input file and writes what was read
// back as Cartesian and as Z-matrix input, once from index order and once
// walked from three selected atoms.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_gaussian");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    m.finfo.initialize_gaussian_data();
    m.finfo.set_keywords("# HF/3-21G ");
    m.finfo.read_gausjob(path, 1);
    m.finfo.read_gausjob(path, 2);
    m.finfo.write_gauss(path, &m.atom);
    m.finfo.set_zmat(true);
    m.finfo.write_gauss(path, &m.atom);
    for (int k = 0; k < 3 && k < m.atom.get_natom(); ++k)
        m.atom.add_selatom(m.atom.get_natom() - 1 - k);
    m.finfo.write_gauss(path, &m.atom);
    return 0;
}
