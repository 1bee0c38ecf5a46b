#include "io/writesmiles.h"

#include "io/written_atoms.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/elements.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>
#include <utility>

// The depth-first walk along the canonical ranks and the text of the line.

namespace {
constexpr int LONE_PAIR = -1;  // the lone pair of a pyramidal centre in a neighbour list

struct Closure {
    int number;
    int partner;
    bool opening;
};

// The valences the organic subset fills with implicit hydrogens.
std::vector<int> normal_valences(const std::string& symbol)
{
    if (symbol == "B")
        return {3};
    if (symbol == "C")
        return {4};
    if (symbol == "N" || symbol == "P")
        return {3, 5};
    if (symbol == "O")
        return {2};
    if (symbol == "S")
        return {2, 4, 6};
    if (symbol == "F" || symbol == "Cl" || symbol == "Br" || symbol == "I")
        return {1};
    return {};
}

std::string bond_text(int code)
{
    switch (code) {
    case 2: return "=";
    case 3: return "#";
    case WriteSmiles::SLASH: return "/";
    case WriteSmiles::BACKSLASH: return "\\";
    default: return "";
    }
}
}  // namespace

int WriteSmiles::new_smiles(std::string& text)
{
    text.clear();
    if (std::count(mask.begin(), mask.end(), 1) == 0)
        return 1;
    // The search among mirror images made the line of the ranks it chose.
    std::string line;
    std::vector<int> ranks = canonical_ranks(line);
    if (drop_hydrogens_without_stereo()) {
        line.clear();
        ranks = canonical_ranks(line);
    }
    if (!line.empty()) {
        text = std::move(line);
        return 1;
    }
    return create_smiles(ranks, text);
}

int WriteSmiles::lowest_unvisited(const std::vector<int>& ranks, const std::vector<int>& visited) const
{
    int best = -1;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] && !visited[i] && (best < 0 || ranks[i] < ranks[best]))
            best = static_cast<int>(i);
    }
    return best;
}

int WriteSmiles::num_unvisited_bonds(int i, const std::vector<int>& visited) const
{
    int n = 0;
    for (const Partner p : atom->partners(i))
        n += heavy(p.atom) && !visited[p.atom] && !closes_ring(i, p.atom) ? 1 : 0;
    return n;
}

// The heavy partners of i by rank, so that nothing depends on the slots.
std::vector<int> WriteSmiles::ranked_partners(int i) const
{
    std::vector<int> list;
    for (const Partner p : atom->partners(i)) {
        if (heavy(p.atom))
            list.push_back(p.atom);
    }
    std::sort(list.begin(), list.end(), [this](int a, int b) { return walk_ranks[a] < walk_ranks[b]; });
    return list;
}

int WriteSmiles::unvisited_ring(int i, int next, const std::vector<int>& visited)
{
    for (const int d : ranked_partners(i)) {
        if (d == next || visited[d] || closes_ring(i, d))
            continue;
        std::vector<int> marks = visited;
        if (dotheymeet(i, d, next, marks))
            return d;
    }
    return -1;
}

// Whether target is reached from start through atoms not yet marked; an
// explicit stack, so that long chains cannot exhaust the call stack.
int WriteSmiles::dotheymeet(int from, int start, int target, std::vector<int>& marks)
{
    found = 0;
    std::vector<std::pair<int, int>> stack = {{start, from}};
    while (!stack.empty() && !found) {
        const auto [a, came] = stack.back();
        stack.pop_back();
        for (const Partner p : atom->partners(a)) {
            const int e = p.atom;
            if (!heavy(e) || e == came || marks[e])
                continue;
            marks[e] = 1;
            if (e == target) {
                found = 1;
                break;
            }
            stack.push_back({e, a});
        }
    }
    return found;
}

int WriteSmiles::create_smiles(const std::vector<int>& ranks, std::string& text)
{
    const int n = static_cast<int>(mask.size());
    const int heavy_count = static_cast<int>(std::count(mask.begin(), mask.end(), 1));
    walk_ranks = ranks;
    closed.clear();
    std::vector<smi_atom> order(heavy_count);
    std::vector<int> chain_to(heavy_count, -1);
    std::vector<int> visited(n, 0), position(n, -1), parent(n, -1);
    std::vector<int> stack;
    std::vector<std::pair<int, int>> closures;

    int current = lowest_unvisited(ranks, visited);
    int m = 0;
    while (m < heavy_count && current != -1 && heavy(current)) {
        order[m].atom = current;
        visited[current] = 1;
        position[current] = m;
        if (num_unvisited_bonds(current, visited) == 0) {
            if (stack.empty()) {
                if (m == heavy_count - 1) {
                    m = heavy_count;
                    break;
                }
                order[m].dot = 1;
                current = lowest_unvisited(ranks, visited);
                ++m;
                continue;
            }
            order[m].close_branch = 1;
            current = stack.back();
            stack.pop_back();
        }
        int next = -1;
        for (const Partner p : atom->partners(current)) {
            if (heavy(p.atom) && !visited[p.atom] && !closes_ring(current, p.atom) &&
                (next < 0 || ranks[p.atom] < ranks[next]))
                next = p.atom;
        }
        if (int w = unvisited_ring(current, next, visited); w != -1) {
            // The walk follows a multiple bond and closes the ring over the other.
            const int bo = atom->bond_order(current, w);
            if (bo == 2 || bo == 3)
                std::swap(next, w);
            // A bond written as a ring closure is never walked again (a
            // chelating metal closes several rings over its own bonds).
            closures.push_back({current, w});
            closed.insert(std::minmax(current, w));
            for (const int h : ranked_partners(current)) {
                if (!visited[h] && h != next && h != w && !closes_ring(current, h) &&
                    unvisited_ring(current, h, visited) != -1) {
                    closures.push_back({current, h});
                    closed.insert(std::minmax(current, h));
                }
            }
        }
        if (num_unvisited_bonds(current, visited) > 1) {
            order[m].open_branch = 1;
            stack.push_back(current);
        }
        chain_to[m] = next;
        if (next >= 0)
            parent[next] = current;
        current = next;
        ++m;
    }
    if (m != heavy_count)
        return 0;

    // Ring-closure numbers in the order the closures were found, none reused.
    std::vector<std::vector<Closure>> digits(n);
    for (std::size_t k = 0; k < closures.size(); ++k) {
        const auto [opener, partner] = closures[k];
        digits[opener].push_back({static_cast<int>(k) + 1, partner, true});
        digits[partner].push_back({static_cast<int>(k) + 1, opener, false});
    }
    for (auto& d : digits)
        std::sort(d.begin(), d.end(), [](const Closure& a, const Closure& b) { return a.number < b.number; });

    std::vector<smi_bond> bonds;
    for (int i = 0; i < n; ++i) {
        for (const Partner p : atom->partners(i)) {
            if (p.atom > i && heavy(i) && heavy(p.atom))
                bonds.push_back({i, p.atom, p.order, 1});
        }
    }
    std::vector<std::vector<int>> opened(n);
    for (const auto& [opener, partner] : closures)
        opened[opener].push_back(partner);
    find_double_bonds(bonds, position, parent, opened);
    // (lower atom, higher atom, bond code), sorted for the look-ups.
    std::vector<std::tuple<int, int, int>> code;
    for (const smi_bond& bd : bonds)
        code.emplace_back(bd.atom1, bd.atom2, bd.order == 1 ? bd.mark : bd.order);
    std::sort(code.begin(), code.end());
    auto code_of = [&code](int a, int b) {
        const auto [lo, hi] = std::minmax(a, b);
        const auto found_bond = std::lower_bound(code.begin(), code.end(), std::make_tuple(lo, hi, INT_MIN));
        return found_bond == code.end() || std::get<0>(*found_bond) != lo || std::get<1>(*found_bond) != hi
                   ? -1
                   : std::get<2>(*found_bond);
    };
    const WrittenAtoms written(*atom);

    std::vector<int> seen, children;
    for (int k = 0; k < heavy_count; ++k) {
        const int i = order[k].atom;
        // Neighbours in the order the line gives them: the atom before, the
        // hydrogen, the ring closures, then the branches and the chain.
        seen.clear();
        if (parent[i] >= 0)
            seen.push_back(parent[i]);
        for (const int j : neighbours(i)) {
            if (!heavy(j))
                seen.push_back(j);
        }
        // A sulfoxide's lone pair stands where a hydrogen would.
        if (pyramidal_centre(i))
            seen.push_back(LONE_PAIR);
        for (const Closure& c : digits[i])
            seen.push_back(c.partner);
        children.clear();
        for (const int j : neighbours(i)) {
            if (heavy(j) && parent[j] == i)
                children.push_back(j);
        }
        std::sort(children.begin(), children.end(), [&](int a, int b) { return position[a] < position[b]; });
        seen.insert(seen.end(), children.begin(), children.end());

        text += add_smiles_atom(i, seen, written);
        for (const Closure& c : digits[i]) {
            if (c.opening)
                text += bond_text(code_of(i, c.partner));
            add_smiles_num(text, c.number);
        }
        if (order[k].close_branch)
            text += ")";
        if (order[k].dot)
            text += ".";
        if (order[k].open_branch)
            text += "(";
        if (chain_to[k] >= 0) {
            order[k].bond = code_of(parent[chain_to[k]], chain_to[k]);
            text += bond_text(order[k].bond);
        }
    }
    return 1;
}

void WriteSmiles::add_smiles_num(std::string& text, int number)
{
    text += number < 10 ? std::to_string(number) : "%" + std::to_string(number);
}

// The text of one atom; order holds its neighbours as the line gives them.
std::string WriteSmiles::add_smiles_atom(int i, const std::vector<int>& order, const WrittenAtoms& written) const
{
    const std::string symbol = get_element_name(atom->get_atomnum(i));
    const int nh = hydrogen_count(i);

    std::string chirality;
    atom->clear_flags(i, SMILES_MARK);
    if (order.size() == 4 && nh <= 1 && stereogenic_centre(i)) {
        // The lone pair points away from the three partners.
        const Eigen::Vector3d c = atom->get_coord(i);
        Eigen::Vector3d lone_pair = c;
        for (const int j : order) {
            if (j != LONE_PAIR)
                lone_pair -= (atom->get_coord(j) - c).normalized();
        }
        std::vector<Eigen::Vector3d> at;
        for (const int j : order)
            at.push_back(j == LONE_PAIR ? lone_pair : atom->get_coord(j));
        // "@": seen from the first neighbour, the other three turn anticlockwise.
        const double volume = (at[1] - at[0]).dot((at[2] - at[0]).cross(at[3] - at[0]));
        if (std::isfinite(volume) && volume != 0.0) {
            chirality = volume < 0.0 ? "@" : "@@";
            atom->set_flags(i, SMILES_MARK);
        }
    }

    const bool radical = written.radical(written.position(i));
    // An unpaired electron is no charge, whatever the atom's type suggests.
    const int charge = radical && atom->get_formal_charge(i) == 0 ? 0 : written.charge(written.position(i));
    int bonded = 0;
    for (const Partner p : atom->partners(i)) {
        if (heavy(p.atom))
            bonded += p.order >= 1 && p.order <= 3 ? p.order : 1;
    }
    // Bonds beyond every normal valence leave no implicit count that readers
    // agree on (an iodine with two bonds reads as [IH] or [I]): such an atom
    // is written in brackets.
    int implicit = -1;
    for (const int v : normal_valences(symbol)) {
        if (v >= bonded) {
            implicit = v - bonded;
            break;
        }
    }
    // An atom without hydrogens leaves them to the reader, as an SD file
    // does: a SMILES read without "Build" holds only its bracket hydrogens.
    // Unpaired electrons are written from the radical mark.
    const bool plain = implicit == nh || (implicit >= 0 && nh == 0);
    if (chirality.empty() && charge == 0 && !radical && plain)
        return symbol;

    std::string text = "[" + symbol + chirality;
    if (nh > 0)
        text += nh == 1 ? "H" : "H" + std::to_string(nh);
    if (charge != 0) {
        text += charge > 0 ? "+" : "-";
        if (std::abs(charge) > 1)
            text += std::to_string(std::abs(charge));
    }
    return text + "]";
}
