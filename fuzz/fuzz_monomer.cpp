// Reads arbitrary bytes as a monomer file, into an empty model and then beside
// the unit read, types the result and writes it back as a monomer file.

#include "builders/monomer_file.h"
#include "fuzz/format_reader.h"
#include "perception/atomtyper.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_monomer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    m.atom.init();
    for (int k = 0; k < 2; ++k) {
        m.atom.increment_molecule();
        if (!read_monomer_file(&m.atom, path))
            return 0;
    }
    m.atom.atomtyper->type();
    m.atom.generate_bonds();
    std::array<int, MONOMER_TAGS> tags{};
    for (int k = 0; k < MONOMER_TAGS; ++k)
        for (int i = m.atom.get_natom() - 1; i >= 0; --i)
            if (m.atom.get_flags(i) & monomer_tag_bits[k])
                tags[k] = i;
    std::string text, error;
    monomer_text(m.atom, tags, text, error);
    return 0;
}
