#include "builders/lpe.h"

#include "energy/typekey.h"
#include "forcefield/angle_k.h"
#include "forcefield/bond_k.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/eigensolvers.h"
#include "model/elements.h"
#include "model/messages.h"
#include "model/numeric.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <queue>

namespace {
constexpr int CIS = 2;
constexpr int TRANS = 3;
// Rings up to this size hold their double bonds cis.
constexpr int SMALL_RING = 7;
constexpr int ATTEMPTS = 10;
// Tries beyond ATTEMPTS go on only while the stereo is still wrong.
constexpr int STEREO_ATTEMPTS = 40;
// Width (A) of the 1-3 distance of an angle target: about two degrees.
constexpr double ANGLE_GIVE = 0.04;
// A try that misses no bond or angle target by more than this (A) is kept.
constexpr double GOOD_ENOUGH = 0.05;
// Degrees: a centre's torsion must lie this far from 0 and 180.
constexpr double FLAT = 15.0;
// The volume of three bond directions of a centre (unit vectors) that gives
// it a handedness: a regular tetrahedral centre has 0.51.
constexpr double SURROUNDED = 0.1;
// The cosine of the widest angle between two bonds of a tetrahedral
// sulfur or phosphorus centre (145 degrees).
constexpr double WIDEST_COSINE = -0.819;
}  // namespace

lpe::lpe(Atom* atom, Parameters* parameters, int first)
    : atom(atom), parameters(parameters), first(std::max(0, first)), N(std::max(0, atom->get_natom() - this->first))
{
    bounds.assign(static_cast<std::size_t>(N) * N, 0.0);
    targeted.assign(static_cast<std::size_t>(N) * N, 0);
    neighbours.assign(N, {});
    orders.assign(N, {});
    for (int i = 0; i < N; ++i) {
        for (const Partner p : atom->partners(i + this->first)) {
            const int k = p.atom - this->first;
            if (k >= 0 && k < N && k != i) {
                neighbours[i].push_back(k);
                orders[i].push_back(p.order);
            }
        }
    }
    find_flat_systems();
}

void lpe::set_db_stereochemistry(std::vector<STEREO> list)
{
    db.clear();
    for (STEREO s : list) {
        for (int* v : {&s.a, &s.b, &s.c, &s.d})
            *v = *v >= first && *v - first < N ? *v - first : -1;
        db.push_back(s);
    }
}

void lpe::set_chirality(int n, std::vector<int> c, std::vector<int> s, std::vector<QUAD> q)
{
    centre_count = std::max(0, std::min({n, static_cast<int>(c.size()), static_cast<int>(s.size()),
                                         static_cast<int>(q.size())}));
    centres = std::move(c);
    senses = std::move(s);
    records.clear();
    exchange.clear();
    set_up.assign(centre_count, false);
    auto local = [this](int v) { return v >= first && v - first < N ? v - first : -1; };
    for (int k = 0; k < centre_count; ++k) {
        const QUAD r{local(q[k].a), local(q[k].b), local(q[k].c), local(q[k].d)};
        records.push_back(r);
        exchange.push_back({-1, -1});
    }
    for (int k = 0; k < centre_count; ++k) {
        const QUAD& r = records[k];
        const int v[4] = {r.a, r.b, r.c, r.d};
        if (std::min({v[0], v[1], v[2], v[3]}) < 0) {
            message_note("error setting up chirality in lpe for center: " + std::to_string(k));
            continue;
        }
        int count[4];
        for (int m = 0; m < 4; ++m)
            count[m] = atom->count_attachments(v[m] + first);
        std::vector<int> single;
        for (int m = 0; m < 4; ++m) {
            if (count[m] == 1)
                single.push_back(m);
        }
        PAIR pair{-1, -1};
        if (single.size() >= 2) {
            pair = {v[single[0]], v[single[1]]};
        } else if (single.size() == 1) {
            static const int search[4][3] = {{1, 2, 3}, {0, 2, 3}, {1, 0, 3}, {1, 2, 0}};
            static const int fallback[4] = {1, 0, 1, 1};
            const int a = single[0];
            int partner = fallback[a];
            for (int m : search[a]) {
                if (count[m] == 2) {
                    partner = m;
                    break;
                }
            }
            pair = {v[a], v[partner]};
        } else if (count[0] == 2) {
            pair = {v[0], v[1]};
        } else if (count[1] == 2) {
            pair = {v[1], v[2]};
        } else if (count[2] == 2) {
            pair = {v[2], v[3]};
        } else if (count[3] == 2) {
            pair = {v[3], v[1]};
        } else {
            pair = {v[0], v[1]};
        }
        if (pair.a < 0 || pair.b < 0 || pair.a == pair.b) {
            message_note("error setting up swap atom in lpe");
            continue;
        }
        exchange[k] = pair;
        set_up[k] = true;
    }
}

int lpe::find_bond(int a, int b, int c, int d) const
{
    for (const STEREO& s : db) {
        if ((s.a == a && s.b == b && s.c == c && s.d == d) || (s.a == d && s.b == c && s.c == b && s.d == a))
            return s.kind;
    }
    return -1;
}

double lpe::get_bondlength(int i, int j) const
{
    const std::string key = bond_key(atom->get_type(i), atom->get_type(j));
    const Bond_k& table = *parameters->bond_k;
    for (int r = 0; r < table.get_nbnd(); ++r) {
        if (table.get_kb(r) == key)
            return table.get_t(r);
    }
    // Without parameters: the covalent radii, shortened for a multiple bond
    // and for a bond of an aromatic system.
    const int a = i - first, b = j - first;
    double scale = 1.0;
    if (a >= 0 && b >= 0 && a < N && b < N) {
        const int order = atom->bond_order(i, j);
        scale = order == 3 ? 0.78 : order == 2 ? 0.87 : 1.0;
        if (order == 1 && system[a] >= 0 && system[a] == system[b])
            scale = 0.91;
    }
    return scale * (get_element_radius(atom->get_atomnum(i)) + get_element_radius(atom->get_atomnum(j)));
}

double lpe::get_angle(int i, int j, int k) const
{
    const int ti = atom->get_type(i), tj = atom->get_type(j), tk = atom->get_type(k);
    const std::string key = ti < tk ? type_key({ti, tj, tk}) : type_key({tk, tj, ti});
    const Angle_k& table = *parameters->angle_k;
    for (int r = 0; r < table.get_nang(); ++r) {
        if (table.get_ktype(r) == key)
            return table.get_ang(r).first;
    }
    // Without parameters the centre's bonds decide: linear with a triple
    // bond or two double bonds, trigonal with one double bond or in an
    // aromatic ring, else tetrahedral.
    int doubles = 0, triples = 0;
    for (const Partner p : atom->partners(j)) {
        doubles += p.order == 2 ? 1 : 0;
        triples += p.order == 3 ? 1 : 0;
    }
    // Sulphur and phosphorus with double bonds stay tetrahedral with three
    // or four bonds (sulfoxides, sulfones, sulfoximines, phosphine oxides)
    // and bent with two (sulfur dioxide, sulfines).
    const int z = atom->get_atomnum(j);
    if ((z == 15 || z == 16) && doubles > 0 && triples == 0)
        return atom->count_attachments(j) > 2 ? 109.5 : 120.0;
    if (triples > 0 || doubles >= 2)
        return 180.0;
    if (doubles == 1 || (atom->get_flags(j) & PI_ATOM))
        return 120.0;
    return 109.5;
}

double lpe::lower(int i, int j) const
{
    const int a = i - first, b = j - first;
    if (a < 0 || b < 0 || a >= N || b >= N || a == b)
        return 0.0;
    return bounds[a < b ? b * N + a : a * N + b];
}

double lpe::upper(int i, int j) const
{
    const int a = i - first, b = j - first;
    if (a < 0 || b < 0 || a >= N || b >= N || a == b)
        return 0.0;
    return bounds[a < b ? a * N + b : b * N + a];
}

void lpe::set_target(int a, int b, double d)
{
    set_range(a, b, d, d);
    targeted[a < b ? a * N + b : b * N + a] = 1;
}

void lpe::set_range(int a, int b, double lo, double hi)
{
    low(a, b) = lo;
    up(a, b) = hi;
}

void lpe::bond_targets()
{
    for (int i = 0; i < N; ++i) {
        for (int k : neighbours[i]) {
            if (k > i)
                set_target(i, k, get_bondlength(i + first, k + first));
        }
    }
}

// The number of bonds on the shortest path from `from` to `to` that avoids
// the atoms skip and skip2 and, when a mask is given, passes only atoms it
// allows; -1 when there is none of at most `longest` bonds.
int lpe::path_length(int from, int to, int skip, int skip2, int longest, const std::vector<char>* allowed) const
{
    std::vector<int> depth(N, -1);
    std::queue<int> open;
    depth[from] = 0;
    open.push(from);
    while (!open.empty()) {
        const int a = open.front();
        open.pop();
        if (a == to)
            return depth[a];
        if (depth[a] >= longest)
            continue;
        for (int n : neighbours[a]) {
            if (n != skip && n != skip2 && depth[n] < 0 && (!allowed || (*allowed)[n] || n == to)) {
                depth[n] = depth[a] + 1;
                open.push(n);
            }
        }
    }
    return -1;
}

// The size of the smallest ring through the angle i-j-k, of up to six
// atoms; 0 when there is none.
int lpe::ring_size(int i, int j, int k) const
{
    const int path = path_length(i, k, j, -1, 4);
    return path < 0 ? 0 : path + 2;
}

// Angles in three-, four- and five-membered rings take the angle of the
// regular polygon, which the ring can close with; others come from the
// angle table. At an atom of a flat system with three neighbours, six-ring
// angles are 120 degrees and the angles outside the rings share what is
// left of 360 degrees (132 degrees beside a five-ring fused to a six-ring).
void lpe::angle_targets()
{
    for (int j = 0; j < N; ++j) {
        const std::vector<int>& n = neighbours[j];
        struct Angle {
            int i, m;
            double theta;
            bool fixed;
        };
        std::vector<Angle> angles;
        for (std::size_t a = 0; a < n.size(); ++a) {
            for (std::size_t b = a + 1; b < n.size(); ++b) {
                const int ring = ring_size(n[a], j, n[b]);
                if (ring >= 3 && ring <= 5)
                    angles.push_back({n[a], n[b], 180.0 * (ring - 2) / ring, true});
                else if (ring == 6 && system[j] >= 0)
                    angles.push_back({n[a], n[b], 120.0, true});
                else
                    angles.push_back({n[a], n[b], get_angle(n[a] + first, j + first, n[b] + first), false});
            }
        }
        if (system[j] >= 0 && n.size() == 3) {
            double sum = 0.0;
            int free = 0;
            for (const Angle& g : angles) {
                sum += g.fixed ? g.theta : 0.0;
                free += g.fixed ? 0 : 1;
            }
            for (Angle& g : angles) {
                if (!g.fixed && free < 3)
                    g.theta = (360.0 - sum) / free;
            }
        }
        for (const Angle& g : angles) {
            const double dij = get_bondlength(g.i + first, j + first);
            const double djm = get_bondlength(j + first, g.m + first);
            const double d = std::sqrt(std::max(0.0, dij * dij + djm * djm - 2.0 * dij * djm * std::cos(g.theta * RADIANS_PER_DEGREE)));
            set_target(g.i, g.m, d);
            // A little give, so that strained fused rings keep their bonds.
            set_range(g.i, g.m, d - ANGLE_GIVE, d + ANGLE_GIVE);
        }
    }
}

// Whether x (on b) and y (on c) lie in one ring of at most SMALL_RING atoms
// with the bond b-c: a path from x to y that avoids b and c.
bool lpe::small_ring_pair(int x, int y, int b, int c) const
{
    return path_length(x, y, b, c, SMALL_RING - 3) >= 0;
}

void lpe::torsion_bounds()
{
    auto value = [this](int a, int b) { return 0.5 * (up(a, b) + low(a, b)); };
    for (int i = 0; i < N; ++i) {
        for (int j : neighbours[i]) {
            for (std::size_t t = 0; t < neighbours[j].size(); ++t) {
                const int k = neighbours[j][t];
                if (k == i)
                    continue;
                const bool double_bond = orders[j][t] == 2 || (system[j] >= 0 && system[j] == system[k]);
                for (int l : neighbours[k]) {
                    if (l == j || l == i || l < i)
                        continue;
                    const double d12 = value(i, j), d23 = value(j, k), d34 = value(k, l);
                    const double d13 = value(i, k), d24 = value(j, l);
                    const double c1 = (d12 * d12 + d23 * d23 - d13 * d13) / (2.0 * d12 * d23);
                    const double s1 = std::sqrt(std::max(0.0, 1.0 - c1 * c1));
                    const double c2 = (d23 * d23 + d34 * d34 - d24 * d24) / (2.0 * d23 * d34);
                    const double s2 = std::sqrt(std::max(0.0, 1.0 - c2 * c2));
                    const double base = d12 * d12 + d23 * d23 + d34 * d34 + 2.0 * d12 * d34 * c1 * c2 -
                                        2.0 * d23 * (d12 * c1 + d34 * c2);
                    const double dcis = std::sqrt(std::max(0.0, base - 2.0 * d12 * d34 * s1 * s2));
                    const double dtrans = std::sqrt(std::max(0.0, base + 2.0 * d12 * d34 * s1 * s2));
                    // A pair with a bond or angle target, or in a small ring
                    // with the double bond, keeps what the ring gives it.
                    const bool ruled = double_bond && !targeted[i * N + l] && !small_ring_pair(i, l, j, k);
                    if (ruled) {
                        const double d = relation(i, j, k, l) == CIS ? dcis : dtrans;
                        set_range(i, l, d, d);
                    } else if (std::fabs(up(i, l)) < 0.1) {
                        set_range(i, l, dcis, dtrans);
                    }
                }
            }
        }
    }
}

// Cis or trans for a on b and d on c across the double bond b=c. The
// neighbours of each end lie on two sides: a pair in a small ring is cis, a
// stereo record fixes its pair, and otherwise the first neighbours of the
// two ends are trans, so that the bond stays planar.
int lpe::relation(int a, int b, int c, int d) const
{
    int rx = -1, ry = -1, kind = TRANS;
    for (int x : neighbours[b]) {
        for (int y : neighbours[c]) {
            if (rx < 0 && x != c && y != b && x != y && small_ring_pair(x, y, b, c)) {
                rx = x;
                ry = y;
                kind = CIS;
            }
        }
    }
    if (rx < 0) {
        for (const STEREO& s : db) {
            if (s.kind != CIS && s.kind != TRANS)
                continue;
            if (s.b == b && s.c == c && s.a >= 0 && s.d >= 0) {
                rx = s.a;
                ry = s.d;
            } else if (s.b == c && s.c == b && s.a >= 0 && s.d >= 0) {
                rx = s.d;
                ry = s.a;
            } else {
                continue;
            }
            kind = s.kind;
            break;
        }
    }
    if (rx < 0) {
        for (int x : neighbours[b]) {
            if (x != c) {
                rx = x;
                break;
            }
        }
        for (int y : neighbours[c]) {
            if (y != b) {
                ry = y;
                break;
            }
        }
    }
    const bool same = (a == rx) == (d == ry);
    return same ? kind : (kind == CIS ? TRANS : CIS);
}

// Atoms with a double or triple bond, or aromatic ones, that are joined
// through rings of at most six such atoms form flat systems (benzene,
// naphthalene, indole, quinones). system[i] is the system of atom i, -1
// for none.
void lpe::find_flat_systems()
{
    // An atom with four bonds is tetrahedral whatever its double bonds
    // (sulfones, sulfoximines, phosphates), and one beyond the first row
    // with three bonds and a double bond is pyramidal (sulfoxides): held in
    // a plane, such a stereocentre has no handedness left.
    std::vector<char> planar(N, 0);
    for (int i = 0; i < N; ++i) {
        planar[i] = (atom->get_flags(i + first) & PI_ATOM) != 0;
        int valence = 0;
        for (int o : orders[i]) {
            planar[i] = planar[i] || o == 2 || o == 3;
            valence += o;
        }
        const std::size_t bonds = neighbours[i].size();
        if (bonds > 3 || (bonds == 3 && valence > 3 && atom->get_atomnum(i + first) > 10))
            planar[i] = 0;
    }
    std::vector<int> root(N);
    for (int i = 0; i < N; ++i)
        root[i] = i;
    auto find = [&root](int i) {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    for (int a = 0; a < N; ++a) {
        for (int b : neighbours[a]) {
            if (b < a || !planar[a] || !planar[b])
                continue;
            // A path back from b to a over planar atoms, without the bond.
            bool ring = false;
            for (int w : neighbours[b])
                ring = ring || (w != a && planar[w] && path_length(w, a, b, -1, 4, &planar) >= 0);
            if (ring)
                root[find(a)] = find(b);
        }
    }
    std::vector<int> size(N, 0);
    for (int i = 0; i < N; ++i)
        ++size[find(i)];
    system.assign(N, -1);
    systems.clear();
    std::vector<int> number(N, -1);
    for (int i = 0; i < N; ++i) {
        const int r = find(i);
        if (size[r] < 5)
            continue;
        if (number[r] < 0) {
            number[r] = static_cast<int>(systems.size());
            systems.emplace_back();
        }
        system[i] = number[r];
        systems[number[r]].push_back(i);
    }
    // What is kept flat: each system with the atoms bonded to it, and each
    // other double bond between first-row atoms with the atoms bonded to
    // its two ends.
    flat_sets.clear();
    for (const std::vector<int>& members : systems) {
        std::vector<char> in(N, 0);
        for (int i : members) {
            in[i] = 1;
            for (int k : neighbours[i])
                in[k] = 1;
        }
        flat_sets.emplace_back();
        for (int i = 0; i < N; ++i) {
            if (in[i])
                flat_sets.back().push_back(i);
        }
    }
    for (int a = 0; a < N; ++a) {
        for (std::size_t t = 0; t < neighbours[a].size(); ++t) {
            const int b = neighbours[a][t];
            // Sulphur and phosphorus keep their tetrahedral shape.
            if (b < a || orders[a][t] != 2 || (system[a] >= 0 && system[a] == system[b]) ||
                atom->get_atomnum(a + first) > 10 || atom->get_atomnum(b + first) > 10)
                continue;
            std::vector<int> members = neighbours[a];
            members.push_back(a);
            for (int k : neighbours[b]) {
                if (k != a)
                    members.push_back(k);
            }
            if (members.size() >= 4)
                flat_sets.push_back(members);
        }
    }
}

// Moves the atoms of every flat set towards the set's best plane.
void lpe::flatten(double lambda)
{
    for (const std::vector<int>& atoms : flat_sets) {
        Eigen::Vector3d centre = Eigen::Vector3d::Zero();
        for (int i : atoms)
            centre += Eigen::Vector3d(x[i], y[i], z[i]);
        centre /= static_cast<double>(atoms.size());
        Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
        for (int i : atoms) {
            const Eigen::Vector3d d = Eigen::Vector3d(x[i], y[i], z[i]) - centre;
            scatter += d * d.transpose();
        }
        Eigen::Vector3d spread;
        Eigen::Matrix3d directions;
        // Coordinates that are not finite have no plane to flatten to.
        if (!jacobi(scatter, spread, directions))
            continue;
        const Eigen::Vector3d normal = directions.col(0);
        for (int i : atoms) {
            const double h = (Eigen::Vector3d(x[i], y[i], z[i]) - centre).dot(normal);
            x[i] -= 0.5 * lambda * h * normal.x();
            y[i] -= 0.5 * lambda * h * normal.y();
            z[i] -= 0.5 * lambda * h * normal.z();
        }
    }
}

// The double bonds whose one end can turn: the atoms on the side of c, not
// reaching b, with the cis or trans relation of a and d.
void lpe::find_turnable_double_bonds()
{
    turnable.clear();
    for (int b = 0; b < N; ++b) {
        for (std::size_t t = 0; t < neighbours[b].size(); ++t) {
            const int c = neighbours[b][t];
            if (c < b || orders[b][t] != 2)
                continue;
            int a = -1, d = -1;
            for (int x : neighbours[b])
                a = a < 0 && x != c ? x : a;
            for (int y : neighbours[c])
                d = d < 0 && y != b ? y : d;
            if (a < 0 || d < 0)
                continue;
            std::vector<char> seen(N, 0);
            std::vector<int> side{c};
            seen[c] = 1;
            seen[b] = 1;
            bool ring = false;
            for (std::size_t k = 0; k < side.size(); ++k) {
                for (int w : neighbours[side[k]]) {
                    if (w == b && side[k] != c)
                        ring = true;
                    if (!seen[w]) {
                        seen[w] = 1;
                        side.push_back(w);
                    }
                }
            }
            if (!ring)
                turnable.push_back({a, b, c, d, relation(a, b, c, d), side});
        }
    }
}

bool lpe::turned_wrong(const DoubleBond& t) const
{
    const double phi = std::fabs(torsion({t.a, t.b, t.c, t.d}));
    return t.kind == CIS ? phi > 90.0 : phi < 90.0;
}

// A double bond on the wrong side turns its c side half a turn about b-c.
void lpe::turn_double_bonds()
{
    for (const DoubleBond& t : turnable) {
        if (!turned_wrong(t))
            continue;
        const Eigen::Vector3d b(x[t.b], y[t.b], z[t.b]);
        const Eigen::Vector3d u = (Eigen::Vector3d(x[t.c], y[t.c], z[t.c]) - b).normalized();
        for (int i : t.side) {
            const Eigen::Vector3d v = Eigen::Vector3d(x[i], y[i], z[i]) - b;
            const Eigen::Vector3d w = b + 2.0 * u.dot(v) * u - v;
            x[i] = w.x();
            y[i] = w.y();
            z[i] = w.z();
        }
    }
}

// Pairs without bounds stay 2.5 apart; atoms of one molecule at most the
// longest bond times the bonds between them, others within the cube.
void lpe::floor_bounds(double side)
{
    double longest = 0.0;
    for (int i = 0; i < N; ++i) {
        for (int k : neighbours[i])
            longest = std::max(longest, up(i, k));
    }
    std::vector<int> hops(N);
    for (int a = 0; a < N; ++a) {
        std::fill(hops.begin(), hops.end(), -1);
        std::queue<int> open;
        hops[a] = 0;
        open.push(a);
        while (!open.empty()) {
            const int v = open.front();
            open.pop();
            for (int w : neighbours[v]) {
                if (hops[w] < 0) {
                    hops[w] = hops[v] + 1;
                    open.push(w);
                }
            }
        }
        for (int b = a + 1; b < N; ++b) {
            if (std::fabs(up(a, b)) < 0.01)
                set_range(a, b, 2.5, hops[b] > 0 ? std::max(side, hops[b] * longest) : side);
        }
    }
}

double lpe::uniform()
{
    return std::generate_canonical<double, 32>(random);
}

// The lower and upper bound of each pair a < b side by side, row after row,
// so that a sweep reads them in order.
void lpe::pack_bounds()
{
    sweep_bounds.clear();
    sweep_bounds.reserve(static_cast<std::size_t>(N) * (N - 1));
    for (int a = 0; a + 1 < N; ++a) {
        for (int b = a + 1; b < N; ++b) {
            sweep_bounds.push_back(bounds[b * N + a]);
            sweep_bounds.push_back(bounds[a * N + b]);
        }
    }
}

void lpe::sweep(double lambda)
{
    const double* bound = sweep_bounds.data();
    for (int a = 0; a + 1 < N; ++a) {
        for (int b = a + 1; b < N; ++b, bound += 2) {
            const double dx = x[a] - x[b], dy = y[a] - y[b], dz = z[a] - z[b];
            const double d2 = dx * dx + dy * dy + dz * dz;
            const double L = bound[0], U = bound[1];
            // Most pairs lie within their bounds: the root only for those that do not.
            if (d2 >= L * L && d2 <= U * U)
                continue;
            const double d = std::sqrt(d2);
            double t;
            if (d < L)
                t = 0.5 * lambda * (L - d) / (d + 1e-8);
            else if (d > U)
                t = 0.5 * lambda * (U - d) / (d + 1e-8);
            else
                continue;
            x[a] += t * dx;
            y[a] += t * dy;
            z[a] += t * dz;
            x[b] -= t * dx;
            y[b] -= t * dy;
            z[b] -= t * dz;
        }
    }
}

void lpe::exchange_try(double u)
{
    const int k = static_cast<int>(u * centre_count);
    if (k < 0 || k >= centre_count || !set_up[k] || !wrong(k))
        return;
    const PAIR p = exchange[k];
    std::swap(x[p.a], x[p.b]);
    std::swap(y[p.a], y[p.b]);
    std::swap(z[p.a], z[p.b]);
}

namespace {
// The signed torsion a-b-c-d in degrees, 0 where an angle is straight.
double torsion_of(const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c,
                  const Eigen::Vector3d& d, double shortest)
{
    const Eigen::Vector3d n1 = (a - b).cross(c - b), n2 = (d - b).cross(c - b);
    double cosine = 0.0;
    if (n1.norm() > shortest && n2.norm() > shortest)
        cosine = std::clamp(n1.dot(n2) / (n1.norm() * n2.norm()), -1.0, 1.0);
    const double phi = DEGREES_PER_RADIAN * std::acos(cosine);
    return (a - b).dot(n2) < 0.0 ? -phi : phi;
}
}  // namespace

Eigen::Vector3d lpe::at(int i) const { return {x[i], y[i], z[i]}; }

double lpe::torsion(const QUAD& q) const { return torsion_of(at(q.a), at(q.b), at(q.c), at(q.d), 0.1); }

// The handedness of centre k: the torsion of its neighbours' record taken
// on their bond directions, each a unit step from the centre (the centre
// itself where it stands in for a hydrogen). Unlike the neighbours
// themselves, the directions surround the centre even where a small ring
// squeezes one angle, so that the sign is the centre's own.
double lpe::centre_torsion(int k) const
{
    const int c = centres[k] - first;
    if (c < 0 || c >= N)
        return torsion(records[k]);
    const Eigen::Vector3d centre = at(c);
    auto step = [&](int q) {
        const Eigen::Vector3d d = at(q) - centre;
        return q == c || d.norm() < 1e-9 ? centre : Eigen::Vector3d(centre + d.normalized());
    };
    const QUAD& r = records[k];
    return torsion_of(step(r.a), step(r.b), step(r.c), step(r.d), 0.01);
}

// Whether the bonds of centre k surround it. With four neighbours the
// centre must lie inside the tetrahedron of their unit directions, else
// three of them read alone (as a labeller reads a centre) can give the other
// handedness than the four together: a hydrogen on the side of the other
// three inverts the centre for whoever reads it with the hydrogen, and one
// in the plane of two others leaves it without handedness. The four
// weights that balance the directions (each the volume of the other three)
// share one sign exactly when the centre lies inside; each must also stand
// clear of zero, as a labeller's volume must. A centre that stands in for
// its own hydrogen is judged by its torsion alone.
bool lpe::surrounded(int k) const
{
    const int c = centres[k] - first;
    const QUAD& r = records[k];
    const int v[4] = {r.a, r.b, r.c, r.d};
    if (c < 0 || c >= N || std::find(std::begin(v), std::end(v), c) != std::end(v))
        return true;
    Eigen::Vector3d u[4];
    for (int m = 0; m < 4; ++m) {
        const Eigen::Vector3d d = at(v[m]) - at(c);
        if (d.norm() < 1e-9)
            return false;
        u[m] = d.normalized();
    }
    const double w[4] = {u[1].dot(u[2].cross(u[3])), -u[0].dot(u[2].cross(u[3])), u[0].dot(u[1].cross(u[3])),
                         -u[0].dot(u[1].cross(u[2]))};
    // Nor has a sulfur or phosphorus centre whose opposite bonds open
    // nearly straight: flattened so, it reads as a bipyramid or a square
    // rather than a tetrahedron (small rings open a carbon's so, and it
    // stays a tetrahedron).
    if (atom->get_atomnum(c + first) > 10)
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                if (u[a].dot(u[b]) < WIDEST_COSINE)
                    return false;
    return std::all_of(std::begin(w), std::end(w), [](double e) { return e > SURROUNDED; }) ||
           std::all_of(std::begin(w), std::end(w), [](double e) { return e < -SURROUNDED; });
}

// A centre whose bonds do not surround it and that carries one hydrogen
// gets the hydrogen back opposite its other three bonds, at the length it
// had: the passes can leave it on the wrong side of a centre that a small
// ring squeezes, where its heavy neighbours stand as asked.
void lpe::place_centre_hydrogens()
{
    for (int k = 0; k < centre_count; ++k) {
        const int c = centres[k] - first;
        if (!set_up[k] || c < 0 || c >= N || surrounded(k))
            continue;
        const QUAD& r = records[k];
        int hydrogen = -1, count = 0;
        for (const int v : {r.a, r.b, r.c, r.d})
            if (atom->get_atomnum(v + first) == 1 && neighbours[v].size() == 1) {
                hydrogen = v;
                ++count;
            }
        if (count != 1)
            continue;
        Eigen::Vector3d others = Eigen::Vector3d::Zero();
        for (const int v : {r.a, r.b, r.c, r.d})
            if (v != hydrogen)
                others += (at(v) - at(c)).normalized();
        if (others.norm() < 1e-6)
            continue;
        const Eigen::Vector3d h = at(c) - (at(hydrogen) - at(c)).norm() * others.normalized();
        x[hydrogen] = h.x();
        y[hydrogen] = h.y();
        z[hydrogen] = h.z();
    }
}

// A centre is right when its torsion has the sign asked for and is clearly
// away from 0 and 180 degrees, where a flattened centre has no handedness,
// and its bonds surround it.
bool lpe::wrong(int k) const
{
    if (senses[k] == 0)
        return false;
    const double phi = senses[k] * centre_torsion(k);
    return phi < FLAT || phi > 180.0 - FLAT || !surrounded(k);
}

// The final word on centre k: the opposite handedness, or none.
bool lpe::inverted(int k) const
{
    return senses[k] != 0 && (senses[k] * centre_torsion(k) <= 0.0 || !surrounded(k));
}

// The largest miss of a bond, angle or double-bond target.
double lpe::target_violation() const
{
    double worst = 0.0;
    for (int a = 0; a < N; ++a) {
        for (int b = a + 1; b < N; ++b) {
            const double lo = bounds[b * N + a], hi = bounds[a * N + b];
            if (!targeted[a * N + b] && lo != hi)
                continue;
            const double d = std::sqrt((x[a] - x[b]) * (x[a] - x[b]) + (y[a] - y[b]) * (y[a] - y[b]) +
                                       (z[a] - z[b]) * (z[a] - z[b]));
            worst = std::max({worst, lo - d, d - hi});
        }
    }
    return worst;
}

// A cis or trans record whose torsion is not clearly on its side of 90
// degrees (a bond bent straight has no side); this holds double bonds in
// rings as well, which cannot turn.
bool lpe::record_wrong(const STEREO& s) const
{
    if ((s.kind != CIS && s.kind != TRANS) || std::min({s.a, s.b, s.c, s.d}) < 0)
        return false;
    const double phi = std::fabs(torsion({s.a, s.b, s.c, s.d}));
    return s.kind == CIS ? phi > 90.0 - FLAT : phi < 90.0 + FLAT;
}

// A double bond still on the wrong side after the turns lies in a ring: d
// alone goes half a turn about b=c, and the following passes pull the rest
// of the ring after it. A ring too small for the side asked for keeps its
// cis bond (and is reported). Whether any moved.
bool lpe::twist_ring_double_bonds()
{
    bool twisted = false;
    for (const STEREO& s : db) {
        if (!record_wrong(s) || relation(s.a, s.b, s.c, s.d) != s.kind)
            continue;
        const Eigen::Vector3d b(x[s.b], y[s.b], z[s.b]);
        const Eigen::Vector3d u = (Eigen::Vector3d(x[s.c], y[s.c], z[s.c]) - b).normalized();
        const Eigen::Vector3d v = Eigen::Vector3d(x[s.d], y[s.d], z[s.d]) - b;
        const Eigen::Vector3d w = b + 2.0 * u.dot(v) * u - v;
        x[s.d] = w.x();
        y[s.d] = w.y();
        z[s.d] = w.z();
        twisted = true;
    }
    return twisted;
}

// The centres and double bonds that differ from what was asked, in the
// final structure: a centre of the opposite or no handedness, a double bond
// whose torsion lies on the other side of 90 degrees. Centres whose record
// names an atom outside the embedded ones cannot be checked, and count too.
std::vector<int> lpe::find_mismatches() const
{
    std::vector<int> atoms;
    for (int k = 0; k < centre_count; ++k) {
        if (senses[k] != 0 && (std::min({records[k].a, records[k].b, records[k].c, records[k].d}) < 0 || inverted(k)))
            atoms.push_back(centres[k]);
    }
    for (const STEREO& s : db) {
        if ((s.kind != CIS && s.kind != TRANS) || std::min({s.a, s.b, s.c, s.d}) < 0)
            continue;
        const double phi = std::fabs(torsion({s.a, s.b, s.c, s.d}));
        const bool differs = s.kind == CIS ? phi >= 90.0 : phi <= 90.0;
        if (differs && std::find(atoms.begin(), atoms.end(), s.b + first) == atoms.end())
            atoms.push_back(s.b + first);
    }
    return atoms;
}

int lpe::wrong_count() const
{
    int count = 0;
    for (int k = 0; k < centre_count; ++k)
        count += set_up[k] && wrong(k) ? 1 : 0;
    for (const STEREO& s : db)
        count += record_wrong(s) ? 1 : 0;
    for (const DoubleBond& t : turnable)
        count += turned_wrong(t) ? 1 : 0;
    return count;
}

int lpe::first_wrong_centre() const
{
    for (int k = 0; k < centre_count; ++k) {
        if (set_up[k] && wrong(k))
            return k;
    }
    return -1;
}

// The mirror image turns every centre at once and keeps all distances, so a
// structure with more wrong centres than right ones is reflected.
void lpe::mirror_if_mostly_wrong()
{
    int wrong_centres = 0, right_centres = 0;
    for (int k = 0; k < centre_count; ++k) {
        if (set_up[k] && senses[k] != 0)
            (wrong(k) ? wrong_centres : right_centres)++;
    }
    if (wrong_centres > right_centres) {
        for (double& v : x)
            v = -v;
    }
}

void lpe::do_lpe()
{
    if (N == 0)
        return;
    bond_targets();
    angle_targets();
    torsion_bounds();
    find_turnable_double_bonds();
    const double side = std::max(5.0, std::pow(15.0 * N / 1.07, 0.33));
    floor_bounds(side);
    pack_bounds();

    // A structure whose centres are still wrong after the passes, or that
    // folded into a shape that misses its bond and angle targets, starts
    // again from new random positions; the best of the tries is kept. While
    // its stereo is wrong, the tries go on longer.
    std::vector<double> bx, by, bz;
    double best = -1.0;
    for (int attempt = 0; attempt < STEREO_ATTEMPTS; ++attempt) {
        if (attempt >= ATTEMPTS && best < 1000.0)
            break;
        embed_once(side);
        const double score = wrong_count() * 1000.0 + target_violation();
        if (best < 0.0 || score < best) {
            best = score;
            bx = x;
            by = y;
            bz = z;
        }
        if (best < GOOD_ENOUGH)
            break;
    }
    x = bx;
    y = by;
    z = bz;
    mismatches = find_mismatches();

    std::vector<double> vx, vy, vz;
    atom->save_coordinates(vx, vy, vz);
    for (int i = 0; i < N; ++i) {
        vx[i + first] = x[i];
        vy[i + first] = y[i];
        vz[i + first] = z[i];
    }
    atom->restore_coordinates(vx, vy, vz);
}

// One embedding: a random start and the passes, with exchange tries and
// checks of the centres.
void lpe::embed_once(double side)
{
    x.assign(N, 0.0);
    y.assign(N, 0.0);
    z.assign(N, 0.0);
    for (int i = 0; i < N; ++i) {
        x[i] = side * uniform();
        y[i] = side * uniform();
        z[i] = side * uniform();
    }

    const double pairs = N * (N - 1) / 2.0;
    const double p = std::max(0.9, 1.0 - 8.0 * centre_count / (pairs + centre_count));
    int passes = 0, failures = 0;
    bool failed = false;
    for (;;) {
        if (!failed && ++passes == 4)
            break;
        failed = false;
        double lambda = 1.0;
        for (int cycle = 0; cycle < 5; ++cycle, lambda -= 0.18) {
            for (int step = 0; step < N; ++step) {
                const double u = uniform();
                if (u < p) {
                    sweep(lambda);
                    // Flat sets are flattened only in the last pass, so that
                    // double bonds can still turn to their cis or trans side.
                    if (passes == 3)
                        flatten(lambda);
                }
                else if (centre_count > 0)
                    exchange_try(uniform());
            }
        }
        turn_double_bonds();
        place_centre_hydrogens();
        mirror_if_mostly_wrong();
        const bool twisted = twist_ring_double_bonds();
        if (first_wrong_centre() >= 0 || twisted) {
            failed = true;
            passes = 0;
            if (++failures == 5)
                break;
        }
    }

}
