#include "compute/heat_uncertainty.h"

#include "compute/internal_rotors.h"
#include "model/atom.h"
#include "model/atomflags.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int COORDINATION_BOND = 9;
constexpr int LONE_PAIR = 20;
constexpr int HYDROGEN = 1;
constexpr int CARBON = 6;
constexpr int NITROGEN = 7;
constexpr int OXYGEN = 8;
constexpr int FLUORINE = 9;

class Graph {
public:
    explicit Graph(const Atom& m) : m(m), n(m.get_natom()), next(n), ring_next(n)
    {
        for (int i = 0; i < n; ++i)
            for (const Partner p : m.partners(i))
                if (p.order != COORDINATION_BOND && p.atom >= 0 && p.atom < n)
                    next[i].push_back(p.atom);
        const auto chain = bonds_in_no_ring(m);
        for (int i = 0; i < n; ++i)
            for (int j : next[i])
                if (!std::binary_search(chain.begin(), chain.end(), std::make_pair(std::min(i, j), std::max(i, j))))
                    ring_next[i].push_back(j);
    }

    const Atom& m;
    const int n;
    std::vector<std::vector<int>> next;
    std::vector<std::vector<int>> ring_next;

    int element(int i) const { return m.get_atomnum(i); }
    bool pi(int i) const { return (m.get_flags(i) & PI_ATOM) != 0; }
    bool heavy(int i) const { return element(i) > HYDROGEN && m.get_mmx_type(i) != LONE_PAIR; }
    bool halogen(int i) const
    {
        const int z = element(i);
        return z == 9 || z == 17 || z == 35 || z == 53;
    }
    int order(int i, int j) const { return m.bond_order(i, j); }

    template <class Test>
    int count(int i, Test test) const
    {
        return static_cast<int>(std::count_if(next[i].begin(), next[i].end(), test));
    }
    bool halogenated(int i) const { return count(i, [&](int b) { return halogen(b); }) > 0; }
    bool plain_sp3_carbon(int i) const
    {
        return element(i) == CARBON && next[i].size() == 4 && !halogenated(i);
    }
    bool nitro(int i) const
    {
        return element(i) == NITROGEN && count(i, [&](int o) { return element(o) == OXYGEN; }) == 2;
    }
    bool cyano(int i) const
    {
        return element(i) == CARBON &&
               count(i, [&](int b) { return element(b) == NITROGEN && order(i, b) == 3; }) > 0;
    }
    bool carbonyl(int i) const
    {
        return count(i, [&](int o) { return element(o) == OXYGEN && order(i, o) == 2; }) > 0;
    }
    bool junction(int i) const { return ring_next[i].size() >= 3; }
    bool two_bonded_nitrogen(int i) const
    {
        return element(i) == NITROGEN && count(i, [&](int b) { return heavy(b); }) == 2;
    }
    bool hetero(int i) const { return heavy(i) && element(i) != CARBON; }
    bool bonded(int i, int j) const { return std::find(next[i].begin(), next[i].end(), j) != next[i].end(); }
    bool ring_bond(int i, int j) const
    {
        return std::find(ring_next[i].begin(), ring_next[i].end(), j) != ring_next[i].end();
    }

    // Atoms in a cycle of three up to most atoms.
    std::vector<bool> small_ring_atoms(int most) const
    {
        std::vector<bool> out(n, false);
        std::vector<int> path;
        const auto walk = [&](auto&& self) -> void {
            for (int b : next[path.back()]) {
                if (b == path.front() && path.size() >= 3)
                    for (int a : path)
                        out[a] = true;
                else if (std::find(path.begin(), path.end(), b) == path.end() &&
                         static_cast<int>(path.size()) < most) {
                    path.push_back(b);
                    self(self);
                    path.pop_back();
                }
            }
        };
        for (int a = 0; a < n; ++a)
            if (!out[a]) {
                path = {a};
                walk(walk);
            }
        return out;
    }

    // The pi atoms reached from start over links through pi atoms not yet seen,
    // which it marks seen.
    std::vector<int> pi_group(int start, const std::vector<std::vector<int>>& links, std::vector<bool>& seen) const
    {
        std::vector<int> group = {start};
        seen[start] = true;
        for (std::size_t k = 0; k < group.size(); ++k)
            for (int b : links[group[k]])
                if (pi(b) && !seen[b]) {
                    seen[b] = true;
                    group.push_back(b);
                }
        return group;
    }

    // A system of pi ring bonds with two or more rings that holds a heteroatom
    // giving the pi system a lone pair (indole, benzofuran); quinoline's
    // two-bonded ring nitrogen is fitted.
    bool fused_heteroaromatic() const
    {
        std::vector<bool> seen(n, false);
        for (int start = 0; start < n; ++start) {
            if (seen[start] || !pi(start))
                continue;
            const std::vector<int> group = pi_group(start, ring_next, seen);
            int edges = 0;
            bool hetero = false;
            for (int a : group) {
                hetero = hetero || (element(a) != CARBON && !two_bonded_nitrogen(a));
                for (int b : ring_next[a])
                    edges += a < b && pi(b);
            }
            if (hetero && edges - static_cast<int>(group.size()) + 1 >= 2)
                return true;
        }
        return false;
    }

    // Beside a pi system, a heteroatom or another halogenated carbon; the
    // =CX2 groups of the 1,1-dihaloethenes, whose other carbon holds no
    // halogen, are well fitted, a COX2 is not.
    bool geminal_halogens() const
    {
        for (int a = 0; a < n; ++a) {
            if (element(a) != CARBON || count(a, [&](int b) { return halogen(b); }) < 2)
                continue;
            const bool sp3 = next[a].size() == 4;
            if (count(a, [&](int b) {
                    return heavy(b) && !halogen(b) &&
                           (sp3 ? !plain_sp3_carbon(b) : element(b) != CARBON || halogenated(b));
                }) > 0)
                return true;
        }
        return false;
    }

    // The table's CF2 and CF3 groups all stand beside a pi system, a
    // heteroatom or another CF3; none on an alkyl carbon.
    bool geminal_fluorines_on_alkyl() const
    {
        for (int a = 0; a < n; ++a)
            if (element(a) == CARBON && count(a, [&](int b) { return element(b) == FLUORINE; }) >= 2 &&
                count(a, [&](int b) { return plain_sp3_carbon(b); }) > 0)
                return true;
        return false;
    }

    bool pi_halogenated(int a, bool fluorine_only) const
    {
        return pi(a) && element(a) == CARBON &&
               count(a, [&](int x) { return fluorine_only ? element(x) == FLUORINE : halogen(x); }) > 0;
    }

    // Fluorines on two neighbouring pi carbons (MMX puts o-difluorobenzene
    // 6.7 kcal/mol above the meta isomer), or halogens on three in a row;
    // o-dichlorobenzene alone is fitted.
    bool neighbouring_pi_halogens() const
    {
        for (int a = 0; a < n; ++a) {
            if (pi_halogenated(a, true) && count(a, [&](int b) { return pi_halogenated(b, true); }) > 0)
                return true;
            if (pi_halogenated(a, false) && count(a, [&](int b) { return pi_halogenated(b, false); }) >= 2)
                return true;
        }
        return false;
    }

    bool geminal_nitro() const
    {
        for (int a = 0; a < n; ++a)
            if (count(a, [&](int b) { return nitro(b); }) >= 2)
                return true;
        return false;
    }

    // Cyano groups on one carbon or bonded to each other (malononitrile,
    // cyanogen); succinonitrile's and hexanedinitrile's are fitted.
    bool near_cyano_groups() const
    {
        const auto around = [&](int a) {
            std::vector<int> out = next[a];
            out.push_back(a);
            return out;
        };
        std::vector<int> cyanos;
        for (int a = 0; a < n; ++a)
            if (cyano(a))
                cyanos.push_back(a);
        for (std::size_t i = 0; i < cyanos.size(); ++i)
            for (std::size_t j = i + 1; j < cyanos.size(); ++j)
                for (int x : around(cyanos[i]))
                    for (int y : around(cyanos[j]))
                        if (x == y)
                            return true;
        return false;
    }

    // The cycles of four atoms through atom a.
    int four_rings_through(int a) const
    {
        int found = 0;
        for (std::size_t i = 0; i < next[a].size(); ++i)
            for (std::size_t j = i + 1; j < next[a].size(); ++j)
                for (int d : next[next[a][i]])
                    found += d != a && d != next[a][j] && bonded(d, next[a][j]);
        return found;
    }

    // An atom outside pi systems where rings meet (three or more ring bonds)
    // that is spiro (four), in a ring of three atoms or in two of four
    // (bicyclobutanes, cubanes). Bridged rings of five and more atoms
    // (norbornane, adamantane, camphor) and one ring of four on a larger one
    // (the pinenes) are fitted.
    bool strained_junction() const
    {
        const std::vector<bool> three = small_ring_atoms(3);
        for (int a = 0; a < n; ++a)
            if (junction(a) && !pi(a) &&
                (ring_next[a].size() >= 4 || three[a] || four_rings_through(a) >= 2))
                return true;
        return false;
    }

    // A heteroatom at or on a bridgehead or cage atom: a junction bonded to
    // none or to two or more other junctions, where ortho-fused rings have
    // one (cage amines and acetals).
    bool bridgehead_heteroatom() const
    {
        for (int a = 0; a < n; ++a) {
            if (!junction(a) || pi(a) || !(hetero(a) || count(a, [&](int b) { return hetero(b); }) > 0))
                continue;
            const auto junctions = std::count_if(ring_next[a].begin(), ring_next[a].end(),
                                                 [&](int b) { return junction(b); });
            if (junctions != 1)
                return true;
        }
        return false;
    }

    // Orthoesters, and acetal carbons that share an oxygen (1,3,5-trioxane):
    // the table holds one. A lone acetal carbon (1,3-dioxane) is fitted.
    bool shared_acetal() const
    {
        const auto ether_oxygen = [&](int b) {
            return element(b) == OXYGEN && !pi(b) && count(b, [&](int x) { return heavy(x); }) == 2;
        };
        const auto acetal = [&](int a) {
            return element(a) == CARBON && next[a].size() == 4 && count(a, ether_oxygen) >= 2;
        };
        for (int a = 0; a < n; ++a) {
            if (!acetal(a))
                continue;
            if (count(a, ether_oxygen) >= 3)
                return true;
            for (int b : next[a])
                if (ether_oxygen(b) && count(b, [&](int c) { return c != a && acetal(c); }) > 0)
                    return true;
        }
        return false;
    }

    // Anhydrides, with two carbonyls about the oxygen, are well fitted.
    bool oxygen_between_pi_systems() const
    {
        for (int a = 0; a < n; ++a) {
            if (element(a) != OXYGEN || count(a, [&](int b) { return heavy(b); }) != 2)
                continue;
            bool all_pi = true, all_carbonyl = true, in_ring = false;
            for (int b : next[a])
                if (heavy(b)) {
                    all_pi = all_pi && pi(b);
                    all_carbonyl = all_carbonyl && carbonyl(b);
                    in_ring = in_ring || ring_bond(a, b);
                }
            if (all_pi && !all_carbonyl && !in_ring)
                return true;
        }
        return false;
    }

    // The cycles of least to most atoms (five or six), all of them pi atoms, each sorted.
    std::vector<std::vector<int>> pi_rings(std::size_t least = 5, std::size_t most = 6) const
    {
        std::vector<std::vector<int>> out;
        std::vector<int> path;
        const auto walk = [&](auto&& self) -> void {
            for (int b : next[path.back()]) {
                if (b == path.front() && path.size() >= least) {
                    std::vector<int> ring = path;
                    std::sort(ring.begin(), ring.end());
                    if (std::find(out.begin(), out.end(), ring) == out.end())
                        out.push_back(ring);
                } else if (pi(b) && b > path.front() && path.size() < most &&
                           std::find(path.begin(), path.end(), b) == path.end()) {
                    path.push_back(b);
                    self(self);
                    path.pop_back();
                }
            }
        };
        for (int a = 0; a < n; ++a)
            if (pi(a)) {
                path = {a};
                walk(walk);
            }
        return out;
    }

    bool two_ring_heteroatoms() const
    {
        for (const std::vector<int>& r : pi_rings())
            if (std::count_if(r.begin(), r.end(), [&](int a) { return element(a) != CARBON; }) >= 2)
                return true;
        return false;
    }

    // The pi rings of five or six atoms without a carbonyl in them: a
    // quinone's or a maleic anhydride's ring is fitted with the enones and
    // anhydrides.
    std::vector<std::vector<int>> aromatic_rings() const
    {
        std::vector<std::vector<int>> out;
        for (std::vector<int>& r : pi_rings())
            if (std::none_of(r.begin(), r.end(), [&](int a) { return carbonyl(a); }))
                out.push_back(std::move(r));
        return out;
    }

    // A heteroatom, a carbonyl or a cyano group outside a five-membered
    // aromatic ring on a ring carbon bonded to the ring's heteroatom
    // (2-nitrofuran, furfural); alkyl, vinyl and fused carbons are fitted.
    bool polar_substituent_beside_ring_heteroatom() const
    {
        const auto polar = [&](int b) {
            return element(b) != CARBON ||
                   count(b, [&](int x) { return hetero(x) && order(b, x) >= 2; }) > 0;
        };
        for (const std::vector<int>& r : aromatic_rings()) {
            if (r.size() != 5)
                continue;
            const auto in = [&](int a) { return std::binary_search(r.begin(), r.end(), a); };
            for (int x : r)
                for (int c : next[x])
                    if (element(x) != CARBON && element(c) == CARBON && in(c) &&
                        count(c, [&](int b) { return heavy(b) && !in(b) && polar(b); }) > 0)
                        return true;
        }
        return false;
    }

    bool aromatic_carbonyl() const
    {
        std::vector<bool> ring_carbon(n, false);
        for (const std::vector<int>& r : aromatic_rings())
            for (int a : r)
                ring_carbon[a] = element(a) == CARBON;
        for (int a = 0; a < n; ++a)
            if (element(a) == CARBON && carbonyl(a) && count(a, [&](int b) { return ring_carbon[b]; }) > 0)
                return true;
        return false;
    }

    bool triple(int a) const
    {
        return count(a, [&](int b) { return order(a, b) == 3; }) > 0;
    }

    // A triple bond conjugated at one end is fitted (phenylacetylene,
    // acrylonitrile, benzonitrile); one with pi atoms beyond both ends or
    // beside another triple bond (diphenylacetylene, butadiyne) is not.
    bool doubly_conjugated_triple_bond() const
    {
        for (int a = 0; a < n; ++a)
            for (int b : next[a]) {
                if (a > b || !pi(a) || !pi(b) || order(a, b) != 3)
                    continue;
                bool beside_triple = false;
                // Whether a pi atom lies beyond end x (away from the other end).
                const auto beyond = [&](int x, int other) {
                    bool any = false;
                    for (int y : next[x])
                        if (y != other && pi(y)) {
                            any = true;
                            beside_triple = beside_triple || triple(y);
                        }
                    return any;
                };
                const bool beyond_a = beyond(a, b), beyond_b = beyond(b, a);
                if ((beyond_a && beyond_b) || beside_triple)
                    return true;
            }
        return false;
    }

    // A conjugated cyano group whose pi system holds another heteroatom
    // (3-cyanopyridine, fumaronitrile): MMX couples their charges far beyond
    // what the fitted nitriles show.
    bool cyano_in_polar_pi_system() const
    {
        for (int c = 0; c < n; ++c)
            for (int nitrogen : next[c]) {
                if (element(nitrogen) != NITROGEN || !pi(c) || !pi(nitrogen) || order(c, nitrogen) != 3)
                    continue;
                std::vector<bool> seen(n, false);
                for (int x : pi_group(nitrogen, next, seen))
                    if (x != nitrogen && hetero(x))
                        return true;
            }
        return false;
    }

    // The small heterorings the fit sees are oxiranes and oxetanes.
    bool small_ring_heteroatom() const
    {
        const std::vector<bool> small = small_ring_atoms(4);
        for (int a = 0; a < n; ++a)
            if (small[a] && element(a) != CARBON && element(a) != OXYGEN && heavy(a))
                return true;
        return false;
    }

    // A carbonyl in a ring of four with a heteroatom or another sp2 atom
    // (2-oxetanone, diketene, cyclobutanediones); cyclobutanone's ring is
    // cyclobutane's, and a carbonyl on a ring of three is a double bond on it.
    bool strained_ring_carbonyl() const
    {
        const auto sp3_carbon = [&](int x) { return element(x) == CARBON && next[x].size() == 4; };
        for (int a = 0; a < n; ++a) {
            if (element(a) != CARBON || !carbonyl(a))
                continue;
            for (std::size_t i = 0; i < next[a].size(); ++i)
                for (std::size_t j = i + 1; j < next[a].size(); ++j) {
                    const int b = next[a][i], c = next[a][j];
                    for (int d : next[b])
                        if (d != a && d != c && bonded(d, c) &&
                            (!sp3_carbon(b) || !sp3_carbon(c) || !sp3_carbon(d)))
                            return true;
                }
        }
        return false;
    }

    bool geminal_carbonyls() const
    {
        for (int a = 0; a < n; ++a)
            if (element(a) == CARBON && next[a].size() == 4 &&
                count(a, [&](int b) { return element(b) == CARBON && carbonyl(b); }) >= 2)
                return true;
        return false;
    }

    // Methane, ammonia, water: no bond between heavy atoms, whose increments
    // all the others share.
    bool single_heavy_atom() const
    {
        int found = 0;
        for (int a = 0; a < n; ++a)
            found += heavy(a);
        return found == 1;
    }

    // The rows of the pyrrole nitrogen rest on four molecules; an N-methyl
    // takes the same rows.
    bool pyrrole_nitrogen() const
    {
        for (const std::vector<int>& r : pi_rings())
            if (r.size() == 5)
                for (int a : r)
                    if (element(a) == NITROGEN &&
                        count(a, [&](int b) { return m.get_mmx_type(b) != LONE_PAIR; }) == 3)
                        return true;
        return false;
    }

    // Cyclobutadiene, cyclooctatetraene, pentalene's perimeter.
    bool conjugated_4n_ring() const
    {
        for (const std::vector<int>& r : pi_rings(4, 8))
            if (r.size() == 4 || r.size() == 8)
                return true;
        return false;
    }

    // Ortho-substituted biaryls, which the substituent twists: the table
    // holds one.
    bool substituent_beside_biaryl_bond() const
    {
        std::vector<bool> ring_atom(n, false);
        for (const std::vector<int>& r : pi_rings())
            for (int a : r)
                ring_atom[a] = true;
        for (int a = 0; a < n; ++a)
            for (int b : next[a]) {
                if (!ring_atom[a] || !ring_atom[b] || ring_bond(a, b))
                    continue;
                for (int c : next[a])
                    if (ring_atom[c] && ring_bond(a, c) &&
                        count(c, [&](int x) { return heavy(x) && !ring_bond(c, x); }) > 0)
                        return true;
            }
        return false;
    }

    // Amino acids, hydroxy ketones: the table holds none, and such groups
    // bond to the carbonyl's oxygen.
    bool donor_beside_carbonyl() const
    {
        const auto donor = [&](int b) {
            return (element(b) == NITROGEN && !nitro(b)) ||
                   (element(b) == OXYGEN && count(b, [&](int h) { return element(h) == HYDROGEN; }) > 0);
        };
        for (int a = 0; a < n; ++a)
            if (element(a) == CARBON && next[a].size() == 4 &&
                count(a, [&](int c) { return element(c) == CARBON && carbonyl(c); }) > 0 && count(a, donor) > 0)
                return true;
        return false;
    }

    // Two or more oxygens or nitrogens, single-bonded only, on one six-membered
    // pi ring (dimethoxybenzenes, catechol, aminophenols): the table holds
    // anisole alone, and MM3 put 1,2-dimethoxybenzene 12 kcal/mol above MMX.
    bool ring_donors() const
    {
        const auto donor = [&](int b) {
            if ((element(b) != OXYGEN && element(b) != NITROGEN) || nitro(b))
                return false;
            for (int c : next[b])
                if (heavy(c) && order(b, c) != 1)
                    return false;
            return true;
        };
        for (const std::vector<int>& ring : pi_rings(6, 6)) {
            int donors = 0;
            for (int a : ring)
                for (int b : next[a])
                    if (!std::binary_search(ring.begin(), ring.end(), b) && donor(b))
                        ++donors;
            if (donors >= 2)
                return true;
        }
        return false;
    }

    bool three_ring_double_bond() const
    {
        const std::vector<bool> small = small_ring_atoms(3);
        for (int a = 0; a < n; ++a)
            for (int b : next[a])
                if (a < b && (small[a] || small[b]) && order(a, b) == 2)
                    return true;
        return false;
    }
};

}  // namespace

std::vector<std::string> heat_uncertainty(const Atom& atom)
{
    const Graph g(atom);
    const std::pair<bool (Graph::*)() const, const char*> rules[] = {
        {&Graph::fused_heteroaromatic, "fused heteroaromatic rings"},
        {&Graph::geminal_halogens, "geminal halogens beside a polar or pi group"},
        {&Graph::geminal_fluorines_on_alkyl, "geminal fluorines on an alkyl carbon"},
        {&Graph::neighbouring_pi_halogens, "fluorines or three halogens on neighbouring pi carbons"},
        {&Graph::geminal_nitro, "geminal nitro groups"},
        {&Graph::near_cyano_groups, "cyano groups on one carbon or on each other"},
        {&Graph::strained_junction, "strained polycycle"},
        {&Graph::bridgehead_heteroatom, "heteroatom at or on a bridgehead"},
        {&Graph::shared_acetal, "orthoester or acetal carbons sharing an oxygen"},
        {&Graph::oxygen_between_pi_systems, "open-chain oxygen between two pi systems"},
        {&Graph::three_ring_double_bond, "double bond on a three-membered ring"},
        {&Graph::two_ring_heteroatoms, "two heteroatoms in one aromatic ring"},
        {&Graph::polar_substituent_beside_ring_heteroatom,
         "polar substituent beside the heteroatom of a five-membered aromatic ring"},
        {&Graph::aromatic_carbonyl, "carbonyl on an aromatic ring"},
        {&Graph::doubly_conjugated_triple_bond, "triple bond conjugated at both ends or with another triple bond"},
        {&Graph::cyano_in_polar_pi_system, "conjugated cyano group with another heteroatom in its pi system"},
        {&Graph::small_ring_heteroatom, "heteroatom other than oxygen in a three- or four-membered ring"},
        {&Graph::strained_ring_carbonyl, "carbonyl in a four-membered ring with a heteroatom or another sp2 atom"},
        {&Graph::geminal_carbonyls, "two carbonyl groups on one carbon"},
        {&Graph::conjugated_4n_ring, "conjugated ring of four or eight atoms"},
        {&Graph::single_heavy_atom, "single heavy atom"},
        {&Graph::pyrrole_nitrogen, "three-bonded nitrogen in a five-membered aromatic ring"},
        {&Graph::substituent_beside_biaryl_bond, "substituent beside a bond between two aromatic rings"},
        {&Graph::donor_beside_carbonyl, "nitrogen or hydroxyl beside a carbonyl carbon"},
        {&Graph::ring_donors, "two oxygen or nitrogen donors on one six-membered aromatic ring"},
    };
    std::vector<std::string> out;
    for (const auto& [rule, name] : rules)
        if ((g.*rule)())
            out.push_back(name);
    return out;
}
