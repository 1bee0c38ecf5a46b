#include "model/kekule.h"

#include <cstddef>
#include <utility>

namespace {
// A coordination bond (to a metal) takes no part in the pi system.
constexpr int COORDINATION = 9;

// Whether an atom of element z with `degree` neighbours and the given formal
// charge takes part in a double bond of its aromatic system: neutral carbon,
// two-connected nitrogen and phosphorus (pyridine), three-connected ones when
// positive (pyridinium), the terminal oxygens of carboxylates and nitro
// groups, and two-connected oxygen and sulphur when positive (pyrylium).
// Pyrrole nitrogen, furan oxygen, thiophene sulphur and anions do not.
bool wants_double_bond(int z, int degree, int charge)
{
    switch (z) {
    case 6: return charge == 0 && degree <= 3;
    case 7:
    case 15: return degree <= (charge == 1 ? 3 : charge == 0 ? 2 : 0);
    case 8:
    case 16: return degree <= (charge == 1 ? 2 : charge == 0 ? 1 : 0);
    default: return false;
    }
}
}  // namespace

Kekule::Kekule(const std::vector<int>& z, std::vector<int>& charge, std::vector<KekuleBond>& bonds)
    : z(z), charge(charge), bonds(bonds)
{
    const std::size_t n = z.size();
    degree.assign(n, 0);
    std::vector<bool> has_double(n, false);
    std::vector<bool> aromatic(n, false);
    for (const KekuleBond& b : bonds) {
        if (b.order == COORDINATION)
            continue;
        ++degree[b.a];
        ++degree[b.b];
        if (b.order >= 2) {
            has_double[b.a] = true;
            has_double[b.b] = true;
        }
        if (b.order == AROMATIC) {
            aromatic[b.a] = true;
            aromatic[b.b] = true;
        }
    }
    open.assign(n, false);
    wants.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        open[i] = aromatic[i] && !has_double[i];
        wants[i] = open[i] && wants_double_bond(z[i], degree[i], charge[i]);
    }
    mate.assign(n, -1);
}

void Kekule::assign(bool charges_given)
{
    link();
    greedy();
    match();
    for (int element : {7, 8}) {
        if (charges_given || !left_over())
            break;
        // Nitrogen and phosphorus before oxygen and sulphur.
        std::vector<bool> candidate(wants.size(), false);
        for (std::size_t i = 0; i < wants.size(); ++i) {
            const bool family = element == 7 ? z[i] == 7 || z[i] == 15 : z[i] == 8 || z[i] == 16;
            candidate[i] = open[i] && !wants[i] && family && charge[i] == 0 &&
                           wants_double_bond(z[i], degree[i], 1);
            wants[i] = wants[i] || candidate[i];
        }
        link();
        match(&candidate);
        for (std::size_t i = 0; i < wants.size(); ++i) {
            if (candidate[i]) {
                wants[i] = mate[i] >= 0;
                charge[i] = wants[i] ? 1 : 0;
            }
        }
    }
    if (!charges_given) {
        // The terminal oxygen of a cationic ring nitrogen is its N-oxide anion.
        for (const KekuleBond& b : bonds) {
            for (const auto& [n, o] : {std::pair(b.a, b.b), std::pair(b.b, b.a)}) {
                if (b.order == 1 && charge[n] == 1 && open[n] && z[o] == 8 && degree[o] == 1 && charge[o] == 0)
                    charge[o] = -1;
            }
        }
        // The oxygen of a carboxylate that keeps its single bond is the anion.
        for (std::size_t i = 0; i < wants.size(); ++i) {
            if (wants[i] && mate[i] < 0 && (z[i] == 8 || z[i] == 16) && degree[i] == 1)
                charge[i] = -1;
        }
    }
    for (KekuleBond& b : bonds) {
        if (b.order == AROMATIC)
            b.order = mate[b.a] == b.b && mate[b.b] == b.a ? 2 : 1;
    }
}

void Kekule::assign_by_length(const std::vector<bool>& room, const std::vector<bool>& carbon,
                              const std::vector<double>& doubleness)
{
    wants = room;
    first_choice = carbon;
    preference = doubleness;
    std::vector<bool> other(wants.size());
    for (std::size_t i = 0; i < wants.size(); ++i)
        other[i] = !carbon[i];
    link();
    greedy();
    // Carbons first by alternating paths, then by taking a heteroatom's
    // double bond over, then anyone left with a free partner.
    match(&other);
    match(&other, true);
    match();
    for (KekuleBond& b : bonds) {
        if (b.order == AROMATIC)
            b.order = mate[b.a] == b.b && mate[b.b] == b.a ? 2 : 1;
    }
}

// The aromatic bonds between atoms that want a double bond.
void Kekule::link()
{
    neighbours.assign(wants.size(), {});
    for (std::size_t k = 0; k < bonds.size(); ++k) {
        const KekuleBond& b = bonds[k];
        if (b.order == AROMATIC && b.a != b.b && wants[b.a] && wants[b.b]) {
            neighbours[b.a].push_back(static_cast<int>(k));
            neighbours[b.b].push_back(static_cast<int>(k));
        }
    }
}

// Whether an atom that wants a double bond has none.
bool Kekule::left_over() const
{
    for (std::size_t i = 0; i < wants.size(); ++i) {
        if (wants[i] && mate[i] < 0)
            return true;
    }
    return false;
}

// Augments from every unmatched atom, except from the optional ones.
void Kekule::match(const std::vector<bool>* optional, bool displace)
{
    visited.assign(mate.size(), 0);
    for (std::size_t i = 0; i < mate.size(); ++i) {
        if (mate[i] < 0 && !neighbours[i].empty() && !(optional && (*optional)[i])) {
            ++stamp;
            augment(static_cast<int>(i), displace);
        }
    }
}

int Kekule::free_options(int i) const
{
    int count = 0;
    for (int k : neighbours[i])
        count += mate[other(k, i)] < 0 ? 1 : 0;
    return count;
}

void Kekule::greedy()
{
    for (;;) {
        int best = -1, fewest = 0;
        for (std::size_t i = 0; i < mate.size(); ++i) {
            if (mate[i] >= 0 || !wants[i])
                continue;
            if (!first_choice.empty() && !first_choice[i])
                continue;
            const int options = free_options(static_cast<int>(i));
            if (options > 0 && (best < 0 || options < fewest)) {
                best = static_cast<int>(i);
                fewest = options;
            }
        }
        if (best < 0)
            return;
        int partner = -1, partner_options = 0;
        double partner_liking = 0.0;
        for (int k : neighbours[best]) {
            const int j = other(k, best);
            if (mate[j] >= 0)
                continue;
            const int options = free_options(j);
            const double liking = preference.empty() ? 0.0 : preference[k];
            if (partner < 0 || liking > partner_liking ||
                (liking == partner_liking && options < partner_options)) {
                partner = j;
                partner_options = options;
                partner_liking = liking;
            }
        }
        mate[best] = partner;
        mate[partner] = best;
    }
}

// Looks for an alternating path from the unmatched atom start to another
// unmatched atom and flips it; with displace, the path may also end at a
// matched atom whose mate is no first choice, which is left unmatched.
// Iterative, so large systems cannot exhaust the stack.
bool Kekule::augment(int start, bool displace)
{
    struct Step {
        int atom;
        int via;  // the matched partner of atom, reached from the step before
        std::size_t next;
    };
    std::vector<Step> path{{start, -1, 0}};
    visited[start] = stamp;
    while (!path.empty()) {
        Step& top = path.back();
        if (top.next >= neighbours[top.atom].size()) {
            path.pop_back();
            continue;
        }
        const int j = other(neighbours[top.atom][top.next++], top.atom);
        if (visited[j] == stamp)
            continue;
        visited[j] = stamp;
        const int k = mate[j];
        if (k < 0 || (displace && !first_choice.empty() && !first_choice[k])) {
            for (std::size_t p = 0; p < path.size(); ++p) {
                const int partner = p + 1 < path.size() ? path[p + 1].via : j;
                mate[path[p].atom] = partner;
                mate[partner] = path[p].atom;
            }
            if (k >= 0)
                mate[k] = -1;
            return true;
        }
        if (visited[k] == stamp)
            continue;
        visited[k] = stamp;
        path.push_back({k, j, 0});
    }
    return false;
}
