#include "model/atom.h"

#include "model/coordbonds.h"
#include "model/elements.h"
#include "model/kekule.h"
#include "model/messages.h"
#include "model/pair_grid.h"
#include "perception/atomtyper.h"
#include "perception/rings.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

namespace {
constexpr int CARBON = 6;
constexpr int NITROGEN = 7;
constexpr int OXYGEN = 8;
constexpr int PHOSPHORUS = 15;
constexpr int SULFUR = 16;
constexpr double METAL_TOLERANCE = 0.05;
constexpr double TOLERANCE = 0.09;
// Atoms closer than this (as |dx| + |dy| + |dz|) clash.
constexpr double CLASH_LIMIT = 0.5;

bool is_multiple_bond_element(int n)
{
    return n == 6 || n == 7 || n == 8 || n == 15 || n == 16;
}

bool is_metal(const Atom& m, int i)
{
    return m.get_mmx_type(i) >= 300;
}

// The bond limit of the pair i < j: the lower atom decides the tolerance.
double bond_limit(const Atom& m, int i, int j)
{
    return get_element_radius(m.get_atomnum(i)) + get_element_radius(m.get_atomnum(j)) +
           (is_metal(m, i) ? METAL_TOLERANCE : TOLERANCE);
}

bool is_single(const Atom& m, int i, int j)
{
    return m.is_bond(i, j) && m.bond_order(i, j) == 1;
}

// True when the elements of a and b are p and q, in either order.
bool elements_are(const Atom& m, int a, int b, int p, int q)
{
    const int ea = m.get_atomnum(a);
    const int eb = m.get_atomnum(b);
    return (ea == p && eb == q) || (ea == q && eb == p);
}

// Every pair i < j of atoms first .. last-1 within bonding distance, sorted
// as the all-pairs loop would meet them; a cell grid offers each atom only
// the atoms near it. Atoms without finite coordinates or without an element
// (deleted ones awaiting packing) bond to nothing.
std::vector<std::pair<int, int>> close_pairs(const Atom& m, int first, int last)
{
    std::vector<int> atoms;
    std::vector<double> xyz;
    double max_radius = 0.0;
    for (int i = first; i < last; ++i) {
        if (!m.has_finite_coord(i) || element_row(m.get_atomnum(i)) == nullptr)
            continue;
        max_radius = std::max(max_radius, get_element_radius(m.get_atomnum(i)));
        atoms.push_back(i);
        xyz.insert(xyz.end(), {m.get_x(i), m.get_y(i), m.get_z(i)});
    }
    std::vector<std::pair<int, int>> pairs;
    if (atoms.size() < 2)
        return pairs;
    // A small margin keeps pairs at the limit in reach despite rounding.
    const PairGrid grid(xyz, (2.0 * max_radius + TOLERANCE) * (1.0 + 1e-6));
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        grid.for_each_partner(static_cast<int>(k), [&](int l) {
            const int i = std::min(atoms[k], atoms[static_cast<std::size_t>(l)]);
            const int j = std::max(atoms[k], atoms[static_cast<std::size_t>(l)]);
            if (m.distjm(i, j) <= bond_limit(m, i, j))
                pairs.emplace_back(i, j);
        });
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
}  // namespace

// Bonds the atoms first .. last-1 by distance, then raises bond orders from
// bond lengths: with hydrogens present by carbonyl, ring and pair rules, else
// by element pairs alone.
void Atom::mopaco(int first, int last)
{
    mopaco(first, last, {});
}

void Atom::mopaco(int first, int last, const std::vector<std::pair<int, int>>& listed)
{
    first = std::max(first, 0);
    last = std::min(last, natom);
    for (int i = first; i < last; ++i)
        iat[i].fill(-1);
    auto inside = [first, last](int i) { return i >= first && i < last; };
    std::vector<char> in_list(static_cast<std::size_t>(std::max(last - first, 0)), 0);
    for (const auto& [i, j] : listed) {
        if (inside(i) && inside(j))
            in_list[i - first] = in_list[j - first] = 1;
    }

    bool hydrogens = false;
    for (int i = first; i < last - 1; ++i)
        hydrogens = hydrogens || atomnum[i] == 1;
    for (const auto& [i, j] : close_pairs(*this, first, last)) {
        if (!in_list[i - first] || !in_list[j - first])
            make_bond(i, j, 1);
    }
    // A listed bond of a metal is its coordination: it takes no share of the
    // ligand's valence, so the orders raised below stay the ligand's own.
    for (const auto& [i, j] : listed) {
        if (!inside(i) || !inside(j) || i == j || is_bond(i, j))
            continue;
        if (is_metal(*this, i) != is_metal(*this, j))
            make_read_bond(*this, is_metal(*this, i) ? i : j, is_metal(*this, i) ? j : i, 9);
        else
            make_bond(i, j, 1);
    }

    if (hydrogens) {
        // Atoms too close for a sound structure keep every bond single.
        if (!bump_check())
            return;
        rings->find_small_rings();
    }
    raise_orders(first, last, hydrogens);
    if (hydrogens)
        mark_carboxylates(first, last);
}

namespace {
// The bond lengths that make a pair of C, N, O and S atoms multiple. With
// hydrogens drawn the limits are strict and a little tighter for C-O, N-O and
// the C-C triple bond; the C-N triple bond's limit is inclusive in both.
// Azo and triazole N=N (1.24-1.31 A) and thiocarbonyl C=S (1.61-1.71) count
// too, where hydrazine N-N (1.45), pyrazole's N-N (1.35) and a C-S bond of a
// thioether or thiophene (1.71-1.82, its sulfur without room) stay single.
struct LengthLimits {
    double co, cc_triple, cc, cn_triple, cn, no, nn, cs;
    bool strict;
};
constexpr LengthLimits WITH_HYDROGENS{1.26 + 0.02, 1.26 + 0.02, 1.45, 1.18, 1.37, 1.26 + 0.02, 1.33, 1.72, true};
constexpr LengthLimits WITHOUT_HYDROGENS{1.26 + 0.05, 1.25, 1.45, 1.18, 1.37, 1.26, 1.33, 1.72, false};

// A carbon with two partners this straight is sp: it may take two double
// bonds (carbon dioxide, allenes, ketenes). A bent one has a hydrogen that
// the structure may not show, and room for one.
constexpr double LINEAR_DEGREES = 155.0;

// Typical single and double bond lengths of each pair, which rank the
// candidates by how double they look (a C=O of 1.23 A before an amide C-N of
// 1.33); the sources are in data/README.md.
struct ReferenceLengths {
    int a, b;
    double single, double_;
};
constexpr ReferenceLengths REFERENCE_LENGTHS[] = {
    {CARBON, CARBON, 1.54, 1.34},
    {CARBON, NITROGEN, 1.47, 1.28},
    {CARBON, OXYGEN, 1.43, 1.21},
    {NITROGEN, OXYGEN, 1.43, 1.21},
    {NITROGEN, NITROGEN, 1.45, 1.25},
    {CARBON, SULFUR, 1.82, 1.61},
};

bool within(double d, double limit, bool strict)
{
    return strict ? d < limit : d <= limit;
}

// The limit below which the pair a-b may be double, 0 for pairs that never are.
double double_limit(const Atom& m, int a, int b, const LengthLimits& limits)
{
    if (elements_are(m, a, b, CARBON, OXYGEN))
        return limits.co;
    if (elements_are(m, a, b, CARBON, CARBON))
        return limits.cc;
    if (elements_are(m, a, b, CARBON, NITROGEN))
        return limits.cn;
    if (elements_are(m, a, b, NITROGEN, OXYGEN))
        return limits.no;
    if (elements_are(m, a, b, NITROGEN, NITROGEN))
        return limits.nn;
    if (elements_are(m, a, b, CARBON, SULFUR))
        return limits.cs;
    return 0.0;
}

bool may_be_double(const Atom& m, int a, int b, const LengthLimits& limits)
{
    const double limit = double_limit(m, a, b, limits);
    return limit > 0.0 && within(m.distjm(a, b), limit, limits.strict);
}

bool may_be_triple(const Atom& m, int a, int b, const LengthLimits& limits)
{
    const double d = m.distjm(a, b);
    if (elements_are(m, a, b, CARBON, CARBON))
        return within(d, limits.cc_triple, limits.strict);
    return elements_are(m, a, b, CARBON, NITROGEN) && d <= limits.cn_triple;
}


// The partners of i that count for its valence: no lone pairs, no
// coordination bonds.
std::vector<int> valence_partners(const Atom& m, int i)
{
    std::vector<int> out;
    for (const Partner p : m.partners(i)) {
        if (p.order != 9 && m.get_mmx_type(p.atom) != 20)
            out.push_back(p.atom);
    }
    return out;
}

// How double the bond a-b looks. A terminal oxygen or sulfur comes first
// whatever the lengths: an amide, a urea or a thioamide is drawn with its
// C=O or C=S, not as the imidic acid its shortened C-N would also allow.
double doubleness(const Atom& m, int a, int b)
{
    double rank = 0.0;
    for (const ReferenceLengths& r : REFERENCE_LENGTHS) {
        if (elements_are(m, a, b, r.a, r.b))
            rank = (r.single - m.distjm(a, b)) / (r.single - r.double_);
    }
    for (int end : {a, b}) {
        if ((m.get_atomnum(end) == OXYGEN || m.get_atomnum(end) == SULFUR) && valence_partners(m, end).size() == 1)
            rank += 1.0;
    }
    return rank;
}

double bond_angle(const Atom& m, int a, int centre, int b)
{
    const Eigen::Vector3d u = m.get_coord(a) - m.get_coord(centre);
    const Eigen::Vector3d v = m.get_coord(b) - m.get_coord(centre);
    const double c = u.dot(v) / (u.norm() * v.norm());
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::acos(-1.0);
}

// The longest P=O and S=O of phosphates, phosphonates, sulfates, sulfones and
// sulfoxides: their terminal P-O run 1.45-1.53 A, a P-OH or P-O-C 1.56-1.61;
// S=O 1.42-1.50 A against S-O 1.57 and more.
// A thiophosphoryl P=S runs 1.91-1.96 A against 2.05-2.12 for P-S.
constexpr double PO_DOUBLE = 1.55;
constexpr double SO_DOUBLE = 1.53;
constexpr double PS_DOUBLE = 2.00;

// The orders that atom i can still take in multiple bonds: its valence
// (carbon 4, nitrogen 3, oxygen 2, a stated charge moving nitrogen and
// oxygen by its sign and taking one from carbon) less the orders it has. A
// bent carbon with two partners keeps a hydrogen's share, and a neutral
// nitrogen with three partners has room only for an oxygen (nitro, N-oxide).
// Phosphorus with four partners and sulfur with three or four have the room
// of their higher valence; a sulfur with one partner may be a thiocarbonyl.
int room(const Atom& m, int i, int partner = -1)
{
    const int q = m.get_formal_charge(i);
    int valence = 0;
    switch (m.get_atomnum(i)) {
    case CARBON: valence = q == 0 ? 4 : 3; break;
    case NITROGEN: valence = 3 + q; break;
    case OXYGEN: valence = 2 + q; break;
    case PHOSPHORUS: valence = m.count_attachments_nolp(i) == 4 ? 5 + q : 0; break;
    case SULFUR: valence = m.count_attachments_nolp(i) >= 3 ? 6 + q : 2 + q; break;
    default: return 0;
    }
    const std::vector<int> bonded = valence_partners(m, i);
    int left = valence - m.count_bond_order(i);
    if (m.get_atomnum(i) == CARBON && bonded.size() == 2 &&
        bond_angle(m, bonded[0], i, bonded[1]) < LINEAR_DEGREES)
        left = std::min(left, 1);
    if (m.get_atomnum(i) == NITROGEN && q == 0 && bonded.size() == 3 && left == 0 && partner >= 0 &&
        m.get_atomnum(partner) == OXYGEN)
        left = 1;
    return std::max(left, 0);
}
}  // namespace

// Raises the bonds among first .. last-1 from their lengths so that no atom
// passes its valence and the atom order plays no part: P=O and S=O first,
// triple bonds next,
// shortest first; then the two double bonds of an sp carbon; then one double
// bond at most for each other atom, chosen over rings and chains as a whole
// by the Kekule assignment, carbons first and the more double-looking bond
// first (so a carboxylate, an ester or an amidine with equal lengths gets one).
void Atom::raise_orders(int first, int last, bool hydrogens)
{
    const LengthLimits& limits = hydrogens ? WITH_HYDROGENS : WITHOUT_HYDROGENS;
    auto inside = [first, last](int i) { return i >= first && i < last; };
    auto single_bonds = [&](auto&& visit) {
        for (int a = first; a < last; ++a) {
            for (const Partner p : partners(a)) {
                if (p.atom > a && inside(p.atom) && p.order == 1)
                    visit(a, p.atom);
            }
        }
    };

    // The terminal oxygens of phosphorus and sulfur (and a phosphorus's
    // terminal sulfur), shortest first, while the centre has room: one P=O
    // for a phosphate, two S=O for a sulfate.
    std::vector<std::tuple<double, int, int>> oxo;
    for (int a = first; a < last; ++a) {
        if (atomnum[a] != PHOSPHORUS && atomnum[a] != SULFUR)
            continue;
        for (const Partner p : partners(a)) {
            const int t = atomnum[p.atom];
            const double limit = atomnum[a] == SULFUR ? (t == OXYGEN ? SO_DOUBLE : 0.0)
                                                      : (t == OXYGEN ? PO_DOUBLE : t == SULFUR ? PS_DOUBLE : 0.0);
            if (inside(p.atom) && p.order == 1 && valence_partners(*this, p.atom).size() == 1 &&
                distjm(a, p.atom) <= limit)
                oxo.emplace_back(distjm(a, p.atom), a, p.atom);
        }
    }
    std::sort(oxo.begin(), oxo.end());
    for (const auto& [d, a, o] : oxo) {
        if (room(*this, a) >= 1 && room(*this, o) >= 1)
            make_bond(a, o, 1);
    }

    std::vector<std::tuple<double, int, int>> triples;
    single_bonds([&](int a, int b) {
        if (may_be_triple(*this, a, b, limits))
            triples.emplace_back(distjm(a, b), a, b);
    });
    std::sort(triples.begin(), triples.end());
    for (const auto& [d, a, b] : triples) {
        if (bond_order(a, b) == 1 && room(*this, a, b) >= 2 && room(*this, b, a) >= 2)
            make_bond(a, b, 2);
    }

    for (int c = first; c < last; ++c) {
        const std::vector<int> bonded = atomnum[c] == CARBON ? valence_partners(*this, c) : std::vector<int>{};
        if (bonded.size() != 2 || room(*this, c) < 2)
            continue;
        const bool both = std::all_of(bonded.begin(), bonded.end(), [&](int b) {
            return inside(b) && bond_order(c, b) == 1 && may_be_double(*this, c, b, limits) && room(*this, b, c) >= 1;
        });
        if (both) {
            for (int b : bonded)
                make_bond(c, b, 1);
        }
    }

    std::vector<int> local(static_cast<std::size_t>(last - first), -1);
    std::vector<int> global;
    std::vector<KekuleBond> bonds;
    std::vector<double> liking;
    single_bonds([&](int a, int b) {
        if (!may_be_double(*this, a, b, limits) || room(*this, a, b) < 1 || room(*this, b, a) < 1)
            return;
        for (int i : {a, b}) {
            if (local[i - first] < 0) {
                local[i - first] = static_cast<int>(global.size());
                global.push_back(i);
            }
        }
        bonds.push_back({local[a - first], local[b - first], Kekule::AROMATIC});
        liking.push_back(doubleness(*this, a, b));
    });
    if (bonds.empty())
        return;
    std::vector<int> z(global.size());
    std::vector<int> charge(global.size());
    std::vector<bool> open(global.size(), true);
    std::vector<bool> carbon(global.size());
    for (std::size_t k = 0; k < global.size(); ++k) {
        z[k] = atomnum[global[k]];
        charge[k] = formal_charge[global[k]];
        carbon[k] = z[k] == CARBON;
    }
    Kekule(z, charge, bonds).assign_by_length(open, carbon, liking);
    for (const KekuleBond& b : bonds) {
        if (b.order == 2)
            make_bond(global[b.a], global[b.b], 1);
    }
}

// With every hydrogen drawn, the oxygen that a carboxyl carbon holds by a
// single bond, with nothing else on it, is the carboxylate's: it takes the
// charge and the anion's type that a file stating the charge gives it. A
// group whose file stated a charge on one of its oxygens keeps it; that
// oxygen took no double bond above.
void Atom::mark_carboxylates(int first, int last)
{
    for (int i = first; i < last; ++i) {
        const int c = iat[i][0];
        if (atomnum[i] != OXYGEN || count_attachments(i) != 1 || c < 0 || atomnum[c] != CARBON ||
            !is_single(*this, i, c) || formal_charge[i] != 0)
            continue;
        bool carboxyl = false, stated = false;
        for (const Partner p : partners(c)) {
            carboxyl = carboxyl || (p.atom != i && atomnum[p.atom] == OXYGEN && p.order == 2);
            stated = stated || (atomnum[p.atom] == OXYGEN && formal_charge[p.atom] != 0);
        }
        carboxyl = carboxyl && !stated;
        int mmx = 0, mmff = 0;
        if (carboxyl && atomtyper->get_charge_type("O", -1, &mmx, &mmff)) {
            formal_charge[i] = -1;
            type[i] = mmx_type[i] = mmx;
            mmff_type[i] = mmff;
        }
    }
}

void Atom::check_bonds()
{
    for (int i = 0; i < natom; ++i) {
        for (const Partner p : partners(i)) {
            const int j = p.atom;
            if (j > i && j < natom && is_single(*this, i, j) &&
                distjm(i, j) > get_element_radius(atomnum[i]) + get_element_radius(atomnum[j]) + 0.15)
                delete_bond(i, j);
        }
    }
}

void Atom::make_all_bonds(int first, int last)
{
    for (int i = first; i < last; ++i) {
        for (int j = i + 1; j < last; ++j) {
            const double dx = x[i] - x[j];
            const double dy = y[i] - y[j];
            const double dz = z[i] - z[j];
            if (std::fabs(dx) >= 4.0 || std::fabs(dy) >= 4.0 || std::fabs(dz) >= 4.0)
                continue;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < radius[i] + radius[j] + 0.1)
                make_bond(i, j, 1);
        }
    }

    // Raises bonds between C, N, O, P and S by their lengths; the first rule
    // whose pair and distance match decides, also when its condition fails.
    for (int i = first; i < last - 1; ++i) {
        if (!is_multiple_bond_element(atomnum[i]))
            continue;
        for (const Partner p : partners(i)) {
            const int j = p.atom;
            if (j <= i || !is_multiple_bond_element(atomnum[j]))
                continue;
            const double dx = x[i] - x[j];
            const double dy = y[i] - y[j];
            const double dz = z[i] - z[j];
            if (std::fabs(dx) > 2.3 || std::fabs(dy) > 2.3 || std::fabs(dz) > 2.3)
                continue;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            const int a = atomnum[i];
            const int b = atomnum[j];
            auto pair = [a, b](int p, int q) { return (a == p && b == q) || (a == q && b == p); };
            const int carbon = a == 6 ? i : j;
            const int nitrogen = a == 7 ? i : j;
            if (pair(6, 8) && d < 1.41) {
                make_bond(i, j, 1);
            } else if (pair(6, 6) && d < 1.25) {
                make_bond(i, j, 2);
            } else if (pair(6, 7) && d < 1.18) {
                make_bond(i, j, 2);
            } else if (pair(6, 7) && d < 1.37) {
                if (count_attachments(nitrogen) <= 2 && count_attachments(carbon) <= 3)
                    make_bond(i, j, 1);
            } else if (pair(7, 8) && d < 1.26) {
                if (count_attachments(nitrogen) <= 3)
                    make_bond(i, j, 1);
            } else if (pair(6, 6) && d < 1.42) {
                if (count_attachments(i) <= 3 && count_attachments(j) <= 3)
                    make_bond(i, j, 1);
            }
        }
    }
}

// Looks for atoms closer than 0.5 by the sum of the absolute coordinate
// differences; past ten such pairs the structure is refused with a box.
// Atoms without finite coordinates are close to nothing, as in bond perception.
namespace {

// |dx| + |dy| + |dz| of two atoms when it is below 0.5 A, else -1.
double close_measure(const Atom& atom, int j, int k)
{
    if (!atom.has_finite_coord(j) || !atom.has_finite_coord(k))
        return -1.0;
    const double dx = std::fabs(atom.get_x(j) - atom.get_x(k));
    if (dx >= CLASH_LIMIT)
        return -1.0;
    const double measure = dx + std::fabs(atom.get_y(j) - atom.get_y(k)) + std::fabs(atom.get_z(j) - atom.get_z(k));
    return measure < CLASH_LIMIT ? measure : -1.0;
}

// The first `limit` pairs j < k that clash, in the order of the all-pairs
// loop (by j, then k). A cell grid offers each atom only the atoms within
// CLASH_LIMIT of it along every axis, so the check grows with the atoms,
// not with their pairs.
std::vector<std::pair<int, int>> clashing_pairs(const Atom& atom, std::size_t limit)
{
    std::vector<std::pair<int, int>> pairs;
    if (atom.get_natom() < 2 || limit == 0)
        return pairs;
    const PairGrid grid(atom, CLASH_LIMIT);
    std::vector<int> close;
    for (int j = 0; j < atom.get_natom() && pairs.size() < limit; ++j) {
        close.clear();
        grid.for_each_neighbour(j, [&](int k) {
            if (k > j && close_measure(atom, j, k) >= 0.0)
                close.push_back(k);
        });
        std::sort(close.begin(), close.end());
        for (std::size_t c = 0; c < close.size() && pairs.size() < limit; ++c)
            pairs.emplace_back(j, close[c]);
    }
    return pairs;
}

}  // namespace

bool Atom::clash_free() const
{
    return clashing_pairs(*this, 1).empty();
}

bool Atom::bump_check()
{
    // More than ten clashing pairs refuse the structure with a box naming three.
    const std::vector<std::pair<int, int>> pairs = clashing_pairs(*this, 11);
    if (pairs.size() > 10) {
        auto named = [&pairs](std::size_t k) {
            return QString::fromStdString("Atoms: " + std::to_string(pairs[k].first) + " : " +
                                          std::to_string(pairs[k].second));
        };
        const QString text = QCoreApplication::translate(
                                 "Atom",
                                 "More than 10 atoms are too close for this structure to be processed! "
                                 "See %1\n %2\n %3\n")
                                 .arg(named(0), named(1), named(2));
        message_box(MSG_INFORMATION, QCoreApplication::translate("Atom", "Atoms too Close").toStdString(),
                    text.toStdString(), MSG_OK);
        return false;
    }
    return pairs.empty();
}
