#include "io/atom_sweep.h"
#include "io/coordinate_width.h"
#include "io/file_atom.h"
#include "io/finfo.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/tokenizer.h"
#include "model/zmatrix.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// Gaussian input files: the job that the set-up dialog accepted written
// around the model's geometry (Cartesian or a Z-matrix with variables), and
// the molecule of a file's first job read back in either form.

namespace {
const char* const BOX_TITLE = "Gaussian Input";

std::ostringstream classic_stream()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

// ---------------------------------------------------------------- writing

// The model as the file shows it: lone pairs left out, and every slot that
// held one emptied in place, so that slot positions and counts are those of
// the model after its lone pairs were deleted. Atoms are written positions.
class ZGraph {
public:
    ZGraph(const Atom& atom, const WrittenAtoms& written) : atom(atom), written(written)
    {
        const int n = written.count();
        partner_slots.resize(n);
        attachments.assign(n, 0);
        for (int k = 0; k < n; ++k) {
            const int i = written.atom(k);
            for (int s = 0; s < MAXBOND; ++s) {
                const int p = atom.get_iat(i, s);
                partner_slots[k][s] = p < 0 ? -1 : written.position(p);
                if (partner_slots[k][s] >= 0 && atom.get_bo(i, s) != 9)
                    ++attachments[k];
            }
        }
    }
    int size() const { return written.count(); }
    int number(int k) const { return atom.get_atomnum(written.atom(k)); }
    int slot(int k, int s) const { return partner_slots[k][s]; }
    // The filled slots among the first attachments(k) slots of atom k.
    std::vector<int> neighbours(int k) const
    {
        std::vector<int> found;
        for (int s = 0; s < attachments[k]; ++s)
            if (partner_slots[k][s] >= 0)
                found.push_back(partner_slots[k][s]);
        return found;
    }
    bool bonded(int k, int j) const
    {
        const std::vector<int> n = neighbours(k);
        return std::find(n.begin(), n.end(), j) != n.end();
    }
    Eigen::Vector3d position(int k) const { return atom.get_coord(written.atom(k)); }
    int model(int k) const { return written.atom(k); }

private:
    const Atom& atom;
    const WrittenAtoms& written;
    std::vector<std::array<int, MAXBOND>> partner_slots;
    std::vector<int> attachments;
};

// One Z-matrix line: the atom and its distance, angle and dihedral
// references (written positions, -1 where the line has none).
struct ZRow {
    int atom;
    int d = -1;
    int a = -1;
    int t = -1;
};

// Whether p, q, r lie on one line within a degree (the angle at q), or two
// of them coincide.
bool straight(const ZGraph& g, int p, int q, int r)
{
    const Eigen::Vector3d u = g.position(p) - g.position(q);
    const Eigen::Vector3d v = g.position(r) - g.position(q);
    const double nu = u.norm();
    const double nv = v.norm();
    if (nu < 1e-6 || nv < 1e-6)
        return true;
    const double c = std::clamp(u.dot(v) / (nu * nv), -1.0, 1.0);
    const double degrees = std::acos(c) * 180.0 / M_PI;
    return degrees < 1.0 || degrees > 179.0;
}

// The first three atoms and the lines after them in index order: each atom
// by its bonded parent, the parent's parent and so on.
std::vector<ZRow> index_order(const ZGraph& g)
{
    const int n = g.size();
    std::vector<int> parent(n, -1);
    for (int k = 1; k < n; ++k) {
        for (int j : g.neighbours(k))
            if (j < k)
                parent[k] = std::max(parent[k], j);
        if (parent[k] < 0)
            parent[k] = k <= 2 ? k - 1 : parent[k - 1];
    }
    std::vector<ZRow> rows;
    for (int k = 0; k < n; ++k) {
        ZRow row{k};
        if (k == 1) {
            row.d = 0;
        } else if (k == 2) {
            const bool to_first = g.bonded(2, 0);
            row.d = to_first ? 0 : 1;
            row.a = to_first ? 1 : 0;
        } else if (k >= 3) {
            row.d = parent[k];
            if (row.d == 0) {
                row.a = 1;
                row.t = 2;
            } else if (row.d == 1) {
                row.t = 2;
            }
            if (row.a < 0)
                row.a = parent[row.d];
            if (row.t < 0 && row.a > 0)
                row.t = parent[row.a];
            if (row.t < 0)
                for (int s = 0; s < MAXBOND && row.t < 0; ++s) {
                    const int j = g.slot(row.a, s);
                    if (j >= 0 && j != row.d && j != k)
                        row.t = j;
                }
        }
        rows.push_back(row);
    }
    return rows;
}

// The walk from three chosen atoms along the bonds, heavy atoms before
// hydrogens. Returns false when atoms remain that it cannot reach.
bool walk_order(const ZGraph& g, int first, int second, int third, std::vector<ZRow>& rows)
{
    const int n = g.size();
    std::vector<int> line(n, 0);
    std::vector<ZRow> by_atom(n);
    auto add = [&](const ZRow& row) {
        rows.push_back(row);
        line[row.atom] = static_cast<int>(rows.size());
        by_atom[row.atom] = row;
    };
    add({first});
    add({second, first});
    if (g.bonded(third, first))
        add({third, first, second});
    else
        add({third, second, first});
    int placed = 3;
    return sweep_atoms(n, third, placed, [&](int scan, bool heavy) {
        if (line[scan] > 0 && g.slot(scan, 1) != -1) {
            for (int j : g.neighbours(scan)) {
                if (line[j] > 0 || (heavy ? g.number(j) <= 1 : g.number(j) != 1))
                    continue;
                ZRow row{j};
                const int L = line[scan];
                if (L == 1) {
                    row.d = first;
                    row.a = second;
                    row.t = third;
                } else if (L == 2) {
                    row.d = second;
                    if (g.slot(third, 1) == -1) {
                        row.a = third;
                        row.t = first;
                    } else {
                        row.a = first;
                        for (int f : g.neighbours(first))
                            row.t = line[f] > 0 && f != second ? f : third;
                    }
                } else {
                    row.d = scan;
                    row.a = by_atom[scan].d;
                    row.t = by_atom[scan].a;
                }
                add(row);
                ++placed;
            }
        }
        return placed;
    });
}

// References must name earlier lines, and the three atoms that fix a line's
// dihedral must span a plane. Where the order's choice does not, the nearest
// suitable earlier atom serves: bonded ones first, then by line. When every
// earlier atom lies on one line the dihedral fixes nothing and any serves.
void mend_references(const ZGraph& g, std::vector<ZRow>& rows)
{
    std::vector<int> line(g.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ZRow& row = rows[r];
        const int L = static_cast<int>(r) + 1;
        auto earlier = [&](int x) { return x >= 0 && x < g.size() && line[x] > 0 && line[x] < L; };
        auto candidates = [&](std::initializer_list<int> near) {
            std::vector<int> list;
            for (int c : near)
                if (c >= 0)
                    for (int j : g.neighbours(c))
                        list.push_back(j);
            for (std::size_t q = 0; q < r; ++q)
                list.push_back(rows[q].atom);
            return list;
        };
        if (L >= 4) {
            auto good_angle = [&](int a) { return earlier(a) && a != row.d && !straight(g, row.atom, row.d, a); };
            if (!good_angle(row.a)) {
                int fallback = earlier(row.a) && row.a != row.d ? row.a : -1;
                int chosen = -1;
                for (int c : candidates({row.d})) {
                    if (chosen < 0 && good_angle(c))
                        chosen = c;
                    if (fallback < 0 && earlier(c) && c != row.d)
                        fallback = c;
                }
                row.a = chosen >= 0 ? chosen : fallback;
            }
            auto distinct = [&](int t) { return earlier(t) && t != row.d && t != row.a; };
            auto good_dihedral = [&](int t) { return distinct(t) && !straight(g, row.d, row.a, t); };
            if (!good_dihedral(row.t)) {
                int fallback = distinct(row.t) ? row.t : -1;
                int chosen = -1;
                for (int c : candidates({row.a, row.d})) {
                    if (chosen < 0 && good_dihedral(c))
                        chosen = c;
                    if (fallback < 0 && distinct(c))
                        fallback = c;
                }
                row.t = chosen >= 0 ? chosen : fallback;
            }
        }
        line[row.atom] = L;
    }
}

std::string general(double value)
{
    std::ostringstream out = classic_stream();
    out << value;
    return out.str();
}

// The Z-matrix lines and the variables section after them.
std::string zmatrix_text(const ZGraph& g, const Atom& atom, const std::vector<ZRow>& rows)
{
    std::vector<int> line(g.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r)
        line[rows[r].atom] = static_cast<int>(r) + 1;
    std::ostringstream out = classic_stream();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const ZRow& row = rows[r];
        const std::string n = std::to_string(r + 1);
        out << text_field(get_element_name(g.number(row.atom)), 3);
        if (r >= 1)
            out << text_field(std::to_string(line[row.d]), 3) << text_field("R" + n, 5);
        if (r >= 2)
            out << text_field(std::to_string(line[row.a]), 3) << text_field("A" + n, 5);
        if (r >= 3)
            out << text_field(std::to_string(line[row.t]), 3) << text_field("D" + n, 5);
        out << "\n";
    }
    out << "  Variables\n";
    for (std::size_t r = 1; r < rows.size(); ++r)
        out << "R" << r + 1 << " = " << general(atom.distjm(g.model(rows[r].atom), g.model(rows[r].d))) << "\n";
    for (std::size_t r = 2; r < rows.size(); ++r)
        out << "A" << r + 1 << " = "
            << general(atom.angljm(g.model(rows[r].atom), g.model(rows[r].d), g.model(rows[r].a))) << "\n";
    for (std::size_t r = 3; r < rows.size(); ++r)
        out << "D" << r + 1 << " = "
            << general(atom.dihdrl(g.model(rows[r].atom), g.model(rows[r].d), g.model(rows[r].a),
                                   g.model(rows[r].t)))
            << "\n";
    out << "\n";
    return out.str();
}

std::string cartesian_text(const Atom& atom, const WrittenAtoms& written)
{
    std::string text;
    for (int k = 0; k < written.count(); ++k) {
        const int i = written.atom(k);
        const Eigen::Vector3d r = written_position(atom, i);
        text += get_element_name(atom.get_atomnum(i)) + coordinate_field(r.x(), 12, 6) + coordinate_field(r.y(), 12, 6) +
                coordinate_field(r.z(), 12, 6) + "\n";
    }
    return text + "\n";
}

// The geometry block: a Z-matrix when asked for and every atom can be
// placed, Cartesian lines otherwise.
std::string geometry_text(const Atom& atom, bool zmat)
{
    const WrittenAtoms written(atom);
    if (!zmat || written.count() == 0)
        return cartesian_text(atom, written);
    const ZGraph g(atom, written);
    std::vector<int> chosen;
    for (int k = 0; k < atom.get_nselatom() && chosen.size() < 3; ++k) {
        const int p = written.position(atom.get_selatom(k));
        if (p >= 0 && std::find(chosen.begin(), chosen.end(), p) == chosen.end())
            chosen.push_back(p);
    }
    std::vector<ZRow> rows;
    if (chosen.size() == 3) {
        if (!walk_order(g, chosen[0], chosen[1], chosen[2], rows)) {
            message_box(MSG_WARNING, BOX_TITLE,
                        "The Z-matrix built from the selected atoms reaches " + std::to_string(rows.size()) +
                            " of the " + std::to_string(g.size()) +
                            " atoms along the bonds. The geometry was written in Cartesian coordinates.");
            return cartesian_text(atom, written);
        }
    } else {
        rows = index_order(g);
    }
    mend_references(g, rows);
    return zmatrix_text(g, atom, rows);
}

// ---------------------------------------------------------------- reading

bool whole_number(const std::string& token, double& value)
{
    std::istringstream in(token);
    in.imbue(std::locale::classic());
    in >> value;
    return !in.fail() && in.peek() == std::char_traits<char>::eof() && std::isfinite(value);
}

bool all_digits(const std::string& token)
{
    return !token.empty() &&
           std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Dummy and ghost centres serve as references and add no atom.
bool is_dummy(const std::string& token)
{
    const std::string head = lower_case(token.substr(0, 2));
    return label_element(token).empty() && !head.empty() && (head[0] == 'x' || head == "bq");
}

// The line after the charge and multiplicity line of the first job, or the
// line count when the file ends before it.
std::size_t molecule_start(const std::vector<std::string>& lines)
{
    std::size_t i = 0;
    const std::size_t n = lines.size();
    while (i < n && (lines[i].empty() || lines[i][0] != '#'))
        ++i;
    if (i == n)
        return n;
    ++i;
    auto past_short_line = [&]() {
        while (i < n && lines[i].size() > 2)
            ++i;
        if (i < n)
            ++i;
    };
    past_short_line();  // route continuation lines and the empty line
    if (i < n)
        ++i;            // title
    past_short_line();  // further title lines and the empty line
    if (i < n)
        ++i;            // charge and multiplicity
    return i;
}

// The first line of the second job, or the line count.
std::size_t first_job_end(const std::vector<std::string>& lines, std::size_t start)
{
    for (std::size_t i = start; i < lines.size(); ++i)
        if (lower_case(ftrim(lines[i])).rfind("--link1--", 0) == 0)
            return i;
    return lines.size();
}

bool zmatrix_form(const std::vector<std::string>& lines, std::size_t start, std::size_t end)
{
    for (std::size_t i = start; i < end; ++i) {
        const std::size_t count = qm_tokens(lines[i]).size();
        if (count == 0)
            break;
        if (count == 1)
            return true;
    }
    for (std::size_t i = start; i < end; ++i)
        if (holds(lines[i], "Variables"))
            return true;
    return false;
}

struct ZEntry {
    std::string label;
    std::array<int, 3> ref{};
    std::array<double, 3> value{};
    std::array<std::string, 3> name;
    std::array<bool, 3> negate{};
    std::array<bool, 3> known{};
};

// Reads one Z-matrix line; references may be line numbers or the labels of
// earlier lines.
ZEntry read_entry(const std::vector<std::string>& tokens, const std::vector<ZEntry>& earlier)
{
    ZEntry e;
    e.label = tokens[0];
    const std::size_t pairs = std::min<std::size_t>((tokens.size() - 1) / 2, 3);
    for (std::size_t k = 0; k < pairs; ++k) {
        const std::string& ref = tokens[1 + 2 * k];
        const std::string& val = tokens[2 + 2 * k];
        if (all_digits(ref)) {
            e.ref[k] = token_int_or_zero(ref);
        } else {
            for (std::size_t j = 0; j < earlier.size() && e.ref[k] == 0; ++j)
                if (earlier[j].label == ref)
                    e.ref[k] = static_cast<int>(j) + 1;
            for (std::size_t j = 0; j < earlier.size() && e.ref[k] == 0; ++j)
                if (lower_case(earlier[j].label) == lower_case(ref))
                    e.ref[k] = static_cast<int>(j) + 1;
        }
        double number = 0.0;
        if (whole_number(val, number)) {
            e.value[k] = number;
            e.known[k] = true;
        } else {
            e.negate[k] = val.size() > 1 && val[0] == '-';
            e.name[k] = e.negate[k] ? val.substr(1) : val;
        }
    }
    for (std::size_t k = pairs; k < 3; ++k)
        e.known[k] = true;
    return e;
}

// A variable line "name = value", "name=value" or "name value": false when
// it is not one.
bool variable_line(std::string line, std::string& name, double& value, std::string& shown)
{
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos)
        line[eq] = ' ';
    shown = line;
    const std::vector<std::string> t = qm_tokens(line);
    if (t.size() != 2)
        return false;
    name = t[0];
    value = token_double_or_zero(t[1]);
    return true;
}

void assign(std::vector<ZEntry>& entries, const std::string& name, double value)
{
    for (ZEntry& e : entries)
        for (int k = 0; k < 3; ++k)
            if (!e.name[k].empty() && e.name[k] == name) {
                e.value[k] = e.negate[k] ? -value : value;
                e.known[k] = true;
            }
}

// The variables after the Z-matrix, from line i. After a "Variables" line
// they run to the first short line, and a line that is no variable is
// reported; after an empty line they run as long as lines are variables.
// Further blocks follow an empty line with "Variables" or "Constants".
void read_variables(const std::vector<std::string>& lines, std::size_t i, bool headed,
                    std::vector<ZEntry>& entries)
{
    const std::size_t n = lines.size();
    while (i < n) {
        if (holds(lines[i], "Variables") || holds(lines[i], "Constants")) {
            headed = true;
            ++i;
        }
        for (; i < n && !qm_tokens(lines[i]).empty(); ++i) {
            std::string name, shown;
            double value = 0.0;
            if (!variable_line(lines[i], name, value, shown)) {
                if (headed)
                    message_note("did not find two items on variable line " + shown);
                return;
            }
            assign(entries, name, value);
        }
        ++i;
        if (i >= n || !(holds(lines[i], "Variables") || holds(lines[i], "Constants")))
            return;
    }
}

void read_zmatrix(Atom& atom, const std::vector<std::string>& lines, std::size_t start)
{
    std::vector<ZEntry> entries;
    std::size_t i = start;
    bool headed = false;
    for (; i < lines.size(); ++i) {
        if (holds(lines[i], "Variables")) {
            headed = true;
            break;
        }
        const std::vector<std::string> tokens = qm_tokens(lines[i]);
        if (tokens.empty())
            break;
        entries.push_back(read_entry(tokens, entries));
    }
    if (i < lines.size())
        read_variables(lines, headed ? i : i + 1, headed, entries);
    if (entries.empty())
        return;
    for (std::size_t r = 0; r < entries.size(); ++r)
        for (int k = 0; k < 3; ++k)
            if (!entries[r].known[k]) {
                message_box(MSG_WARNING, BOX_TITLE,
                            "The variable " + entries[r].name[k] + " of Z-matrix line " +
                                std::to_string(r + 1) + " has no value. No atoms were read.");
                return;
            }
    const int n = static_cast<int>(entries.size());
    std::vector<double> x, y, z;
    if (n == 1) {
        x = y = z = {0.0};
    } else if (const int bad = z2xyz_rows(entries, x, y, z)) {
        zmatrix_error_message(bad);
        return;
    }
    const int before = atom.get_natom();
    int unknown = 0;
    std::string first_unknown;
    for (int r = 0; r < n; ++r) {
        const std::string symbol = label_element(entries[r].label);
        if (!symbol.empty()) {
            atom.make_atom(symbol, x[r], y[r], z[r]);
        } else if (!is_dummy(entries[r].label) && unknown++ == 0) {
            first_unknown = entries[r].label;
        }
    }
    atom.mopaco(before, atom.get_natom());
    if (unknown > 0)
        message_box(MSG_WARNING, BOX_TITLE,
                    std::to_string(unknown) + " centres of the Z-matrix are no element, the first \"" +
                        first_unknown + "\"; they were left out.");
}

void read_cartesian(Atom& atom, const std::vector<std::string>& lines, std::size_t start)
{
    const int before = atom.get_natom();
    int unknown = 0;
    std::string first_unknown;
    // Every line is checked before any atom enters the model.
    std::vector<FileAtom> atoms;
    for (std::size_t i = start; i < lines.size(); ++i) {
        const std::vector<std::string> t = qm_tokens(lines[i]);
        if (t.size() != 4 && t.size() != 5)
            break;
        const std::size_t c = t.size() - 3;
        FileAtom a;
        if (!token_double(t[c], a.x) || !token_double(t[c + 1], a.y) || !token_double(t[c + 2], a.z)) {
            message_box(MSG_WARNING, BOX_TITLE,
                        "This atom line holds a coordinate that is no number; nothing was read:\n" + lines[i]);
            return;
        }
        a.symbol = label_element(t[0]);
        if (!a.symbol.empty())
            atoms.push_back(a);
        else if (!is_dummy(t[0]) && unknown++ == 0)
            first_unknown = t[0];
    }
    for (const FileAtom& a : atoms)
        atom.make_atom(a.symbol, a.x, a.y, a.z);
    // Also a molecule that runs to the end of the file gets its bonds.
    atom.mopaco(before, atom.get_natom());
    if (unknown > 0)
        message_box(MSG_WARNING, BOX_TITLE,
                    std::to_string(unknown) + " atom lines name no element, the first \"" + first_unknown +
                        "\"; they were left out.");
}
}  // namespace

void Finfo::write_gauss(std::string file, Atom* model)
{
    const GaussianJob& job = gaussian;
    std::ostringstream out = classic_stream();
    if (!get_append()) {
        if (job.chkpt)
            out << job.chkfile << "\n";
        if (job.pmem)
            out << job.memText << "\n";
        if (job.pproc)
            out << job.procText << "\n";
        out << job.keywords << "\n\n";
    }
    out << (job.gaussTitle.empty() ? "untitled " : job.gaussTitle) << "\n\n";
    out << text_field(std::to_string(job.charge), 3) << text_field(std::to_string(job.mult), 3) << "\n";
    out << geometry_text(*model, job.zmat);
    if (job.use_dftb)
        out << "@GAUSS_EXEDIR:dftba.prm\n";
    for (int s = 0; s < 3; ++s) {
        if (!job.useLink[s])
            continue;
        out << "--Link1--\n";
        if (job.chkpt)
            out << job.chkfile << "\n";
        const std::vector<std::string>& buffer = job.link_buffer[s];
        for (std::size_t k = job.chkpt ? 2 : 1; k < buffer.size(); ++k)
            out << buffer[k] << "\n";
        out << "\n";
    }
    save_text(file, out.str(), get_append());
}

void Finfo::gaus_zmat(std::string file, Atom* model)
{
    save_text(file, geometry_text(*model, true), true);
}

void Finfo::read_gausjob(std::string file, int)
{
    std::vector<std::string> lines;
    if (!read_all_lines(file, lines)) {
        message_note("Error Opening Gaussian Job file " + file);
        return;
    }
    const std::size_t start = molecule_start(lines);
    if (zmatrix_form(lines, start, first_job_end(lines, start)))
        read_zmatrix(*atom, lines, start);
    else
        read_cartesian(*atom, lines, start);
}
