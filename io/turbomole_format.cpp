#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/freqdata.h"
#include "model/messages.h"

#include <QFile>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

// TurboMole files: coordinates ("$coord" and the cycles of an optimisation's
// gradient file) and the vibrational analysis of aoforce. TurboMole writes
// bohr and lower-case element symbols after the coordinates.

namespace {
constexpr double ANGSTROM_PER_BOHR = 0.5292;
// TurboMole prints its mode tables six columns wide.
constexpr int MODES_PER_TABLE = 6;


// One atom from x, y, z in bohr and the element in the fourth token.
void add_atom(Atom& atom, const std::vector<std::string>& t)
{
    std::string symbol = t[3];
    symbol[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[0])));
    atom.make_atom(symbol, ANGSTROM_PER_BOHR * double_or_zero(t[0]), ANGSTROM_PER_BOHR * double_or_zero(t[1]),
                   ANGSTROM_PER_BOHR * double_or_zero(t[2]));
}

// The atom lines that follow, up to the first other line; a fifth token "f"
// marks an atom held fixed in an optimisation. The new atoms get their bonds.
void read_atom_block(std::istream& in, Atom& atom, int before)
{
    std::string line;
    while (my_getline(in, line)) {
        const std::vector<std::string> t = qm_tokens(line);
        if (t.size() != 4 && !(t.size() == 5 && t[4] == "f"))
            break;
        add_atom(atom, t);
    }
    atom.mopaco(before, atom.get_natom());
}

// A number as TurboMole prints it, where an "i" anywhere marks an imaginary
// frequency, given as a negative one.
double frequency_value(std::string token)
{
    const std::size_t i = token.find('i');
    if (i != std::string::npos)
        token[i] = '-';
    return double_or_zero(token);
}
}  // namespace

void Finfo::read_turbomole(std::string file, int n)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(file)).toStdString(), std::ios::binary);
    if (!in) {
        message_box(MSG_INFORMATION, "Read TurboMole", "Error opening TurboMole File.");
        return;
    }
    const int before = atom->get_natom();
    std::string line;
    if (n > 1) {
        for (int cycles = 0; my_getline(in, line);)
            if (line.find("cycle") != std::string::npos && ++cycles == n) {
                read_atom_block(in, *atom, before);
                return;
            }
        return;
    }
    while (my_getline(in, line))
        if (line.find("$coord") != std::string::npos || line.find("cycle") != std::string::npos) {
            read_atom_block(in, *atom, before);
            return;
        }
}

void Finfo::read_tm_vib(std::string file)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(file)).toStdString(), std::ios::binary);
    if (!in) {
        message_box(MSG_INFORMATION, "Vibration File", "Could not open TurboMole Vibration file.", MSG_YES);
        return;
    }
    const int before = atom->get_natom();
    std::string line;
    bool have_line = false;
    while (have_line || my_getline(in, line)) {
        have_line = false;
        if (line.find("atomic coordinates") != std::string::npos) {
            while ((have_line = static_cast<bool>(my_getline(in, line)))) {
                const std::vector<std::string> t = qm_tokens(line);
                if (t.size() != 8)
                    break;
                add_atom(*atom, t);
            }
            atom->mopaco(before, atom->get_natom());
            continue;
        }
        if (line.find("mode   ") == std::string::npos)
            continue;
        const int natom = atom->get_natom();
        const int modes = 3 * natom;
        if (!start_vibrations(natom, "Vibration File"))
            return;
        auto mode_of = [modes](std::size_t column, int block) {
            const long mode = static_cast<long>(column) + static_cast<long>(MODES_PER_TABLE) * block;
            return mode < modes ? static_cast<int>(mode) : -1;
        };
        int block = 0;
        while (my_getline(in, line)) {
            const std::vector<std::string> t = qm_tokens(line);
            if (line.find("frequency") != std::string::npos && t.size() <= 7) {
                for (std::size_t j = 0; j + 1 < t.size(); ++j)
                    if (const int m = mode_of(j, block); m >= 0)
                        freqdata->set_frequency(m, frequency_value(t[j + 1]));
                continue;
            }
            if (line.find("intensity (  %   )") == std::string::npos)
                continue;
            if (t.size() <= 10)
                for (std::size_t j = 0; j + 4 < t.size(); ++j)
                    if (const int m = mode_of(j, block); m >= 0)
                        freqdata->set_intensity(m, double_or_zero(t[j + 4]));
            skip_lines(in, 3);
            for (int k = 0; k < natom; ++k) {
                for (int axis = 0; axis < 3; ++axis) {
                    if (!my_getline(in, line))
                        break;
                    const std::vector<std::string> row = qm_tokens(line);
                    const std::size_t first = axis == 0 ? 3 : 1;
                    for (std::size_t j = 0; j + first < row.size(); ++j)
                        if (const int m = mode_of(j, block); m >= 0)
                            freqdata->set_normal_mode(m, 3 * k + axis, double_or_zero(row[j + first]));
                }
            }
            ++block;
        }
        return;
    }
}
