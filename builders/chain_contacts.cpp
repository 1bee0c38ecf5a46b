/*
 * Finds atoms that press together and eases them by moving coordinates, leaving the bonds as they
 * are. Contacts are searched between atoms three or more bonds apart, reported as pairs of
 * numbered units, and turned into text for a message. For easing, a group is collected along the
 * bonds, scored against its surroundings and rotated rigidly about a bond; the hydroxyl search
 * repeats score and turn over a full circle. Per-atom flag arrays are indexed by model atom, so
 * they must be as long as the model.
 */
#include "builders/chain_contacts.h"

#include "model/atom.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>

namespace {

// Calls visit(b) for every atom b of `atoms` after position k that lies
// three or more bonds from atoms[k]; `near` is scratch of the model's size.
template <typename Visit>
void distant_partners(const Atom& m, const std::vector<int>& atoms, std::size_t k, std::vector<char>& near,
                      Visit visit)
{
    const int a = atoms[k];
    std::vector<int> close{a};
    for (const Partner p : m.partners(a)) {
        close.push_back(p.atom);
        for (const Partner q : m.partners(p.atom))
            close.push_back(q.atom);
    }
    // Marks the atom, its partners and their partners. Repeated entries in the list are harmless
    // because these are flags.
    for (const int c : close)
        near[c] = 1;
    // Starting after k visits each pair once, given a list without duplicates.
    for (std::size_t l = k + 1; l < atoms.size(); ++l)
        if (!near[atoms[l]])
            visit(atoms[l]);
    // The next call expects all zeros; clearing just the marked entries avoids wiping the whole
    // array for every atom.
    for (const int c : close)
        near[c] = 0;
}

}  // namespace

// Spreads from all seeds at once, breadth first, so an atom takes the number of the seed fewest
// bonds away. On a tie the earlier seed wins: in a chain 0-1-2-3-4 with seeds 0 and 4, atom 2 gets
// unit 1. Atoms that no seed reaches keep 0.
std::vector<int> units_of(const Atom& m, const std::vector<int>& seeds)
{
    std::vector<int> unit(m.get_natom(), 0), open;
    for (const int s : seeds) {
        unit[s] = static_cast<int>(open.size()) + 1;
        open.push_back(s);
    }
    for (std::size_t k = 0; k < open.size(); ++k)
        for (const Partner p : m.partners(open[k]))
            if (unit[p.atom] == 0) {
                unit[p.atom] = unit[open[k]];
                open.push_back(p.atom);
            }
    return unit;
}

std::set<std::pair<int, int>> close_units(const Atom& m, const std::vector<int>& atoms, const std::vector<int>& unit,
                                          const Contact& least)
{
    std::set<std::pair<int, int>> found;
    std::vector<char> near(m.get_natom(), 0);
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        const int a = atoms[k];
        distant_partners(m, atoms, k, near, [&](int b) {
            const int hydrogens = (m.get_atomnum(a) == 1) + (m.get_atomnum(b) == 1);
            const double limit = hydrogens == 2 ? least.hydrogens : hydrogens == 1 ? least.hydrogen_heavy : least.heavy;
            // Ordering the pair makes contacts 3-5 and 5-3 one entry; a contact inside unit 4 is
            // stored as (4, 4).
            if ((m.get_coord(a) - m.get_coord(b)).norm() < limit)
                found.insert(std::minmax(unit[a], unit[b]));
        });
    }
    return found;
}

// For the noun "residue", the pairs (2, 2) and (3, 5) give "within residue 2, between residues 3
// and 5".
std::string name_units(const std::set<std::pair<int, int>>& close, const std::string& noun)
{
    std::string pairs;
    for (const auto& [a, b] : close)
        pairs += (pairs.empty() ? "" : ", ") +
                 (a == b ? "within " + noun + " " + std::to_string(a)
                         : "between " + noun + "s " + std::to_string(a) + " and " + std::to_string(b));
    return pairs;
}

double closest_hydrogens(const Atom& m, const std::vector<int>& atoms)
{
    // Also the result when no two hydrogens of the list are three or more bonds apart.
    double closest = 1e9;
    std::vector<char> near(m.get_natom(), 0);
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        if (m.get_atomnum(atoms[k]) != 1)
            continue;
        distant_partners(m, atoms, k, near, [&](int b) {
            if (m.get_atomnum(b) == 1)
                closest = std::min(closest, (m.get_coord(atoms[k]) - m.get_coord(b)).norm());
        });
    }
    return closest;
}

std::vector<int> reached(const Atom& m, int from, int stop, const std::vector<char>& within)
{
    std::vector<char> seen(m.get_natom(), 0);
    // Marking the stop atom as seen blocks the walk there and keeps it out of the result, while
    // the start atom is included even if `within` excludes it.
    seen[from] = seen[stop] = 1;
    std::vector<int> open{from};
    for (std::size_t k = 0; k < open.size(); ++k)
        for (const Partner p : m.partners(open[k]))
            if (!seen[p.atom] && within[p.atom]) {
                seen[p.atom] = 1;
                open.push_back(p.atom);
            }
    return open;
}

// Sums the squared shortfall below a contact limit: two heavy atoms 2.5 A apart add 0.25. Bonded
// pairs count too, but distances to atoms on the turning axis do not change, so they shift all
// scores of one search equally.
double overlap(const Atom& m, const std::vector<int>& moved, const std::vector<char>& in_moved,
               const std::vector<int>& atoms)
{
    double sum = 0;
    for (const int a : moved)
        for (const int b : atoms) {
            // Distances inside the moved group stay fixed in a rigid turn. The flags must describe
            // the same atoms as the list.
            if (in_moved[b])
                continue;
            const double limit = m.get_atomnum(a) == 1 || m.get_atomnum(b) == 1 ? 2.2 : 3.0;
            const double d = (m.get_coord(a) - m.get_coord(b)).norm();
            if (d < limit)
                sum += (limit - d) * (limit - d);
        }
    return sum;
}

void turn_about(Atom& m, const std::vector<int>& moved, int a, int b, double degrees)
{
    const Eigen::Vector3d origin = m.get_coord(b);
    // The axis runs from a to b, so positive angles are right-handed about that direction, and
    // atoms on the axis stay in place.
    const Eigen::AngleAxisd turn(degrees * M_PI / 180.0, (origin - m.get_coord(a)).normalized());
    for (const int i : moved)
        m.set_coord(i, origin + turn * (m.get_coord(i) - origin));
}

void turn_hydroxyls(Atom& m, const std::vector<int>& atoms)
{
    constexpr int STEPS = 12;
    std::vector<char> single(m.get_natom(), 0);
    // In the first pass a hydrogen is judged against later ones not yet turned; the second pass
    // lets it respond to their new positions.
    for (int pass = 0; pass < 2; ++pass)
        for (const int h : atoms) {
            const int o = m.get_iat(h, 0);
            if (m.get_atomnum(h) != 1 || o < 0 || m.get_atomnum(o) != 8 || m.count_attachments(o) != 2)
                continue;
            int heavy = -1;
            for (const Partner p : m.partners(o))
                if (p.atom != h)
                    heavy = p.atom;
            single[h] = 1;
            double best = overlap(m, {h}, single, atoms);
            int best_step = 0;
            for (int step = 1; step < STEPS; ++step) {
                turn_about(m, {h}, heavy, o, 360.0 / STEPS);
                const double score = overlap(m, {h}, single, atoms);
                // The margin stops rounding noise from replacing an equally good earlier angle.
                if (score < best - 1e-9) {
                    best = score;
                    best_step = step;
                }
            }
            // The search ends 11 steps on, at 330 degrees, so one more step completes the circle
            // before the best is applied. For best_step 4 the turn is 150 degrees, ending at 480,
            // which is 120.
            turn_about(m, {h}, heavy, o, 360.0 / STEPS * (1 + best_step));
            single[h] = 0;
        }
}

std::pair<Eigen::Vector3d, Eigen::Vector3d> tetrahedral_pair(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    // Half the tetrahedral angle, from the bisector of the two bonds.
    const double half = 0.5 * std::acos(-1.0 / 3.0);
    // Points away from both bonds. It halves their angle only for vectors of equal length, so
    // callers pass unit vectors, which must not be collinear.
    const Eigen::Vector3d bisector = -(a + b).normalized();
    const Eigen::Vector3d normal = a.cross(b).normalized();
    // Bisector and normal are perpendicular, so both results have unit length and stand 109.47
    // degrees apart, 54.74 on either side of the bisector.
    return {std::cos(half) * bisector + std::sin(half) * normal, std::cos(half) * bisector - std::sin(half) * normal};
}

void place_tetrahedral_hydrogens(Atom& m, const std::vector<int>& atoms)
{
    for (const int c : atoms) {
        // Of the carbons with four attachments, just those with one or two hydrogens are handled
        // below; a methyl group keeps its positions.
        if (m.get_atomnum(c) != 6 || m.count_attachments(c) != 4)
            continue;
        std::vector<int> hydrogens;
        std::vector<Eigen::Vector3d> heavy;
        for (const Partner p : m.partners(c)) {
            if (m.get_atomnum(p.atom) == 1)
                hydrogens.push_back(p.atom);
            else
                heavy.push_back((m.get_coord(p.atom) - m.get_coord(c)).normalized());
        }
        const Eigen::Vector3d at = m.get_coord(c);
        // Each hydrogen keeps its present bond length; only its direction changes.
        const auto length = [&](int h) { return (m.get_coord(h) - at).norm(); };
        if (heavy.size() == 3 && hydrogens.size() == 1) {
            const Eigen::Vector3d u = -(heavy[0] + heavy[1] + heavy[2]).normalized();
            m.set_coord(hydrogens[0], at + length(hydrogens[0]) * u);
        } else if (heavy.size() == 2 && hydrogens.size() == 2) {
            const auto [up, down] = tetrahedral_pair(heavy[0], heavy[1]);
            const int first = hydrogens[0], second = hydrogens[1];
            const double l1 = length(first), l2 = length(second);
            // The first hydrogen takes the nearer of the two places and the second the other, so
            // the pair does not swap sides.
            const bool keep = (m.get_coord(first) - (at + l1 * up)).norm() <= (m.get_coord(first) - (at + l1 * down)).norm();
            m.set_coord(first, at + l1 * (keep ? up : down));
            m.set_coord(second, at + l2 * (keep ? down : up));
        }
    }
}
