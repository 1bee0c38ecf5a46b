// OPLS-AA charges from atom environments. Every atom's surroundings are
// written as short descriptions (the element symbols of its ring, its heavy
// neighbours and theirs, with bond and charge marks). An "oplschrg" row of
// the atom's type and description gives its charge outright; otherwise an
// "oplstype" row tells which published OPLS-AA type the atom is in those
// surroundings, and its charge is that type's formal charge plus one
// increment for each bond, keyed by the published types of the bond's two
// atoms. An increment moves charge from one atom of a bond to the other, so
// a molecule always carries the formal charges of its published types,
// whichever rows its atoms find.

#include "energy/partial_charges.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/elements.h"
#include "perception/rings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

constexpr int MAX_LONG_NEIGHBOURS = 4;
constexpr int COORDINATION = 9;
constexpr int METAL_TYPE = 300;

int bond_class(int order) { return order == 2 || order == 3 ? order : 1; }

std::string opls_key(int type, const std::string& description)
{
    return std::to_string(type) + " " + description;
}

std::string bond_mark(int order)
{
    return order == 2 ? "=" : order == 3 ? "#" : "";
}

// One written neighbour: its atomic number and its text.
struct Piece {
    int number;
    std::string text;
};

// Neighbours are written highest atomic number first; neighbours of one
// element by their text, so that the numbering of the atoms never shows.
void order_pieces(std::vector<Piece>& pieces)
{
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return std::tie(b.number, a.text) < std::tie(a.number, b.text);
    });
}

std::string joined(std::vector<Piece> pieces, size_t most = std::string::npos)
{
    order_pieces(pieces);
    std::string s;
    for (size_t k = 0; k < pieces.size() && k < most; ++k)
        s += pieces[k].text;
    return s;
}

void add_unique(std::vector<std::string>& list, const std::string& s)
{
    if (std::find(list.begin(), list.end(), s) == list.end())
        list.push_back(s);
}

// The size of the smallest small ring holding both atoms, as text; empty for
// none. It tells fused rings apart: the benzene ring of an indole from that
// of a quinoline.
std::string shared_ring_size(const Rings& rings, int a, int b)
{
    if (rings.is_ring32(a, b))
        return "3";
    if (rings.is_ring42(a, b))
        return "4";
    if (rings.is_ring52(a, b))
        return "5";
    return rings.is_ring62(a, b) ? "6" : "";
}

}  // namespace

void PartialCharges::ksortr(std::vector<int>& key, std::vector<int>& a, std::vector<int>& b)
{
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (size_t k = 0; k + 1 < key.size(); ++k) {
            if (key[k] < key[k + 1]) {
                std::swap(key[k], key[k + 1]);
                std::swap(a[k], a[k + 1]);
                std::swap(b[k], b[k + 1]);
                exchanged = true;
            }
        }
    }
}

// Charge marks by valence: an ammonium or a nitrogen anion, an oxide,
// oxonium, thiolate or sulfonium, a phosphonium, a halide, and a carbon the
// file states charged. Aromatic atoms carry none (their charge is the
// ring's). A cation and an anion bonded to each other only by one another
// (nitro, N-oxide, a sulfoxide drawn charge-separated) lose their marks and
// their bond reads as a double bond, so both ways of drawing read alike.
void PartialCharges::opls_prepare()
{
    const int n = atom->get_natom();
    opls_marks.assign(n, "");
    opls_paired.assign(n, -1);
    for (int i = 0; i < n; ++i) {
        if (atom->get_flags(i) & AROMATIC_ATOM)
            continue;
        const int s = atom->count_bond_order(i);
        bool all_single = true;
        for (const Partner p : atom->partners(i))
            all_single = all_single && (p.order == 1 || p.order == COORDINATION);
        std::string& mark = opls_marks[i];
        switch (atom->get_atomnum(i)) {
        case 7: mark = s == 4 ? "+" : s == 2 ? "-" : ""; break;
        case 8:
        case 16: mark = s == 1 ? "-" : s == 3 ? "+" : ""; break;
        case 15: mark = s == 4 && all_single ? "+" : ""; break;
        case 6:
            if (s == 3 && atom->get_formal_charge(i) != 0)
                mark = atom->get_formal_charge(i) > 0 ? "+" : "-";
            break;
        case 9:
        case 17:
        case 35:
        case 53: mark = s == 0 ? "-" : ""; break;
        default: break;
        }
    }
    // The one partner of the opposite mark across a single bond, or -1.
    auto only_opposite = [this](int i) {
        const std::string want = opls_marks[i] == "+" ? "-" : "+";
        int found = -1, count = 0;
        for (const Partner p : atom->partners(i))
            if (p.order == 1 && opls_marks[p.atom] == want) {
                found = p.atom;
                ++count;
            }
        return count == 1 ? found : -1;
    };
    for (int i = 0; i < n; ++i) {
        if (opls_marks[i] != "+")
            continue;
        const int j = only_opposite(i);
        if (j >= 0 && only_opposite(j) == i) {
            opls_paired[i] = j;
            opls_paired[j] = i;
        }
    }
    for (int i = 0; i < n; ++i)
        if (opls_paired[i] >= 0)
            opls_marks[i].clear();
    opls_prepared = true;
}

// The order of the bond i-j as the descriptions read it: 1 between two
// aromatic atoms (whatever Kekule structure the file drew), 2 for a paired
// charge-separated bond, else the stored order.
int PartialCharges::opls_order(int i, int j, int stored) const
{
    if (opls_paired[i] == j)
        return 2;
    if ((atom->get_flags(i) & AROMATIC_ATOM) && (atom->get_flags(j) & AROMATIC_ATOM))
        return 1;
    return stored;
}

void PartialCharges::get_first_level(int i, int* count, std::vector<int>& atoms,
                              std::vector<int>& numbers, std::vector<int>& classes)
{
    atoms.clear();
    numbers.clear();
    classes.clear();
    for (const Partner p : atom->partners(i)) {
        if (atom->get_atomnum(p.atom) == 1)
            continue;
        atoms.push_back(p.atom);
        numbers.push_back(atom->get_atomnum(p.atom));
        classes.push_back(bond_class(opls_order(i, p.atom, p.order)));
    }
    ksortr(numbers, atoms, classes);
    *count = static_cast<int>(atoms.size());
}

void PartialCharges::get_second_level(int i, int j, int* count, std::vector<int>& atoms,
                               std::vector<int>& numbers, std::vector<int>& orders)
{
    atoms.clear();
    numbers.clear();
    orders.clear();
    for (const Partner p : atom->partners(j)) {
        if (p.atom == i || atom->get_atomnum(p.atom) == 1)
            continue;
        atoms.push_back(p.atom);
        numbers.push_back(atom->get_atomnum(p.atom));
        orders.push_back(opls_order(j, p.atom, p.order));
    }
    ksortr(numbers, atoms, orders);
    *count = static_cast<int>(atoms.size());
}

void PartialCharges::check_pistatus(int i, std::string& symbol)
{
    if (atom->get_flags(i) & AROMATIC_ATOM)
        std::transform(symbol.begin(), symbol.end(), symbol.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
}

std::string PartialCharges::opls_token(int i)
{
    std::string s = get_element_name(atom->get_atomnum(i));
    check_pistatus(i, s);
    return s + opls_marks[i];
}

void PartialCharges::index_opls_rows()
{
    const Charge_k& c = *parameters->charge_k;
    opls_first.clear();
    opls_first.reserve(c.get_nchrgopls());
    for (int k = 0; k < c.get_nchrgopls(); ++k)
        opls_first.emplace(opls_key(c.get_typeopls(k), c.get_chrgstring(k)), c.get_chrgopls(k));
    opls_types_first.clear();
    opls_types_first.reserve(c.get_nopls_type());
    for (int k = 0; k < c.get_nopls_type(); ++k)
        opls_types_first.emplace(opls_key(c.get_opls_type(k), c.get_opls_environment(k)),
                                 std::make_pair(c.get_opls_published(k), c.get_opls_formal(k)));
    opls_increments.clear();
    for (int k = 0; k < c.get_nbndchrg(); ++k)
        opls_increments.emplace(c.get_btype(k), c.get_bcharge(k));
    opls_indexed = true;
}

bool PartialCharges::get_oplsconst(int i, int type, std::string description)
{
    const Charge_k& c = *parameters->charge_k;
    if (description == "ALL") {
        for (int k = 0; k < c.get_ncharge(); ++k)
            if (c.get_type(k) == type) {
                atom->set_charge(i, c.get_charge(k));
                return true;
            }
        return false;
    }
    if (!opls_indexed)
        index_opls_rows();
    const auto row = opls_first.find(opls_key(type, description));
    if (row == opls_first.end())
        return false;
    atom->set_charge(i, row->second);
    return true;
}

bool PartialCharges::opls_published(int i, const std::vector<std::string>& descriptions,
                             int* published, double* formal) const
{
    const int type = atom->get_type(i);
    auto row = opls_types_first.end();
    for (const std::string& d : descriptions) {
        row = opls_types_first.find(opls_key(type, d));
        if (row != opls_types_first.end())
            break;
    }
    if (row == opls_types_first.end())
        row = opls_types_first.find(opls_key(type, "ALL"));
    if (row == opls_types_first.end())
        return false;
    *published = row->second.first;
    *formal = row->second.second;
    return true;
}

// 3, 5 or 6: the size of the smallest listed ring of atom i that counts
// (three-membered rings only when asked); 0 for none.
int PartialCharges::opls_ring_size(int i, bool three) const
{
    for (int size : {3, 5, 6})
        if ((size != 3 || three) && atom->rings->get_num_ring_size(i, size) > 0)
            return size;
    return 0;
}

// The heavy neighbours of j other than i, each with its bond mark, in one
// run or each in parentheses of its own; bare, without a carbon j's
// substituents (its single bonds to atoms in no ring with it); third, each
// followed by its own heavy neighbours other than j in parentheses.
std::string PartialCharges::opls_second(int i, int j, bool each, bool bare, bool third)
{
    int n2 = 0;
    std::vector<int> second, numbers, orders;
    get_second_level(i, j, &n2, second, numbers, orders);
    std::vector<Piece> pieces;
    for (int m = 0; m < n2; ++m) {
        if (bare && atom->get_atomnum(j) == 6 && bond_class(orders[m]) == 1 &&
            shared_ring_size(*atom->rings, j, second[m]).empty())
            continue;
        std::string t = bond_mark(orders[m]) + opls_token(second[m]);
        if (third) {
            std::vector<Piece> beyond;
            for (const Partner p : atom->partners(second[m]))
                if (p.atom != j && atom->get_atomnum(p.atom) != 1)
                    beyond.push_back({atom->get_atomnum(p.atom),
                                      bond_mark(opls_order(second[m], p.atom, p.order)) +
                                          opls_token(p.atom)});
            if (!beyond.empty())
                t += "(" + joined(beyond) + ")";
        }
        pieces.push_back({numbers[m], each ? "(" + t + ")" : t});
    }
    return joined(pieces);
}

// A carbon without charge mark, not aromatic, with single bonds only.
bool PartialCharges::opls_saturated_carbon(int j)
{
    if (atom->get_atomnum(j) != 6 || !opls_marks[j].empty() || (atom->get_flags(j) & AROMATIC_ATOM))
        return false;
    for (const Partner p : atom->partners(j))
        if (p.order != COORDINATION && opls_order(j, p.atom, p.order) != 1)
            return false;
    return true;
}

// Neighbour j of i: its symbol, and in the long form its own heavy
// neighbours (in the medium and bare forms only when j is not a saturated
// carbon; in the bare form without j's substituents; in the third form each
// of them with its own).
std::string PartialCharges::opls_piece(int i, int j, OplsDepth depth, bool each)
{
    const std::string token = opls_token(j);
    if (depth == OplsDepth::Short)
        return token;
    if ((depth == OplsDepth::Medium || depth == OplsDepth::Bare) && opls_saturated_carbon(j))
        return token;
    const std::string second =
        opls_second(i, j, each, depth == OplsDepth::Bare, depth == OplsDepth::Third);
    return each || second.empty() ? token + second : token + "(" + second + ")";
}

// The chain cases: a triple bond, a double bond, or neither; each written
// long, medium and short (the short forms are those without second levels),
// or in the third form alone.
std::vector<std::string> PartialCharges::opls_chain(int i, const std::string& centre, bool each,
                                                    bool third)
{
    int count = 0;
    std::vector<int> atoms, numbers, classes;
    get_first_level(i, &count, atoms, numbers, classes);
    const bool triple = std::find(classes.begin(), classes.end(), 3) != classes.end();
    const bool twice = std::find(classes.begin(), classes.end(), 2) != classes.end();
    std::vector<std::string> out;
    const int marked_class = triple ? 3 : twice ? 2 : 0;
    const std::vector<OplsDepth> depths =
        third ? std::vector<OplsDepth>{OplsDepth::Third}
              : std::vector<OplsDepth>{OplsDepth::Long, OplsDepth::Medium, OplsDepth::Short};
    for (OplsDepth depth : depths) {
        std::vector<Piece> marked, others;
        for (int k = 0; k < count; ++k)
            (classes[k] == marked_class ? marked : others)
                .push_back({numbers[k], opls_piece(i, atoms[k], depth, each)});
        if (triple) {
            // Only the first triple-bonded neighbour is written.
            order_pieces(marked);
            add_unique(out, centre + "#" + marked[0].text + joined(others));
        } else if (twice) {
            add_unique(out, centre + "=" + joined(marked) + joined(others));
        } else {
            add_unique(out, centre + joined(others, depth == OplsDepth::Short
                                                       ? std::string::npos
                                                       : MAX_LONG_NEIGHBOURS));
        }
    }
    return out;
}

// The chain cases of oxygen: a double-bonded oxygen lists the neighbours of
// its partner each in parentheses of its own, without bond marks.
std::vector<std::string> PartialCharges::opls_oxygen(int i)
{
    int count = 0;
    std::vector<int> atoms, numbers, classes;
    get_first_level(i, &count, atoms, numbers, classes);
    const std::string centre = opls_token(i);
    if (std::find(classes.begin(), classes.end(), 2) == classes.end() ||
        std::find(classes.begin(), classes.end(), 3) != classes.end())
        return opls_chain(i, centre, true);
    std::vector<Piece> doubled;
    for (int k = 0; k < count; ++k)
        if (classes[k] == 2)
            doubled.push_back({numbers[k], opls_token(atoms[k])});
    // The partner in the oxygen's first filled bond slot.
    int partner = -1;
    for (const Partner p : atom->partners(i)) {
        partner = p.atom;
        break;
    }
    int n2 = 0;
    std::vector<int> second, second_numbers, orders;
    get_second_level(i, partner, &n2, second, second_numbers, orders);
    std::vector<Piece> around;
    for (int m = 0; m < n2; ++m)
        around.push_back({second_numbers[m], "(" + opls_token(second[m]) + ")"});
    return {centre + "=" + joined(doubled) + joined(around)};
}

// Atom x in a ring of the size: "[", the ring's other atoms from a ring
// neighbour of x round to the other, "]", then x's heavy neighbours outside
// the ring (in a six-membered ring a double bond to one marked). Six
// descriptions, in this order: the full one writes after each ring atom its
// own heavy neighbours outside the ring, in parentheses, and every neighbour
// outside the ring in the medium form, one that shares another ring with its
// ring atom after that ring's size; the core one leaves out the substituents
// of the other ring carbons (their single bonds to atoms in no ring with
// them); the plain one writes symbols alone, a ring atom shared with another
// ring followed by that ring's size; the position one is the core one
// without x's own substituents, so that it names the ring position whatever
// the ring carries; the loose position one and the loose one are the plain
// one without the ring sizes, without and with x's substituents, and read a
// fused ring as the lone ring of its elements. Of the rings of that size and
// the two ways round, the plain and loose descriptions take the one whose
// text comes first, the others the one whose position description comes
// first, so that a substituent on the ring never turns them.
std::vector<std::string> PartialCharges::opls_rings(int x, int size, const std::string& head)
{
    std::vector<std::string> out;
    for (const std::string& s : opls_ring_texts(x, size, head))
        if (!s.empty())
            add_unique(out, s);
    return out;
}

// The six descriptions of opls_rings in that order, each empty where x lies
// in no ring of the size.
std::array<std::string, 6> PartialCharges::opls_ring_texts(int x, int size,
                                                           const std::string& head)
{
    // Position, core and full texts of the chosen ring and way round; plain
    // text; loose and loose position texts.
    std::string chosen[3], plain, loose[2];
    std::vector<int> ring(size, -1);
    for (int r = 0; r < atom->rings->get_num_ring_size(x, size); ++r) {
        atom->rings->get_rsize(x, size, r, ring.data());
        const auto at = std::find(ring.begin(), ring.end(), x);
        if (at == ring.end())
            continue;
        const int pos = static_cast<int>(at - ring.begin());
        auto in_ring = [&ring](int a) { return std::find(ring.begin(), ring.end(), a) != ring.end(); };
        // The size of the smallest ring that ring atom a shares with a
        // neighbour outside the ring; empty for none.
        auto fusion = [&](int a) {
            std::string smallest;
            for (const Partner p : atom->partners(a)) {
                if (in_ring(p.atom) || atom->get_atomnum(p.atom) == 1)
                    continue;
                const std::string s = shared_ring_size(*atom->rings, a, p.atom);
                if (!s.empty() && (smallest.empty() || s < smallest))
                    smallest = s;
            }
            return smallest;
        };
        // Heavy neighbours of a outside the ring, in the medium form or as
        // symbols alone, with their bond marks (those of x itself with a
        // double bond's mark in a six-membered ring only); in the medium form
        // the hydrogens of the ring's other heteroatoms too. Kept, each
        // neighbour of another ring in the bare form; bare, without a carbon's
        // substituents either, and every neighbour in the bare form.
        enum class Strip { None, Kept, Bare };
        auto outside = [&](int a, OplsDepth depth, Strip strip) {
            std::vector<Piece> pieces;
            for (const Partner p : atom->partners(a)) {
                if (in_ring(p.atom))
                    continue;
                if (atom->get_atomnum(p.atom) == 1) {
                    if (depth == OplsDepth::Medium && a != x && atom->get_atomnum(a) != 6)
                        pieces.push_back({1, "H"});
                    continue;
                }
                const int order = opls_order(a, p.atom, p.order);
                const std::string fused = shared_ring_size(*atom->rings, a, p.atom);
                if (strip == Strip::Bare && atom->get_atomnum(a) == 6 && bond_class(order) == 1 &&
                    fused.empty())
                    continue;
                std::string mark = a != x ? bond_mark(order) : size == 6 && order == 2 ? "=" : "";
                if (depth == OplsDepth::Medium && a != x)
                    mark += fused;
                const bool bare_piece =
                    strip == Strip::Bare || (strip == Strip::Kept && !fused.empty());
                const OplsDepth form = bare_piece && depth != OplsDepth::Short ? OplsDepth::Bare : depth;
                pieces.push_back({atom->get_atomnum(p.atom), mark + opls_piece(a, p.atom, form, false)});
            }
            return joined(pieces);
        };
        for (int step : {1, size - 1}) {
            std::string full = head + "[", core = head + "[", symbols = head + "[", letters = head + "[";
            for (int k = 1; k < size; ++k) {
                const int a = ring[(pos + step * k) % size];
                const std::string token = opls_token(a);
                const std::string own = outside(a, OplsDepth::Medium, Strip::None);
                const std::string own_bare = outside(a, OplsDepth::Medium, Strip::Bare);
                full += own.empty() ? token : token + "(" + own + ")";
                core += own_bare.empty() ? token : token + "(" + own_bare + ")";
                symbols += token + fusion(a);
                letters += token;
            }
            const std::string texts[3] = {core + "]" + outside(x, OplsDepth::Medium, Strip::Bare),
                                          core + "]" + outside(x, OplsDepth::Medium, Strip::Kept),
                                          full + "]" + outside(x, OplsDepth::Medium, Strip::None)};
            if (chosen[0].empty() || std::lexicographical_compare(texts, texts + 3, chosen, chosen + 3))
                std::copy(texts, texts + 3, chosen);
            symbols += "]" + outside(x, OplsDepth::Short, Strip::None);
            if (plain.empty() || symbols < plain)
                plain = symbols;
            const std::string looses[2] = {letters + "]" + outside(x, OplsDepth::Short, Strip::None),
                                           letters + "]" + outside(x, OplsDepth::Short, Strip::Bare)};
            if (loose[0].empty() || std::lexicographical_compare(looses, looses + 2, loose, loose + 2))
                std::copy(looses, looses + 2, loose);
        }
    }
    return {chosen[2], chosen[1], plain, chosen[0], loose[1], loose[0]};
}

// A chain atom on a ring atom: its first description followed by the
// position description of each ring atom it is bonded to, each in braces
// (in text order); empty where it is bonded to none. It sees the ring a
// substituent stands on, whatever the ring's other carbons carry, so that a
// nucleobase's methyl or amino group reads apart from an imidazole's methyl
// or another azine's amino group, which look the same two bonds out.
std::string PartialCharges::opls_substituent(int i, const std::string& first)
{
    std::vector<std::string> positions;
    for (const Partner p : atom->partners(i)) {
        const int z = atom->get_atomnum(p.atom);
        if (z != 6 && z != 7 && z != 8)
            continue;
        const int size = opls_ring_size(p.atom, z == 6);
        if (size > 0)
            positions.push_back(opls_ring_texts(p.atom, size, opls_token(p.atom))[3]);
    }
    if (positions.empty())
        return {};
    std::sort(positions.begin(), positions.end());
    std::string text = first;
    for (const std::string& s : positions)
        text += "{" + s + "}";
    return text;
}

// Whether a saturated carbon on chain atom i carries another saturated
// carbon with an atom other than carbon or hydrogen on it.
bool PartialCharges::opls_far_heteroatom(int i)
{
    for (const Partner p : atom->partners(i)) {
        if (p.order == COORDINATION || !opls_saturated_carbon(p.atom))
            continue;
        for (const Partner q : atom->partners(p.atom)) {
            if (q.atom == i || q.order == COORDINATION || !opls_saturated_carbon(q.atom))
                continue;
            for (const Partner r : atom->partners(q.atom)) {
                const int z = atom->get_atomnum(r.atom);
                if (r.atom != p.atom && r.order != COORDINATION && z != 1 && z != 6)
                    return true;
            }
        }
    }
    return false;
}

// A chain atom whose saturated carbon neighbour carries a saturated carbon
// with a heteroatom on it: its long description with each second-level atom
// followed by its own heavy neighbours; empty for others. It tells the
// hydroxyl of trifluoroethanol or of a glycol from ethanol's, which look the
// same two bonds out.
std::string PartialCharges::opls_third(int i)
{
    if (!opls_far_heteroatom(i))
        return {};
    return opls_chain(i, opls_token(i), atom->get_atomnum(i) == 8, true).front();
}

// "H" followed by each description of the atom it sits on.
std::vector<std::string> PartialCharges::opls_hydrogen(int h)
{
    const int x = atom->get_iat(h, 0);
    std::vector<std::string> of_x;
    if (atom->get_atomnum(x) != 1)
        of_x = opls_descriptions(x);
    if (of_x.empty()) {
        std::vector<Piece> pieces;
        for (const Partner p : atom->partners(x))
            if (atom->get_atomnum(p.atom) != 1)
                pieces.push_back({atom->get_atomnum(p.atom), opls_token(p.atom)});
        of_x = {opls_token(x) + joined(pieces)};
    }
    for (std::string& s : of_x)
        s = "H" + s;
    return of_x;
}

std::vector<std::string> PartialCharges::opls_descriptions(int i)
{
    if (!opls_prepared)
        opls_prepare();
    const int z = atom->get_atomnum(i);
    switch (z) {
    case 1:
        return opls_hydrogen(i);
    case 6:
    case 7:
    case 8: {
        const int size = opls_ring_size(i, z == 6);
        if (size > 0)
            return opls_rings(i, size, opls_token(i));
        std::vector<std::string> out = z == 8 ? opls_oxygen(i) : opls_chain(i, opls_token(i), false);
        const std::string longer = opls_substituent(i, out.front());
        const std::string third = opls_third(i);
        if (!third.empty())
            out.insert(out.begin(), third);
        if (!longer.empty())
            out.insert(out.begin(), longer);
        return out;
    }
    case 14:
    case 15:
    case 16: {
        std::vector<Piece> pieces;
        for (const Partner p : atom->partners(i))
            if (atom->get_atomnum(p.atom) != 1)
                pieces.push_back({atom->get_atomnum(p.atom), opls_token(p.atom)});
        return {get_element_name(z) + opls_marks[i] + joined(pieces)};
    }
    default:
        return {};
    }
}

void PartialCharges::compute_opls()
{
    const int n = atom->get_natom();
    // The pi flags are perceived afresh for the descriptions and given back
    // as they were afterwards.
    std::vector<int> saved(n);
    for (int i = 0; i < n; ++i)
        saved[i] = atom->get_flags(i);
    atom->bbchk(false);
    opls_prepare();
    index_opls_rows();
    // Every atom's published type, also where an environment charge row then
    // gives its own charge, so that its neighbours keep their increments.
    std::vector<int> published(n, -1);
    std::vector<double> formal(n, 0.0);
    std::vector<char> from_increments(n, 0);
    for (int i = 0; i < n; ++i) {
        if (atom->get_atomnum(i) == 1 && atom->get_iat(i, 0) < 0)
            continue;
        const int type = atom->get_type(i);
        const std::vector<std::string> descriptions = opls_descriptions(i);
        bool found = false;
        for (const std::string& d : descriptions)
            if (get_oplsconst(i, type, d)) {
                found = true;
                break;
            }
        const bool typed = opls_published(i, descriptions, &published[i], &formal[i]);
        from_increments[i] = !found && typed;
        if (!found && !typed)
            get_oplsconst(i, type, "ALL");
    }
    for (int i = 0; i < n; ++i) {
        if (!from_increments[i])
            continue;
        double q = formal[i];
        for (const Partner p : atom->partners(i)) {
            const int a = published[i], b = published[p.atom];
            if (p.order == COORDINATION || b < 0 || a == b)
                continue;
            const auto row = opls_increments.find(std::min(a, b) * 1000 + std::max(a, b));
            if (row != opls_increments.end())
                q += a < b ? -row->second : row->second;
        }
        atom->set_charge(i, q);
    }
    opls_share_stated();
    for (int i = 0; i < n; ++i)
        atom->set_flags(i, saved[i]);
    opls_prepared = false;
}

void PartialCharges::opls_share_stated()
{
    if (atom->get_nuser_charge() > 0)
        return;
    const int n = atom->get_natom();
    double stated = 0.0, sum = 0.0;
    std::vector<char> share(n, 0);
    for (int i = 0; i < n; ++i) {
        sum += atom->get_charge(i);
        if (atom->get_formal_charge(i) == 0)
            continue;
        // A free metal ion carries its charge by its type; a metal centre none.
        if (atom->get_mmx_type(i) >= METAL_TYPE) {
            if (atom->get_charge(i) != 0.0)
                stated += atom->get_formal_charge(i);
            continue;
        }
        stated += atom->get_formal_charge(i);
        share[i] = 1;
        // The like atoms on the same centre: a charged atom with one heavy
        // neighbour shares with that neighbour's other atoms of its element
        // and type (the oxygens of a sulfonate).
        int centre = -1, heavy = 0;
        for (const Partner p : atom->partners(i))
            if (atom->get_atomnum(p.atom) != 1 && p.order != COORDINATION) {
                centre = p.atom;
                ++heavy;
            }
        if (heavy != 1)
            continue;
        for (const Partner p : atom->partners(centre))
            if (p.atom != i && p.order != COORDINATION &&
                atom->get_atomnum(p.atom) == atom->get_atomnum(i) &&
                atom->get_type(p.atom) == atom->get_type(i) && atom->count_attachments(p.atom) == 1)
                share[p.atom] = 1;
    }
    const double rest = stated - sum;
    const int count = static_cast<int>(std::count(share.begin(), share.end(), 1));
    if (count == 0 || std::fabs(rest) < 1e-9)
        return;
    for (int i = 0; i < n; ++i)
        if (share[i])
            atom->set_charge(i, atom->get_charge(i) + rest / count);
}
