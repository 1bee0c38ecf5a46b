// Reads arbitrary bytes with the four reaction-path readers of the movie
// panel, and shows every frame of what they accept.

#include "fuzz/format_reader.h"
#include "spectra/reaction_path.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_format_setup("fuzz_reaction_paths");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel& m = fuzz_model();
    const std::string path = write_fuzz_input(data, size);
    ReactionPath::check_mopac_file(path);
    for (int reader = 0; reader < 4; ++reader) {
        m.atom.init();
        ReactionPath p(&m.atom);
        const bool read = reader == 0   ? p.read_irc(path)
                          : reader == 1 ? p.read_mopac_irc(path)
                          : reader == 2 ? p.read_mopac_drc(path)
                                        : p.read_fchk_irc(path);
        for (int f = 0; read && f <= p.frames() + 1; ++f) {
            if (reader == 1 || reader == 2)
                p.mopac_frame(f);
            else
                p.gauss_frame(f);
        }
    }
    return 0;
}
