// Reads arbitrary bytes as a conformer search restart file and as a
// conformer file of a three-atom model: records 0 to 2 and their count; the
// sorter and the Boltzmann report read the same bytes as a conformer file.
// A refused file must leave the engine as it was, which writing it again
// shows.

#include "confsearch/vorn.h"
#include "fuzz/format_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_vorn");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    static Vorn vorn(&m.atom, nullptr, nullptr);
    static const bool ready = [] {
        vorn.set_file_info(&fuzz_model().finfo);
        fuzz_model().finfo.set_qvxOutname(fuzz_input_path() + ".log");
        return true;
    }();
    (void)ready;
    m.atom.init();
    m.atom.increment_molecule();
    for (int i = 0; i < 3; ++i)
        m.atom.make_atom("C", 1.5 * i, 0.0, 0.0);

    const std::string& path = write_fuzz_input(data, size);
    const std::string before = fuzz_input_path() + ".before", after = fuzz_input_path() + ".after";
    vorn.write_restart(before);
    if (!vorn.read_restart(path)) {
        vorn.write_restart(after);
        if (fuzz_file_text(before) != fuzz_file_text(after))
            std::abort();
    }
    vorn.initialize_vorn();
    for (int n = 0; n < 3; ++n)
        vorn.read_vorn(path, n);
    vorn.num_struct(path);
    vorn.sort_file(path, after, before);
    vorn.bkboltz(path);
    for (const std::string& f : {before, after, before + ".sdf", after + ".sdf", fuzz_input_path() + ".log"})
        std::remove(f.c_str());
    return 0;
}
