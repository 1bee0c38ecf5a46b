// Construction of the surface description: neighbours, tori, probe
// positions, saddle faces and convex faces.

#include "orbitals/connolly.h"

#include "model/atom.h"
#include "model/elements.h"
#include "model/messages.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {
const double TWOPI = 6.2831853;

// Below this gap (A) between a probe and a fourth atom's reach, or between
// the two positions of one probe, the probe is taken to rest on them all.
const double TOUCH = 1e-7;

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
double clip(double w) { return std::max(-1.0, std::min(1.0, w)); }

// A fixed number in [-1, 1) for atom i and the given attempt.
double jitter(int i, int attempt)
{
    unsigned long long z = static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL
                           + static_cast<unsigned long long>(attempt) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The upper 53 bits divided by 2^52 lie in [0, 2); taking 1 away gives [-1, 1).
    return static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0;
}
} // namespace

// Builds the description in dependent steps: neighbours, tori and probe positions, repeated while
// degenerate, then the kept tori, saddle faces and convex faces, before vam fills in volume and
// area. Modes 1 and 2 use a probe of radius 0, mode 2 on radii enlarged by probe_radius; mode 3
// rolls the probe over the plain radii. Without atoms or with another mode it returns early and
// leaves area and volume unwritten.
Connolly::Connolly(Atom* atom, int mode, double probe_radius, double* area, double* volume)
{
    const int n = atom->get_natom();
    if (n <= 0) {
        message_note("in connolly no atoms " + std::to_string(n));
        return;
    }
    double increment = 0.0;
    if (mode == 1)
        probe = 0.0;
    else if (mode == 2) {
        probe = 0.0;
        increment = probe_radius;
    } else if (mode == 3)
        probe = probe_radius;
    else
        return;
    x.resize(n);
    std::vector<double> radius(n);
    std::vector<char> none(n, 0);
    for (int i = 0; i < n; ++i) {
        x[i] = Vec(atom->get_x(i), atom->get_y(i), atom->get_z(i));
        radius[i] = get_element_vdwradius(atom->get_atomnum(i));
        if (std::fabs(radius[i]) < 0.1)
            none[i] = 1;
        else
            radius[i] += increment;
    }
    // A probe resting on four or more atoms at once (a symmetric ring, a
    // cube) has several coincident positions whose faces overlap. Such a
    // surface is the limit of nearby generic ones: the radii are then moved
    // by at most MOVE A, which changes area and volume by about as little,
    // and the placement is made again.
    const double MOVE = 1e-5;
    // Attempt 0 uses the radii as they are, attempts 1 to 4 shifted ones; the result of attempt 4
    // is taken even if still degenerate.
    for (int attempt = 0;; ++attempt) {
        // Both copies are made afresh: shifts must not add up over the attempts, and neighbor()
        // marks further atoms in skip.
        rad = radius;
        skip = none;
        if (attempt > 0)
            for (int i = 0; i < n; ++i)
                if (!skip[i])
                    rad[i] += MOVE * jitter(i, attempt);
        degenerate = false;
        neighbor();
        torus();
        place();
        if (!degenerate || attempt == 4)
            break;
    }
    compress();
    saddles();
    contact();
    double a = 0.0, v = 0.0;
    vam(&v, &a);
    *area = a;
    *volume = v;
}

// Drops atoms that lie inside others, sorts the rest into cubic cells and lists for each the atoms
// near enough for one probe to touch both. nbr_first and nbr_last bound an atom's entries in
// nbr_atom, the end exclusive; -1 marks an atom without neighbours.
void Connolly::neighbor()
{
    const int n = static_cast<int>(x.size());
    for (int i = 0; i < n; ++i) {
        if (skip[i])
            continue;
        for (int j = i + 1; j < n; ++j) {
            if (skip[j])
                continue;
            const double dr = rad[i] - rad[j];
            // A sphere closer to a larger one than the difference of their radii is wholly inside
            // it: radii 1.7 and 1.2 at distance 0.4 give 0.16 < 0.25, and the smaller is skipped.
            // Coincident atoms of equal radius fail this strict test and are left for the cell
            // pass.
            if ((x[i] - x[j]).squaredNorm() < dr * dr) {
                if (rad[i] < rad[j]) {
                    skip[i] = 1;
                    break;
                }
                skip[j] = 1;
            }
        }
    }
    // Cells of edge w over the atoms' own extent, so that no atom falls
    // outside however large the molecule is.
    Vec lo = x[0];
    double rmax = 0.0;
    for (int i = 0; i < n; ++i) {
        lo = lo.cwiseMin(x[i]);
        rmax = std::max(rmax, rad[i]);
    }
    // No pair's reach, rad[i] + rad[j] + 2 probe, exceeds w, so looking one cell to each side
    // finds every neighbour.
    const double w = std::max(2.0 * (rmax + probe), 1e-3);
    auto cell_of = [&](int i) {
        std::array<long long, 3> c;
        for (int k = 0; k < 3; ++k)
            c[k] = static_cast<long long>((x[i][k] - lo[k]) / w);
        return c;
    };
    auto key = [](long long a, long long b, long long c) {
        // Packs three indices in base 2^21; keys stay distinct while b and c are below 2097152.
        return (a * 2097152LL + b) * 2097152LL + c;
    };
    std::unordered_map<long long, std::vector<int>> cells;
    for (int i = 0; i < n; ++i) {
        if (skip[i])
            continue;
        const auto c = cell_of(i);
        std::vector<int>& list = cells[key(c[0], c[1], c[2])];
        bool same = false;
        for (int j : list)
            if ((x[i] - x[j]).squaredNorm() <= 0.0)
                same = true;
        if (same)
            skip[i] = 1;
        else
            list.push_back(i);
    }
    nbr_first.assign(n, -1);
    nbr_last.assign(n, -1);
    nbr_atom.clear();
    std::vector<int> found;
    for (int i = 0; i < n; ++i) {
        if (skip[i])
            continue;
        const auto c = cell_of(i);
        found.clear();
        for (long long a = c[0] - 1; a <= c[0] + 1; ++a)
            for (long long b = c[1] - 1; b <= c[1] + 1; ++b)
                for (long long d = c[2] - 1; d <= c[2] + 1; ++d) {
                    if (a < 0 || b < 0 || d < 0)
                        continue;
                    const auto it = cells.find(key(a, b, d));
                    if (it == cells.end())
                        continue;
                    for (int j : it->second) {
                        if (j == i || skip[j])
                            continue;
                        const double lim = rad[i] + rad[j] + 2.0 * probe;
                        const Vec dx = x[j] - x[i];
                        if (std::fabs(dx[0]) <= lim && std::fabs(dx[1]) <= lim
                            && std::fabs(dx[2]) <= lim && dx.squaredNorm() <= lim * lim)
                            found.push_back(j);
                    }
                }
        if (found.empty())
            continue;
        // place() finds common neighbours by merging two of these lists, which needs them
        // ascending.
        std::sort(found.begin(), found.end());
        nbr_first[i] = static_cast<int>(nbr_atom.size());
        nbr_atom.insert(nbr_atom.end(), found.begin(), found.end());
        nbr_last[i] = static_cast<int>(nbr_atom.size());
    }
    nbr_torus.assign(nbr_atom.size(), -1);
}

// Finds the circle on which the centre of a probe touching both atoms travels. With rad 1.1 for
// both, probe 1.4 and d = 4: a = 25 - 16 = 9, b = 16, radius = sqrt(144) / 8 = 1.5, and the centre
// is halfway. A negative a means the atoms are too far apart, a negative b that one lies inside
// the other; the outputs are then not set.
bool Connolly::gettor(int i, int j, Vec& centre, double& radius, Vec& axis) const
{
    const Vec dx = x[j] - x[i];
    const double d2 = dx.squaredNorm();
    const double d = std::sqrt(d2);
    const double ri = rad[i] + probe, rj = rad[j] + probe;
    const double a = (rad[i] + rad[j] + 2.0 * probe) * (rad[i] + rad[j] + 2.0 * probe) - d2;
    const double b = d2 - (rad[i] - rad[j]) * (rad[i] - rad[j]);
    if (a < 0.0 || b < 0.0 || d <= 0.0)
        return false;
    axis = dx / d;
    centre = x[i] + 0.5 * dx * (1.0 + (ri * ri - rj * rj) / d2);
    radius = std::sqrt(a * b) / (2.0 * d);
    return true;
}

// Makes one torus per neighbour pair, from the lower atom. nbr_torus gets the index in the lower
// atom's entry, while the higher atom's stays -1.
void Connolly::torus()
{
    const int n = static_cast<int>(x.size());
    no_torus.assign(n, 1);
    tori.clear();
    if (n <= 1)
        return;
    for (int i = 0; i < n; ++i) {
        if (skip[i] || nbr_first[i] < 0)
            continue;
        for (int e = nbr_first[i]; e < nbr_last[i]; ++e) {
            nbr_torus[e] = -1;
            const int k = nbr_atom[e];
            if (k <= i)
                continue;
            Vec c, u;
            double r;
            if (!gettor(i, k, c, r, u))
                continue;
            Torus t;
            t.atom[0] = i;
            t.atom[1] = k;
            nbr_torus[e] = static_cast<int>(tori.size());
            tori.push_back(t);
            no_torus[i] = 0;
            no_torus[k] = 0;
        }
    }
}

// Finds the probe positions touching i, j and k as base plus and minus height times normal, base
// lying in the plane of the atoms. On false base and height must not be used, and buried tells
// whether k's reach was found to cover the whole circle of torus i-j.
bool Connolly::getprb(int i, int j, int k, bool& buried, Vec& base, double& height,
                      Vec& normal) const
{
    buried = false;
    Vec tij, uij, tik, uik;
    double rij, rik;
    if (!gettor(i, j, tij, rij, uij))
        return false;
    const double dat2 = (x[k] - tij).squaredNorm();
    const double rad2 = (rad[k] + probe) * (rad[k] + probe) - rij * rij;
    if (k < j && (rad2 <= 0.0 || rad2 < dat2))
        return false;
    if (!gettor(i, k, tik, rik, uik))
        return false;
    const double w = clip(uij.dot(uik));
    const double s = std::sin(std::acos(w));
    if (std::fabs(s) < 0.001) {
        // Here the circle is taken not to cross k's reach. The mean squared distance of its points
        // from k is dat2 + rij * rij, so comparing that with k's squared reach tells inside from
        // outside.
        buried = rad2 > 0.0 && rad2 >= dat2;
        return false;
    }
    normal = uij.cross(uik) / s;
    const Vec t = normal.cross(uij);
    // t lies in the plane of the atoms at right angles to uij; f is how far to go along it from
    // tij to reach the plane of torus i-k.
    const double f = uik.dot(tik - tij) / s;
    base = tij + f * t;
    const double h2 = (rad[i] + probe) * (rad[i] + probe) - (x[i] - base).squaredNorm();
    if (h2 < 0.0) {
        buried = rad2 > 0.0 && rad2 >= dat2;
        return false;
    }
    height = std::sqrt(h2);
    return true;
}

// Appends the edge to its torus's chain, linked by index. last is read only once first is set, and
// a torus of -1 is ignored.
void Connolly::inedge(int edge, int t)
{
    if (edge < 0 || t < 0)
        return;
    concave_edges[edge].next = -1;
    if (tori[t].first < 0)
        tori[t].first = edge;
    else
        concave_edges[tori[t].last].next = edge;
    tori[t].last = edge;
}

void Connolly::ipedge(int edge, int a)
{
    if (edge < 0 || a < 0)
        return;
    convex_edges[edge].next = -1;
    if (edge_first[a] < 0)
        edge_first[a] = edge;
    else
        convex_edges[edge_last[a]].next = edge;
    edge_last[a] = edge;
}

// Tries the common neighbours k of each torus i-j. A triple gets its probes at its two lowest
// atoms: 2, 5 and 7 are handled at torus 2-5 with k = 7, while at tori 2-7 and 5-7 the third atom
// is below j and can only bury the torus. A position that no other atom blocks yields a probe,
// three vertices, three concave edges and a concave face.
void Connolly::place()
{
    probes.clear();
    vertices.clear();
    concave_edges.clear();
    concave_faces.clear();
    std::vector<int> common, tik, tjk;
    for (int t = 0; t < static_cast<int>(tori.size()); ++t) {
        const int i = tori[t].atom[0], j = tori[t].atom[1];
        common.clear();
        tik.clear();
        tjk.clear();
        int a = nbr_first[i], b = nbr_first[j];
        while (a < nbr_last[i] && b < nbr_last[j]) {
            if (nbr_atom[a] < nbr_atom[b])
                ++a;
            else if (nbr_atom[a] > nbr_atom[b])
                ++b;
            else {
                common.push_back(nbr_atom[a]);
                tik.push_back(nbr_torus[a]);
                tjk.push_back(nbr_torus[b]);
                ++a;
                ++b;
            }
        }
        if (common.empty()) {
            tori[t].buried = false;
            continue;
        }
        for (std::size_t c = 0; c < common.size(); ++c) {
            const int k = common[c];
            bool buried;
            Vec base, normal;
            double h;
            const bool ok = getprb(i, j, k, buried, base, h, normal);
            if (ok && h < TOUCH)
                degenerate = true;
            // free is cleared as well, since compress() takes buried back from a torus that is
            // still free.
            if (buried) {
                tori[t].buried = true;
                tori[t].free = false;
                continue;
            }
            if (k < j || !ok)
                continue;
            const int t_ik = tik[c], t_jk = tjk[c];
            for (int side = 0; side < 2; ++side) {
                const Vec q = side == 0 ? Vec(base + h * normal) : Vec(base - h * normal);
                for (int tt : {t, t_ik, t_jk})
                    if (tt >= 0)
                        tori[tt].free = false;
                bool collides = false;
                // An atom that reaches a probe touching i and j is within neighbour distance of
                // both, so testing their common neighbours is enough.
                for (std::size_t m = 0; m < common.size() && !collides; ++m) {
                    if (m == c)
                        continue;
                    const int am = common[m];
                    const double gap = (q - x[am]).norm() - (rad[am] + probe);
                    if (std::fabs(gap) < TOUCH)
                        degenerate = true;
                    collides = gap <= 0.0;
                }
                if (collides)
                    continue;
                for (int tt : {t, t_ik, t_jk})
                    if (tt >= 0)
                        tori[tt].buried = false;
                const int p = static_cast<int>(probes.size());
                const double det = triple(x[j] - q, x[k] - q, x[i] - q);
                Probe pr;
                std::array<int, 3> edge_torus;
                // The sign of det picks the order of the atoms, so that faces on either side of
                // their plane turn the same way. edge_torus must follow it: entry e is the torus
                // of the two atoms that edge e joins.
                if (det > 0.0) {
                    pr.atom[0] = i;
                    pr.atom[1] = k;
                    pr.atom[2] = j;
                    edge_torus = {t_ik, t_jk, t};
                } else {
                    pr.atom[0] = i;
                    pr.atom[1] = j;
                    pr.atom[2] = k;
                    edge_torus = {t, t_jk, t_ik};
                }
                pr.centre = q;
                probes.push_back(pr);
                const int v0 = static_cast<int>(vertices.size());
                for (int e = 0; e < 3; ++e) {
                    const int at = pr.atom[e];
                    // The probe touches the atom at probe / (rad + probe) of the way between the
                    // centres: with probe 1.4 and rad 1.1, at 0.56.
                    vertices.push_back({at, p, q + (x[at] - q) * probe / (rad[at] + probe)});
                }
                std::array<int, 3> face;
                for (int e = 0; e < 3; ++e) {
                    const int ce = static_cast<int>(concave_edges.size());
                    concave_edges.push_back({{v0 + e, v0 + (e + 1) % 3}, -1});
                    inedge(ce, edge_torus[e]);
                    face[e] = ce;
                }
                concave_faces.push_back(face);
            }
        }
    }
}

// Copies the tori that are not buried into kept and computes their circles again. From here on a
// torus index, as in a Circle, counts in kept and not in tori.
void Connolly::compress()
{
    kept.clear();
    for (Torus& t : tori) {
        if (t.free)
            t.buried = false;
        if (t.buried)
            continue;
        Kept k;
        k.atom[0] = t.atom[0];
        k.atom[1] = t.atom[1];
        k.free = t.free;
        k.first = t.first;
        gettor(t.atom[0], t.atom[1], k.centre, k.radius, k.axis);
        kept.push_back(k);
    }
}

// Starts with every atom marked as having no circle; saddle_faces clears the mark. The first torus
// that fails sets broken and ends the loop, with the lists filled up to there.
void Connolly::saddles()
{
    const int n = static_cast<int>(x.size());
    circles.clear();
    convex_edges.clear();
    saddle_list.clear();
    no_circle.assign(n, 1);
    edge_first.assign(n, -1);
    edge_last.assign(n, -1);
    for (int t = 0; t < static_cast<int>(kept.size()); ++t)
        if (!saddle_faces(t)) {
            broken = true;
            return;
        }
}

// The circles and saddle faces of one kept torus; false on a fault that
// ends the construction.
bool Connolly::saddle_faces(int t)
{
    const Kept& T = kept[t];
    const int i = T.atom[0], j = T.atom[1];
    const int circle_i = static_cast<int>(circles.size());
    for (int a : {i, j}) {
        no_circle[a] = 0;
        // The contact circle is the torus circle shrunk towards x[a]: rad 1.1 and probe 1.4 give
        // the ratio 0.44, and a torus radius of 1.5 becomes 0.66. Atom i's circle is pushed first,
        // which circle_j relies on.
        const double ratio = rad[a] / (rad[a] + probe);
        circles.push_back({a, t, x[a] + ratio * (T.centre - x[a]), ratio * T.radius});
    }
    const int circle_j = circle_i + 1;
    auto add_convex = [&](int circle, int v1, int v2, int a) {
        const int e = static_cast<int>(convex_edges.size());
        convex_edges.push_back({circle, {v1, v2}, -1});
        ipedge(e, a);
        return e;
    };
    // A free torus is an unbroken ring: its edges are full circles, and vertex -1 tells contact()
    // that each closes on itself.
    if (T.free) {
        const int first = add_convex(circle_j, -1, -1, j);
        const int second = add_convex(circle_i, -1, -1, i);
        saddle_list.push_back({{-1, -1}, {first, second}});
        return true;
    }
    std::vector<int> edges;
    for (int e = T.first; e >= 0; e = concave_edges[e].next)
        edges.push_back(e);
    if (edges.empty())
        return true;
    const int m = static_cast<int>(edges.size());
    std::vector<double> angle(m, 0.0);
    std::vector<char> start(m);
    Vec u0 = Vec::Zero();
    for (int e = 0; e < m; ++e) {
        const Vertex& v = vertices[concave_edges[edges[e]].v[0]];
        const Vec ve = probes[v.probe].centre - T.centre;
        if (ve.dot(ve) <= 0.0) {
            message_note("probe on torus axis");
            return false;
        }
        const Vec ue = ve.normalized();
        if (e == 0)
            u0 = ue;
        else {
            // atan2 gives 0 to pi, counted from the first edge's probe; the axis decides the
            // sense, so a quarter turn the other way becomes three quarters.
            angle[e] = std::atan2(u0.cross(ue).norm(), u0.dot(ue));
            if (u0.cross(ue).dot(T.axis) < 0.0)
                angle[e] = TWOPI - angle[e];
        }
        // A start edge runs from atom i to atom j, an end edge from j to i.
        start[e] = v.atom == i;
    }
    std::vector<int> chain{0};
    for (int e = 1; e < m; ++e) {
        std::size_t at = 0;
        while (at < chain.size() && angle[chain[at]] < angle[e])
            ++at;
        // The first edge has angle 0 and must stay in front; another edge at angle 0 finds no
        // place after it and ends the construction.
        if (at == 0) {
            message_note("logic error in saddles -1 " + std::to_string(e));
            return false;
        }
        chain.insert(chain.begin() + static_cast<long>(at), e);
    }
    for (int at = 0; at < m; ++at) {
        if (!start[chain[at]])
            continue;
        const int next = (at + 1) % m;
        if (start[chain[next]] && m > 1) {
            const int after = (at + 2) % m;
            if (start[chain[after]]) {
                message_note("three starts on nxtang");
                return false;
            }
            // Two edges at one angle: the end edge closes this face and the
            // other start edge follows it.
            std::swap(chain[next], chain[after]);
        }
        // s ends on j where e begins, and e ends on i where s begins, so the two arcs added next
        // close the loop: s, arc on j, e, arc on i.
        const int s = edges[chain[at]], e = edges[chain[next]];
        const int first = add_convex(circle_j, concave_edges[s].v[1], concave_edges[e].v[0], j);
        const int second = add_convex(circle_i, concave_edges[e].v[1], concave_edges[s].v[0], i);
        saddle_list.push_back({{s, e}, {first, second}});
        if (next == 0)
            break;
        // Steps over the end edge just used; the loop's own increment goes on to the next start.
        ++at;
    }
    return true;
}

// Tells whether a point on an atom's sphere lies in the region a cycle of arcs bounds. A point
// that one of the circles cuts off, on the neighbouring atom's side, fails at once; for cycles of
// three or more arcs the sense in which the projected polygon turns decides.
bool Connolly::ptincy(const Vec& point, const Vec& direction, int cycle) const
{
    const std::vector<int>& edges = cycles[cycle];
    for (int e : edges) {
        const Circle& c = circles[convex_edges[e].circle];
        const Kept& T = kept[c.torus];
        const int o = T.atom[0] == c.atom ? T.atom[1] : T.atom[0];
        if ((x[o] - x[c.atom]).dot(point - c.centre) >= 0.0)
            return false;
    }
    if (edges.size() <= 2)
        return true;
    // Project the cycle's vertices from the point onto the plane tangent at
    // the antipode, and take the winding of the polygon about the direction.
    std::vector<Vec> polygon;
    for (int e : edges) {
        const Circle& c = circles[convex_edges[e].circle];
        const Vec w = vertices[convex_edges[e].v[0]].pos - point;
        const double d = w.dot(direction);
        if (std::fabs(d) < 0.01)
            return true;
        // f stretches w to the tangent plane, 2 rad away along direction. Vertices on the sphere
        // have d of at most 2 rad, so for positive d f is at least 1.
        const double f = 2.0 * rad[c.atom] / d;
        if (f < 1.0)
            return true;
        polygon.push_back(point + f * w);
    }
    const std::size_t np = polygon.size();
    std::vector<Vec> unit(np);
    std::vector<char> zero(np, 0);
    for (std::size_t k = 0; k < np; ++k) {
        const Vec d = polygon[(k + 1) % np] - polygon[k];
        const double len = d.norm();
        zero[k] = len <= 0.0;
        unit[k] = zero[k] ? Vec::Zero() : Vec(d / len);
    }
    // A side of zero length takes the direction of the side before it, so it adds no turn.
    for (std::size_t k = 0; k < np; ++k)
        if (zero[k])
            unit[k] = unit[(k + np - 1) % np];
    double total = 0.0;
    for (std::size_t k = 0; k < np; ++k) {
        const Vec& a = unit[k];
        const Vec& b = unit[(k + 1) % np];
        const double turn = std::acos(clip(a.dot(b)));
        // Turns against the sense of direction count as positive; a simple polygon sums to plus or
        // minus a full turn, and the sign is the answer.
        total += a.cross(b).dot(direction) > 0.0 ? -turn : turn;
    }
    return total > 0.0;
}

// Whether the test point of cycle h of atom i lies inside cycle g.
bool Connolly::inside(int i, int g, int h) const
{
    if (g == h || cycles[g].size() <= 2)
        return true;
    for (int eg : cycles[g])
        for (int eh : cycles[h])
            if (convex_edges[eg].circle == convex_edges[eh].circle)
                return false;
    // The test point is where the line to the neighbour of h's first circle leaves atom i's
    // sphere, within the cap that neighbour cuts off.
    const Kept& T = kept[circles[convex_edges[cycles[h][0]].circle].torus];
    const int o = T.atom[0] == i ? T.atom[1] : T.atom[0];
    const Vec u = (x[o] - x[i]).normalized();
    return ptincy(x[i] + rad[i] * u, -u, g);
}

// Joins each atom's convex edges into cycles, finds which cycles bound the same piece of surface
// and stores one face per group. An atom without a torus gets a face without cycles, its whole
// sphere; one whose tori were all buried keeps no_circle and gets none.
void Connolly::contact()
{
    const int n = static_cast<int>(x.size());
    cycles.clear();
    convex_faces.clear();
    for (int i = 0; i < n; ++i)
        if (no_torus[i])
            no_circle[i] = 0;
    for (int i = 0; i < n; ++i) {
        if (skip[i] || no_circle[i])
            continue;
        if (no_torus[i]) {
            convex_faces.push_back({i, {}});
            continue;
        }
        std::vector<int> edges;
        for (int e = edge_first[i]; e >= 0; e = convex_edges[e].next)
            edges.push_back(e);
        std::vector<char> used(edges.size(), 0);
        const int first_cycle = static_cast<int>(cycles.size());
        for (std::size_t s = 0; s < edges.size(); ++s) {
            if (used[s])
                continue;
            std::vector<int> cycle{edges[s]};
            used[s] = 1;
            int end = convex_edges[edges[s]].v[1];
            while (end >= 0) {
                std::size_t k = 0;
                // Follows vertex numbers, not coordinates: the next edge starts where the last one
                // ended. Back at the cycle's start the matching edge is already used, which ends
                // the search.
                while (k < edges.size() && (used[k] || convex_edges[edges[k]].v[0] != end))
                    ++k;
                if (k == edges.size())
                    break;
                used[k] = 1;
                cycle.push_back(edges[k]);
                end = convex_edges[edges[k]].v[1];
            }
            cycles.push_back(cycle);
        }
        const int nc = static_cast<int>(cycles.size()) - first_cycle;
        // in[g * nc + h] holds whether the test point of cycle h lies inside cycle g; same first
        // pairs the cycles that hold each other.
        std::vector<char> in(nc * nc), same(nc * nc);
        for (int g = 0; g < nc; ++g)
            for (int h = 0; h < nc; ++h)
                in[g * nc + h] = inside(i, first_cycle + g, first_cycle + h);
        for (int g = 0; g < nc; ++g)
            for (int h = 0; h < nc; ++h)
                same[g * nc + h] = in[g * nc + h] && in[h * nc + g];
        for (int g = 0; g < nc; ++g)
            for (int h = 0; h < nc; ++h)
                for (int k = 0; k < nc; ++k) {
                    if (g == h || g == k || h == k)
                        continue;
                    // g and h both hold k while k does not hold g: k separates them, so they are
                    // not put on one face directly.
                    if (in[g * nc + k] && in[h * nc + k] && !in[k * nc + g]) {
                        same[g * nc + h] = 0;
                        same[h * nc + g] = 0;
                    }
                }
        // Passes the relation on: g with h and h with k puts g with k.
        for (int g = 0; g < nc; ++g)
            for (int h = g + 1; h < nc; ++h)
                for (int k = h + 1; k < nc; ++k)
                    if (same[g * nc + h] && same[h * nc + k]) {
                        same[g * nc + k] = 1;
                        same[k * nc + g] = 1;
                    }
        std::vector<char> placed(nc, 0);
        for (int h = 0; h < nc; ++h) {
            if (placed[h])
                continue;
            // A cycle is always the same as itself, so the one that opens a face is in it, and
            // placed keeps each cycle to a single face.
            Face face{i, {}};
            for (int k = 0; k < nc; ++k)
                if (!placed[k] && same[k * nc + h]) {
                    placed[k] = 1;
                    face.cycles.push_back(first_cycle + k);
                }
            convex_faces.push_back(face);
        }
    }
}
