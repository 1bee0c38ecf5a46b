#include "model/atom.h"

#include "model/coordbonds.h"
#include "model/elements.h"
#include "model/messages.h"
#include "perception/atomtyper.h"
#include "perception/rings.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {
constexpr int CARBON = 6;
constexpr int NITROGEN = 7;
constexpr int OXYGEN = 8;
constexpr double METAL_TOLERANCE = 0.05;
constexpr double TOLERANCE = 0.09;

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

// Whether the carbon c may raise its bond to the oxygen o to a double bond:
// it has a valence left, and o carries no charge its file stated.
bool carbonyl_may_rise(const Atom& m, int c, int o)
{
    return m.count_bond_order(c) < 4 && m.get_formal_charge(o) == 0;
}

bool is_cno(int element)
{
    return element == CARBON || element == NITROGEN || element == OXYGEN;
}

// Sum of the orders in all slots of i, coordination bonds left out; emptied
// slots still count with the order they hold.
int slot_order_sum(const Atom& m, int i)
{
    int sum = 0;
    for (int k = 0; k < MAXBOND; ++k) {
        if (m.get_bo(i, k) != 9)
            sum += m.get_bo(i, k);
    }
    return sum;
}

// Every pair i < j of atoms first .. last-1 within bonding distance, sorted
// as the all-pairs loop would meet them. Atoms are binned into cubic cells at
// least as wide as the longest possible bond, so only neighbouring cells are
// compared. Atoms without finite coordinates or without an element (deleted
// ones awaiting packing) bond to nothing.
std::vector<std::pair<int, int>> close_pairs(const Atom& m, int first, int last)
{
    std::vector<int> atoms;
    double max_radius = 0.0;
    double lo[3] = {0, 0, 0};
    double hi[3] = {0, 0, 0};
    for (int i = first; i < last; ++i) {
        if (!m.has_finite_coord(i) || element_row(m.get_atomnum(i)) == nullptr)
            continue;
        const double p[3] = {m.get_x(i), m.get_y(i), m.get_z(i)};
        for (int a = 0; a < 3; ++a) {
            lo[a] = atoms.empty() ? p[a] : std::min(lo[a], p[a]);
            hi[a] = atoms.empty() ? p[a] : std::max(hi[a], p[a]);
        }
        max_radius = std::max(max_radius, get_element_radius(m.get_atomnum(i)));
        atoms.push_back(i);
    }
    std::vector<std::pair<int, int>> pairs;
    if (atoms.size() < 2)
        return pairs;

    // A small margin keeps pairs at the limit in neighbouring cells despite
    // rounding; far-flung atoms widen the cells instead of multiplying them.
    double cell = (2.0 * max_radius + TOLERANCE) * (1.0 + 1e-6);
    const double max_cells = 8.0 * static_cast<double>(atoms.size()) + 64.0;
    double dims[3] = {1, 1, 1};
    while (std::isfinite(cell)) {
        for (int a = 0; a < 3; ++a)
            dims[a] = std::floor((hi[a] - lo[a]) / cell) + 1.0;
        if (dims[0] * dims[1] * dims[2] <= max_cells)
            break;
        cell *= 2.0;
    }
    if (!std::isfinite(cell))
        dims[0] = dims[1] = dims[2] = 1;
    const std::int64_t nx = static_cast<std::int64_t>(dims[0]);
    const std::int64_t ny = static_cast<std::int64_t>(dims[1]);
    const std::int64_t nz = static_cast<std::int64_t>(dims[2]);
    auto cell_of = [&](int axis, double v) {
        const std::int64_t n = axis == 0 ? nx : axis == 1 ? ny : nz;
        const double t = (v - lo[axis]) / cell;
        return t < static_cast<double>(n) ? static_cast<std::int64_t>(t) : n - 1;
    };

    // Atoms sorted by cell (counting sort), each cell a run of that list.
    std::vector<std::int64_t> cx(atoms.size()), cy(atoms.size()), cz(atoms.size());
    std::vector<std::int64_t> start(static_cast<std::size_t>(nx * ny * nz) + 1, 0);
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        const int i = atoms[k];
        cx[k] = cell_of(0, m.get_x(i));
        cy[k] = cell_of(1, m.get_y(i));
        cz[k] = cell_of(2, m.get_z(i));
        ++start[static_cast<std::size_t>((cx[k] * ny + cy[k]) * nz + cz[k]) + 1];
    }
    for (std::size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    std::vector<int> binned(atoms.size());
    {
        std::vector<std::int64_t> fill(start.begin(), start.end() - 1);
        for (std::size_t k = 0; k < atoms.size(); ++k)
            binned[static_cast<std::size_t>(fill[static_cast<std::size_t>((cx[k] * ny + cy[k]) * nz + cz[k])]++)] = atoms[k];
    }

    for (std::size_t k = 0; k < atoms.size(); ++k) {
        const int i = atoms[k];
        for (std::int64_t ix = std::max<std::int64_t>(cx[k] - 1, 0); ix <= std::min(cx[k] + 1, nx - 1); ++ix) {
            for (std::int64_t iy = std::max<std::int64_t>(cy[k] - 1, 0); iy <= std::min(cy[k] + 1, ny - 1); ++iy) {
                for (std::int64_t iz = std::max<std::int64_t>(cz[k] - 1, 0); iz <= std::min(cz[k] + 1, nz - 1); ++iz) {
                    const std::size_t c = static_cast<std::size_t>((ix * ny + iy) * nz + iz);
                    for (std::int64_t s = start[c]; s < start[c + 1]; ++s) {
                        const int j = binned[static_cast<std::size_t>(s)];
                        if (j > i && m.distjm(i, j) <= bond_limit(m, i, j))
                            pairs.emplace_back(i, j);
                    }
                }
            }
        }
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

    if (hydrogens)
        raise_orders_with_hydrogens(first, last);
    else
        raise_orders_without_hydrogens(first, last);
}

void Atom::raise_orders_with_hydrogens(int first, int last)
{
    if (!bump_check())
        return;

    // A carbon takes one C=O, to its closest oxygen: a carboxylate's two
    // oxygens are both as short, and raising both made the carbon
    // five-valent.
    std::vector<std::pair<double, int>> oxygens;
    for (int i = 0; i < natom - 1; ++i) {
        if (atomnum[i] != CARBON)
            continue;
        oxygens.clear();
        for (const Partner slot : partners(i)) {
            const int p = slot.atom;
            if (atomnum[p] == OXYGEN && distjm(i, p) < 1.25 && is_single(*this, i, p))
                oxygens.emplace_back(distjm(i, p), p);
        }
        std::stable_sort(oxygens.begin(), oxygens.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [d, p] : oxygens)
            if (carbonyl_may_rise(*this, i, p))
                make_bond(i, p, 1);
    }

    rings->find_small_rings();
    std::vector<int> ring(6);
    for (int size = 5; size <= 6; ++size) {
        const int count = size == 5 ? rings->get_nring5() : rings->get_nring6();
        for (int r = 0; r < count; ++r) {
            if (size == 5)
                rings->get_ring5(r, ring.data());
            else
                rings->get_ring6(r, ring.data());
            for (int u = 0; u < size; ++u) {
                for (int v = u + 1; v < size; ++v)
                    raise_ring_bond(ring[u], ring[v]);
            }
        }
    }

    for (int i = 0; i < natom; ++i) {
        const int p = iat[i][0];
        if (atomnum[i] == OXYGEN && count_attachments(i) == 1 && p >= 0 && bo[i][0] != 9 &&
            distjm(i, p) < 1.26 && bo[i][0] == 1 &&
            (atomnum[p] != CARBON || carbonyl_may_rise(*this, p, i)))
            make_bond(i, p, 1);
    }

    std::vector<int> bonded;
    for (int a = first; a < last - 1; ++a) {
        bonded.clear();
        for (const Partner p : partners(a)) {
            if (p.atom < last && p.atom != a)
                bonded.push_back(p.atom);
        }
        std::sort(bonded.begin(), bonded.end());
        bonded.erase(std::unique(bonded.begin(), bonded.end()), bonded.end());
        for (int b : bonded) {
            if (is_single(*this, a, b))
                apply_pair_rules(a, b);
        }
    }
    mark_carboxylates(first, last);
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

// Ring members a (listed first) and b: double bonds in carbon rings and
// C=N where both atoms still have room for one.
void Atom::raise_ring_bond(int a, int b)
{
    if (!is_bond(a, b) || distjm(a, b) >= 1.45)
        return;
    auto unsaturated_carbon = [this](int i) {
        return atomnum[i] == CARBON && count_attachments(i) <= 3 && count_bond_order(i) <= 3;
    };
    auto unsaturated_nitrogen = [this](int i) {
        return atomnum[i] == NITROGEN && count_attachments(i) <= 2 && count_bond_order(i) <= 2;
    };
    if (atomnum[a] == CARBON && atomnum[b] == CARBON && count_attachments(a) <= 3 &&
        count_attachments(b) <= 3 && is_single(*this, a, b) && count_bond_order(a) < 4 &&
        count_bond_order(b) < 4) {
        make_bond(a, b, 1);
        return;
    }
    const bool short_cn = distjm(a, b) < 1.37 && is_single(*this, a, b);
    if (short_cn && unsaturated_nitrogen(a) && unsaturated_carbon(b)) {
        make_bond(a, b, 1);
        return;
    }
    if (short_cn && unsaturated_carbon(a) && unsaturated_nitrogen(b))
        make_bond(a, b, 1);
}

// The pair rules for the single bond m-n of a structure with hydrogens; the
// rules that raise from one side only wait for m < n.
void Atom::apply_pair_rules(int m, int n)
{
    const double d = distjm(m, n);
    const bool lower = m < n;
    if (d < 1.26 + 0.02) {
        if (elements_are(*this, m, n, CARBON, OXYGEN)) {
            const int c = atomnum[m] == CARBON ? m : n;
            if (lower && bond_order(m, n) < 2 && carbonyl_may_rise(*this, c, c == m ? n : m))
                make_bond(m, n, 1);
        } else if (elements_are(*this, m, n, CARBON, CARBON)) {
            if (lower && is_single(*this, m, n))
                make_bond(m, n, 2);
        } else if (elements_are(*this, m, n, CARBON, NITROGEN) && d <= 1.18) {
            if (lower && is_single(*this, m, n))
                make_bond(m, n, 2);
        } else if (elements_are(*this, m, n, NITROGEN, OXYGEN)) {
            if (lower && is_single(*this, m, n))
                make_bond(m, n, 1);
        }
    }
    if (d < 1.37 && elements_are(*this, m, n, CARBON, NITROGEN)) {
        auto fits = [this](int nitrogen, int other) {
            return atomnum[nitrogen] == NITROGEN && count_attachments(nitrogen) <= 2 &&
                   count_attachments(other) <= 3 && count_bond_order(other) <= 3;
        };
        if (fits(m, n) || fits(n, m))
            make_bond(m, n, 1);
    }
    if (d < 1.45 && lower && atomnum[m] == CARBON && atomnum[n] == CARBON &&
        count_attachments(m) <= 3 && count_bond_order(m) <= 3 && count_attachments(n) <= 3 &&
        count_bond_order(n) <= 3)
        make_bond(m, n, 1);
}

// Without hydrogens the bond lengths between C, N and O decide alone; each
// bond is raised from its lower-numbered atom, but the rules for C-N and N-O
// stop the scan of an atom's slots from either side.
void Atom::raise_orders_without_hydrogens(int first, int last)
{
    for (int t = first; t < last; ++t) {
        if (!is_cno(atomnum[t]))
            continue;
        for (const Partner slot : partners(t)) {
            const int n = slot.atom;
            if (!is_cno(atomnum[n]))
                continue;
            const double d = distjm(t, n);
            const bool lower = t < n;
            const int nitrogen = atomnum[t] == NITROGEN ? t : n;
            const int carbon = atomnum[t] == CARBON ? t : n;
            if (elements_are(*this, t, n, CARBON, OXYGEN) && d <= 1.26 + 0.05) {
                if (lower && bo[t][slot.slot] < 2)
                    make_bond(t, n, 1);
            } else if (elements_are(*this, t, n, CARBON, CARBON) && d <= 1.25) {
                if (lower)
                    make_bond(t, n, 2);
            } else if (elements_are(*this, t, n, CARBON, NITROGEN) && d <= 1.18) {
                if (lower)
                    make_bond(t, n, 2);
            } else if (elements_are(*this, t, n, CARBON, NITROGEN) && d <= 1.37 &&
                       slot_order_sum(*this, nitrogen) <= 2 && slot_order_sum(*this, carbon) <= 3) {
                if (lower)
                    make_bond(t, n, 1);
                break;
            } else if (elements_are(*this, t, n, NITROGEN, OXYGEN) && d <= 1.26 &&
                       slot_order_sum(*this, nitrogen) <= 3) {
                if (lower)
                    make_bond(t, n, 1);
                break;
            } else if (elements_are(*this, t, n, CARBON, CARBON) && d <= 1.45 &&
                       slot_order_sum(*this, t) <= 3 && slot_order_sum(*this, n) <= 3) {
                if (lower)
                    make_bond(t, n, 1);
            }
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
    if (dx >= 0.5)
        return -1.0;
    const double measure = dx + std::fabs(atom.get_y(j) - atom.get_y(k)) + std::fabs(atom.get_z(j) - atom.get_z(k));
    return measure < 0.5 ? measure : -1.0;
}

}  // namespace

bool Atom::clash_free() const
{
    for (int j = 0; j < natom; ++j)
        for (int k = j + 1; k < natom; ++k)
            if (close_measure(*this, j, k) >= 0.0)
                return false;
    return true;
}

bool Atom::bump_check()
{
    std::vector<std::string> pairs;
    for (int j = 0; j < natom; ++j) {
        for (int k = j + 1; k < natom; ++k) {
            if (close_measure(*this, j, k) < 0.0)
                continue;
            pairs.push_back("Atoms: " + std::to_string(j) + " : " + std::to_string(k));
            if (pairs.size() > 10) {
                const QString text = QCoreApplication::translate(
                    "Atom",
                    "More than 10 atoms are too close for this structure to be processed! "
                    "See %1\n %2\n %3\n")
                    .arg(QString::fromStdString(pairs[0]), QString::fromStdString(pairs[1]),
                         QString::fromStdString(pairs[2]));
                message_box(MSG_INFORMATION,
                            QCoreApplication::translate("Atom", "Atoms too Close").toStdString(),
                            text.toStdString(), MSG_OK);
                return false;
            }
        }
    }
    return pairs.empty();
}
