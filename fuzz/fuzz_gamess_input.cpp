// Reads arbitrary bytes as a GAMESS input file and writes what was read back.

#include "fuzz/format_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_gamess_input");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_results(data, size, [](Finfo& f, const std::string& path) { f.read_gamess_input(path); });
    FuzzModel& m = fuzz_model();
    m.finfo.write_gamess(fuzz_input_path(), &m.atom, "SCFTYP=RHF ", "", "GBASIS=STO NGAUSS=3 ", "", "", "", "t");
    return 0;
}
