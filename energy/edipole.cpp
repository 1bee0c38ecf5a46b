// The dipole-dipole term of the bond dipoles (MM3): every pair of bonds that
// share no atom interacts, without cut-off, as two point dipoles at the bond
// midpoints. All four passes take the same pairs.

#include "energy/bond_dipole.h"
#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/dipole_pair_rows.h"
#include "energy/energy_threads.h"
#include "energy/energylisting.h"
#include "model/pair_grid.h"
#include "energy/parallel_pass.h"
#include "energy/thread_team.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

// kcal/mol angstrom^3 per debye^2.
constexpr double DIPOLE_DIPOLE = 14.388;
// Smaller moments are left out.
constexpr double MIN_MOMENT = 0.01;

// A dipole the term takes, placed where its atoms are now.
struct Site {
    int bond;
    PAIR atoms;  // in dipole order
    double moment;
    bool used;   // one of its atoms takes part
    Eigen::Vector3d vec, mid;
};

// The bonds whose dipoles the term takes, in list order. Every evaluation
// places them anew: on the threads, since in a large structure the team
// would otherwise wait for it.
std::vector<Site> dipole_sites(const Bonds& bonds, const Atom& atom)
{
    std::vector<int> taken;
    for (int n = 0; n < bonds.get_nbnd(); ++n)
        if (bonds.has_dipole(n) && std::fabs(bonds.get_bmom(n)) > MIN_MOMENT)
            taken.push_back(n);
    std::vector<Site> sites(taken.size());
    for_each_atom(
        static_cast<int>(taken.size()),
        [&](int x) {
            const int n = taken[x];
            const PAIR d = bonds.get_idpl(n);
            const Eigen::Vector3d a = atom.get_coord(d.a);
            const Eigen::Vector3d vec = atom.get_coord(d.b) - a;
            sites[x] = {n, d, bonds.get_bmom(n), atom.get_use(d.a) || atom.get_use(d.b), vec,
                        a + 0.5 * vec};
        },
        PARALLEL_LEAST_SUM_ATOMS);
    return sites;
}

bool share_atom(const PAIR& d, const PAIR& e)
{
    return d.a == e.a || d.a == e.b || d.b == e.a || d.b == e.b;
}

// The pair's geometry; false when the midpoints coincide and leave the
// pair's direction undefined.
bool pair_geometry(const Site& i, const Site& k, DipolePairGeometry* g)
{
    *g = {i.vec, k.vec, i.mid - k.mid};
    return g->r.squaredNorm() > 0.0;
}

// A term with at least this many dipoles spreads its pairs over the energy
// threads; fewer would not pay for the threads' meeting.
constexpr size_t PARALLEL_LEAST_DIPOLES = 512;
// Rows of pairs handed to a block at a time.
constexpr size_t ROW_CHUNK = 8;

// The rows of n dipoles cut into blocks: block b takes the rows x of every
// blocks-th chunk from chunk b, so that the long first rows and the short
// last ones are spread evenly; row(b, x). What a block adds depends only on
// its number, so the sums depend only on the number of blocks. start(b)
// comes first, on the thread that runs the block.
template <class Start, class Row>
void for_each_row_block(size_t n, int blocks, Start start, Row row)
{
    const size_t step = ROW_CHUNK * static_cast<size_t>(blocks);
    run_blocks(blocks, pass_threads(blocks), [&](int b) {
        start(b);
        for (size_t c = ROW_CHUNK * static_cast<size_t>(b); c < n; c += step)
            for (size_t x = c; x < std::min(c + ROW_CHUNK, n); ++x)
                row(b, x);
    });
}

// Calls visit(x, y, geometry, c) for every pair of sites x before y that
// share no atom and of which an atom is in use, in order; c is the pair's
// factor.
template <class Visit>
void for_each_dipole_pair(const std::vector<Site>& sites, double f, Visit visit)
{
    for (size_t x = 0; x < sites.size(); ++x)
        for (size_t y = x + 1; y < sites.size(); ++y) {
            const Site& i = sites[x];
            const Site& k = sites[y];
            DipolePairGeometry g;
            if (!share_atom(i.atoms, k.atoms) && (i.used || k.used) && pair_geometry(i, k, &g))
                visit(x, y, g, f * i.moment * k.moment);
        }
}

// The sites as the rows of the energy and gradient passes.
DipolePairRows pair_rows(const std::vector<Site>& sites)
{
    DipolePairRows rows(sites.size());
    for_each_atom(
        static_cast<int>(sites.size()),
        [&](int x) {
            const Site& s = sites[x];
            rows.set(x, s.atoms.a, s.atoms.b, s.moment, s.used, s.vec, s.mid);
        },
        PARALLEL_LEAST_SUM_ATOMS);
    return rows;
}

// The dipoles' midpoints, x, y, z of each in turn, for a pair grid.
std::vector<double> midpoints(const std::vector<Site>& sites)
{
    std::vector<double> mid(3 * sites.size());
    for (size_t x = 0; x < sites.size(); ++x)
        for (int m = 0; m < 3; ++m)
            mid[3 * x + m] = sites[x].mid[m];
    return mid;
}

int dipole_blocks(std::size_t sites)
{
    return sites < PARALLEL_LEAST_DIPOLES ? 1 : PASS_BLOCKS;
}

std::array<int, 4> pair_atoms(const Site& i, const Site& k)
{
    return {i.atoms.a, i.atoms.b, k.atoms.a, k.atoms.b};
}

}  // namespace

struct DipoleRowSites {
    std::vector<Site> sites;
    std::vector<std::vector<int>> of_atom;  // the sites that hold each atom, ascending
    double reach2 = 0.0;
    // The midpoints in cells as wide as a finite reach, so that a row meets
    // only the sites near it rather than every site of a large structure.
    std::optional<PairGrid> near;
};

// Each pair's energy goes in full to the four atoms' shares; summed per
// dipole first, then handed to its two atoms.
void Bonds::edipole()
{
    const std::vector<Site> sites = dipole_sites(*this, *atom);
    const DipolePairRows rows = pair_rows(sites);
    const int blocks = dipole_blocks(sites.size());
    std::vector<double> energy(blocks, 0.0);
    std::vector<DipoleShare> share(blocks);
    const double f = DIPOLE_DIPOLE / forcefield->dielectric;
    for_each_row_block(
        sites.size(), blocks, [&](int b) { share[b].clear(sites.size(), false); },
        [&](int b, size_t x) { energy[b] += rows.energy_row(x, f, share[b]); });
    for (int b = 0; b < blocks; ++b) {
        derivs->e_elec += energy[b];
        for (size_t x = 0; x < sites.size(); ++x)
            for (int t : {sites[x].atoms.a, sites[x].atoms.b})
                atom->set_energy(t, atom->get_energy(t) + share[b].energy[x]);
    }
}

namespace {

// Dipoles whose midpoints lie closer than this at a take are near pairs,
// summed in every evaluation; the others are held (far_hold.h).
constexpr double NEAR_DIPOLES = 10.0;
// Any fixed split of the pairs holds the same function: the near pairs are
// found again only once a midpoint has moved this far (angstrom) since.
constexpr double NEAR_DIPOLES_SKIN = 1.0;

// What each block of a gradient pass adds: the energy, the virial sums and
// the slopes of every dipole by its vector and midpoint.
struct DipoleSums {
    double energy = 0.0;
    Eigen::Vector3d virial = Eigen::Vector3d::Zero();
    DipoleShare share;
};

// A gradient pass over the dipoles' rows, row(x, f, share) giving each
// row's sums. The blocks' slopes are added into those of the first, dipole
// by dipole in block order on the threads; its energy, virial and the
// summed slopes come back in the first.
template <class Row>
DipoleSums dipole_gradient_pass(std::size_t sites, double f, Row row)
{
    const int blocks = dipole_blocks(sites);
    std::vector<DipoleSums> sums(blocks);
    for_each_row_block(
        sites, blocks, [&](int b) { sums[b].share.clear(sites, true); },
        [&](int b, size_t x) {
            DipoleSums& sum = sums[b];
            const DipoleRowSums r = row(x, f, sum.share);
            sum.energy += r.energy;
            sum.virial += Eigen::Vector3d(r.virial);
        });
    DipoleShare& total = sums[0].share;
    for_each_atom(
        static_cast<int>(sites),
        [&](int x) {
            for (int b = 1; b < blocks; ++b) {
                const DipoleShare& s = sums[b].share;
                total.vx[x] += s.vx[x];
                total.vy[x] += s.vy[x];
                total.vz[x] += s.vz[x];
                total.mx[x] += s.mx[x];
                total.my[x] += s.my[x];
                total.mz[x] += s.mz[x];
            }
        },
        PARALLEL_LEAST_SUM_ATOMS);
    for (int b = 1; b < blocks; ++b) {
        sums[0].energy += sums[b].energy;
        sums[0].virial += sums[b].virial;
    }
    return std::move(sums[0]);
}

// The slopes of each dipole by its vector and midpoint, handed on to its
// two atoms, times sign.
void add_to_atoms(const std::vector<Site>& sites, const DipoleShare& total, double sign,
                  GradientArray& grad)
{
    for (size_t x = 0; x < sites.size(); ++x) {
        const Eigen::Vector3d by_vec(total.vx[x], total.vy[x], total.vz[x]);
        const Eigen::Vector3d by_mid(total.mx[x], total.my[x], total.mz[x]);
        const Eigen::Vector3d first = sign * (0.5 * by_mid - by_vec);
        const Eigen::Vector3d second = sign * (0.5 * by_mid + by_vec);
        for (int m = 0; m < 3; ++m) {
            grad[sites[x].atoms.a][m] += first[m];
            grad[sites[x].atoms.b][m] += second[m];
        }
    }
}

}  // namespace

// The near dipole pairs of a take: each dipole's later partners whose
// midpoints lay within NEAR_DIPOLES when they were found, ascending, and
// the midpoints then.
struct NearDipoles {
    std::vector<int> start;
    std::vector<int> partners;
    std::vector<Eigen::Vector3d> mid;
};

namespace {

NearDipoles near_dipoles(const std::vector<Site>& sites)
{
    const PairGrid grid(midpoints(sites), NEAR_DIPOLES);
    NearDipoles near;
    for (const Site& site : sites)
        near.mid.push_back(site.mid);
    near.start.assign(sites.size() + 1, 0);
    for (size_t x = 0; x < sites.size(); ++x) {
        const auto from = static_cast<std::ptrdiff_t>(near.partners.size());
        grid.for_each_neighbour(static_cast<int>(x), [&](int y) {
            if (y > static_cast<int>(x) &&
                (sites[x].mid - sites[y].mid).squaredNorm() < NEAR_DIPOLES * NEAR_DIPOLES)
                near.partners.push_back(y);
        });
        std::sort(near.partners.begin() + from, near.partners.end());
        near.start[x + 1] = static_cast<int>(near.partners.size());
    }
    return near;
}

}  // namespace

// The slopes by each dipole's vector and midpoint are summed per dipole,
// then handed to its two atoms. Held, only the near pairs of the take are
// summed and the rest is the held plane; a take sums every pair and holds
// what the near pairs leave over.
void Bonds::edipole1()
{
    const std::vector<Site> sites = dipole_sites(*this, *atom);
    const DipolePairRows rows = pair_rows(sites);
    const double f = DIPOLE_DIPOLE / forcefield->dielectric;
    const int n = atom->get_natom();
    GradientArray& grad = derivs->g_elec;
    const auto add_sums = [&](const DipoleSums& sums) {
        derivs->e_elec += sums.energy;
        derivs->virial_x += sums.virial.x();
        derivs->virial_y += sums.virial.y();
        derivs->virial_z += sums.virial.z();
    };
    const auto near_row = [&](size_t x, double c, DipoleShare& share) {
        const int begin = near_dipoles_held->start[x];
        return rows.gradient_row(x, near_dipoles_held->partners.data() + begin,
                                 near_dipoles_held->start[x + 1] - begin, c, share);
    };
    if (derivs->far_pairs == FarPairs::Held && near_dipoles_held &&
        dipole_hold.held(n, sites.size())) {
        const DipoleSums near = dipole_gradient_pass(sites.size(), f, near_row);
        add_sums(near);
        add_to_atoms(sites, near.share, 1.0, grad);
        derivs->e_elec += dipole_hold.add(*atom, grad);
        return;
    }
    const DipoleSums all = dipole_gradient_pass(
        sites.size(), f,
        [&](size_t x, double c, DipoleShare& share) { return rows.gradient_row(x, c, share); });
    add_sums(all);
    add_to_atoms(sites, all.share, 1.0, grad);
    if (derivs->far_pairs == FarPairs::Exact) {
        near_dipoles_held.reset();
        dipole_hold.forget();
        return;
    }
    // The far part: every pair less the near ones.
    bool near_kept = near_dipoles_held && near_dipoles_held->mid.size() == sites.size();
    for (size_t x = 0; near_kept && x < sites.size(); ++x)
        near_kept = (sites[x].mid - near_dipoles_held->mid[x]).norm() < NEAR_DIPOLES_SKIN;
    if (!near_kept)
        near_dipoles_held = std::make_shared<const NearDipoles>(near_dipoles(sites));
    const DipoleSums near = dipole_gradient_pass(sites.size(), f, near_row);
    GradientArray far(n, {0.0, 0.0, 0.0});
    add_to_atoms(sites, all.share, 1.0, far);
    add_to_atoms(sites, near.share, -1.0, far);
    dipole_hold.take(*atom, all.energy - near.energy, std::move(far), sites.size());
}

namespace {

// The dipoles placed where their atoms are now, with the sites that hold
// each atom, for rows that count pairs closer than reach.
DipoleRowSites place_row_sites(const Bonds& bonds, const Atom& atom, double reach)
{
    DipoleRowSites rows;
    rows.sites = dipole_sites(bonds, atom);
    rows.of_atom.resize(atom.get_natom());
    for (size_t x = 0; x < rows.sites.size(); ++x)
        for (const int t : {rows.sites[x].atoms.a, rows.sites[x].atoms.b})
            rows.of_atom[t].push_back(static_cast<int>(x));
    rows.reach2 = reach * reach;
    if (std::isfinite(reach))
        rows.near.emplace(midpoints(rows.sites), reach);
    return rows;
}

}  // namespace

void Bonds::begin_rows(double reach)
{
    dipole_rows = std::make_shared<const DipoleRowSites>(place_row_sites(*this, *atom, reach));
    restraint_rows = std::make_shared<const std::vector<DistanceRestraint>>(distance_restraints());
}

void Bonds::end_rows()
{
    dipole_rows.reset();
    restraint_rows.reset();
}

// Every pair that holds atom a, with the bond of a as the first; no in-use
// test, as the driver asks only for rows of atoms in use. Outside a
// Hessian's rows the dipoles are placed for this row alone.
void Bonds::edipole2(int a)
{
    const double f = DIPOLE_DIPOLE / forcefield->dielectric;
    DipoleRowSites placed;
    if (!dipole_rows)
        placed = place_row_sites(*this, *atom, std::numeric_limits<double>::infinity());
    const DipoleRowSites& rows = dipole_rows ? *dipole_rows : placed;
    for (const int x : rows.of_atom[a]) {
        const Site& i = rows.sites[x];
        auto visit = [&](int y) {
            const Site& k = rows.sites[y];
            DipolePairGeometry g;
            const int t = i.atoms.a == a ? 0 : 1;
            if (k.bond != i.bond && !share_atom(i.atoms, k.atoms) && pair_geometry(i, k, &g) &&
                g.r.squaredNorm() < rows.reach2)
                add_atom_rows<4>(*derivs, pair_atoms(i, k), t,
                                 dipole_dipole(g, f * i.moment * k.moment, t));
        };
        if (rows.near)
            rows.near->for_each_neighbour(x, visit);
        else
            for (size_t y = 0; y < rows.sites.size(); ++y)
                visit(static_cast<int>(y));
    }
}

void Bonds::edipole3()
{
    derivs->e_elec = 0.0;
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Bond Dipole Terms",
                  "     At1       At2         At3       At4         Bmom-i  Bmom-j  Rik         Edd");
    const std::vector<Site> sites = dipole_sites(*this, *atom);
    const double f = DIPOLE_DIPOLE / forcefield->dielectric;
    for_each_dipole_pair(sites, f, [&](size_t x, size_t y, const DipolePairGeometry& g, double c) {
        const double e = dipole_dipole_energy(g, c);
        derivs->e_elec += e;
        if (!(std::fabs(e) > 0.2))
            return;
        const Site& i = sites[x];
        const Site& k = sites[y];
        listing.atoms("DD: ", {i.atoms.a, i.atoms.b, k.atoms.a, k.atoms.b},
                      {") - ", ") --  ", ") - ", ") : "});
        listing.values({i.moment, k.moment, g.r.norm()});
        listing.energy(e);
    });
}
