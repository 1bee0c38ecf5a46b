/*
 * Reads solvent records from a text stream and adds a checked one to a model. read_solvent_record
 * finds the head, collects atoms and pending bonds through read_atom_line, and checks the bonds
 * once the atom count is known. add_to then turns positions in the record into model indices.
 * Lines with type 0 keep their position throughout, because the partner numbers count them.
 */
#include "builders/solvent_file.h"

#include "forcefield/atom_k.h"
#include "io/my_getline.h"
#include "io/token_numbers.h"
#include "model/atom.h"
#include "model/tokenizer.h"

#include <algorithm>

namespace {
constexpr int LONE_PAIR = 20;
constexpr int FIRST_METAL = 300;

std::vector<std::string> words(const std::string& line)
{
    Tokenizer tokenizer(line, STANDARD_DELIMITERS);
    return tokenizer.split();
}

bool is_head(const std::vector<std::string>& w)
{
    return !w.empty() && w[0] == "{QVX";
}

struct PendingBond {
    int atom, partner, order;  // positions from 0 as written
};

// One atom line: "AT serial type x y z [B partner order ...]...". False when
// the line cannot give an atom.
bool read_atom_line(const std::vector<std::string>& w, const Atom_k& types, SolventRecord& record,
                    std::vector<PendingBond>& bonds, bool& ends)
{
    SolventRecord::SolventAtom a{0, "", 0.0, 0.0, 0.0};
    // The six words needed are the key, serial, type and three coordinates; the serial is not
    // checked, as position alone identifies an atom.
    if (w.size() < 6 || !leading_int(w[2], a.type) || a.type < 0 || a.type >= FIRST_METAL ||
        !leading_double(w[3], a.x) || !leading_double(w[4], a.y) || !leading_double(w[5], a.z))
        return false;
    if (a.type != 0) {
        a.symbol = a.type == LONE_PAIR ? "LP" : types.get_typename(a.type, Field::MMX);
        if (a.symbol.empty())
            return false;
    }
    const int position = static_cast<int>(record.atoms.size());
    record.atoms.push_back(a);
    std::size_t k = 6;
    while (k < w.size() && w[k] == "B") {
        ++k;
        int partner = 0, order = 0;
        // Several partner and order pairs may follow one "B". A partner without an order rejects
        // the line, and bonds of a type 0 line are read past but not kept.
        while (k < w.size() && leading_int(w[k], partner)) {
            if (k + 1 >= w.size() || !leading_int(w[k + 1], order))
                return false;
            k += 2;
            if (a.type != 0)
                bonds.push_back({position, partner - 1, order});
        }
    }
    ends = w.back() == "}";
    return true;
}
}  // namespace

int SolventRecord::add_to(Atom& atom) const
{
    // Maps record positions to model indices. With 10 atoms in the model and types 6, 0, 5, the
    // entries become 10, -1, 11, so a bond from 0 to 2 joins atoms 10 and 11.
    std::vector<int> index(atoms.size(), -1);
    int made = 0;
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        const SolventAtom& a = atoms[k];
        if (a.type == 0)
            continue;
        index[k] = atom.get_natom();
        atom.make_typed_atom(a.type, Field::MMX, a.x, a.y, a.z, a.symbol);
        ++made;
    }
    for (const SolventBond& b : bonds)
        atom.make_bond(index[b.i], index[b.j], b.order);
    return made;
}

std::vector<std::string> solvent_names(std::istream& in)
{
    std::vector<std::string> names;
    std::string line;
    while (my_getline(in, line)) {
        if (is_head(words(line)))
            names.push_back(line.substr(line.find("{QVX") + 4));
    }
    return names;
}

SolventStatus read_solvent_record(std::istream& in, int n, const Atom_k& types, SolventRecord& record)
{
    record = SolventRecord();
    std::string line;
    int found = 0;
    bool head = false;
    // For n above 1 each head is counted until the nth: record 2 starts at the second head.
    while (!head && n >= 1 && my_getline(in, line))
        head = n == 1 || (is_head(words(line)) && ++found == n);
    if (!head)
        return SOLVENT_READ;

    std::vector<PendingBond> pending;
    bool ends = false;
    while (!ends && my_getline(in, line)) {
        const std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        // A lone "}" or the next record's head also ends the record, so a missing end mark does
        // not draw in the following atoms.
        if (w[0] == "}" || is_head(w))
            break;
        if (w[0] == "AT" && !read_atom_line(w, types, record, pending, ends)) {
            record = SolventRecord();
            return SOLVENT_BAD_ATOM;
        }
    }
    // A bond is made once, from its lower atom; one that names no atom of the
    // record spoils the record, one that names a line without an atom is left out.
    const int count = static_cast<int>(record.atoms.size());
    for (const PendingBond& b : pending) {
        if (b.partner < 0 || b.partner >= count || b.partner == b.atom || b.order < 1 || b.order > 3) {
            record = SolventRecord();
            return SOLVENT_BAD_ATOM;
        }
        // Partner 2 on the first line gives the pair 0, 1 and is kept; its mirror 1, 0 from the
        // second line is passed over.
        if (b.partner < b.atom || record.atoms[b.partner].type == 0)
            continue;
        const bool twice = std::any_of(record.bonds.begin(), record.bonds.end(), [&b](const SolventRecord::SolventBond& o) {
            return o.i == b.atom && o.j == b.partner;
        });
        // When a pair is listed twice on the same line, the first order stands.
        if (!twice)
            record.bonds.push_back({b.atom, b.partner, b.order});
    }
    return SOLVENT_READ;
}
