#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/qm_tokens.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/freqdata.h"
#include "model/gcontrol.h"
#include "model/messages.h"
#include "model/tokenizer.h"

#include <algorithm>
#include <string>
#include <vector>

// Gaussian output (log) files: one geometry chosen by its structure number,
// and the first harmonic-frequency, GIAO shielding and every excited-state
// section of the whole file. The batch reader takes one conformer's results
// into the batch set instead: the last geometry and energy, every frequency
// section and every shielding line.

namespace {
using Lines = std::vector<std::string>;

// The marker line of the geometry block of structure n, or -1: the n-th
// "Standard orientation:" block, or an "Input Z-Matrix orientation:" block
// printed before the first of them; a log without standard orientations is
// read at its "Input orientation:" blocks.
int geometry_block(const Lines& lines, int n)
{
    int standard = 0, zmatrix = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (holds(lines[i], "Standard orientation:")) {
            if (++standard == n)
                return static_cast<int>(i);
        } else if (holds(lines[i], "Input Z-Matrix orientation:") && standard == 0) {
            if (++zmatrix == n)
                return static_cast<int>(i);
        }
    }
    if (standard > 0)
        return -1;
    int input = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (holds(lines[i], "Input orientation:") && ++input == n)
            return static_cast<int>(i);
    return -1;
}

// Values at tokens first, first + 1, ... of a line of first + k tokens
// (k = 1 to 3) for the modes 3b to 3b + k - 1 below the mode count.
template <typename Store>
void per_mode(const std::vector<std::string>& t, std::size_t first, int b, int modes, Store store)
{
    if (t.size() < first + 1 || t.size() > first + 3)
        return;
    for (std::size_t m = 0; first + m < t.size(); ++m) {
        const int mode = 3 * b + static_cast<int>(m);
        if (mode < modes)
            store(mode, token_double_or_zero(t[first + m]));
    }
}

const char* const BOX = "Read GaussLog";

void open_failed(const std::string& file)
{
    message_box(MSG_INFORMATION, Finfo::tr(BOX).toStdString(),
                Finfo::tr("Error opening Gaussian Log File: ").toStdString() + file, MSG_OK);
}

// The last line holding the marker, or -1.
int last_holding(const Lines& lines, const char* marker)
{
    for (std::size_t i = lines.size(); i-- > 0;)
        if (holds(lines[i], marker))
            return static_cast<int>(i);
    return -1;
}
}  // namespace

void Finfo::read_gauslog(std::string file, int n)
{
    const int natom0 = atom->get_natom();
    Lines lines;
    if (!read_all_lines(file, lines, true)) {
        open_failed(file);
        return;
    }
    const int marker = geometry_block(lines, n);
    if (marker < 0) {
        refuse_structure(BOX, file, n,
                         "No data found in Log file: it holds no orientation table " + std::to_string(n) +
                             " (\"Standard orientation:\" or \"Input orientation:\").");
        return;
    }
    // Rule, two header lines and rule, then one line per centre up to the
    // closing rule: a file that ends first was cut inside the table.
    std::vector<FileAtom> centres;
    std::size_t i = marker + 5;
    for (; i < lines.size(); ++i) {
        const std::vector<std::string> t = qm_tokens(lines[i]);
        if (t.size() != 6 && t.size() != 5)
            break;
        const std::size_t x = t.size() == 6 ? 3 : 2;
        centres.push_back(
            {qm_element(token_int_or_zero(t[1])), token_double_or_zero(t[x]), token_double_or_zero(t[x + 1]), token_double_or_zero(t[x + 2])});
    }
    if (i >= lines.size()) {
        std::string heading = ftrim(lines[marker]);
        heading.erase(heading.find_last_not_of(" \t") + 1);
        refuse_structure(BOX, file, n,
                         "the file ends inside its orientation table " + std::to_string(n) + " (\"" + heading +
                             "\"), after " + std::to_string(centres.size()) + " of its centres.");
        return;
    }
    atom->set_struct_title(get_input_file().toStdString());
    // The model atom of every centre of the block; ghost and dummy centres
    // make none (-1), and the displacement rows follow the centres.
    std::vector<int> centre_atom;
    for (const FileAtom& c : centres) {
        const int before = atom->get_natom();
        if (!c.symbol.empty())
            atom->make_atom(c.symbol, c.x, c.y, c.z);
        centre_atom.push_back(atom->get_natom() > before ? before : -1);
    }

    // The first harmonic-frequency section.
    i = 0;
    while (i < lines.size() && !holds(lines[i], "reduced masses"))
        ++i;
    if (i < lines.size()) {
        const int natom = atom->get_natom();
        if (natom == 0)
            return;
        const int modes = 3 * natom;
        if (freqdata) {
            freqdata->set_nvib(modes);
            freqdata->allocate_frequency(modes);
            freqdata->allocate_normal_modes(modes);
            freqdata->allocate_intensity(modes);
        }
        int b = 0;
        for (++i; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const std::vector<std::string> t = qm_tokens(line);
            if (holds(line, "Frequencies")) {
                to_panel(PANEL_IR);
                per_mode(t, 2, b, modes, [this](int m, double v) {
                    if (freqdata)
                        freqdata->set_frequency(m, v);
                });
            }
            if (holds(line, "IR Inten"))
                per_mode(t, 3, b, modes, [this](int m, double v) {
                    if (freqdata)
                        freqdata->set_intensity(m, v);
                });
            if (holds(line, "Rot. str.")) {
                to_panel(PANEL_VCD);
                per_mode(t, 3, b, modes, [this](int m, double v) {
                    if (freqdata)
                        freqdata->set_rot_strength(m, v);
                });
            }
            if (holds(line, "Atom")) {
                for (std::size_t row = 0; row < centre_atom.size() && i + 1 < lines.size(); ++row) {
                    const std::vector<std::string> d = qm_tokens(lines[++i]);
                    const int a = centre_atom[row];
                    if (a < 0 || (d.size() != 11 && d.size() != 8 && d.size() != 5))
                        continue;
                    for (int m = 0; 2 + 3 * m < static_cast<int>(d.size()); ++m) {
                        const int mode = 3 * b + m;
                        for (int axis = 0; axis < 3 && mode < modes && freqdata; ++axis)
                            freqdata->set_normal_mode(mode, 3 * a + axis, token_double_or_zero(d[2 + 3 * m + axis]));
                    }
                }
                ++b;
            }
            if (holds(line, "Thermochemistry"))
                break;
        }
    }

    // The first shielding section: one value per atom.
    i = 0;
    while (i < lines.size() && !holds(lines[i], "SCF GIAO"))
        ++i;
    int shieldings = 0;
    for (++i; i < lines.size(); ++i) {
        to_panel(PANEL_NMR);
        const std::vector<std::string> t = qm_tokens(lines[i]);
        if (holds(lines[i], "Isotropic") && t.size() == 8) {
            if (freqdata)
                freqdata->set_nmr_shift(token_double_or_zero(t[4]));
            if (++shieldings == atom->get_natom())
                break;
        }
    }

    // Every excited state of the file: wavelength (nm) and "f=" strength.
    for (const std::string& line : lines) {
        if (!holds(line, "Excited State"))
            continue;
        to_panel(PANEL_UV);
        const std::vector<std::string> t = qm_tokens(line);
        if (t.size() >= 10 && freqdata)
            freqdata->set_uvFreq(token_double_or_zero(t[6]), token_double_or_zero(t[8].size() > 2 ? t[8].substr(2) : ""));
    }

    atom->mopaco(natom0, atom->get_natom());
    atom->centerMolecule();
}

void Finfo::read_gausslog_batch(std::string file, gControl* set, int conformer)
{
    Lines lines;
    if (!read_all_lines(file, lines)) {
        open_failed(file);
        return;
    }
    if (!set || conformer < 0 || conformer >= set->get_nconformer())
        return;
    // The conformer's lists were sized with the atom count of their time.
    const int room = set->get_nir_intensity(conformer);
    const int natom = std::min(set->get_natom(), room / 3);
    const int modes = 3 * natom - 6;

    // Jobs run without symmetry print only their input orientation.
    int marker = last_holding(lines, "Standard orientation:");
    if (marker < 0)
        marker = last_holding(lines, "Input orientation:");
    if (marker < 0)
        return;
    // Rule, two header lines and rule, then one line per atom.
    int a = 0;
    const std::size_t first = static_cast<std::size_t>(marker) + 5;
    for (std::size_t i = first; i < lines.size() && i < first + static_cast<std::size_t>(natom); ++i) {
        const std::vector<std::string> t = qm_tokens(lines[i]);
        if (t.size() != 6 && t.size() != 5)
            continue;
        const std::size_t x = t.size() - 3;
        set->set_conformer_coordinates(conformer, a++, token_double_or_zero(t[x]), token_double_or_zero(t[x + 1]),
                                       token_double_or_zero(t[x + 2]));
    }

    const int energy = last_holding(lines, "SCF Done:");
    if (energy >= 0)
        set->set_qm_energy(conformer, token_double_or_zero(token_at(qm_tokens(lines[energy]), 4)));

    // Every harmonic-frequency section, a later one over an earlier one. Each
    // "Frequencies" line opens the next block of three modes; the section
    // ends after the block that holds the last mode.
    bool inside = false;
    int b = -1;
    for (const std::string& line : lines) {
        if (holds(line, "reduced masses")) {
            inside = true;
            b = -1;
            continue;
        }
        if (!inside)
            continue;
        if (holds(line, "Thermochemistry")) {
            inside = false;
            continue;
        }
        const std::vector<std::string> t = qm_tokens(line);
        if (holds(line, "Frequencies")) {
            if (3 * ++b >= modes) {
                inside = false;
                continue;
            }
            per_mode(t, 2, b, room, [set, conformer](int m, double v) { set->set_conformer_frequency(conformer, m, v); });
        }
        if (b < 0)
            continue;
        if (holds(line, "IR Inten"))
            per_mode(t, 3, b, room,
                     [set, conformer](int m, double v) { set->set_conformer_ir_intensity(conformer, m, v); });
        if (holds(line, "Rot. str."))
            per_mode(t, 3, b, room,
                     [set, conformer](int m, double v) { set->set_conformer_rot_strength(conformer, m, v); });
    }

    // Every shielding line of the file; a later one for an atom replaces an earlier.
    for (const std::string& line : lines) {
        if (!holds(line, "Isotropic"))
            continue;
        const std::vector<std::string> t = qm_tokens(line);
        const int n = t.size() == 8 ? token_int_or_zero(t[0]) : 0;
        if (n >= 1 && n <= natom)
            set->set_conformer_nmrShift(conformer, n - 1, token_double_or_zero(t[4]));
    }
}
