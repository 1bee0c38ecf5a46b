#include "io/finfo.h"
#include "io/qm_tokens.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "model/orbdata.h"

#include <Eigen/Dense>
#include <algorithm>
#include <string>
#include <vector>

// MOPAC auxiliary files: the panel values, the optimised geometry and its
// charges, the Slater basis with the orbitals over it, and the vibrations.

namespace {
using Lines = std::vector<std::string>;

const char* const BOX_TITLE = "Run Mopac";

// A number as MOPAC prints it, Fortran's "D" exponent included.
double fortran_double(std::string token)
{
    std::replace(token.begin(), token.end(), 'D', 'E');
    std::replace(token.begin(), token.end(), 'd', 'e');
    return double_or_zero(token);
}

std::string after_equals(const std::string& line)
{
    const std::size_t e = line.find('=');
    return e == std::string::npos ? "" : line.substr(e + 1);
}

double scalar(const std::string& line) { return fortran_double(token_at(qm_tokens(after_equals(line)), 0)); }

// The count between the first "[" and "]" of an array heading.
int array_count(const std::string& line)
{
    const std::size_t open = line.find('['), close = line.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return 0;
    return std::max(0, int_or_zero(line.substr(open + 1, close - open - 1)));
}

// The count values of an array, whatever the number of values a line
// holds; a block cut short by the end of the job or the next entry gives
// fewer. i is left on the last line taken.
std::vector<std::string> array_tokens(const Lines& lines, std::size_t& i, std::size_t end, int count)
{
    std::vector<std::string> values;
    while (static_cast<int>(values.size()) < count && i + 1 < end) {
        const std::string& next = lines[i + 1];
        if (holds(next, "=") || holds(next, "END OF MOPAC FILE"))
            break;
        ++i;
        for (const std::string& t : qm_tokens(next))
            if (static_cast<int>(values.size()) < count)
                values.push_back(t);
    }
    return values;
}

std::vector<double> array_values(const Lines& lines, std::size_t& i, std::size_t end, int count)
{
    std::vector<double> v;
    for (const std::string& t : array_tokens(lines, i, end, count))
        v.push_back(fortran_double(t));
    return v;
}

std::string title_of(const std::string& line)
{
    std::string t = after_equals(line);
    const std::size_t first = t.find_first_not_of(" \t\r");
    const std::size_t last = t.find_last_not_of(" \t\r");
    t = first == std::string::npos ? "" : t.substr(first, last - first + 1);
    if (!t.empty() && t.front() == '"')
        t.erase(0, 1);
    if (!t.empty() && t.back() == '"')
        t.pop_back();
    return t;
}

// What one job of the file holds.
struct AuxJob {
    std::vector<std::string> symbols;
    std::vector<double> xyz, charges;
    std::vector<int> ao_atom, pqn;
    std::vector<std::string> ao_type;
    std::vector<double> zeta, overlap, eigenvectors, eigenvalues;
    int first_mo = 1;
    bool set_of_mos = false;
    bool cut = false;  // an orbital block ended early
    std::vector<double> frequencies, modes, dipoles;
    bool vibrations = false;
};

// The Slater type of an orbital symbol: 0 s, 1 to 3 p, 4 to 8 d; -1 for
// any other.
int slater_type(const std::string& symbol)
{
    static const char* const TYPES[] = {"S", "PX", "PY", "PZ", "X2", "XZ", "Z2", "YZ", "XY"};
    for (int t = 0; t < 9; ++t)
        if (symbol == TYPES[t])
            return t;
    return -1;
}
}  // namespace

void Finfo::read_auxfile(std::string file, int n)
{
    Lines lines;
    if (!read_all_lines(file, lines)) {
        message_box(MSG_INFORMATION, BOX_TITLE, tr("Could not open AUX file.").toStdString(), MSG_YES);
        return;
    }
    const int natom0 = atom->get_natom();
    std::size_t i = 0;
    for (int found = 0; n > 1 && i < lines.size(); ++i)
        if (holds(lines[i], "Input data") && ++found == n) {
            ++i;
            break;
        }
    std::size_t end = i;
    while (end < lines.size() && !holds(lines[end], "END OF MOPAC FILE"))
        ++end;

    AuxJob job;
    for (; i < end; ++i) {
        const std::string& line = lines[i];
        const int count = array_count(line);
        if (holds(line, "TITLE")) {
            atom->set_struct_title(title_of(line));
        } else if (holds(line, "HEAT_OF_FORMATION")) {
            to_panel(PANEL_HEAT_FORMATION, scalar(line));
        } else if (holds(line, "DIPOLE")) {
            to_panel(PANEL_DIPOLE, scalar(line));
        } else if (holds(line, "DIP_VEC")) {
            const std::vector<std::string> t = qm_tokens(after_equals(line));
            const PanelItem items[3] = {PANEL_DIP_X, PANEL_DIP_Y, PANEL_DIP_Z};
            for (std::size_t k = 0; k < 3 && k < t.size(); ++k)
                to_panel(items[k], fortran_double(t[k]));
        } else if (holds(line, "TOTAL_ENERGY")) {
            to_panel(PANEL_QM_ENERGY, scalar(line));
        } else if (holds(line, "ATOM_EL")) {
            job.symbols = array_tokens(lines, i, end, count);
        } else if (holds(line, "AO_ATOMINDEX")) {
            job.ao_atom.clear();
            for (const std::string& t : array_tokens(lines, i, end, count))
                job.ao_atom.push_back(int_or_zero(t));
        } else if (holds(line, "ATOM_SYMTYPE")) {
            job.ao_type = array_tokens(lines, i, end, count);
        } else if (holds(line, "AO_ZETA")) {
            job.zeta = array_values(lines, i, end, count);
        } else if (holds(line, "ATOM_PQN")) {
            job.pqn.clear();
            for (const std::string& t : array_tokens(lines, i, end, count))
                job.pqn.push_back(int_or_zero(t));
        } else if (holds(line, "NUM_ELECTRONS")) {
            if (orbdata)
                orbdata->set_nelec(int_or_zero(token_at(qm_tokens(after_equals(line)), 0)));
        } else if (holds(line, "ATOM_X_OPT")) {
            const int values = count > 0 ? count : 3 * static_cast<int>(job.symbols.size());
            job.xyz = array_values(lines, i, end, values);
        } else if (holds(line, "ATOM_CHARGES")) {
            job.charges = array_values(lines, i, end, count);
        } else if (holds(line, "OVERLAP_MATRIX")) {
            if (i + 1 < end && !holds(lines[i + 1], "="))
                ++i;  // the line after the heading says how the triangle is laid out
            job.overlap = array_values(lines, i, end, count);
            job.cut = job.cut || static_cast<int>(job.overlap.size()) < count;
        } else if (holds(line, "SET_OF_MOS")) {
            const std::vector<std::string> t = qm_tokens(line);
            job.first_mo = std::max(1, int_or_zero(token_at(t, 1)));
            job.set_of_mos = true;
            if (job.first_mo > 1 && orbdata)
                orbdata->set_completeMO(false);
            to_panel(PANEL_MO);
        } else if (holds(line, "EIGENVECTORS")) {
            job.eigenvectors = array_values(lines, i, end, count);
            job.cut = job.cut || static_cast<int>(job.eigenvectors.size()) < count;
        } else if (holds(line, "EIGENVALUES")) {
            job.eigenvalues.assign(job.set_of_mos ? job.first_mo - 1 : 0, 0.0);
            for (double v : array_values(lines, i, end, count))
                job.eigenvalues.push_back(v);
        } else if (holds(line, "VIB._FREQ")) {
            job.frequencies = array_values(lines, i, end, count);
            job.vibrations = true;
        } else if (holds(line, "NORMAL_MODES")) {
            job.modes = array_values(lines, i, end, count);
        } else if (holds(line, "VIB._T_DIP")) {
            job.dipoles = array_values(lines, i, end, count);
        }
    }

    // The geometry.
    const int natom = std::min(static_cast<int>(job.symbols.size()), static_cast<int>(job.xyz.size()) / 3);
    for (int k = 0; k < natom; ++k)
        atom->make_atom(job.symbols[k], job.xyz[3 * k], job.xyz[3 * k + 1], job.xyz[3 * k + 2]);
    const int made = atom->get_natom() - natom0;
    // The charges belong to the atoms of this file, not to atoms already shown.
    for (int k = 0; k < static_cast<int>(job.charges.size()) && k < made; ++k)
        atom->set_charge(natom0 + k, job.charges[k]);

    // The mode table is allocated only for 3N frequencies of this file's
    // atoms, within what the vibration store can keep.
    const int nvib = static_cast<int>(job.frequencies.size());
    if (job.vibrations && nvib == 3 * made && made > 0 && start_vibrations(made, BOX_TITLE)) {
        for (int k = 0; k < nvib; ++k)
            freqdata->set_frequency(k, job.frequencies[k]);
        const int width = nvib;
        if (!job.modes.empty()) {
            for (std::size_t v = 0; v < job.modes.size() && static_cast<int>(v) < nvib * width; ++v) {
                const int mode = static_cast<int>(v) / width, component = static_cast<int>(v) % width;
                if (freqdata->get_mode_size(mode) > component)
                    freqdata->set_normal_mode(mode, component, job.modes[v]);
            }
        }
        if (!job.dipoles.empty()) {
            freqdata->allocate_intensity(static_cast<int>(job.dipoles.size()));
            for (int k = 0; k < static_cast<int>(job.dipoles.size()) && k < freqdata->get_num_intensity(); ++k)
                freqdata->set_intensity(k, job.dipoles[k]);
        }
    }

    if (natom <= 0)
        return;
    atom->mopaco(natom0, atom->get_natom());
    atom->initialTransform();

    const int nao = static_cast<int>(job.ao_atom.size());
    if (nao <= 0 || !orbdata)
        return;
    orbdata->set_norb(nao);
    const std::size_t square = static_cast<std::size_t>(nao) * static_cast<std::size_t>(nao);
    const std::size_t triangle = static_cast<std::size_t>(nao) * (nao + 1) / 2;
    const std::size_t rows_given = job.eigenvectors.size() / static_cast<std::size_t>(nao);
    if (job.cut || job.overlap.size() < triangle || job.eigenvectors.empty() ||
        job.first_mo - 1 + rows_given > static_cast<std::size_t>(nao) || job.ao_type.size() < job.ao_atom.size() ||
        job.zeta.size() < job.ao_atom.size() || job.pqn.size() < job.ao_atom.size() ||
        std::any_of(job.ao_atom.begin(), job.ao_atom.end(), [natom](int a) { return a < 1 || a > natom; })) {
        if (!job.eigenvectors.empty() || !job.overlap.empty())
            message_box(MSG_INFORMATION, BOX_TITLE,
                        tr("The orbital data of the AUX file are incomplete; no orbitals were read.").toStdString(),
                        MSG_OK);
        return;
    }
    Eigen::MatrixXd s(nao, nao);
    for (int r = 0, v = 0; r < nao; ++r)
        for (int c = 0; c <= r; ++c, ++v)
            s(r, c) = s(c, r) = job.overlap[v];
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(s);
    if (solver.info() != Eigen::Success || solver.eigenvalues().minCoeff() <= 1e-10) {
        message_box(MSG_INFORMATION, BOX_TITLE,
                    tr("The overlap matrix of the AUX file is not positive definite; no orbitals were read.")
                        .toStdString(),
                    MSG_OK);
        return;
    }
    // Coefficients over the overlapping Slater functions: X = M S^(-1/2).
    const Eigen::MatrixXd inverse_root = solver.operatorInverseSqrt();
    Eigen::MatrixXd m = Eigen::MatrixXd::Zero(nao, nao);
    for (std::size_t v = 0; v < job.eigenvectors.size() && v < square; ++v)
        m(job.first_mo - 1 + static_cast<int>(v) / nao, static_cast<int>(v) % nao) = job.eigenvectors[v];
    const Eigen::MatrixXd x = m * inverse_root;

    orbdata->set_abinitio(false);
    orbdata->allocate_slater(nao);
    for (int g = 0; g < nao; ++g) {
        const int type = slater_type(job.ao_type[g]);
        if (type < 0)
            continue;
        const int lshift = type == 0 ? 1 : type <= 3 ? 2 : 3;
        // The function's own column: an orbital of an unknown type is left
        // out without moving the coefficients of the later ones.
        orbdata->addSlater(job.ao_atom[g] - 1, job.pqn[g] - lshift, type, job.zeta[g], g);
    }
    orbdata->allocate_mo_energy();
    for (int k = 0; k < static_cast<int>(job.eigenvalues.size()) && k < nao; ++k)
        orbdata->set_energy(k, job.eigenvalues[k]);
    orbdata->set_nbasis(nao);
    orbdata->allocate_mo_coef();
    for (int r = 0; r < nao; ++r)
        for (int a = 0; a < nao; ++a)
            orbdata->set_coef(r, a, x(r, a));
}
