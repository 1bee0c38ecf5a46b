#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
#include "io/staged_vibrations.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/freqdata.h"
#include "model/messages.h"

#include <QFile>
#include <fstream>
#include <string>
#include <vector>

// The program's own vibration file: the structure of a normal-mode analysis
// and, in blocks of five modes, each mode's frequency, IR intensity and
// mass-weighted eigenvector.

namespace {
// The mode table holds (3n)^2 values; beyond this many atoms it would take
// gigabytes.
constexpr int MAX_VIBRATING_ATOMS = 2000;

}  // namespace

bool Finfo::start_vibrations(int n, const std::string& box)
{
    if (!freqdata)
        return false;
    if (n > MAX_VIBRATING_ATOMS) {
        message_box(MSG_WARNING, box,
                    "The vibrations of " + std::to_string(n) + " atoms are more than the " +
                        std::to_string(MAX_VIBRATING_ATOMS) + " that can be kept; they were not read.");
        return false;
    }
    const int modes = 3 * n;
    freqdata->set_nvib(modes);
    freqdata->allocate_frequency(modes);
    freqdata->allocate_normal_modes(modes);
    freqdata->allocate_intensity(modes);
    to_panel(PANEL_IR);
    return true;
}

namespace {
// The blocks of five modes after "Mass Weighted", for `modes` modes: a block
// that the file ends inside, or whose last row has no line end, was cut short.
void read_mode_blocks(std::istream& in, int modes, StagedVibrations& v)
{
    std::string line;
    int block = 0;
    std::size_t columns = 0;  // values of the block's frequency line
    bool open = false;        // a frequency line waits for its rows
    while (my_getline(in, line)) {
        const bool freq = line.find("Freq:") != std::string::npos;
        const bool intensity = !freq && line.find("Int:") != std::string::npos;
        if (!freq && !intensity)
            continue;
        const std::vector<std::string> t = qm_tokens(line);
        if (freq) {
            open = true;
            columns = t.size() - 1;
        }
        for (std::size_t j = 0; j + 1 < t.size(); ++j) {
            const long mode = 5L * block + static_cast<long>(j);
            if (mode >= modes)
                break;
            (freq ? v.frequencies : v.intensities).push_back({static_cast<int>(mode), -1, token_double_or_zero(t[j + 1])});
        }
        if (!intensity)
            continue;
        bool whole = static_cast<bool>(my_getline(in, line));
        for (int r = 0; whole && r < modes; ++r) {
            whole = static_cast<bool>(my_getline(in, line)) && !in.eof();
            const std::vector<std::string> row = qm_tokens(line);
            whole = whole && row.size() >= 1 + columns;
            for (std::size_t j = 0; whole && j + 1 < row.size(); ++j) {
                const long mode = 5L * block + static_cast<long>(j);
                if (mode >= modes)
                    break;
                v.components.push_back({static_cast<int>(mode), r, token_double_or_zero(row[j + 1])});
            }
        }
        if (!whole) {
            v.cut = "block of modes from " + std::to_string(5 * block + 1);
            return;
        }
        open = false;
        ++block;
    }
    if (open)
        v.cut = "block of modes from " + std::to_string(5 * block + 1);
}
}  // namespace

void Finfo::read_vib(std::string file)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(file)).toStdString(), std::ios::binary);
    if (!in) {
        message_box(MSG_INFORMATION, "Vibration File", "Could not open Vib file.", MSG_YES);
        return;
    }
    StagedVibrations v;
    int skipped = 0;  // atom lines with an atomic number outside the table
    std::string line;
    bool have_line = false;
    while (v.cut.empty() && !v.has_modes && (have_line || my_getline(in, line))) {
        have_line = false;
        if (line.find("Current Structure") != std::string::npos) {
            // The block ends at the first other line; a block that runs to the
            // end of the file, or whose last line has no end, was cut short.
            bool ended = false;
            while (!ended && my_getline(in, line)) {
                const std::vector<std::string> t = qm_tokens(line);
                ended = t.size() != 5;
                if (ended) {
                    if (in.eof() && !t.empty())
                        v.cut = "Current Structure block";
                    break;
                }
                const int z = token_int_or_zero(t[1]);
                if (z < 1 || z > NELEMENTS)
                    ++skipped;
                else
                    v.atoms.push_back({get_element_name(z), token_double_or_zero(t[2]), token_double_or_zero(t[3]),
                                       token_double_or_zero(t[4])});
            }
            if (!ended)
                v.cut = "Current Structure block";
            have_line = static_cast<bool>(my_getline(in, line));
            continue;
        }
        if (line.find("Mass Weighted") == std::string::npos)
            continue;
        v.has_modes = true;
        read_mode_blocks(in, 3 * (atom->get_natom() + static_cast<int>(v.atoms.size())), v);
    }
    AtomLines atoms;
    atoms.atoms = v.atoms;
    if (!v.cut.empty())
        atoms.error = "the file ends inside its " + v.cut + ".";
    else if (v.atoms.empty() && !v.has_modes && skipped == 0)
        atoms.error = "the file holds no structure (\"Current Structure\") and no modes.";
    take_atom_lines(*atom, atoms, "", "Vibration File", file, 1);
    if (!v.cut.empty())
        return;
    if (v.has_modes && start_vibrations(atom->get_natom(), "Vibration File")) {
        v.store_in(*freqdata);
    }
    if (skipped > 0)
        message_box(MSG_WARNING, "Vibration File",
                    std::to_string(skipped) + " atom lines hold an atomic number outside 1 to " +
                        std::to_string(NELEMENTS) + "; they were left out.");
}
