// Overlap of concave faces whose probes lie closer than twice the probe
// radius: analytical estimates made pair by pair, checked against dots on
// the probe sphere, choosing per face which one to trust.

#include "orbitals/connolly.h"

#include <cmath>
#include <vector>

namespace {
const double PI = 3.14159265;
const double TWOPI = 6.2831853;

using Vec = Eigen::Vector3d;

// Keeps rounded ratios within the domain of the arcsine and arccosine.
double clip(double w) { return std::max(-1.0, std::min(1.0, w)); }

// A null vector stays null instead of turning into NaN.
Vec unit(const Vec& v)
{
    const double n = v.norm();
    return n > 0.0 ? Vec(v / n) : Vec(Vec::Zero());
}

// Where the circle (centre k, radius r, axis a) cuts the plane through q
// with normal m; front tells whether q lies ahead of the circle's centre.
struct Cut {
    bool cut = false;
    bool front = false;
    // Set only when cut is true.
    Vec p1, p2;
};

Cut cirpln(const Vec& k, double r, const Vec& a, const Vec& q, const Vec& m)
{
    Cut c;
    const double qm = (q - k).dot(m);
    // Set before the early returns, so it holds even when the circle misses the plane or is
    // parallel to it.
    c.front = qm > 0.0;
    const Vec mxa = m.cross(a);
    if (mxa.squaredNorm() <= 0.0)
        return c;
    // u runs along the line where the two planes meet; v, in the circle's plane, points across it.
    const Vec u = mxa.normalized();
    const Vec axu = a.cross(u);
    if (axu.squaredNorm() <= 0.0)
        return c;
    const Vec v = axu.normalized();
    const double vm = v.dot(m);
    if (vm == 0.0)
        return c;
    // Signed distance from the circle's centre to that line. With r = 5 and t = 3 the cuts lie h =
    // 4 to either side of its foot; a circle that just touches counts as cut, with both points
    // equal.
    const double t = qm / vm;
    if (r < std::fabs(t))
        return c;
    c.cut = true;
    const Vec f = k + t * v;
    const double h = std::sqrt(std::max(0.0, r * r - t * t));
    c.p1 = f - h * u;
    c.p2 = f + h * u;
    return c;
}

// Dots on a sphere by rings of latitude, at most `requested` of them.
std::vector<Vec> gendot(int requested, double radius, const Vec& centre)
{
    // The rings are spaced evenly in latitude and hold dots in proportion to their circumference.
    // For 1000 requested, e is 56 and there are 28 rings. Rounding down can leave fewer dots than
    // asked for, so callers must use the size returned.
    std::vector<Vec> dots;
    const int e = static_cast<int>(std::sqrt(PI * requested));
    const int rings = std::max(static_cast<int>(0.5 * e), 1);
    for (int i = 0; i < rings; ++i) {
        const double phi = PI * i / rings;
        const int m = std::max(static_cast<int>(e * std::sin(phi)), 1);
        for (int j = 0; j < m; ++j) {
            if (static_cast<int>(dots.size()) >= requested)
                return dots;
            const double angle = TWOPI * j / m;
            dots.push_back(centre
                           + radius
                                 * Vec(std::cos(angle) * std::sin(phi),
                                       std::sin(angle) * std::sin(phi), std::cos(phi)));
        }
    }
    return dots;
}

// Working record of one concave face: its geometry, the partners found for it and the two sums
// that the pairs add to. torus and matches are indexed by edge, and torus is -1 where the edge has
// no saddle.
struct OverlapFace {
    Vec centre;
    double depth = 0.0;
    Vec normal[3];
    int torus[3] = {-1, -1, -1};
    bool reversed[3] = {false, false, false};
    int count = 0;
    double area = 0.0, volume = 0.0;
    bool crossing = false, multiple = false;
    int matches[3] = {0, 0, 0};

    // Tests the direction q, taken from the probe's centre, against the planes through the face's
    // edges. The normals point outwards because the corners run clockwise, and the boundary
    // belongs to the cone.
    bool in_cone(const Vec& q) const
    {
        return normal[0].dot(q) <= 0.0 && normal[1].dot(q) <= 0.0 && normal[2].dot(q) <= 0.0;
    }
};

} // namespace

// Signed height of the probe's centre above the plane of its three atoms; the order of the atoms
// sets the sign. Above the probe radius the sphere does not reach that plane.
double Connolly::depth(int p, Vec& normal) const
{
    const Probe& pr = probes[p];
    const Vec& a3 = x[pr.atom[2]];
    normal = unit((x[pr.atom[0]] - a3).cross(x[pr.atom[1]] - a3));
    return normal.dot(pr.centre - a3);
}

// Adds to area and volume rather than setting them, so the caller must start them at 0.
void Connolly::overlap(const std::vector<int>& edge_saddle, double& area, double& volume) const
{
    const double P = probe;
    const int nf = static_cast<int>(concave_faces.size());
    std::vector<OverlapFace> faces(nf);
    auto start_of = [&](int f, int e) { return vertices[concave_edges[concave_faces[f][e]].v[0]]; };
    auto end_of = [&](int f, int e) {
        return vertices[concave_edges[concave_faces[f][e]].v[1]].pos;
    };
    for (int f = 0; f < nf; ++f) {
        OverlapFace& of = faces[f];
        const int p = start_of(f, 0).probe;
        of.centre = probes[p].centre;
        Vec unused;
        of.depth = depth(p, unused);
        Vec w[3];
        for (int e = 0; e < 3; ++e) {
            const Vertex& v = start_of(f, e);
            const int s = edge_saddle[concave_faces[f][e]];
            if (s >= 0) {
                of.torus[e] = circles[convex_edges[saddle_list[s].convex[0]].circle].torus;
                // The torus axis belongs to the order of its atoms; an edge starting at the other
                // atom needs it flipped.
                of.reversed[e] = kept[of.torus[e]].atom[0] != v.atom;
            }
            w[e] = v.pos - of.centre;
        }
        for (int e = 0; e < 3; ++e)
            of.normal[e] = unit(w[e].cross(w[(e + 1) % 3]));
    }

    for (int i = 0; i < nf; ++i) {
        OverlapFace& fi = faces[i];
        // Each pair is visited once and its result credited to both faces.
        for (int j = 0; j < i; ++j) {
            OverlapFace& fj = faces[j];
            const double d2 = (fi.centre - fj.centre).squaredNorm();
            // Spheres further apart than 2P cannot meet, and coincident centres give no direction
            // u to divide out.
            if (d2 > 4.0 * P * P || (fi.depth > P && fj.depth > P) || d2 <= 0.0)
                continue;
            const double d = std::sqrt(d2);
            const Vec mid = 0.5 * (fi.centre + fj.centre);
            const Vec u = (fj.centre - fi.centre) / d;
            // Radius of the circle where the two spheres meet, lying in the plane midway between
            // them. P = 1.5 and d = 1.8 give rho = 1.2 and sin(theta) = 0.6.
            const double rho = std::sqrt(std::max(0.0, P * P - 0.25 * d2));
            const double theta = std::asin(clip(d / (2.0 * P)));
            int common_i[3] = {-1, -1, -1}, common_j[3] = {-1, -1, -1};
            bool cut_i = true, front_i = false, shared = false, clear_i = true;
            double xe[3] = {0, 0, 0}, ye[3] = {0, 0, 0};
            for (int e = 0; e < 3; ++e) {
                const Cut c = cirpln(mid, rho, u, fi.centre, fi.normal[e]);
                cut_i = cut_i && c.cut;
                clear_i = clear_i && !c.cut;
                front_i = front_i || c.front;
                const int t = fi.torus[e];
                // Only a torus no wider than the probe radius has points where the sphere meets
                // its axis, which the arccosine below needs.
                if (c.front && t >= 0 && kept[t].radius <= P)
                    for (int k = 0; k < 3; ++k)
                        if (fj.torus[k] == t) {
                            common_i[e] = t;
                            common_j[k] = t;
                            // Counted before the pair is accepted, so a pair dropped further down
                            // still adds to matches.
                            ++fi.matches[e];
                            ++fj.matches[k];
                            shared = true;
                        }
                if (common_i[e] < 0)
                    continue;
                const Kept& T = kept[common_i[e]];
                const double s = std::sin(std::acos(clip(T.radius / P)));
                const Vec b = fi.reversed[e] ? Vec(-T.axis) : T.axis;
                // The point where the probe sphere meets the torus axis, sqrt(P^2 - R^2) from the
                // torus's centre: R = 3 and P = 5 give 4. It is common to both probes, so it lies
                // on their circle.
                const Vec g = T.centre - s * P * b;
                // Half the angle of the circle's arc that remains when this edge cuts it off.
                ye[e] = std::acos(clip(((g - mid) / rho).dot(b.cross(u))));
                const Vec z = (g - fi.centre) / P;
                const Vec e1 = unit(z.cross(fi.normal[e]));
                const Vec e2 = unit(u.cross(z));
                // Inner angle at that point between the face's edge and the circle.
                xe[e] = PI - std::acos(clip(e1.dot(e2)));
            }
            bool cut_j = true, front_j = false, clear_j = true;
            for (int k = 0; k < 3; ++k) {
                const Cut c = cirpln(mid, rho, u, fj.centre, fj.normal[k]);
                cut_j = cut_j && c.cut;
                clear_j = clear_j && !c.cut;
                front_j = front_j || c.front;
            }
            // The circle where the probes meet may also lie wholly within both
            // faces, cutting none of their planes: the caps still overlap.
            const bool within = clear_i && clear_j && fi.in_cone(mid - fi.centre)
                                && fj.in_cone(mid - fj.centre);
            if (!((cut_i && cut_j && !front_i && !front_j) || (front_i && front_j && shared)
                  || within))
                continue;
            ++fi.count;
            ++fj.count;
            // A face is crossing when an edge of the other face cuts one of
            // its shared edges within both edges' arcs.
            auto crossing = [&](int a, const int* common_a, int b, const int* common_b) {
                const OverlapFace& fa = faces[a];
                const OverlapFace& fb = faces[b];
                for (int e = 0; e < 3; ++e) {
                    if (common_a[e] < 0)
                        continue;
                    for (int k = 0; k < 3; ++k) {
                        if (common_b[k] == common_a[e])
                            continue;
                        // The great circle carrying the shared edge, cut by the plane of an edge
                        // of the other face that lies on a different torus.
                        const Cut c = cirpln(fa.centre, P, fa.normal[e], fb.centre, fb.normal[k]);
                        if (!c.front || !c.cut)
                            continue;
                        const Vec sa = start_of(a, e).pos, ea = end_of(a, e);
                        const Vec sb = start_of(b, k).pos, eb = end_of(b, k);
                        // Each pair of triple products places X between the start and the end of
                        // an arc, once seen from each probe's centre.
                        for (const Vec& X : {c.p1, c.p2})
                            if (triple(sa - fa.centre, X - fa.centre, fa.normal[e]) >= 0.0
                                && triple(X - fa.centre, ea - fa.centre, fa.normal[e]) >= 0.0
                                && triple(sb - fb.centre, X - fb.centre, fb.normal[k]) >= 0.0
                                && triple(X - fb.centre, eb - fb.centre, fb.normal[k]) >= 0.0)
                                return true;
                    }
                }
                return false;
            };
            // The test is not symmetric, as it takes the shared edges of its first face, so it
            // runs both ways.
            if (crossing(i, common_i, j, common_j))
                fi.crossing = true;
            if (crossing(j, common_j, i, common_i))
                fj.crossing = true;
            double s1 = 0.0, s2 = 0.0, s3 = 0.0;
            for (int e = 0; e < 3; ++e)
                if (common_i[e] >= 0) {
                    s1 += PI - xe[e];
                    s2 += ye[e] - PI;
                    s3 += std::sin(ye[e]) * std::cos(ye[e]);
                }
            const double st = std::sin(theta);
            // Without shared edges this is the cap beyond the middle plane, 2 pi P^2 (1 - st): P =
            // 1.5 and d = 1.8 give about 5.65. A shared edge reduces the arc and adds its two
            // corners.
            const double pair_area = 2.0 * P * P * ((PI - s1) - st * (PI + s2));
            // The sector under that area less the cone over its flat base, so each face receives
            // one half of the lens. The s3 term turns the base from a sector of the circle into a
            // segment.
            const double pair_volume = pair_area * P / 3.0 - P * rho * rho * st * (PI + s2) / 3.0
                                       + P * rho * rho * st * s3 / 3.0;
            fi.area += pair_area;
            fj.area += pair_area;
            fi.volume += pair_volume;
            fj.volume += pair_volume;
        }
    }
    for (OverlapFace& f : faces)
        f.multiple = f.matches[0] > 1 || f.matches[1] > 1 || f.matches[2] > 1;

    // Centred on the origin, so the same dots serve as offsets from each probe's centre.
    const std::vector<Vec> dots = gendot(1000, P, Vec::Zero());
    const double dot_area = 12.5663706 * P * P / static_cast<double>(dots.size());
    double cell[20];
    // Volume behind one dot in each of 20 shells of thickness P / 20, taken at mid-shell. The
    // factors sum to 0.333125, close to the 1/3 of an exact sector.
    for (int k = 0; k < 20; ++k)
        cell[k] = P * dot_area * (k + 0.5) * (k + 0.5) * 0.05 * 0.05 * 0.05;
    std::vector<int> near;
    std::vector<char> hit;
    for (int f = 0; f < nf; ++f) {
        OverlapFace& of = faces[f];
        // A face with no accepted pair adds nothing and is not sampled.
        if (of.count <= 0)
            continue;
        near.clear();
        for (int g = 0; g < nf; ++g)
            if (g != f && (of.centre - faces[g].centre).squaredNorm() <= 4.0 * P * P
                && faces[g].depth <= P)
                near.push_back(g);
        // Runs parallel to near and marks the faces whose sector shares some sampled point with
        // this one.
        hit.assign(near.size(), 0);
        double lost_area = 0.0, lost_volume = 0.0;
        int largest = 0;
        for (const Vec& q : dots) {
            if (!of.in_cone(q))
                continue;
            const Vec tip = of.centre + q;
            for (int g : near)
                if ((tip - faces[g].centre).squaredNorm() < P * P) {
                    // A dot is lost once, however many probes cover it.
                    lost_area += dot_area;
                    break;
                }
            for (int k = 0; k < 20; ++k) {
                const Vec X = of.centre + (k + 0.5) * 0.05 * q;
                int count = 0;
                for (std::size_t m = 0; m < near.size(); ++m) {
                    const OverlapFace& g = faces[near[m]];
                    if ((X - g.centre).squaredNorm() < P * P && g.in_cone(X - g.centre)) {
                        ++count;
                        hit[m] = 1;
                    }
                }
                // Above 1, three or more sectors share a point, which a sum over pairs cannot
                // account for.
                largest = std::max(largest, count);
                // A point in n sectors was taken off n times and must come back n - 1 times, split
                // evenly among them. With two other faces each of the three returns 2/3, together
                // 2.
                if (count > 0)
                    lost_volume += cell[k] * count / (1.0 + count);
            }
        }
        int hits = 0;
        for (char h : hit)
            hits += h;
        // The dots replace both pair sums when they find more partners than the pairs did, when
        // sectors overlap more than twofold or when an edge was matched repeatedly. A crossing
        // alone replaces just the volume.
        if (of.count < hits || largest > 1 || of.multiple) {
            of.area = lost_area;
            of.volume = lost_volume;
        } else if (of.crossing)
            of.volume = lost_volume;
        area += of.area;
        volume += of.volume;
    }
}
