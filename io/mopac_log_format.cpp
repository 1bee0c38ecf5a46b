#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/qm_tokens.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "model/orbdata.h"

#include <algorithm>
#include <string>
#include <vector>

// The printed output of MOPAC 6, 7 and 22: one geometry, the energies, the
// first normal-coordinate analysis, the net charges and, for AM1, MNDO and
// PM3 jobs with VECTORS, the orbitals in the minimal valence basis.

namespace {
using Lines = std::vector<std::string>;

double after_equals(const std::string& line)
{
    const std::size_t e = line.find('=');
    return e == std::string::npos ? 0.0 : token_double_or_zero(token_at(qm_tokens(line.substr(e + 1)), 0));
}

// The charge of the keyword line: the integer right after "CHARGE=".
int keyword_charge(const std::string& line)
{
    const std::size_t at = line.find("CHARGE=");
    return at == std::string::npos ? 0 : token_int_or_zero(token_at(qm_tokens(line.substr(at + 7)), 0));
}

bool atom_line(const std::vector<std::string>& t, int number)
{
    int k = 0;
    return t.size() == 5 && token_int(t[0], k) && k == number;
}

bool all_numbers(const std::vector<std::string>& t)
{
    double v = 0.0;
    return !t.empty() && std::all_of(t.begin(), t.end(), [&v](const std::string& w) { return token_double(w, v); });
}

// The numbers a "Root No." line heads its block with, from 0.
std::vector<int> root_numbers(const std::string& line)
{
    std::vector<int> roots;
    for (const std::string& w : qm_tokens(line.substr(line.find("Root No.") + 8))) {
        int r = 0;
        if (token_int(w, r))
            roots.push_back(r - 1);
    }
    return roots;
}

// The values under a "Root No." line at i: the first line of as many
// numbers as roots, after any line of symmetry labels. i is left on the first
// row after the blank lines that follow them.
std::vector<std::string> root_values(const Lines& lines, std::size_t& i, std::size_t roots)
{
    std::vector<std::string> values;
    for (++i; i < lines.size(); ++i) {
        const std::vector<std::string> t = qm_tokens(lines[i]);
        if (t.size() == roots && all_numbers(t)) {
            values = t;
            ++i;
            break;
        }
    }
    while (i < lines.size() && qm_tokens(lines[i]).empty())
        ++i;
    return values;
}

// MOPAC 22 prints the 3N - 6 (or 3N - 5) vibrations in blocks headed
// "Root No." with the root numbers, an optional line of symmetry labels, the
// frequencies, and one row per Cartesian component led by its number. Reads
// the blocks from line i on; i is left after the last of them.
void read_root_blocks(const Lines& lines, std::size_t& i, FreqData& freq)
{
    const int modes = freq.get_nvib();
    while (i < lines.size() && holds(lines[i], "Root No.")) {
        const std::vector<int> roots = root_numbers(lines[i]);
        const std::vector<std::string> f = root_values(lines, i, roots.size());
        for (std::size_t j = 0; j < f.size(); ++j)
            if (roots[j] >= 0 && roots[j] < modes)
                freq.set_frequency(roots[j], token_double_or_zero(f[j]));
        // The rows, until the next blank line.
        for (; i < lines.size(); ++i) {
            const std::vector<std::string> t = qm_tokens(lines[i]);
            int row = 0;
            if (t.size() != roots.size() + 1 || !token_int(t[0], row) || !all_numbers(t))
                break;
            for (std::size_t j = 0; j < roots.size(); ++j)
                if (roots[j] >= 0 && roots[j] < modes && row >= 1 && freq.get_mode_size(roots[j]) >= row)
                    freq.set_normal_mode(roots[j], row - 1, token_double_or_zero(t[1 + j]));
        }
        while (i < lines.size() && qm_tokens(lines[i]).empty())
            ++i;
    }
}

// The EIGENVECTORS blocks from line i on, each headed "Root No." with its
// orbital numbers (eight a block in MOPAC 22, which adds a line of symmetry
// labels), then the energies and one row per basis function: its label,
// element, atom number and coefficients.
void read_orbital_blocks(const Lines& lines, std::size_t& i, OrbData& orb)
{
    const int norb = orb.get_norb();
    while (i < lines.size() && !holds(lines[i], "Root No."))
        ++i;
    while (i < lines.size() && holds(lines[i], "Root No.")) {
        const std::vector<int> roots = root_numbers(lines[i]);
        const std::vector<std::string> e = root_values(lines, i, roots.size());
        for (std::size_t m = 0; m < e.size(); ++m)
            if (roots[m] >= 0 && roots[m] < norb)
                orb.set_energy(roots[m], token_double_or_zero(e[m]));
        for (int a = 0; a < norb && i < lines.size(); ++a, ++i) {
            const std::vector<std::string> c = qm_tokens(lines[i]);
            if (c.size() != 3 + roots.size())
                break;
            for (std::size_t m = 0; m < roots.size(); ++m)
                if (roots[m] >= 0 && roots[m] < norb)
                    orb.set_coef(a, roots[m], token_double_or_zero(c[3 + m]));
        }
        while (i < lines.size() && qm_tokens(lines[i]).empty())
            ++i;
    }
}
}  // namespace

void Finfo::read_mopac_log(std::string file, int n)
{
    Lines lines;
    if (!read_all_lines(file, lines, true)) {
        message_box(MSG_INFORMATION, "Run Mopac", tr("Could not open Mopac Output file.").toStdString(), MSG_YES);
        return;
    }
    // 1. Geometry: the n-th block; its atom lines start at the first line
    // that reads as atom 1, whatever heading comes before it, and end at an
    // empty line: a file that ends first was cut inside the block, and is
    // refused whole as one without the block.
    const char* marker = "CARTESIAN COORDINATES";
    std::size_t i = 0;
    for (int found = 0; i < lines.size(); ++i)
        if (holds(lines[i], marker) && ++found == std::max(1, n))
            break;
    const std::string block = "coordinate block " + std::to_string(std::max(1, n)) + " (\"" + marker + "\")";
    if (i >= lines.size()) {
        refuse_structure("Run Mopac", file, n, "the file holds no " + block + ".");
        return;
    }
    ++i;
    while (i < lines.size() && !atom_line(qm_tokens(lines[i]), 1))
        ++i;
    std::vector<std::string> symbols;
    std::vector<double> xyz;
    for (; i < lines.size() && !qm_tokens(lines[i]).empty(); ++i) {
        const std::vector<std::string> t = qm_tokens(lines[i]);
        if (t.size() != 5)
            continue;
        symbols.push_back(t[1]);
        for (int k = 2; k < 5; ++k)
            xyz.push_back(token_double_or_zero(t[k]));
    }
    if (i >= lines.size()) {
        refuse_structure("Run Mopac", file, n,
                         "the file ends inside its " + block + ", after " + std::to_string(symbols.size()) +
                             " atoms.");
        return;
    }
    for (std::size_t k = 0; k < symbols.size(); ++k)
        atom->make_atom(symbols[k], xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]);
    if (!symbols.empty()) {
        atom->mopaco(0, atom->get_natom());
        atom->initialTransform();
        atom->centerMolecule();
    }
    const int natom = atom->get_natom();

    // 2. Energies: the last of each wins.
    for (const std::string& line : lines) {
        if (holds(line, "HEAT OF FORMATION"))
            to_panel(PANEL_HEAT_FORMATION, after_equals(line));
        if (holds(line, "TOTAL ENERGY"))
            to_panel(PANEL_QM_ENERGY, after_equals(line));
    }

    // 3. The first normal-coordinate analysis, in blocks of six modes.
    i = 0;
    while (i < lines.size() && !holds(lines[i], "NORMAL COORDINATE ANALYSIS"))
        ++i;
    if (i < lines.size() && natom > 0 && start_vibrations(natom, "Run Mopac")) {
        const int modes = 3 * natom;
        while (i < lines.size() && !holds(lines[i], "ROOT") && !holds(lines[i], "Root No."))
            ++i;
        if (i < lines.size() && holds(lines[i], "Root No.")) {
            read_root_blocks(lines, i, *freqdata);
        } else {
            ++i;
            for (int k = 0; k < modes && i + 1 < lines.size(); k += 6) {
                const int r = std::min(6, modes - k);
                const std::vector<std::string> f = qm_tokens(lines[i + 1]);
                for (int j = 0; j < r && j < static_cast<int>(f.size()); ++j)
                    freqdata->set_frequency(k + j, token_double_or_zero(f[j]));
                i += 3;
                for (int t = 0; t < modes && i < lines.size(); ++t, ++i) {
                    const std::vector<std::string> c = qm_tokens(lines[i]);
                    for (int j = 0; j < r && 1 + j < static_cast<int>(c.size()); ++j)
                        if (freqdata->get_mode_size(k + j) > t)
                            freqdata->set_normal_mode(k + j, t, token_double_or_zero(c[1 + j]));
                }
                i += 5;
            }
        }
        // MOPAC 7 prints "T-DIPOLE", MOPAC 22 "TRANSITION DIPOLE".
        int mode = 0;
        for (; i < lines.size(); ++i) {
            const std::vector<std::string> t = qm_tokens(lines[i]);
            const std::size_t at = holds(lines[i], "T-DIPOLE") ? 1 : holds(lines[i], "TRANSITION DIPOLE") ? 2 : 0;
            if (at > 0 && mode < freqdata->get_num_intensity())
                freqdata->set_intensity(mode++, token_double_or_zero(token_at(t, at)));
        }
    }

    // 4. Net charges: lines led by the atom number (MOPAC 22 adds columns).
    i = 0;
    while (i < lines.size() && !holds(lines[i], "NET ATOMIC CHARGES"))
        ++i;
    for (int a = 0, row = static_cast<int>(i) + 3; a < natom && row < static_cast<int>(lines.size()); ++a, ++row) {
        const std::vector<std::string> t = qm_tokens(lines[row]);
        int number = 0;
        if (t.size() < 4 || !token_int(t[0], number) || number != a + 1)
            break;
        atom->set_charge(a, token_double_or_zero(t[2]));
    }

    // 5. The keyword line follows the box of stars under "CALCULATION
    // RESULTS" (MOPAC 7 and 22 head the listing with banners of different sizes).
    std::size_t key = 0;
    while (key < lines.size() && !holds(lines[key], "CALCULATION RESULTS"))
        ++key;
    int stars = 0;
    while (key < lines.size() && stars < 2)
        if (holds(lines[key++], "*******"))
            ++stars;
    if (stars < 2 || key >= lines.size()) {
        message_note("Keyword line not found. MO data not read");
        return;
    }
    const std::string& keywords = lines[key];
    int method = 0;
    if (holds(keywords, "AM1"))
        method = 1;
    if (holds(keywords, "MNDO"))
        method = 2;
    if (holds(keywords, "PM3"))
        method = 3;
    if (method == 0) {
        message_note("Unable to set Hamiltonian. Check keyword line for AM1, MNDO or PM3");
        return;
    }
    if (!holds(keywords, "VECTORS")) {
        message_note("Keyword VECTORS not found");
        return;
    }
    int norb = 0, nelec = 0;
    for (int a = 0; a < natom; ++a) {
        const int z = atom->get_atomnum(a);
        int functions = 0, electrons = 0;
        if (!OrbData::mndo_basis(z, &functions, &electrons)) {
            message_note("No semi-empirical orbitals for element " + std::to_string(z) + "; MO data not read");
            return;
        }
        norb += functions;
        nelec += electrons;
    }
    // A cation has fewer electrons.
    nelec -= keyword_charge(keywords);
    if (norb <= 0 || !orbdata)
        return;

    // 6. Orbitals.
    orbdata->set_norb(norb);
    orbdata->set_nbasis(norb);
    orbdata->set_nelec(nelec);
    orbdata->allocate_mopac_data(natom);
    for (i = key + 1; i < lines.size(); ++i)
        if (qm_tokens(lines[i]) == std::vector<std::string>{"EIGENVECTORS"})
            read_orbital_blocks(lines, i, *orbdata);
    to_panel(PANEL_MO);
    orbdata->set_abinitio(false);
    for (int a = 0; a < natom; ++a) {
        double zs = 0.0, zp = 0.0;
        OrbData::get_mndodata(method, atom->get_atomnum(a), &zs, &zp);
        orbdata->set_zeta_s(a, zs);
        orbdata->set_zeta_p(a, zp);
    }
}
