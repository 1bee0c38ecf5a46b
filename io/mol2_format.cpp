#include "io/coordinate_width.h"
#include "io/atom_lines.h"
#include "io/file_atom.h"
#include "io/finfo.h"
#include "io/hydrogen_isotopes.h"
#include "io/my_getline.h"
#include "io/save_text.h"
#include "io/sybyl_types.h"
#include "io/token_numbers.h"
#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/kekule.h"
#include "model/messages.h"

#include <QFile>
#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

// Tripos Mol2 files. The writer gives every atom its Sybyl type from its
// element, bonds and charge; the reader takes elements, coordinates, bonds
// and the formal charges of the atom attributes, or, where a file gives
// none, those its types say.

namespace {
bool contains(const std::string& line, const char* text)
{
    return line.find(text) != std::string::npos;
}

// A bond type that no Mol2 file holds.
constexpr int INVALID_ORDER = -2;

int bond_order(const std::string& word)
{
    if (word == "am" || word == "AM")
        return 1;
    if (word == "ar" || word == "AR")
        return Kekule::AROMATIC;  // until the rings get their Kekule structure
    if (word == "un" || word == "UN")
        return 2;
    // Dummy and unconnected bonds join nothing.
    if (word == "du" || word == "DU" || word == "nc" || word == "NC")
        return 0;
    int order = 0;
    return token_int(word, order) && order >= 1 && order <= 3 ? order : INVALID_ORDER;
}


struct Mol2Structure {
    bool found = false;
    HydrogenIsotopes isotopes;
    std::string title;
    std::vector<FileAtom> atoms;
    std::vector<std::string> types;  // the Sybyl type of each atom
    std::vector<KekuleBond> bonds;
    // Whether the file gave formal charges ("charge" atom attributes).
    bool charges_given = false;
    std::string error;
};

bool block_end(const std::string& line)
{
    return line.compare(0, 9, "@<TRIPOS>") == 0;
}

// Reads count records of a block; false (with the error set) when the block
// or the file ends first.
template <class Record>
bool read_block(std::istream& in, int count, const char* what, Mol2Structure& s, Record record)
{
    std::string line;
    for (int k = 0; k < count; ++k) {
        if (!my_getline(in, line) || block_end(line)) {
            s.error = "its " + std::string(what) + " block ends after " + std::to_string(k) + " of " +
                      std::to_string(count) + " lines";
            return false;
        }
        if (!record(line)) {
            if (s.error.empty())
                s.error = "its " + std::string(what) + " line " + std::to_string(k + 1) +
                          " is not valid:\n" + line;
            return false;
        }
    }
    return true;
}

void read_structure(std::istream& in, int n, Mol2Structure& s)
{
    std::string line;
    for (int seen = 0; seen < (n < 2 ? 1 : n);) {
        if (!my_getline(in, line))
            return;
        if (contains(line, "@<TRIPOS>MOLECULE"))
            ++seen;
    }
    s.found = true;
    my_getline(in, s.title);
    // Counts that are not numbers would read as an empty structure; a bond
    // count left out is none.
    int natoms = 0, nbonds = 0;
    bool counted = false;
    if (my_getline(in, line)) {
        const std::vector<std::string> counts = white_words(line);
        counted = !counts.empty() && token_int(counts[0], natoms) &&
                  (counts.size() < 2 || token_int(counts[1], nbonds));
    }
    if (!counted || natoms < 0 || nbonds < 0) {
        s.error = "its counts line is not valid:\n" + line;
        return;
    }
    bool attributes = false;
    int attributed = 0;  // the atom (from 1) whose attributes follow
    while (my_getline(in, line) && !contains(line, "@<TRIPOS>MOLECULE")) {
        if (attributes && !block_end(line)) {
            // "atom count" lines, each followed by its "name value" lines.
            const std::vector<std::string> fields = white_words(line);
            int value = 0;
            if (fields.size() < 2 || !token_int(fields[1], value))
                continue;
            if (fields[0] != "charge") {
                attributed = token_int_or_zero(fields[0]);
                if (attributed < 1 || attributed > static_cast<int>(s.atoms.size())) {
                    s.error = "its atom attributes name an atom that it does not hold:\n" + line;
                    return;
                }
            } else if (attributed > 0) {
                s.atoms[attributed - 1].charge = value;
                s.charges_given = true;
            }
            continue;
        }
        attributes = contains(line, "<TRIPOS>UNITY_ATOM_ATTR");
        if (contains(line, "<TRIPOS>ATOM")) {
            auto atom_line = [&s](const std::string& text) {
                const std::vector<std::string> fields = white_words(text);
                FileAtom a;
                if (fields.size() < 6 || !token_double(fields[2], a.x) || !token_double(fields[3], a.y) ||
                    !token_double(fields[4], a.z))
                    return false;
                const std::string& type = fields[5];
                a.symbol = s.isotopes.plain(type.substr(0, type.find('.')));
                s.atoms.push_back(a);
                s.types.push_back(type);
                return true;
            };
            if (!read_block(in, natoms, "atom", s, atom_line))
                return;
        } else if (contains(line, "<TRIPOS>BOND")) {
            auto bond_line = [&s, natoms](const std::string& text) {
                const std::vector<std::string> fields = white_words(text);
                int a = 0, b = 0;
                if (fields.size() < 4 || !token_int(fields[1], a) || !token_int(fields[2], b))
                    return false;
                const int order = bond_order(fields[3]);
                if (order == INVALID_ORDER) {
                    s.error = "a bond has the type \"" + fields[3] +
                              "\", which is none of 1, 2, 3, am, ar, du, un and nc:\n" + text;
                    return false;
                }
                if (a < 1 || a > natoms || b < 1 || b > natoms || a == b) {
                    s.error = "a bond does not join two atoms of the structure:\n" + text;
                    return false;
                }
                s.bonds.push_back({a - 1, b - 1, order});
                return true;
            };
            if (!read_block(in, nbonds, "bond", s, bond_line))
                return;
        }
    }
    // The counts promised atoms that no atom block gave.
    std::vector<std::pair<int, int>> pairs;
    for (const KekuleBond& b : s.bonds) {
        if (std::max(b.a, b.b) >= static_cast<int>(s.atoms.size())) {
            s.error = "its bonds name atoms that it does not hold";
            return;
        }
        if (b.order != 0)
            pairs.emplace_back(b.a, b.b);
    }
    // An atom with more bonds than the model holds would lose some of them.
    if (const int over = overbonded_atom(s.atoms.size(), pairs); over >= 0)
        s.error = overbonded_reason(over);
}

// A file without charge records says its cations by type: N.4 is the
// positively charged sp3 nitrogen. (The carboxylate anion follows from its
// "ar" bonds, in the Kekule assignment.)
void charges_of_types(Mol2Structure& s)
{
    if (s.charges_given)
        return;
    for (std::size_t k = 0; k < s.atoms.size(); ++k) {
        if (s.types[k] == "N.4")
            s.atoms[k].charge = 1;
    }
}

// A nitrogen with five bonds, as Tripos writes a nitro group (N.pl3 with two
// double-bonded O.2) or an N-oxide, is held in the charge-separated form:
// one of its terminal oxygens bonded singly, as the anion.
void separate_n_oxides(Mol2Structure& s)
{
    std::vector<int> valence(s.atoms.size(), 0), degree(s.atoms.size(), 0);
    for (const KekuleBond& b : s.bonds) {
        if (b.order >= 1 && b.order <= 3) {
            valence[b.a] += b.order;
            valence[b.b] += b.order;
            ++degree[b.a];
            ++degree[b.b];
        }
    }
    for (KekuleBond& b : s.bonds) {
        for (const auto& [n, o] : {std::pair(b.a, b.b), std::pair(b.b, b.a)}) {
            FileAtom& nitrogen = s.atoms[n];
            FileAtom& oxygen = s.atoms[o];
            if (b.order == 2 && nitrogen.symbol == "N" && nitrogen.charge == 0 && valence[n] == 5 &&
                oxygen.symbol == "O" && oxygen.charge == 0 && degree[o] == 1) {
                b.order = 1;
                nitrogen.charge = 1;
                oxygen.charge = -1;
                valence[n] = 4;
                break;
            }
        }
    }
}

// Mol2 has no mark for an unpaired electron. In a structure with hydrogens
// and formal charges an atom short of its valence has one: carbon with three
// bonds, nitrogen with two, oxygen and sulphur with one. Without hydrogens
// every atom would look short, so nothing is marked then.
void mark_radicals(Mol2Structure& s)
{
    if (std::none_of(s.atoms.begin(), s.atoms.end(), [](const FileAtom& a) { return a.symbol == "H"; }))
        return;
    std::vector<int> valence(s.atoms.size(), 0);
    for (const KekuleBond& b : s.bonds) {
        if (b.order > 0 && b.order <= 3) {
            valence[b.a] += b.order;
            valence[b.b] += b.order;
        }
    }
    for (std::size_t i = 0; i < s.atoms.size(); ++i) {
        FileAtom& a = s.atoms[i];
        const int missing = a.symbol == "C" ? 3 : a.symbol == "N" ? 2 : a.symbol == "O" || a.symbol == "S" ? 1 : 0;
        a.radical = a.charge == 0 && missing > 0 && valence[i] == missing;
    }
}
}  // namespace

void Finfo::write_mol2(std::string filename)
{
    const WrittenAtoms written(*atom);
    const int n = written.count();
    struct Line {
        int high, low, order;
    };
    std::vector<Line> bonds;
    for (int k = 0; k < n; ++k) {
        for (const Partner p : atom->partners(written.atom(k))) {
            if (const int q = written.position(p.atom); q >= 0 && q < k && p.order != 9)
                bonds.push_back({k + 1, q + 1, p.order});
        }
    }
    // Coordinates stand in fields of 10 with nothing between them, so each
    // needs a blank of its own to stay apart.
    if (!coordinates_fit(*atom, written, 9, "Mol2 File", "a Mol2 file"))
        return;

    const SybylTypes sybyl(*atom, written);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "@<TRIPOS>MOLECULE \n" << atom->get_struct_title() << "\n";
    out << n << "   " << bonds.size() << " 0 0 0 \nSMALL\nUSER_CHARGES\n\n@<TRIPOS>ATOM \n";
    out << std::fixed;
    for (int k = 0; k < n; ++k) {
        const int i = written.atom(k);
        const std::string symbol = get_element_name(atom->get_atomnum(i));
        const Eigen::Vector3d r = written_position(*atom, i);
        out << std::setw(6) << k + 1 << std::setw(3) << symbol << std::setprecision(4) << std::setw(10) << r.x()
            << std::setw(10) << r.y() << std::setw(10) << r.z() << "   "
            << std::left << std::setw(5) << sybyl.type(k) << std::right << "   1  LIG  " << std::setprecision(3)
            << std::setw(7) << atom->get_charge(i) << "\n";
    }
    // Charges that the types leave unsaid go into the atom attributes; a
    // file without them lets other programs read the charges the types say.
    if (sybyl.needs_charge_records()) {
        out << "@<TRIPOS>UNITY_ATOM_ATTR\n";
        for (int k = 0; k < n; ++k) {
            if (const int q = sybyl.charge(k); q != 0)
                out << k + 1 << " 1\ncharge " << q << "\n";
        }
    }
    out << "@<TRIPOS>BOND\n";
    for (std::size_t b = 0; b < bonds.size(); ++b)
        out << std::setw(6) << b + 1 << std::setw(6) << bonds[b].high << std::setw(6) << bonds[b].low
            << std::setw(6) << sybyl.bond(bonds[b].high - 1, bonds[b].low - 1, bonds[b].order) << "\n";
    save_text(filename, out.str(), get_append());
}

void Finfo::read_mol2(std::string filename, int n)
{
    const int first = atom->get_natom();
    Mol2Structure s;
    {
        std::ifstream in(QFile::encodeName(QString::fromStdString(filename)).toStdString(),
                         std::ios::binary);
        if (!in)
            return;
        read_structure(in, n, s);
    }
    // A damaged structure leaves the model as it was.
    if (!s.error.empty()) {
        message_box(MSG_WARNING, "Mol2 File",
                    "Structure " + std::to_string(n < 2 ? 1 : n) + " of " + filename +
                        " cannot be read: " + s.error + "\nThe current structure is unchanged.");
        return;
    }
    if (!s.found)
        return;
    if (!s.title.empty() && first == 0)
        atom->set_struct_title(s.title);
    charges_of_types(s);
    assign_kekule(s.atoms, s.bonds, s.charges_given);
    separate_n_oxides(s);
    mark_radicals(s);

    // Atoms without an element (dummies, lone pairs) are not made; the bonds
    // that name them are passed over and the others keep their atoms.
    std::vector<int> index(s.atoms.size(), -1);
    std::vector<std::string> left_out;
    for (std::size_t k = 0; k < s.atoms.size(); ++k) {
        const int before = atom->get_natom();
        if (make_file_atom(*atom, s.atoms[k]))
            index[k] = before;
        else
            left_out.push_back("atom " + std::to_string(k + 1) + ": " + s.types[k]);
    }
    for (const KekuleBond& b : s.bonds) {
        if (index[b.a] >= 0 && index[b.b] >= 0 && b.order > 0)
            atom->make_bond(index[b.a], index[b.b], b.order);
    }
    s.isotopes.note("Mol2 File", filename);
    report_left_out("Mol2 File", filename, left_out);
}
