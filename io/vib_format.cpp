#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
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

void Finfo::read_vib(std::string file)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(file)).toStdString(), std::ios::binary);
    if (!in) {
        message_box(MSG_INFORMATION, "Vibration File", "Could not open Vib file.", MSG_YES);
        return;
    }
    const int before = atom->get_natom();
    int skipped = 0;
    std::string line;
    bool have_line = false;
    while (have_line || my_getline(in, line)) {
        have_line = false;
        if (line.find("Current Structure") != std::string::npos) {
            while (my_getline(in, line)) {
                const std::vector<std::string> t = qm_tokens(line);
                if (t.size() != 5)
                    break;
                const int z = int_or_zero(t[1]);
                if (z < 1 || z > NELEMENTS) {
                    ++skipped;
                    continue;
                }
                atom->make_atom(get_element_name(z), double_or_zero(t[2]), double_or_zero(t[3]),
                                double_or_zero(t[4]));
            }
            have_line = static_cast<bool>(my_getline(in, line));
            continue;
        }
        if (line.find("Mass Weighted") == std::string::npos)
            continue;
        const int modes = 3 * atom->get_natom();
        if (!start_vibrations(atom->get_natom(), "Vibration File"))
            break;
        int block = 0;
        while (my_getline(in, line)) {
            const bool freq = line.find("Freq:") != std::string::npos;
            const bool intensity = !freq && line.find("Int:") != std::string::npos;
            if (!freq && !intensity)
                continue;
            const std::vector<std::string> t = qm_tokens(line);
            for (std::size_t j = 0; j + 1 < t.size(); ++j) {
                const long mode = 5L * block + static_cast<long>(j);
                if (mode >= modes)
                    break;
                if (freq)
                    freqdata->set_frequency(static_cast<int>(mode), double_or_zero(t[j + 1]));
                else
                    freqdata->set_intensity(static_cast<int>(mode), double_or_zero(t[j + 1]));
            }
            if (!intensity)
                continue;
            my_getline(in, line);
            for (int r = 0; r < modes && my_getline(in, line); ++r) {
                const std::vector<std::string> row = qm_tokens(line);
                for (std::size_t j = 0; j + 1 < row.size(); ++j) {
                    const long mode = 5L * block + static_cast<long>(j);
                    if (mode >= modes)
                        break;
                    freqdata->set_normal_mode(static_cast<int>(mode), r, double_or_zero(row[j + 1]));
                }
            }
            ++block;
        }
        break;
    }
    atom->mopaco(before, atom->get_natom());
    if (skipped > 0)
        message_box(MSG_WARNING, "Vibration File",
                    std::to_string(skipped) + " atom lines hold an atomic number outside 1 to " +
                        std::to_string(NELEMENTS) + "; they were left out.");
}
