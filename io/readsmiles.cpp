/*
 * Turns one line of SMILES text into atoms and bonds of the model, with a title if one follows.
 * The constructor does the whole job: it splits the line at its dots, parses each part into a
 * TMPMOLE of its own, and adds to the model only once every part has been read and checked, so a
 * refused line leaves no atoms behind. parse_smiles takes tokens from get_smiles_token and keeps
 * its state in members such as prev_atom, pending_order, open_rings and order_of, which it clears
 * for each part. Aromatic bonds keep their own order until place settles them, after stereo has
 * been recorded. An embedder has to be installed before the object is constructed.
 */
#include "io/readsmiles.h"

#include "model/atom.h"
#include "model/atomflags.h"
#include "model/charge_read.h"
#include "model/elements.h"
#include "model/messages.h"
#include "perception/atomtyper.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace {
constexpr int MAX_BRANCHES = 200;
constexpr int MAX_DOTS = 10;
constexpr int CIS = 2;
constexpr int TRANS = 3;
// Kept apart from 0 (no symbol) and from the written orders 1 to 3, because ":" does not fix an
// order by itself: bond_order still looks at the two atoms.
constexpr int AROMATIC_SYMBOL = 4;  // ":" written

// The function-local static is built on first use, so set_embedder works even when it is called
// while other globals are still being initialised. One embedder serves all ReadSmiles objects.
ReadSmiles::Embedder& embedder()
{
    static ReadSmiles::Embedder installed;
    return installed;
}

// A symbol has to be found and also carry a positive number; an entry with number 0 is refused
// like an unknown symbol.
bool is_element(const std::string& symbol)
{
    int number = 0, type = 0;
    double weight = 0.0;
    return get_element_data(symbol, &number, &weight, &type) != 0 && number > 0;
}

bool aromatic_letter(char c)
{
    return c == 'c' || c == 'n' || c == 'o' || c == 's' || c == 'p' || c == 'b';
}

// The symbol must not be empty, since its first character is written to. The callers pass at least
// one letter.
std::string capitalised(std::string symbol)
{
    symbol[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[0])));
    return symbol;
}

// The bounds test comes first, so callers may pass a position at or past the end and get false.
bool digit(const std::string& s, std::size_t p)
{
    return p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]));
}

// The number of digits at p, read as an integer into value (at most three
// digits, so that no count can run away).
std::size_t read_number(const std::string& s, std::size_t p, int& value)
{
    std::size_t n = 0;
    value = 0;
    // "1234" gives value 123 and returns 3, leaving the 4 unread. With no digit at p, value is 0
    // and the result is 0, which is how callers tell a missing number from a written 0.
    while (n < 3 && digit(s, p + n)) {
        value = value * 10 + (s[p + n] - '0');
        ++n;
    }
    return n;
}
}  // namespace

void ReadSmiles::set_embedder(Embedder e)
{
    embedder() = std::move(e);
}

// Returns 1 once a carbon is seen and 0 otherwise, and counts the dots on the way. An empty line
// returns before *dots is written, so the caller has to initialise it.
int ReadSmiles::check_smiles(std::string line, int* dots)
{
    if (line.empty())
        return 0;
    int found = 0, depth = 0;
    *dots = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (c == '[') {
            ++depth;
            // A carbon written in brackets, with a mass number, charge or
            // hydrogen count, is carbon too; Cl, Co, Ca and the like are not.
            std::size_t p = k + 1;
            // Skipping the mass number lets [13C] be judged by its C. In [Cl-] the lower-case l
            // after the C rules it out.
            while (digit(line, p))
                ++p;
            if (p < line.size() && (line[p] == 'c' || (line[p] == 'C' && !(p + 1 < line.size() &&
                                                                             std::islower(static_cast<unsigned char>(line[p + 1]))))))
                found = 1;
        } else if (c == ']' && depth > 0) {
            --depth;
        } else if (c == '.') {
            ++*dots;
        } else if ((c == 'C' || c == 'c') && depth == 0) {
            found = 1;
        }
    }
    return found;
}

// Returns a code for the token at *pos and moves *pos past it. With 0, at the end or at a
// character that starts no token, *pos stays where it was. The text is filled for ring numbers
// (10) and element symbols (11) and is empty for the other codes.
int ReadSmiles::get_smiles_token(int* pos, const std::string& line, std::string& text)
{
    text.clear();
    const std::size_t p = static_cast<std::size_t>(std::max(0, *pos));
    if (p >= line.size())
        return 0;
    const char c = line[p];
    int code = 0;
    std::size_t length = 1;
    switch (c) {
    case '.': code = 1; break;
    case '[': code = 2; break;
    case ']': code = 3; break;
    case '(': code = 4; break;
    case ')': code = 5; break;
    case '-': code = 6; break;
    case '=': code = 7; break;
    case '#': code = 8; break;
    case ':': code = 9; break;
    case '/': code = 13; break;
    case '\\': code = 14; break;
    case '%':
        code = 10;
        // Near the end of the line the token may be shorter than three characters; parse_smiles
        // tests for that and reports it.
        length = std::min<std::size_t>(3, line.size() - p);
        text = line.substr(p, length);
        break;
    default:
        if (std::isdigit(static_cast<unsigned char>(c))) {
            code = 10;
            text = std::string(1, c);
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            code = 11;
            // Outside brackets just Cl and Br are read as two letters. "Sc" is therefore a sulphur
            // followed by an aromatic carbon, while scandium has to be written [Sc].
            const bool two = p + 1 < line.size() &&
                             ((c == 'C' && line[p + 1] == 'l') || (c == 'B' && line[p + 1] == 'r'));
            length = two ? 2 : 1;
            text = line.substr(p, length);
        } else {
            return 0;
        }
    }
    *pos = static_cast<int>(p + length);
    return code;
}

ReadSmiles::ReadSmiles(Atom* atom, Parameters* parameters, std::string line) : atom(atom), parameters(parameters)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    // A bracket atom holds no other; the count below would miss its carbons.
    bool inside = false;
    for (std::size_t k = 0; k < line.size() && line[k] != ' ' && line[k] != '\t'; ++k) {
        if (line[k] == '[' && inside) {
            problem = "the bracket at position " + std::to_string(k + 1) + " opens inside another bracket atom";
            return;
        }
        inside = line[k] == '[' || (inside && line[k] != ']');
    }
    int dots = 0;
    if (check_smiles(line, &dots) == 0) {
        if (!line.empty())
            message_note("Inorganic structure");
        return;
    }
    // The SMILES ends at the first blank or tab; the title follows.
    const std::size_t blank = line.find_first_of(" \t");
    const std::string smiles = line.substr(0, blank);
    const std::string title = blank == std::string::npos ? std::string() : line.substr(blank);
    // Counted again in the SMILES alone, so that dots in the title do not matter. Nine dots,
    // giving ten parts, still pass; ten dots are refused.
    if (std::count(smiles.begin(), smiles.end(), '.') >= MAX_DOTS) {
        message_note("Too many separate structures, skipping structure");
        return;
    }
    std::vector<TMPMOLE> molecules;
    std::size_t start = 0;
    for (;;) {
        // Two dots in a row, or one at the end, give an empty part. It parses to a molecule
        // without atoms, which place passes over.
        const std::size_t dot = smiles.find('.', start);
        molecules.emplace_back();
        if (!parse_smiles(smiles.substr(start, dot == std::string::npos ? std::string::npos : dot - start),
                          molecules.back()))
            return;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // An atom with more bonds than the model holds would lose some of them.
    for (const TMPMOLE& m : molecules) {
        std::vector<std::pair<int, int>> pairs;
        for (const KekuleBond& b : m.bonds)
            pairs.emplace_back(b.a, b.b);
        if (const int over = overbonded_atom(m.atoms.size(), pairs); over >= 0) {
            problem = overbonded_reason(over);
            return;
        }
    }
    // Has to be set before the first place call, which uses it to tell the atoms of this line from
    // those already in the model.
    first_new = atom->get_natom();
    for (TMPMOLE& m : molecules)
        place(m, molecules.size() > 1);
    // The title keeps its leading blank or tab. It is dropped if reading of the last part stopped
    // early.
    if (!title.empty() && molecules.back().complete)
        atom->set_struct_title(title);
}

// There are three outcomes. False means that problem is set and the whole line is refused. True
// without complete being set means the part was read up to some point and a note says where. True
// with complete set means the reading loop ran to its end, perhaps with notes about rings or
// branches left open.
bool ReadSmiles::parse_smiles(const std::string& text, TMPMOLE& m)
{
    prev_atom = -1;
    pending_order = 0;
    pending_mark = 0;
    open_rings.clear();
    order_of.clear();
    chiral_atoms.clear();
    chiral_senses.clear();
    chiral_from.clear();
    marks.clear();
    bracket_atoms.clear();
    std::vector<int> branches;
    int pos = 0;
    std::string token;
    for (;;) {
        const int code = get_smiles_token(&pos, text, token);
        if (code == 0 || code == 1)
            break;
        switch (code) {
        case 2: {
            const std::size_t close = text.find(']', pos);
            if (close == std::string::npos) {
                problem = "the bracket atom \"" + text.substr(pos - 1) + "\" has no \"]\"";
                return false;
            }
            if (!process_atom(text.substr(pos, close - pos), m))
                return false;
            // Leaves pos on the "]" itself, which comes back as the next token and is ignored by
            // the default case.
            pos = static_cast<int>(close);
            break;
        }
        case 4:
            if (static_cast<int>(branches.size()) >= MAX_BRANCHES) {
                add_note(text, "more than " + std::to_string(MAX_BRANCHES) +
                                   " branches are open at position " + std::to_string(pos) +
                                   "; it was read up to there");
                return true;
            }
            branches.push_back(prev_atom);
            break;
        case 5:
            if (branches.empty()) {
                add_note(text, "the \")\" at position " + std::to_string(pos) +
                                   " closes no branch; it was read up to there");
                return true;
            }
            // The atom before the "(" becomes the bonding partner again. In C(O)N the O is bonded
            // to atom 0, the ")" brings back atom 0, and N is bonded to it too. A bond symbol left
            // over inside the branch must not reach the next atom, so the pending values are
            // cleared.
            prev_atom = branches.back();
            branches.pop_back();
            pending_order = 0;
            pending_mark = 0;
            break;
        case 6: pending_order = 1; break;
        case 7: pending_order = 2; break;
        case 8: pending_order = 3; break;
        case 9: pending_order = AROMATIC_SYMBOL; break;
        case 13: pending_mark = 1; break;
        case 14: pending_mark = -1; break;
        case 10: {
            int number = token[0] - '0';
            if (token[0] == '%') {
                // read_number has to find exactly two digits, so "%1" at the end and "%1C" are
                // both refused. "%01" gives 1 and so pairs with a plain ring digit 1.
                if (token.size() != 3 || read_number(token, 1, number) != 2) {
                    problem = "the ring number \"" + token + "\" needs two digits after \"%\"";
                    return false;
                }
            }
            if (prev_atom < 0) {
                problem = "the ring number " + token + " comes before any atom";
                return false;
            }
            const auto open = std::find_if(open_rings.begin(), open_rings.end(),
                                           [number](const RINGDATA& r) { return r.ring == number; });
            if (open == open_rings.end()) {
                // The -1 holds the place of the partner that is not yet known, because chirality
                // depends on where the digit was written. In C[C@H]1CCO1 the neighbours of atom 1
                // are first {0, 2, -1, 3}, with the hydrogen as atom 2; closing the ring with the
                // oxygen, atom 5, makes them {0, 2, 5, 3}.
                open_rings.push_back({number, prev_atom, static_cast<int>(order_of[prev_atom].size()),
                                      pending_order, pending_mark});
                order_of[prev_atom].push_back(-1);
            } else {
                // A copy, because the erase below invalidates the iterator while the entry's atom,
                // slot, order and mark are still needed. Erasing also frees the number for another
                // ring later in the text.
                const RINGDATA r = *open;
                if (r.atom == prev_atom) {
                    problem = "the ring number " + token + " would bond an atom to itself";
                    return false;
                }
                open_rings.erase(open);
                // A symbol at the closing digit wins; otherwise the one at the opening digit
                // counts. In C=1CCC1 the stored 2 makes the ring bond double.
                if (pending_order == 0)
                    pending_order = r.order;
                add_bond(m, r.atom, prev_atom, bond_order(m, r.atom, prev_atom));
                // A mark belongs to the atom whose digit it precedes, the
                // partner counting as the atom written after it.
                if (pending_mark != 0)
                    marks.push_back({prev_atom, r.atom, pending_mark});
                if (r.mark != 0)
                    marks.push_back({r.atom, prev_atom, r.mark});
                order_of[r.atom][r.slot] = prev_atom;
                order_of[prev_atom].push_back(r.atom);
            }
            pending_order = 0;
            pending_mark = 0;
            break;
        }
        case 11: {
            const bool aromatic = token.size() == 1 && aromatic_letter(token[0]);
            FileAtom a;
            // Capitalised for the element lookup and for the stored symbol; that the letter was
            // aromatic lives on in the separate flag.
            a.symbol = capitalised(token);
            if (!is_element(a.symbol)) {
                problem = "\"" + token + "\" is no element symbol";
                return false;
            }
            add_atom(m, a, aromatic);
            break;
        }
        default:
            break;
        }
    }
    note_unfinished(text, branches.size());
    // Both steps need the finished bond list: a ring closed late in the text still adds to the
    // valence of an early atom and fills a gap in its neighbour order. The early returns above
    // skip them, so a part cut short gets neither radical marks nor stereo.
    mark_radicals(m);
    record_stereo(m);
    m.complete = true;
    return true;
}

// These faults do not stop the reading. "C1CC(" keeps its three carbons and notes that ring bond 1
// is never closed and that 1 branch is never closed, joined by a comma.
void ReadSmiles::note_unfinished(const std::string& text, std::size_t branches)
{
    std::vector<std::string> open;
    for (const RINGDATA& r : open_rings)
        open.push_back("ring bond " + (r.ring < 10 ? std::to_string(r.ring) : "%" + std::to_string(r.ring)) +
                       " is never closed");
    if (branches > 0)
        open.push_back(std::to_string(branches) + (branches == 1 ? " branch is" : " branches are") +
                       " never closed with \")\"");
    if (pending_order != 0 || pending_mark != 0)
        open.push_back("it ends with a bond symbol");
    if (open.empty())
        return;
    std::string what = open[0];
    for (std::size_t k = 1; k < open.size(); ++k)
        what += ", " + open[k];
    add_note(text, what);
}

void ReadSmiles::add_note(const std::string& text, const std::string& what)
{
    // Notes of several parts collect in one string, separated by semicolons, each led by the
    // quoted text of its part.
    unfinished += (unfinished.empty() ? "\"" : "; \"") + text + "\": " + what;
}

// Reads the text between the brackets in a fixed order: mass number, symbol, "@" or "@@", attached
// atoms, charge. Whatever follows the charge is not looked at. On failure problem is set before
// the atom has been added.
bool ReadSmiles::process_atom(const std::string& b, TMPMOLE& m)
{
    if (b.empty())
        return true;
    std::size_t p = 0;
    while (digit(b, p))
        ++p;
    // Keeps the first bracket atom with a mass number in the whole line, since parse_smiles does
    // not clear it between parts. The number itself is not stored with the atom.
    if (p > 0 && isotope.empty())
        isotope = "[" + b + "]";
    if (p >= b.size() || !std::isalpha(static_cast<unsigned char>(b[p]))) {
        problem = "the bracket atom [" + b + "] has no element symbol";
        return false;
    }
    std::string symbol(1, b[p]);
    if (p + 1 < b.size() && std::islower(static_cast<unsigned char>(b[p + 1])))
        symbol += b[p + 1];
    // In brackets a lower-case first letter makes any element aromatic, so [se] is an aromatic Se,
    // whereas outside them the list in aromatic_letter decides.
    const bool aromatic = std::islower(static_cast<unsigned char>(symbol[0])) != 0;
    FileAtom a;
    a.symbol = capitalised(symbol);
    if (!is_element(a.symbol)) {
        problem = "\"" + symbol + "\" in the bracket atom [" + b + "] is no element symbol";
        return false;
    }
    p += symbol.size();
    int sense = 0;
    if (p < b.size() && b[p] == '@') {
        // One "@" is stored as -1 and "@@" as 1; 0 means that no chirality was written.
        sense = -1;
        ++p;
        if (p < b.size() && b[p] == '@') {
            sense = 1;
            ++p;
        }
    }
    // Attached atoms, as a count after their symbol ("H" in [NH4+]).
    std::string attached;
    int count = 0;
    if (p < b.size() && std::isupper(static_cast<unsigned char>(b[p]))) {
        attached = std::string(1, b[p++]);
        if (p < b.size() && std::islower(static_cast<unsigned char>(b[p])))
            attached += b[p++];
        if (!is_element(attached)) {
            problem = "\"" + attached + "\" in the bracket atom [" + b + "] is no element symbol";
            return false;
        }
        const std::size_t n = read_number(b, p, count);
        p += n;
        // A symbol without a number stands for one atom, as in [nH]. A written 0 is kept, so [CH0]
        // adds none.
        if (n == 0)
            count = 1;
    }
    if (p < b.size() && (b[p] == '+' || b[p] == '-')) {
        const char sign = b[p];
        int value = 0;
        const std::size_t n = read_number(b, p + 1, value);
        // Without digits the repeated signs are counted: [Fe+++] gives 3 and [O-] gives -1. With
        // digits, as in [Ca+2], the number is the charge.
        if (n == 0) {
            while (p < b.size() && b[p] == sign) {
                ++value;
                ++p;
            }
        }
        a.charge = sign == '+' ? value : -value;
    }
    // Has to be read before add_atom, which moves prev_atom on to the new atom. record_stereo uses
    // it to place a lone pair.
    const bool from = prev_atom >= 0;
    add_atom(m, a, aromatic);
    const int centre = prev_atom;
    // Aromatic atoms stay out of the radical test, where each aromatic bond counts as 1: a ring
    // [cH] would come to 1 + 1 + 1 = 3 against a valence of 4 and be taken for a radical.
    if (!aromatic)
        bracket_atoms.push_back(centre);
    // The attached atoms do not go through add_atom, because that would make the last of them
    // prev_atom and the next atom in the text would be bonded to it instead of the centre. They
    // enter the centre's neighbour order after the atom before it and ahead of any ring digits or
    // branches, as SMILES chirality counts them.
    for (int k = 0; k < count; ++k) {
        FileAtom h;
        h.symbol = attached;
        const int made = static_cast<int>(m.atoms.size());
        m.atoms.push_back(h);
        m.aromatic.push_back(false);
        order_of.push_back({centre});
        order_of[centre].push_back(made);
        add_bond(m, centre, made, 1);
    }
    if (sense != 0) {
        chiral_atoms.push_back(centre);
        chiral_senses.push_back(sense);
        chiral_from.push_back(from);
    }
    return true;
}

// The order of a bond with the written symbol: without one, or with ":",
// aromatic between two aromatic atoms and single otherwise.
int ReadSmiles::bond_order(const TMPMOLE& m, int i, int j) const
{
    if (pending_order != 0 && pending_order != AROMATIC_SYMBOL)
        return pending_order;
    return m.aromatic[i] && m.aromatic[j] ? Kekule::AROMATIC : 1;
}

// Joins the new atom to prev_atom, if there is one, with the pending symbol and mark, then uses
// both up. prev_atom moves on last, since the bond and the neighbour orders still need its old
// value.
void ReadSmiles::add_atom(TMPMOLE& m, FileAtom a, bool aromatic)
{
    const int made = static_cast<int>(m.atoms.size());
    m.atoms.push_back(std::move(a));
    m.aromatic.push_back(aromatic);
    order_of.push_back({});
    if (prev_atom >= 0) {
        add_bond(m, prev_atom, made, bond_order(m, prev_atom, made));
        if (pending_mark != 0)
            marks.push_back({prev_atom, made, pending_mark});
        order_of[prev_atom].push_back(made);
        order_of[made].push_back(prev_atom);
    }
    pending_order = 0;
    pending_mark = 0;
    prev_atom = made;
}

// A second bond between the same atoms raises the first one, up to triple.
void ReadSmiles::add_bond(TMPMOLE& m, int i, int j, int order)
{
    // Keeps one entry per pair of atoms. "C1C1" first bonds atoms 0 and 1 with order 1, and
    // closing the ring adds 1, so a single entry of order 2 results. An aromatic order counts as 1
    // in the sum.
    for (KekuleBond& b : m.bonds) {
        if ((b.a == i && b.b == j) || (b.a == j && b.b == i)) {
            const int before = b.order == Kekule::AROMATIC ? 1 : b.order;
            b.order = std::min(3, before + (order == Kekule::AROMATIC ? 1 : order));
            return;
        }
    }
    m.bonds.push_back({i, j, order});
}

// A neutral bracket atom whose bonds and hydrogens fall short of the next
// normal valence of its element has an unpaired electron ([CH3] no, [CH2]
// and the oxygen of C[N]([O])C yes, [S] with five bonds too); the mark keeps
// it from getting hydrogens or a charge later.
void ReadSmiles::mark_radicals(TMPMOLE& m) const
{
    static const std::pair<const char*, std::vector<int>> valences[] = {
        {"B", {3}}, {"C", {4}},    {"N", {3, 5}}, {"O", {2}},  {"P", {3, 5}},
        {"S", {2, 4, 6}}, {"F", {1}}, {"Cl", {1}}, {"Br", {1}}, {"I", {1}}};
    for (const int b : bracket_atoms) {
        FileAtom& a = m.atoms[b];
        const auto v = std::find_if(std::begin(valences), std::end(valences),
                                    [&a](const auto& e) { return a.symbol == e.first; });
        // Charged atoms and elements outside the table, such as a metal, are left as they are.
        if (a.charge != 0 || v == std::end(valences))
            continue;
        int bonded = 0;
        for (const KekuleBond& k : m.bonds) {
            if (k.a == b || k.b == b)
                bonded += k.order == Kekule::AROMATIC ? 1 : k.order;
        }
        // The smallest listed valence that is not below the bond sum decides. In C[CH]C the middle
        // carbon has 1 + 1 + 1 = 3, the next valence is 4, and it is marked. The nitrogen of
        // C[N]([O])C has 3 and meets its valence exactly. A sum above the largest valence finds
        // none and gives no radical.
        const auto next = std::find_if(v->second.begin(), v->second.end(), [bonded](int n) { return n >= bonded; });
        a.radical = next != v->second.end() && *next > bonded;
    }
}

// Centres with four neighbours, in the order the line gives them, and the
// double bonds that have a marked bond at each end: a neighbour written
// before its double-bond atom with "/" lies below it, one written after it
// with "/" above, and two neighbours on one side are cis.
void ReadSmiles::record_stereo(TMPMOLE& m)
{
    for (std::size_t k = 0; k < chiral_atoms.size(); ++k) {
        std::vector<int> n;
        for (int v : order_of[chiral_atoms[k]]) {
            // A ring that was never closed leaves its -1 in the list, which is no atom.
            if (v >= 0)
                n.push_back(v);
        }
        // A lone pair stands where a hydrogen would: after the atom the
        // centre was written after, or first; the centre itself stands in
        // for it, being on the lone pair's side of its three neighbours.
        if (n.size() == 3)
            n.insert(n.begin() + (chiral_from[k] ? 1 : 0), chiral_atoms[k]);
        if (n.size() != 4)
            continue;
        m.stereo.centres.push_back(chiral_atoms[k]);
        m.stereo.senses.push_back(chiral_senses[k]);
        m.stereo.neighbours.push_back({n[0], n[1], n[2], n[3]});
    }
    // Gives 1 if the marked neighbour of end lies above, -1 if below and 0 if no mark applies;
    // neighbour is set for the first two. The mark is turned round when end is its second atom,
    // since the neighbour was then written first.
    auto side = [this](int end, int other, int& neighbour) {
        for (const Mark& k : marks) {
            if (k.first == end && k.second != other) {
                neighbour = k.second;
                return k.direction;
            }
            if (k.second == end && k.first != other) {
                neighbour = k.first;
                return -k.direction;
            }
        }
        return 0;
    };
    for (const KekuleBond& b : m.bonds) {
        if (b.order != 2)
            continue;
        int x = -1, y = -1;
        // In F/C=C/F the first F is written before its carbon and gives -1, the second is written
        // after its carbon and gives 1, so the bond is trans. In F/C=C\F both give -1 and it is
        // cis.
        const int sx = side(b.a, b.b, x), sy = side(b.b, b.a, y);
        if (sx != 0 && sy != 0)
            m.stereo.db_stereo.push_back({x, b.a, b.b, y, sx == sy ? CIS : TRANS});
    }
}

// Works on the file atoms, before they reach the model. Aromatic bonds that assign_kekule leaves
// unassigned become single, so no aromatic order is passed to make_bond.
void ReadSmiles::kekulize(TMPMOLE& m) const
{
    const bool aromatic = std::any_of(m.bonds.begin(), m.bonds.end(),
                                      [](const KekuleBond& b) { return b.order == Kekule::AROMATIC; });
    if (aromatic)
        assign_kekule(m.atoms, m.bonds, true);
    for (KekuleBond& b : m.bonds) {
        if (b.order == Kekule::AROMATIC)
            b.order = 1;
    }
}

// Moves one part into the model. Its own atom numbers start at 0, so base, taken before any atom
// is added, is the shift for flags, bonds and stereo; this relies on atom i arriving at base + i.
void ReadSmiles::place(TMPMOLE& m, bool side_by_side)
{
    // A part cut short may hold half a ring, so its aromatic bonds simply become single without a
    // Kekule assignment.
    if (m.complete)
        kekulize(m);
    else
        for (KekuleBond& b : m.bonds)
            b.order = b.order == Kekule::AROMATIC ? 1 : b.order;
    const int base = atom->get_natom();
    // A SMILES line states every atom's charge, 0 included.
    for (std::size_t i = 0; i < m.atoms.size(); ++i) {
        make_file_atom(*atom, m.atoms[i]);
        atom->set_flags(base + static_cast<int>(i), CHARGE_READ);
        if (m.aromatic[i])
            atom->set_flags(base + static_cast<int>(i), PI_ATOM);
    }
    for (const KekuleBond& b : m.bonds)
        atom->make_bond(base + b.a, base + b.b, b.order);
    const int n = static_cast<int>(m.atoms.size());
    if (n > 1) {
        // The atoms are typed before the embedder runs. Without an installed embedder the typing
        // still takes place and just the embedding is skipped.
        atom->atomtyper->quick_type();
        if (embedder()) {
            // The shift is made in a copy, so m.stereo keeps the numbers of the part. In db_stereo
            // the four atoms are shifted but not kind, which is CIS or TRANS.
            Stereo s = m.stereo;
            for (int& c : s.centres)
                c += base;
            for (QUAD& q : s.neighbours)
                q = {q.a + base, q.b + base, q.c + base, q.d + base};
            for (STEREO& d : s.db_stereo)
                d = {d.a + base, d.b + base, d.c + base, d.d + base, d.kind};
            embedder()(atom, parameters, base, s);
        }
    }
    if (!side_by_side || n == 0)
        return;
    // Each component goes 2 A to the right of the ones before it.
    double xmax = base - first_new <= 1 ? 0.0 : -100.0;
    // Starts at first_new, so atoms that were in the model before this line do not affect the
    // spacing.
    for (int i = first_new; i < base; ++i)
        xmax = std::max(xmax, atom->get_x(i));
    double xmin = 100.0;
    for (int i = base; i < base + n; ++i)
        xmin = std::min(xmin, atom->get_x(i));
    const double offset = std::fabs(xmax - xmin) + 2.0;
    for (int i = base; i < base + n; ++i)
        atom->set_x(i, atom->get_x(i) + offset);
}
