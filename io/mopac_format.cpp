#include "io/atom_sweep.h"
#include "io/coordinate_width.h"
#include "io/finfo.h"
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
        out << symbol_field(g.symbol(k)) << fixed_field(g.model.get_x(i), 12, 6) << "  1"
            << fixed_field(g.model.get_y(i), 12, 6) << "  1" << fixed_field(g.model.get_z(i), 12, 6)
            << (k == 0 ? "  1  99  0  0 " : "  1   0  0  0 ") << "\n";
    }
    return out.str();
}

// --- Reading ---------------------------------------------------------------

struct Entry {
    int atomnum = 0;
    double value[3] = {0.0, 0.0, 0.0};
    int ref[3] = {0, 0, 0};
    double charge = 0.0;
};

int label_number(const std::string& label)
{
    if (!label.empty() && std::all_of(label.begin(), label.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int z = int_or_zero(label);
        return z == DUMMY || (z >= 1 && z <= 104) ? z : 0;
    }
    if (label == "X" || label == "XX")
        return DUMMY;
    int z = 0, type = 0;
    double mass = 0.0;
    return get_element_data(label, &z, &mass, &type) ? z : 0;
}

Entry entry_of(const std::vector<std::string>& t)
{
    Entry e;
    e.atomnum = label_number(token_at(t, 0));
    for (int v = 0; v < 3; ++v) {
        e.value[v] = double_or_zero(token_at(t, 1 + 2 * v));
        e.ref[v] = int_or_zero(token_at(t, 7 + v));
    }
    e.charge = double_or_zero(token_at(t, 10));
    return e;
}

// Reads geometry lines from `i` into entries, up to the first line that
// ends the geometry; returns them.
std::vector<Entry> read_geometry(const std::vector<std::string>& lines, std::size_t i)
{
    std::vector<Entry> entries;
    for (; i < lines.size(); ++i) {
        const std::vector<std::string> t = white_words(lines[i]);
        if (t.empty() || (t.size() == 1 && entries.size() >= 4))
            break;
        if (t.size() >= 2 && t[0] == "0")
            break;
        entries.push_back(entry_of(t));
    }
    return entries;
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
        if (k % 2 == 1 ? !leading_double(t[k], v) : !leading_int(t[k], m))
            return false;
    }
    int marker = 0;
    return leading_int(t[7], marker) && marker == DUMMY;
}

// Makes the atoms of the entries (dummies and unknown labels give none) and
// bonds them; a geometry without any reference is read as Cartesian.
void make_atoms(Atom& atom, std::vector<Entry> entries, bool cartesian, bool charges)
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
    for (int r = 0; r < n; ++r) {
        const Entry& e = entries[r];
        if (e.atomnum < 1 || e.atomnum == DUMMY)
            continue;
        atom.make_atom(get_element_name(e.atomnum), x[r], y[r], z[r]);
        if (charges && atom.get_natom() > before)
            atom.set_charge(atom.get_natom() - 1, e.charge);
    }
    atom.mopaco(before, atom.get_natom());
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
        message_note("Error opening Mopac file " + file);
        return;
    }
    const std::size_t start = job_geometry_start(lines, std::max(1, n));
    if (start >= lines.size() || white_words(lines[start]).empty())
        return;
    make_atoms(*atom, read_geometry(lines, start), cartesian_marker(lines[start]), false);
}

void Finfo::read_arcfile(std::string file, int n)
{
    std::vector<std::string> lines;
    if (!read_all_lines(file, lines)) {
        message_note("Error reading Arc file " + file);
        return;
    }
    int found = 0;
    std::size_t i = 0;
    for (; i < lines.size(); ++i)
        if (token_at(white_words(lines[i]), 0) == "FINAL" && ++found == std::max(1, n))
            break;
    if (i + 4 >= lines.size())
        return;
    make_atoms(*atom, read_geometry(lines, i + 4), cartesian_marker(lines[i + 4]), true);
}
