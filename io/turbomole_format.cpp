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
#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

// TurboMole files: coordinates ("$coord" and the cycles of an optimisation's
// gradient file) and the vibrational analysis of aoforce. TurboMole writes
// bohr and lower-case element symbols after the coordinates. A file that ends
// inside the block being read was cut short: it is refused whole, and the
// model is not touched.

namespace {
constexpr double ANGSTROM_PER_BOHR = 0.5292;
// TurboMole prints its mode tables six columns wide.
constexpr int MODES_PER_TABLE = 6;
const char* const COORD_BOX = "Read TurboMole";
const char* const VIB_BOX = "Vibration File";

// One atom from x, y, z in bohr and the element in the fourth token.
FileAtom tm_atom(const std::vector<std::string>& t)
{
    FileAtom a;
    a.symbol = t[3];
    a.symbol[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(a.symbol[0])));
    a.x = ANGSTROM_PER_BOHR * token_double_or_zero(t[0]);
    a.y = ANGSTROM_PER_BOHR * token_double_or_zero(t[1]);
    a.z = ANGSTROM_PER_BOHR * token_double_or_zero(t[2]);
    return a;
}

// A coordinate line: x, y, z and the element, and a fifth token "f" for an
// atom held fixed in an optimisation.
bool coord_line(const std::vector<std::string>& t) { return t.size() == 4 || (t.size() == 5 && t[4] == "f"); }

// A line of aoforce's atom table: x, y, z, element, shells, charge, pseudo, isotope.
bool aoforce_line(const std::vector<std::string>& t) { return t.size() == 8; }

// The atom lines that follow, up to the first other line, which is left in
// `line`. False when the file ends first.
bool read_atom_block(std::istream& in, bool (*atom_line)(const std::vector<std::string>&),
                     std::vector<FileAtom>& atoms, std::string& line)
{
    while (my_getline(in, line)) {
        const std::vector<std::string> t = qm_tokens(line);
        if (!atom_line(t))
            return true;
        atoms.push_back(tm_atom(t));
    }
    return false;
}

// A number as TurboMole prints it, where an "i" anywhere marks an imaginary
// frequency, given as a negative one.
double frequency_value(std::string token)
{
    const std::size_t i = token.find('i');
    if (i != std::string::npos)
        token[i] = '-';
    return token_double_or_zero(token);
}
}  // namespace

void Finfo::read_turbomole(std::string file, int n)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(file)).toStdString(), std::ios::binary);
    if (!in) {
        message_box(MSG_INFORMATION, COORD_BOX, "Error opening TurboMole File.");
        return;
    }
    // The data group ("$coord", "$grad") that holds the structure.
    std::string group;
    std::string line;
    bool found = false, closed = false;
    int cycles = 0;
    while (!found && my_getline(in, line)) {
        const std::vector<std::string> t = qm_tokens(line);
        // A last line without its end may hold a group name cut short.
        if (!t.empty() && t[0][0] == '$' && !in.eof())
            group = t[0];
        closed = closed || holds(line, "$end");
        cycles += holds(line, "cycle");
        found = n > 1 ? holds(line, "cycle") && cycles == n : holds(line, "$coord") || holds(line, "cycle");
    }
    AtomLines block;
    if (!found) {
        // Every TurboMole data file closes with "$end": a file without it
        // was cut before the structure asked for.
        if (!closed)
            block.error = "the file ends " + (group.empty() ? std::string() : "inside its " + group + " block ") +
                          "before " + (n > 1 ? "cycle " + std::to_string(n) : std::string("its coordinates")) +
                          ", without the closing \"$end\".";
        else if (n > 1)
            block.error = "the file holds " + std::to_string(cycles) + " optimisation cycles, not " +
                          std::to_string(n) + ".";
        else
            block.error = "the file holds no \"$coord\" block and no optimisation cycle.";
        take_atom_lines(*atom, block, "", COORD_BOX, file, n);
        return;
    }
    read_atom_block(in, coord_line, block.atoms, line);
    closed = holds(line, "$end");
    while (!closed && my_getline(in, line))
        closed = holds(line, "$end");
    if (!closed)
        block.error = "the file ends inside its " + (group.empty() ? std::string("coordinates") : group) +
                      " block, without the closing \"$end\".";
    take_atom_lines(*atom, block, "", COORD_BOX, file, n);
}

namespace {
// The number of atoms that the model will hold once `atoms` are made, those
// whose symbols name no element left out.
int atoms_after(const Atom& atom, const std::vector<FileAtom>& atoms)
{
    int n = atom.get_natom();
    for (const FileAtom& a : atoms) {
        std::string symbol = a.symbol;
        if (symbol.size() == 2)
            symbol[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
        n += get_element_number(symbol) > 0;
    }
    return n;
}

std::string modes_name(int first, int last)
{
    return "table of modes " + std::to_string(first + 1) + " to " + std::to_string(last);
}

// The mode tables after the "mode   " line, for `natom` atoms.
void read_mode_tables(std::istream& in, int natom, StagedVibrations& v)
{
    const int modes = 3 * natom;
    auto mode_of = [modes](std::size_t column, int block) {
        const long mode = static_cast<long>(column) + static_cast<long>(MODES_PER_TABLE) * block;
        return mode < modes ? static_cast<int>(mode) : -1;
    };
    std::string line;
    int block = 0;
    while (my_getline(in, line)) {
        const std::vector<std::string> t = qm_tokens(line);
        if (holds(line, "frequency") && t.size() <= 7) {
            for (std::size_t j = 0; j + 1 < t.size(); ++j)
                if (const int m = mode_of(j, block); m >= 0)
                    v.frequencies.push_back({m, -1, frequency_value(t[j + 1])});
            continue;
        }
        if (!holds(line, "intensity (  %   )"))
            continue;
        if (t.size() <= 10)
            for (std::size_t j = 0; j + 4 < t.size(); ++j)
                if (const int m = mode_of(j, block); m >= 0)
                    v.intensities.push_back({m, -1, token_double_or_zero(t[j + 4])});
        const int first_mode = MODES_PER_TABLE * block;
        const int last_mode = std::min(modes, first_mode + MODES_PER_TABLE);
        const std::size_t columns = static_cast<std::size_t>(std::max(0, last_mode - first_mode));
        bool whole = skip_lines(in, 3);
        for (int k = 0; whole && k < natom; ++k) {
            for (int axis = 0; whole && axis < 3; ++axis) {
                // A row short of its columns, or the file's last characters
                // without a line end, were cut off.
                whole = static_cast<bool>(my_getline(in, line)) && !in.eof();
                const std::vector<std::string> row = qm_tokens(line);
                const std::size_t first = axis == 0 ? 3 : 1;
                whole = whole && row.size() >= first + columns;
                for (std::size_t j = 0; whole && j + first < row.size(); ++j)
                    if (const int m = mode_of(j, block); m >= 0)
                        v.components.push_back({m, 3 * k + axis, token_double_or_zero(row[j + first])});
            }
        }
        if (!whole) {
            v.cut = modes_name(first_mode, last_mode);
            return;
        }
        ++block;
    }
    if (MODES_PER_TABLE * block < modes)
        v.cut = modes_name(MODES_PER_TABLE * block, std::min(modes, MODES_PER_TABLE * (block + 1)));
}
}  // namespace

void Finfo::read_tm_vib(std::string file)
{
    std::ifstream in(QFile::encodeName(QString::fromStdString(file)).toStdString(), std::ios::binary);
    if (!in) {
        message_box(MSG_INFORMATION, VIB_BOX, "Could not open TurboMole Vibration file.", MSG_YES);
        return;
    }
    StagedVibrations v;
    int natom = 0;
    std::string line;
    bool have_line = false;
    // aoforce prints its banner, the atoms and then the modes: a file with
    // the banner that ends before a table of modes was cut short.
    bool aoforce = false, heading = false;
    while (v.cut.empty() && !v.has_modes && (have_line || my_getline(in, line))) {
        have_line = false;
        aoforce = aoforce || holds(line, "a o f o r c e");
        heading = heading || holds(line, "NORMAL MODES");
        if (holds(line, "atomic coordinates")) {
            // The table ends at the first other line; a table that runs to the
            // end of the file, or whose last line has no end, was cut short.
            have_line = read_atom_block(in, aoforce_line, v.atoms, line);
            if (!have_line || (in.eof() && !qm_tokens(line).empty()))
                v.cut = "atomic coordinates table";
            continue;
        }
        if (!holds(line, "mode   "))
            continue;
        v.has_modes = true;
        natom = atoms_after(*atom, v.atoms);
        read_mode_tables(in, natom, v);
    }
    AtomLines atoms;
    atoms.atoms = v.atoms;
    if (!v.cut.empty())
        atoms.error = "the file ends inside its " + v.cut + ".";
    else if (!v.has_modes && (aoforce || heading))
        atoms.error = std::string("the file ends before its ") +
                      (v.atoms.empty() ? "atomic coordinates table." : "table of modes 1 to 6.");
    else if (v.atoms.empty() && !v.has_modes)
        atoms.error = "the file holds no \"atomic coordinates\" table and no table of modes.";
    take_atom_lines(*atom, atoms, "", VIB_BOX, file, 1);
    if (!v.cut.empty() || !v.has_modes || !start_vibrations(natom, VIB_BOX))
        return;
    v.store_in(*freqdata);
}
