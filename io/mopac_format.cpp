#include "io/atom_lines.h"
#include "io/atom_sweep.h"
#include "io/coordinate_width.h"
#include "io/finfo.h"
#include "io/hydrogen_isotopes.h"
#include "io/my_getline.h"
#include "io/qm_tokens.h"
#include "io/save_text.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/zmatrix.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

// MOPAC input files, written in Cartesian or internal coordinates, and the
// geometries of MOPAC inputs and archives read back.

namespace {
constexpr int SLOTS = 15;
constexpr int DUMMY = 99;

// A number in a fixed field, with a blank before it when it fills the field
// so that it never runs into the field before it.
std::string fixed_field(double value, int width, int decimals)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << std::fixed << std::setprecision(decimals) << value;
    return text_field(s.str(), width);
}

std::string int_field(int value, int width) { return text_field(std::to_string(value), width); }

std::string symbol_field(const std::string& symbol)
{
    return symbol.size() >= 2 ? symbol : " " + symbol;
}

// The written atoms (lone pairs left out) and their bond bonds in written
// numbering; a slot holding nothing or a lone pair holds -1.
struct Graph {
    const Atom& model;
    const WrittenAtoms& written;
    std::vector<std::vector<int>> bonds;

    Graph(const Atom& m, const WrittenAtoms& w) : model(m), written(w), bonds(w.count(), std::vector<int>(SLOTS, -1))
    {
        for (int k = 0; k < w.count(); ++k)
            for (int s = 0; s < SLOTS; ++s) {
                const int j = m.get_iat(w.atom(k), s);
                bonds[k][s] = j >= 0 ? w.position(j) : -1;
            }
    }
    int count() const { return written.count(); }
    int partners(int k) const
    {
        return static_cast<int>(std::count_if(bonds[k].begin(), bonds[k].end(), [](int j) { return j >= 0; }));
    }
    bool bonded(int a, int b) const { return std::find(bonds[a].begin(), bonds[a].end(), b) != bonds[a].end(); }
    int atomnum(int k) const { return model.get_atomnum(written.atom(k)); }
    std::string symbol(int k) const { return get_element_name(atomnum(k)); }
    double distance(int a, int b) const { return model.distjm(written.atom(a), written.atom(b)); }
    double angle(int a, int b, int c) const { return model.angljm(written.atom(a), written.atom(b), written.atom(c)); }
    double dihedral(int a, int b, int c, int d) const
    {
        return model.dihdrl(written.atom(a), written.atom(b), written.atom(c), written.atom(d));
    }
};

// One line of the internal-coordinate layout; references are written atoms
// (-1 for none) turned into their line numbers.
class ZLines {
public:
    explicit ZLines(const Graph& g) : graph(g), position(g.count(), 0), ref(g.count(), {-1, -1, -1}) {}

    void add(int k, int b, int a, int d)
    {
        position[k] = ++placed;
        ref[k] = {b, a, d};
        const double r = b >= 0 ? graph.distance(k, b) : 0.0;
        const double theta = a >= 0 ? graph.angle(k, b, a) : 0.0;
        const double phi = d >= 0 ? graph.dihedral(k, b, a, d) : 0.0;
        out << symbol_field(graph.symbol(k)) << fixed_field(r, 12, 6) << int_field(b >= 0, 3)
            << fixed_field(theta, 12, 6) << int_field(a >= 0, 3) << fixed_field(phi, 12, 6) << int_field(d >= 0, 3)
            << int_field(line_of(b), 3) << int_field(line_of(a), 3) << int_field(line_of(d), 3) << "\n";
    }
    int line_of(int k) const { return k >= 0 ? position[k] : 0; }
    bool has_line(int k) const { return position[k] > 0; }
    int bond_ref(int k) const { return ref[k][0]; }
    int angle_ref(int k) const { return ref[k][1]; }
    int count() const { return placed; }
    std::string text() const { return out.str(); }

    // Atoms left without a line (not reached through the bond table): each
    // goes on from its nearest atom that has one, as a bonded atom would.
    template <typename Refs>
    void add_rest(Refs refs_from)
    {
        for (int h = 0; h < graph.count(); ++h) {
            if (has_line(h))
                continue;
            int s = -1;
            double best = std::numeric_limits<double>::max();
            for (int j = 0; j < graph.count(); ++j)
                if (has_line(j) && graph.distance(h, j) < best) {
                    best = graph.distance(h, j);
                    s = j;
                }
            const std::array<int, 3> r = refs_from(s, h);
            add(h, r[0], r[1], r[2]);
        }
    }

private:
    const Graph& graph;
    std::vector<int> position;
    std::vector<std::array<int, 3>> ref;
    int placed = 0;
    std::ostringstream out;
};

// The lower neighbour of each atom: its bonded partner with the highest
// number below its own, else what the atoms before it suggest.
std::vector<int> lower_neighbours(const Graph& g)
{
    std::vector<int> low(g.count(), -1);
    for (int k = 1; k < g.count(); ++k) {
        for (int j : g.bonds[k])
            if (j >= 0 && j < k)
                low[k] = std::max(low[k], j);
        if (low[k] < 0)
            low[k] = k <= 2 ? k - 1 : low[k - 1];
    }
    return low;
}

std::string model_order(const Graph& g, ZLines& z)
{
    const std::vector<int> low = lower_neighbours(g);
    for (int k = 3; k < g.count(); ++k) {
        const int b = low[k];
        int a = -1, d = -1;
        if (b == 0) {
            a = 1;
            d = 2;
        } else if (b == 1) {
            d = 2;
        }
        if (a < 0)
            a = low[b];
        if (d < 0)
            d = low[a];
        // A partner of atom 0 that has no line yet cannot be a reference:
        // take the first earlier atom that is neither of the other two.
        if (d < 0)
            for (int j : g.bonds[a])
                if (j >= 0 && j != b && j != k && j < k) {
                    d = j;
                    break;
                }
        for (int j = 0; d < 0 && j < k; ++j)
            if (j != a && j != b)
                d = j;
        z.add(k, b, a, d);
    }
    return z.text();
}

std::string traversal(const Graph& g, ZLines& z, int s1, int s2, int s3)
{
    const int n = g.count();
    // The references of a new atom h reached from the scan atom s.
    auto refs_from = [&](int s, int h) -> std::array<int, 3> {
        if (s == s1)
            return {s1, s2, s3};
        if (s == s2) {
            if (g.bonds[s3][1] < 0)
                return {s2, s3, s1};
            int d = s3;
            for (int u : g.bonds[s1])
                if (u >= 0 && u != h)
                    d = (u != s2 && z.has_line(u)) ? u : s3;
            return {s2, s1, d};
        }
        return {s, z.bond_ref(s), z.angle_ref(s)};
    };
    sweep_atoms(n, s3, z.count(), [&](int scan, bool heavy) {
        if (z.has_line(scan) && g.partners(scan) >= 2)
            for (int h : g.bonds[scan]) {
                if (h < 0 || z.has_line(h) || (heavy ? g.atomnum(h) < 2 : g.atomnum(h) != 1))
                    continue;
                const std::array<int, 3> r = refs_from(scan, h);
                z.add(h, r[0], r[1], r[2]);
            }
        return z.count();
    });
    z.add_rest(refs_from);
    return z.text();
}

std::string internal_geometry(const Graph& g, const Atom& model)
{
    int s[3] = {0, 1, 2};
    bool selected = model.get_nselatom() >= 3;
    for (int k = 0; selected && k < 3; ++k) {
        s[k] = g.written.position(model.get_selatom(k));
        selected = s[k] >= 0;
    }
    if (!selected)
        s[0] = 0, s[1] = 1, s[2] = 2;
    ZLines z(g);
    z.add(s[0], -1, -1, -1);
    z.add(s[1], s[0], -1, -1);
    if (g.bonded(s[2], s[0]))
        z.add(s[2], s[0], s[1], -1);
    else
        z.add(s[2], s[1], s[0], -1);
    return selected ? traversal(g, z, s[0], s[1], s[2]) : model_order(g, z);
}

std::string cartesian_geometry(const Graph& g)
{
    std::ostringstream out;
    for (int k = 0; k < g.count(); ++k) {
        const int i = g.written.atom(k);
        const Eigen::Vector3d r = written_position(g.model, i);
        out << symbol_field(g.symbol(k)) << fixed_field(r.x(), 12, 6) << "  1" << fixed_field(r.y(), 12, 6) << "  1"
            << fixed_field(r.z(), 12, 6)
            << (k == 0 ? "  1  99  0  0 " : "  1   0  0  0 ") << "\n";
    }
    return out.str();
}

// --- Reading ---------------------------------------------------------------

struct Entry {
    std::string label;
    int atomnum = 0;
    double value[3] = {0.0, 0.0, 0.0};
    int ref[3] = {0, 0, 0};
    double charge = 0.0;
};

int label_number(const std::string& label)
{
    if (!label.empty() && std::all_of(label.begin(), label.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int z = token_int_or_zero(label);
        return z == DUMMY || (z >= 1 && z <= 104) ? z : 0;
    }
    if (label == "X" || label == "XX")
        return DUMMY;
    int z = 0, type = 0;
    double mass = 0.0;
    return get_element_data(label, &z, &mass, &type) ? z : 0;
}

// A value of a geometry line: 0 where the line has no such token; false
// for a token that is no number ("0.9x572").
template <typename T>
bool value_of(const std::vector<std::string>& t, std::size_t k, T& value)
{
    if (k >= t.size())
        return true;
    if constexpr (std::is_same_v<T, int>)
        return token_int(t[k], value);
    else
        return token_double(t[k], value);
}

// False when a token that should hold a number holds anything else.
bool entry_of(const std::vector<std::string>& t, Entry& e)
{
    e.label = token_at(t, 0);
    e.atomnum = label_number(e.label);
    bool ok = true;
    for (int v = 0; v < 3; ++v)
        ok = value_of(t, 1 + 2 * v, e.value[v]) && value_of(t, 7 + v, e.ref[v]) && ok;
    return value_of(t, 10, e.charge) && ok;
}

// The geometry lines from `start` on, up to the first line that ends the
// geometry; `stop` is that line (lines.size() when the file ends first) and
// `damaged` the first line whose numbers are not numbers (empty for none).
struct Geometry {
    std::vector<Entry> entries;
    std::size_t stop = 0;
    std::string damaged;
};

Geometry read_geometry(const std::vector<std::string>& lines, std::size_t start)
{
    Geometry g;
    std::size_t i = start;
    for (; i < lines.size(); ++i) {
        const std::vector<std::string> t = white_words(lines[i]);
        if (t.empty() || (t.size() == 1 && g.entries.size() >= 4))
            break;
        if (t.size() >= 2 && t[0] == "0")
            break;
        Entry e;
        if (!entry_of(t, e) && g.damaged.empty())
            g.damaged = lines[i];
        g.entries.push_back(e);
    }
    g.stop = i;
    return g;
}

// Whether the first line reads as label, number, integer, number, integer,
// number, integer and 99: the writer's Cartesian marker.
bool cartesian_marker(const std::string& line)
{
    const std::vector<std::string> t = white_words(line);
    if (t.size() < 8)
        return false;
    for (int k = 1; k < 7; ++k) {
        double v = 0.0;
        int m = 0;
        if (k % 2 == 1 ? !token_double(t[k], v) : !token_int(t[k], m))
            return false;
    }
    int marker = 0;
    return token_int(t[7], marker) && marker == DUMMY;
}

// Makes the atoms of the entries (dummies give none; labels that name no
// element, deuterium and tritium aside, are named in a box titled `box`)
// and bonds them; a geometry without any reference is read as Cartesian.
void make_atoms(Atom& atom, std::vector<Entry> entries, bool cartesian, bool charges, const std::string& box,
                const std::string& file)
{
    const int n = static_cast<int>(entries.size());
    if (n == 0)
        return;
    const bool no_refs = std::all_of(entries.begin(), entries.end(),
                                     [](const Entry& e) { return e.ref[0] == 0 && e.ref[1] == 0 && e.ref[2] == 0; });
    std::vector<double> x(n), y(n), z(n);
    if (cartesian || no_refs) {
        for (int r = 0; r < n; ++r) {
            x[r] = entries[r].value[0];
            y[r] = entries[r].value[1];
            z[r] = entries[r].value[2];
        }
    } else if (n == 1) {
        x = y = z = {0.0};
    } else {
        if (const int bad = z2xyz_rows(entries, x, y, z)) {
            zmatrix_error_message(bad);
            return;
        }
    }
    const int before = atom.get_natom();
    HydrogenIsotopes isotopes;
    std::vector<std::string> unknown;
    for (int r = 0; r < n; ++r) {
        const Entry& e = entries[r];
        if (e.atomnum == DUMMY)
            continue;
        const std::string symbol = e.atomnum >= 1 ? get_element_name(e.atomnum) : isotopes.plain(e.label);
        const int made = atom.get_natom();
        if (atom.make_atom(symbol, x[r], y[r], z[r]) == made) {
            unknown.push_back("atom " + std::to_string(r + 1) + ": " + e.label);
            continue;
        }
        if (charges)
            atom.set_charge(made, e.charge);
    }
    atom.mopaco(before, atom.get_natom());
    isotopes.note(box, file);
    report_left_out(box, file, unknown);
}

// The line after the header of job n (from 1) of an input file.
std::size_t job_geometry_start(const std::vector<std::string>& lines, int n)
{
    std::size_t i = 0;
    for (int job = 1; job < n && i < lines.size(); ++job) {
        i += 4;
        while (i < lines.size() && lines[i].size() > 1)
            ++i;
        ++i;
    }
    return i + 3;
}
}  // namespace

void Finfo::write_mopac(std::string file, Atom* model, std::string key1, std::string key2, std::string title,
                        bool cartesian)
{
    const WrittenAtoms written(*model);
    const Graph graph(*model, written);
    std::string text = key1 + "\n" + title + "\n\n";
    // A Z-matrix needs three atoms to start from.
    text += cartesian || graph.count() < 3 ? cartesian_geometry(graph) : internal_geometry(graph, *model);
    text += "\n";
    // The force job reads the final geometry of the job before it; its title
    // and comment lines stay empty, so the next job's keywords are not taken
    // for them.
    if (key2.find("FORCE") != std::string::npos)
        text += key2 + "\n\n\n";
    save_text(file, text, get_append());
}

void Finfo::read_mopac(std::string file, int n)
{
    std::vector<std::string> lines;
    if (!read_all_lines(file, lines)) {
        message_box(MSG_WARNING, "Mopac File", file + " cannot be read; nothing was read.");
        return;
    }
    const std::size_t start = job_geometry_start(lines, std::max(1, n));
    if (start >= lines.size() || white_words(lines[start]).empty()) {
        refuse_structure("Mopac File", file, n, "it holds no geometry after its keyword, title and comment lines");
        return;
    }
    const Geometry g = read_geometry(lines, start);
    if (!g.damaged.empty()) {
        refuse_structure("Mopac File", file, n, "this geometry line holds a value that is no number:\n" + g.damaged);
        return;
    }
    make_atoms(*atom, g.entries, cartesian_marker(lines[start]), false, "Mopac File", file);
}

void Finfo::read_arcfile(std::string file, int n)
{
    std::vector<std::string> lines;
    // MOPAC ends every line it writes: a last line without its end was cut.
    if (!read_all_lines(file, lines, true)) {
        message_box(MSG_WARNING, "Mopac Archive", file + " cannot be read; nothing was read.");
        return;
    }
    int found = 0;
    std::size_t i = 0;
    for (; i < lines.size(); ++i)
        if (token_at(white_words(lines[i]), 0) == "FINAL" && ++found == std::max(1, n))
            break;
    if (i == lines.size()) {
        refuse_structure("Mopac Archive", file, n, "it holds no line FINAL GEOMETRY OBTAINED for it");
        return;
    }
    // The keywords, the title and a comment, then the geometry, which a
    // blank line ends.
    const Geometry g = i + 4 < lines.size() ? read_geometry(lines, i + 4) : Geometry{{}, lines.size(), {}};
    if (g.stop == lines.size() || g.entries.empty()) {
        refuse_structure("Mopac Archive", file, n,
                         "it ends inside its final geometry, after " + std::to_string(g.entries.size()) +
                             " atom lines: it was cut short");
        return;
    }
    if (!g.damaged.empty()) {
        refuse_structure("Mopac Archive", file, n, "this geometry line holds a value that is no number:\n" + g.damaged);
        return;
    }
    make_atoms(*atom, g.entries, cartesian_marker(lines[i + 4]), true, "Mopac Archive", file);
}
