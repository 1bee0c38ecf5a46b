#include "io/writesmiles.h"

#include "model/atom.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

// Which centres and double bonds carry stereo marks, and the "/" and "\"
// marks of the double bonds, read from the bonds as the line writes them.

namespace {
// Double bonds in smaller rings are always cis.
constexpr int SMALLEST_STEREO_RING = 8;
}  // namespace

// A sulfur or selenium with three partners and a lone pair keeps its shape
// (sulfoxides, sulfonium ions); the lone pair is the fourth, lowest partner.
bool WriteSmiles::pyramidal_centre(int i) const
{
    const int z = atom->get_atomnum(i);
    return (z == 16 || z == 34) && heavy(i) && neighbours(i).size() == 3 && hydrogen_count(i) == 0;
}

bool WriteSmiles::stereogenic_centre(int i) const
{
    const AtomList list = neighbours(i);
    // The number of different classes among the (at most four) neighbours.
    auto distinct_classes = [&]() {
        int classes[MAXBOND];
        int count = 0;
        for (const int j : list)
            classes[count++] = class_of(j);
        std::sort(classes, classes + count);
        return static_cast<std::size_t>(std::unique(classes, classes + count) - classes);
    };
    if (pyramidal_centre(i))
        return distinct_classes() == 3;
    if (list.size() != 4 || hydrogen_count(i) > 1)
        return false;
    return distinct_classes() == 4 || tied_ring_centre(i) || tied_branches_differ(i);
}

// Two neighbours of one class head branches that the bond graph cannot tell
// apart, yet the branches differ when a double bond of one is E and its
// counterpart in the other Z: the centre then has four different
// neighbours (CC=CC[C@H](CC=CC)O with one E and one Z double bond).
bool WriteSmiles::tied_branches_differ(int i) const
{
    std::map<int, std::vector<int>> by_class;
    for (const int j : neighbours(i))
        by_class[class_of(j)].push_back(j);
    if (by_class.size() != 3)
        return false;
    std::vector<int> tied;
    for (const auto& [cls, members] : by_class) {
        if (members.size() == 2 && cls != 0)
            tied = members;
    }
    if (tied.empty() || connected_without(tied[0], tied[1], i, -1))
        return false;
    return double_bond_senses(tied[0], i) != double_bond_senses(tied[1], i);
}

// The stereogenic double bonds of the branch that starts at a and does not
// pass x, each as the classes of its ends and whether the highest-class
// substituents of its two ends are cis, in order.
std::vector<std::tuple<int, int, bool>> WriteSmiles::double_bond_senses(int a, int x) const
{
    std::vector<char> in_branch(mask.size(), 0);
    in_branch[a] = 1;
    std::vector<int> stack = {a};
    std::vector<std::tuple<int, int, bool>> senses;
    // The substituent of e, other than f, whose class is highest.
    auto highest = [&](int e, int f) {
        int best = -1;
        for (const int j : neighbours(e)) {
            if (j != f && (best < 0 || class_of(j) > class_of(best)))
                best = j;
        }
        return best;
    };
    while (!stack.empty()) {
        const int c = stack.back();
        stack.pop_back();
        for (const int e : neighbours(c)) {
            if (!heavy(e) || e == x)
                continue;
            if (in_branch[e] == 0) {
                in_branch[e] = 1;
                stack.push_back(e);
            }
            if (c < e && atom->bond_order(c, e) == 2 && stereogenic_double_bond(c, e)) {
                const bool cis = std::fabs(atom->dihdrl(highest(c, e), c, e, highest(e, c))) < 90.0;
                senses.emplace_back(std::min(class_of(c), class_of(e)), std::max(class_of(c), class_of(e)), cis);
            }
        }
    }
    std::sort(senses.begin(), senses.end());
    return senses;
}

// A ring atom whose two ring neighbours cannot be told apart is a centre
// when another such atom of the ring makes the two sides cis or trans
// (the 1,4-disubstituted cyclohexanes); a, b are the tied neighbours.
bool WriteSmiles::ring_pattern(int i, int& a, int& b) const
{
    const AtomList list = neighbours(i);
    if (!heavy(i) || list.size() != 4 || hydrogen_count(i) > 1)
        return false;
    std::map<int, std::vector<int>> by_class;
    for (const int j : list)
        by_class[class_of(j)].push_back(j);
    if (by_class.size() != 3)
        return false;
    for (const auto& [cls, members] : by_class) {
        if (members.size() == 2) {
            a = members[0];
            b = members[1];
        }
    }
    return connected_without(a, b, i, -1);
}

// Whether a reaches b through heavy atoms other than x and y.
bool WriteSmiles::connected_without(int a, int b, int x, int y) const
{
    std::vector<char> seen(mask.size(), 0);
    seen[a] = 1;
    std::vector<int> stack = {a};
    while (!stack.empty()) {
        const int c = stack.back();
        stack.pop_back();
        for (const Partner p : atom->partners(c)) {
            const int e = p.atom;
            if (!heavy(e) || e == x || e == y || seen[e])
                continue;
            if (e == b)
                return true;
            seen[e] = 1;
            stack.push_back(e);
        }
    }
    return false;
}

bool WriteSmiles::tied_ring_centre(int i) const
{
    int a = -1, b = -1;
    if (!ring_pattern(i, a, b))
        return false;
    if (ring_candidates.empty()) {
        for (int y = 0; y < static_cast<int>(mask.size()); ++y) {
            int c = -1, d = -1;
            if (ring_pattern(y, c, d))
                ring_candidates.push_back(y);
        }
    }
    // The other atom lies on the ring: without both, the two sides part.
    return std::any_of(ring_candidates.begin(), ring_candidates.end(),
                       [&](int y) { return y != i && !connected_without(a, b, i, y); });
}

// Size of the smallest ring through the bond p-q below the size where
// double bonds can be trans, else 0.
int WriteSmiles::smallest_ring(int p, int q) const
{
    std::vector<int> depth(mask.size(), -1);
    depth[p] = 0;
    std::vector<int> layer = {p};
    for (int d = 1; d < SMALLEST_STEREO_RING - 1 && !layer.empty(); ++d) {
        std::vector<int> nextlayer;
        for (const int c : layer) {
            for (const Partner e : atom->partners(c)) {
                if (!heavy(e.atom) || depth[e.atom] >= 0 || (c == p && e.atom == q))
                    continue;
                if (e.atom == q)
                    return d + 1;
                depth[e.atom] = d;
                nextlayer.push_back(e.atom);
            }
        }
        layer = std::move(nextlayer);
    }
    return 0;
}

// Each end carries one or two single-bonded substituents, a written one
// among them, and two of them differ; no small ring holds the bond. A double
// bond whose E or Z its file left open is written without marks.
bool WriteSmiles::stereogenic_double_bond(int p, int q) const
{
    if ((atom->get_flags(p) & EITHER_DOUBLE) && (atom->get_flags(q) & EITHER_DOUBLE))
        return false;
    for (const auto& [e, f] : {std::pair<int, int>{p, q}, std::pair<int, int>{q, p}}) {
        std::vector<int> subs;
        for (const int j : neighbours(e)) {
            if (j != f)
                subs.push_back(j);
        }
        if (subs.empty() || subs.size() > 2)
            return false;
        bool written = false;
        for (const int j : subs) {
            if (atom->bond_order(e, j) != 1)
                return false;
            written = written || heavy(j);
        }
        if (!written)
            return false;
        if (subs.size() == 2 &&
            class_of(subs[0]) == class_of(subs[1]))
            return false;
    }
    return smallest_ring(p, q) == 0;
}

// Marks every written substituent bond of a stereogenic double bond so that
// "/" and "\" mean what they mean in standard SMILES, taking the direction in
// which the line writes the bond: "a/b" puts b above a. A bond shared with a
// double bond marked before keeps its mark and sets the sense of the others.
void WriteSmiles::find_double_bonds(std::vector<smi_bond>& bonds, const std::vector<int>& position,
                                    const std::vector<int>& parent,
                                    const std::vector<std::vector<int>>& opened)
{
    // (lower atom, higher atom, index), sorted for the look-ups.
    std::vector<std::tuple<int, int, int>> index;
    for (std::size_t k = 0; k < bonds.size(); ++k)
        index.emplace_back(bonds[k].atom1, bonds[k].atom2, static_cast<int>(k));
    std::sort(index.begin(), index.end());
    // A pair the list lacks (partners listed on one side only) takes the
    // first bond.
    auto entry = [&](int a, int b) -> smi_bond& {
        const auto [lo, hi] = std::minmax(a, b);
        const auto found = std::lower_bound(index.begin(), index.end(), std::make_tuple(lo, hi, 0));
        const bool listed = found != index.end() && std::get<0>(*found) == lo && std::get<1>(*found) == hi;
        return bonds[listed ? std::get<2>(*found) : 0];
    };
    // The atom the line writes first for the bond a-b.
    auto first_of = [&](int a, int b) {
        if (parent[b] == a)
            return a;
        if (parent[a] == b)
            return b;
        return std::find(opened[a].begin(), opened[a].end(), b) != opened[a].end() ? a : b;
    };

    std::vector<int> doubles;
    for (std::size_t k = 0; k < bonds.size(); ++k) {
        if (bonds[k].order == 2 && stereogenic_double_bond(bonds[k].atom1, bonds[k].atom2))
            doubles.push_back(static_cast<int>(k));
    }
    std::sort(doubles.begin(), doubles.end(), [&](int x, int y) {
        return std::min(position[bonds[x].atom1], position[bonds[x].atom2]) <
               std::min(position[bonds[y].atom1], position[bonds[y].atom2]);
    });

    for (const int k : doubles) {
        const int p = bonds[k].atom1;
        const int q = bonds[k].atom2;
        // (end, substituent, side): +1 on the side of the first substituent of p.
        std::vector<std::tuple<int, int, int>> subs;
        int reference = -1;
        for (const int j : neighbours(p)) {
            if (j == q || !heavy(j))
                continue;
            subs.emplace_back(p, j, reference < 0 ? 1 : -1);
            if (reference < 0)
                reference = j;
        }
        for (const int j : neighbours(q)) {
            if (j == p || !heavy(j))
                continue;
            const double angle = atom->dihdrl(reference, p, q, j);
            subs.emplace_back(q, j, std::fabs(angle) < 90.0 ? 1 : -1);
        }

        int frame = 0;
        for (const auto& [e, s, side] : subs) {
            const int mark = entry(e, s).mark;
            if (mark == SLASH || mark == BACKSLASH) {
                const bool up = (mark == SLASH) != (first_of(e, s) == s);
                frame = (up ? 1 : -1) * side;
                break;
            }
        }
        if (frame == 0) {
            // The substituent bond written first gets "/".
            const auto& [e, s, side] = *std::min_element(subs.begin(), subs.end(), [&](const auto& x, const auto& y) {
                return std::max(position[std::get<0>(x)], position[std::get<1>(x)]) <
                       std::max(position[std::get<0>(y)], position[std::get<1>(y)]);
            });
            const bool up = first_of(e, s) != s;
            frame = (up ? 1 : -1) * side;
        }
        for (const auto& [e, s, side] : subs) {
            smi_bond& b = entry(e, s);
            if (b.mark != 1)
                continue;
            const bool up = frame * side > 0;
            b.mark = up != (first_of(e, s) == s) ? SLASH : BACKSLASH;
        }
    }
}
