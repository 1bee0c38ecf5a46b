// Reads arbitrary bytes as a conformer search job file into a model of three
// carbons. A refused file must leave the model and the search as they were,
// which writing the job file again shows; an accepted one must write and
// read back.

#include "compute/compute.h"
#include "confsearch/vorn.h"
#include "fuzz/format_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_vorn_job");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    static Compute compute(&m.atom, &m.forcefield, &m.parameters, &m.fixed, nullptr, &m.freqdata);
    static Vorn vorn(&m.atom, &compute, nullptr);
    m.forcefield.set_field(Field::MMFF94);
    m.atom.init();
    m.atom.increment_molecule();
    for (int i = 0; i < 3; ++i)
        m.atom.make_atom("C", 1.5 * i, 0.0, 0.0);
    m.atom.make_bond(0, 1, 1);
    m.atom.make_bond(1, 2, 1);
    m.atom.generate_bonds();
    vorn.initialize_vorn();

    const std::string& path = write_fuzz_input(data, size);
    const std::string before = fuzz_input_path() + ".before", after = fuzz_input_path() + ".after";
    vorn.write_version2_input(before);
    if (!vorn.read_version2_input(path)) {
        vorn.write_version2_input(after);
        if (fuzz_file_text(before) != fuzz_file_text(after))
            std::abort();
        return 0;
    }
    m.forcefield.set_field(Field::MMFF94);
    if (vorn.write_version2_input(after) && !vorn.read_version2_input(after))
        std::abort();
    return 0;
}
