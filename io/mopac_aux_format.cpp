#include "io/atom_lines.h"
#include "io/finfo.h"
#include "io/hydrogen_isotopes.h"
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
// A job's entries end at END OF MOPAC FILE; the last job of a file of
// several ends at END OF MOPAC PROGRAM.
const char* const JOB_END = "END OF MOPAC";

// A number as MOPAC prints it, Fortran's "D" exponent included; false
// for anything else.
bool fortran_double(std::string token, double& value)
{
    std::replace(token.begin(), token.end(), 'D', 'E');
    std::replace(token.begin(), token.end(), 'd', 'e');
    return token_double(token, value);
}

std::string after_equals(const std::string& line)
{
    const std::size_t e = line.find('=');
    return e == std::string::npos ? "" : line.substr(e + 1);
}

// The name of an entry: the text before its "=", without its unit
// (":KCAL/MOL") and count ("[0289]"), so that EIGENVECTORS is not taken for
// ALPHA_EIGENVECTORS nor ATOM_X for ATOM_X_OPT. Empty for a line without "=".
std::string entry_key(const std::string& line)
{
    const std::size_t e = line.find('=');
    if (e == std::string::npos)
        return {};
    std::string key = line.substr(0, std::min({e, line.find(':'), line.find('[')}));
    const std::size_t first = key.find_first_not_of(" \t");
    const std::size_t last = key.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : key.substr(first, last - first + 1);
}

double scalar(const std::string& line)
{
    double value = 0.0;
    return fortran_double(token_at(qm_tokens(after_equals(line)), 0), value) ? value : 0.0;
}

// The count between the first "[" and "]" of an array heading.
int array_count(const std::string& line)
{
    const std::size_t open = line.find('['), close = line.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return 0;
    return std::max(0, token_int_or_zero(line.substr(open + 1, close - open - 1)));
}

// The count values of an array, whatever the number of values a line
// holds; a block cut short by the end of the job or the next entry gives
// fewer. i is left on the last line taken.
std::vector<std::string> array_tokens(const Lines& lines, std::size_t& i, std::size_t end, int count)
{
    std::vector<std::string> values;
    while (static_cast<int>(values.size()) < count && i + 1 < end) {
        const std::string& next = lines[i + 1];
        if (holds(next, "=") || holds(next, JOB_END))
            break;
        ++i;
        for (const std::string& t : qm_tokens(next))
            if (static_cast<int>(values.size()) < count)
                values.push_back(t);
    }
    return values;
}

// The numbers of an array, up to the first token that is none.
std::vector<double> array_values(const Lines& lines, std::size_t& i, std::size_t end, int count)
{
    std::vector<double> v;
    double value = 0.0;
    for (const std::string& t : array_tokens(lines, i, end, count)) {
        if (!fortran_double(t, value))
            break;
        v.push_back(value);
    }
    return v;
}

std::vector<int> array_ints(const Lines& lines, std::size_t& i, std::size_t end, int count)
{
    std::vector<int> v;
    int value = 0;
    for (const std::string& t : array_tokens(lines, i, end, count)) {
        if (!token_int(t, value))
            break;
        v.push_back(value);
    }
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

// One set of orbitals: the whole set, or the window SET_OF_MOS names.
struct MoSet {
    int first_mo = 1;
    bool windowed = false;
    int first_energy = 0;  // the orbital of the first eigenvalue, from 0
    std::vector<double> eigenvectors, eigenvalues;
};

// What one job of the file holds.
struct AuxJob {
    std::vector<std::string> symbols;
    std::vector<double> xyz, charges;
    std::vector<int> ao_atom, pqn;
    std::vector<std::string> ao_type;
    std::vector<double> zeta, overlap;
    // A closed-shell file's set is the alpha one; a spin-unrestricted
    // (UHF) file gives a beta set too.
    MoSet alpha, beta;
    bool unrestricted = false;
    int alpha_electrons = 0, beta_electrons = 0;
    bool cut = false;  // an orbital block ended early
    std::vector<double> frequencies, modes, dipoles;
    bool vibrations = false;
    bool vibrations_cut = false;
    std::string geometry_cut;  // the geometry block that ended early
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

// The coefficients of a set over the overlapping Slater functions,
// X = M S^(-1/2), orbital r in row r (the file's numbering).
Eigen::MatrixXd coefficients(const MoSet& set, int nao, const Eigen::MatrixXd& inverse_root)
{
    const std::size_t square = static_cast<std::size_t>(nao) * static_cast<std::size_t>(nao);
    Eigen::MatrixXd m = Eigen::MatrixXd::Zero(nao, nao);
    for (std::size_t v = 0; v < set.eigenvectors.size() && v < square; ++v)
        m(set.first_mo - 1 + static_cast<int>(v) / nao, static_cast<int>(v) % nao) = set.eigenvectors[v];
    return m * inverse_root;
}

// Whether a set fits the basis: its vectors whole and within the orbitals.
bool set_fits(const MoSet& set, int nao)
{
    const std::size_t rows = set.eigenvectors.size() / static_cast<std::size_t>(nao);
    return !set.eigenvectors.empty() && set.eigenvectors.size() % static_cast<std::size_t>(nao) == 0 &&
           set.first_mo - 1 + rows <= static_cast<std::size_t>(nao);
}
}  // namespace

void Finfo::read_auxfile(std::string file, int n)
{
    Lines lines;
    // A last line without its end was cut: it is left out, and the job it
    // belongs to then lacks its end.
    if (!read_all_lines(file, lines, true)) {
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
    while (end < lines.size() && !holds(lines[end], JOB_END))
        ++end;
    // MOPAC ends every job with such a line: a job without it was cut short.
    if (end == lines.size() && i < lines.size()) {
        std::string last;
        for (std::size_t k = i; k < end; ++k)
            if (const std::string key = entry_key(lines[k]); !key.empty() && key[0] != '#')
                last = key;
        refuse_structure(BOX_TITLE, file, n,
                         "it ends before the line END OF MOPAC FILE (or PROGRAM) that closes every job: it was "
                         "cut short" +
                             (last.empty() ? std::string() : " in or after " + last));
        return;
    }

    AuxJob job;
    auto geometry = [&job](const std::string& key, std::size_t got, int count) {
        if (static_cast<int>(got) < count && job.geometry_cut.empty())
            job.geometry_cut = key + " holds " + std::to_string(got) + " of its " + std::to_string(count) + " values";
    };
    std::string title;
    for (; i < end; ++i) {
        const std::string& line = lines[i];
        const std::string key = entry_key(line);
        const int count = array_count(line);
        if (key == "TITLE") {
            title = title_of(line);
        } else if (key == "HEAT_OF_FORMATION") {
            to_panel(PANEL_HEAT_FORMATION, scalar(line));
        } else if (key == "DIPOLE") {
            to_panel(PANEL_DIPOLE, scalar(line));
        } else if (key == "DIP_VEC") {
            const std::vector<std::string> t = qm_tokens(after_equals(line));
            const PanelItem items[3] = {PANEL_DIP_X, PANEL_DIP_Y, PANEL_DIP_Z};
            double value = 0.0;
            for (std::size_t k = 0; k < 3 && k < t.size(); ++k)
                if (fortran_double(t[k], value))
                    to_panel(items[k], value);
        } else if (key == "TOTAL_ENERGY") {
            to_panel(PANEL_QM_ENERGY, scalar(line));
        } else if (key == "ATOM_EL") {
            job.symbols = array_tokens(lines, i, end, count);
            geometry(key, job.symbols.size(), count);
        } else if (key == "AO_ATOMINDEX") {
            job.ao_atom = array_ints(lines, i, end, count);
        } else if (key == "ATOM_SYMTYPE") {
            job.ao_type = array_tokens(lines, i, end, count);
        } else if (key == "AO_ZETA") {
            job.zeta = array_values(lines, i, end, count);
        } else if (key == "ATOM_PQN") {
            job.pqn = array_ints(lines, i, end, count);
        } else if (key == "NUM_ELECTRONS") {
            if (orbdata)
                orbdata->set_nelec(token_int_or_zero(token_at(qm_tokens(after_equals(line)), 0)));
        } else if (key == "NUM_ALPHA_ELECTRONS" || key == "NUM_BETA_ELECTRONS") {
            (key == "NUM_ALPHA_ELECTRONS" ? job.alpha_electrons : job.beta_electrons) =
                token_int_or_zero(token_at(qm_tokens(after_equals(line)), 0));
        } else if (key == "ATOM_X_OPT") {
            const int values = count > 0 ? count : 3 * static_cast<int>(job.symbols.size());
            job.xyz = array_values(lines, i, end, values);
            geometry(key, job.xyz.size(), values);
        } else if (key == "ATOM_CHARGES") {
            job.charges = array_values(lines, i, end, count);
            geometry(key, job.charges.size(), count);
        } else if (key == "OVERLAP_MATRIX") {
            if (i + 1 < end && !holds(lines[i + 1], "="))
                ++i;  // the line after the heading says how the triangle is laid out
            job.overlap = array_values(lines, i, end, count);
            job.cut = job.cut || static_cast<int>(job.overlap.size()) < count;
        } else if (key == "SET_OF_MOS" || key == "SET_OF_ALPHA_MOS" || key == "SET_OF_BETA_MOS") {
            MoSet& set = key == "SET_OF_BETA_MOS" ? job.beta : job.alpha;
            set.first_mo = std::max(1, token_int_or_zero(token_at(qm_tokens(after_equals(line)), 0)));
            set.windowed = true;
            job.unrestricted = job.unrestricted || key != "SET_OF_MOS";
            if (key != "SET_OF_BETA_MOS") {
                if (set.first_mo > 1 && orbdata)
                    orbdata->set_completeMO(false);
                to_panel(PANEL_MO);
            }
        } else if (key == "EIGENVECTORS" || key == "ALPHA_EIGENVECTORS" || key == "BETA_EIGENVECTORS") {
            MoSet& set = key == "BETA_EIGENVECTORS" ? job.beta : job.alpha;
            set.eigenvectors = array_values(lines, i, end, count);
            job.cut = job.cut || static_cast<int>(set.eigenvectors.size()) < count;
            job.unrestricted = job.unrestricted || key != "EIGENVECTORS";
        } else if (key == "EIGENVALUES" || key == "ALPHA_EIGENVALUES" || key == "BETA_EIGENVALUES") {
            MoSet& set = key == "BETA_EIGENVALUES" ? job.beta : job.alpha;
            // Kept apart from the orbital number, which comes from the file
            // and may be anything.
            set.first_energy = set.windowed ? set.first_mo - 1 : 0;
            set.eigenvalues = array_values(lines, i, end, count);
        } else if (key == "VIB._FREQ") {
            job.frequencies = array_values(lines, i, end, count);
            job.vibrations = true;
            job.vibrations_cut = job.vibrations_cut || static_cast<int>(job.frequencies.size()) < count;
        } else if (key == "NORMAL_MODES") {
            job.modes = array_values(lines, i, end, count);
            job.vibrations_cut = job.vibrations_cut || static_cast<int>(job.modes.size()) < count;
        } else if (key == "VIB._T_DIP") {
            job.dipoles = array_values(lines, i, end, count);
            job.vibrations_cut = job.vibrations_cut || static_cast<int>(job.dipoles.size()) < count;
        }
    }
    // A geometry block short of its count would give a part of the structure.
    if (!job.geometry_cut.empty() || job.xyz.size() < 3 * job.symbols.size()) {
        refuse_structure(BOX_TITLE, file, n,
                         job.geometry_cut.empty() ? "its geometry (ATOM_X_OPT) holds fewer coordinates than it has "
                                                    "atoms (ATOM_EL)"
                                                  : "its block " + job.geometry_cut);
        return;
    }
    if (!title.empty())
        atom->set_struct_title(title);

    // The geometry.
    HydrogenIsotopes isotopes;
    const int natom = static_cast<int>(job.symbols.size());
    std::vector<std::string> left_out;
    for (int k = 0; k < natom; ++k) {
        const int before = atom->get_natom();
        if (atom->make_atom(isotopes.plain(job.symbols[k]), job.xyz[3 * k], job.xyz[3 * k + 1], job.xyz[3 * k + 2]) ==
            before)
            left_out.push_back("atom " + std::to_string(k + 1) + ": " + job.symbols[k]);
    }
    const int made = atom->get_natom() - natom0;
    report_left_out(BOX_TITLE, file, left_out);
    isotopes.note(BOX_TITLE, file);
    // The charges belong to the atoms of this file, not to atoms already shown.
    for (int k = 0; k < static_cast<int>(job.charges.size()) && k < made; ++k)
        atom->set_charge(natom0 + k, job.charges[k]);

    // The mode table is allocated only for 3N frequencies of this file's
    // atoms, within what the vibration store can keep.
    const int nvib = static_cast<int>(job.frequencies.size());
    if (job.vibrations && job.vibrations_cut) {
        message_box(MSG_INFORMATION, BOX_TITLE,
                    "The vibrations of " + file + " are incomplete; no vibrations were read.", MSG_OK);
    } else if (job.vibrations && nvib == 3 * made && made > 0 && start_vibrations(made, BOX_TITLE)) {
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
    const std::size_t triangle = static_cast<std::size_t>(nao) * (nao + 1) / 2;
    if (job.cut || job.overlap.size() < triangle || !set_fits(job.alpha, nao) ||
        (job.unrestricted && !job.beta.eigenvectors.empty() && !set_fits(job.beta, nao)) ||
        job.ao_type.size() < job.ao_atom.size() || job.zeta.size() < job.ao_atom.size() ||
        job.pqn.size() < job.ao_atom.size() ||
        std::any_of(job.ao_atom.begin(), job.ao_atom.end(), [natom](int a) { return a < 1 || a > natom; })) {
        if (!job.alpha.eigenvectors.empty() || !job.overlap.empty())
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
    const Eigen::MatrixXd inverse_root = solver.operatorInverseSqrt();
    const Eigen::MatrixXd x = coefficients(job.alpha, nao, inverse_root);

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
    const MoSet& shown = job.alpha;
    for (int k = 0; k < static_cast<int>(shown.eigenvalues.size()) && k < nao - shown.first_energy; ++k)
        orbdata->set_energy(shown.first_energy + k, shown.eigenvalues[k]);
    orbdata->set_nbasis(nao);
    orbdata->allocate_mo_coef();
    for (int r = 0; r < nao; ++r)
        for (int a = 0; a < nao; ++a)
            orbdata->set_coef(r, a, x(r, a));
    if (!job.unrestricted)
        return;
    // A spin-unrestricted job: the alpha orbitals are shown, their highest
    // occupied one (the singly occupied one of a radical) as the HOMO; the
    // beta orbitals go into the density.
    orbdata->set_bspin(true);
    orbdata->set_naelec(job.alpha_electrons);
    orbdata->set_nbelec(job.beta_electrons);
    orbdata->allocate_mo_acoef();
    for (int r = 0; r < nao; ++r)
        for (int a = 0; a < nao; ++a)
            orbdata->set_acoef(r, a, x(r, a));
    if (!job.beta.eigenvectors.empty()) {
        const Eigen::MatrixXd y = coefficients(job.beta, nao, inverse_root);
        orbdata->allocate_mo_bcoef();
        for (int r = 0; r < nao; ++r)
            for (int a = 0; a < nao; ++a)
                orbdata->set_bcoef(r, a, y(r, a));
    }
    message_box(MSG_INFORMATION, BOX_TITLE,
                file + " holds a spin-unrestricted job: its alpha orbitals and their energies are shown (" +
                    std::to_string(job.alpha_electrons) + " alpha and " + std::to_string(job.beta_electrons) +
                    " beta electrons); the highest occupied alpha orbital, " + std::to_string(job.alpha_electrons) +
                    ", is the HOMO.");
}
