// Measurement of the surface description: area and volume of every face,
// the polyhedral core, and the totals.

#include "orbitals/connolly.h"

#include <cmath>

namespace {
const double PI = 3.14159265;
const double TWOPI = 6.2831853;

// Rounding can carry a cosine just past 1, where the arccosine gives NaN.
double clip(double w) { return std::max(-1.0, std::min(1.0, w)); }
} // namespace

double Connolly::vecang(const Vec& a, const Vec& b, const Vec& axis, double sign)
{
    // The arctangent keeps small angles exact where the arccosine of a
    // cosine near 1 would round them to 0; a null vector makes a right angle.
    double angle = a.norm() * b.norm() != 0.0 ? std::atan2(a.cross(b).norm(), a.dot(b)) : PI / 2.0;
    // The arctangent gives 0 to pi, so the side on which the axis lies picks the angle or its
    // reflex: from x to y about z the result is pi/2 with sign 1 and 3 pi/2 with sign -1.
    if (sign * triple(a, b, axis) < 0.0)
        angle = TWOPI - angle;
    return angle;
}

void Connolly::vam(double* volume, double* area)
{
    double prism = 0.0;
    for (int f = 0; f < static_cast<int>(concave_faces.size()); ++f)
        prism += measpm(f);
    double convex_area = 0.0, convex_volume = 0.0;
    for (int f = 0; f < static_cast<int>(convex_faces.size()); ++f) {
        double a, v;
        measfp(f, a, v);
        convex_area += a;
        convex_volume += v;
    }
    // Filled by the saddle loop and read by overlap to find the torus behind a concave edge, so
    // the saddles must be measured first. An edge without a saddle stays at -1.
    std::vector<int> edge_saddle(concave_edges.size(), -1);
    double saddle_area = 0.0, saddle_volume = 0.0, spindle_area = 0.0, spindle_volume = 0.0;
    for (int f = 0; f < static_cast<int>(saddle_list.size()); ++f) {
        for (int e : saddle_list[f].concave)
            if (e >= 0)
                edge_saddle[e] = f;
        double a, v, sa, sv;
        measfs(f, a, v, sa, sv);
        saddle_area += a;
        saddle_volume += v;
        spindle_area += sa;
        spindle_volume += sv;
    }
    double concave_area = 0.0, concave_volume = 0.0;
    for (int f = 0; f < static_cast<int>(concave_faces.size()); ++f) {
        double a, v;
        measfn(f, a, v);
        concave_area += a;
        concave_volume += v;
    }
    double overlap_area = 0.0, overlap_volume = 0.0;
    // With a zero probe radius the concave faces have no area, and overlap divides by that radius.
    if (probe > 0.0)
        overlap(edge_saddle, overlap_area, overlap_volume);
    *area = convex_area + saddle_area + concave_area - spindle_area - overlap_area;
    // Where two probes overlap, the part of each probe inside the other was
    // taken off twice with the concave faces' volumes: it is given back once.
    *volume = convex_volume + saddle_volume + concave_volume + prism - spindle_volume
              + overlap_volume;
}

// Signed volume between the triangle of the three atoms and the plane z = 0: mean height times
// projected area. Corners (0,0,1), (1,0,1), (0,1,1) give 1 * 1 / 2 = 0.5, and the reverse order
// gives -0.5, so over a closed polyhedron the sum leaves the enclosed volume.
double Connolly::measpm(int face) const
{
    Vec a[3];
    double z = 0.0;
    for (int e = 0; e < 3; ++e) {
        const Vertex& v = vertices[concave_edges[concave_faces[face][e]].v[0]];
        a[e] = x[v.atom] - probes[v.probe].centre;
        z += x[v.atom].z();
    }
    z /= 3.0;
    const Vec n = (a[1] - a[0]).cross(a[2] - a[0]);
    return z * n.z() / 2.0;
}

// Gauss-Bonnet on the atom's sphere: the area follows from the Euler number, the turning at the
// corners and the geodesic curvature of the edges. Without cycles it is the whole sphere, 4 pi
// ra^2; one full circle at signed distance d leaves 2 pi ra (ra + d).
void Connolly::measfp(int face, double& area, double& volume) const
{
    const Face& f = convex_faces[face];
    const int a = f.atom;
    const double ra = rad[a];
    const double euler = 2.0 - static_cast<double>(f.cycles.size());
    double vertex_sum = 0.0, geodesic_sum = 0.0;
    for (int c : f.cycles) {
        const std::vector<int>& edges = cycles[c];
        Vec first_start, last_end, first_radial;
        for (std::size_t k = 0; k < edges.size(); ++k) {
            const ConvexEdge& e = convex_edges[edges[k]];
            const Circle& circle = circles[e.circle];
            const Kept& T = kept[circle.torus];
            const int o = T.atom[0] == a ? T.atom[1] : T.atom[0];
            const Vec axis = (x[o] - x[a]).normalized();
            // Negative when the circle's centre lies behind the atom, seen from the other atom.
            const double d = (circle.centre - x[a]).dot(axis);
            double arc = TWOPI;
            if (e.v[0] >= 0 && e.v[1] >= 0) {
                const Vec v1 = vertices[e.v[0]].pos - circle.centre;
                const Vec v2 = vertices[e.v[1]].pos - circle.centre;
                arc = vecang(v1, v2, axis, -1.0);
                // Tangent in the direction of travel, clockwise about the axis, which matches the
                // sign -1 used for the arc.
                const Vec start = v1.cross(axis).normalized();
                const Vec radial = (vertices[e.v[0]].pos - x[a]).normalized();
                if (k == 0) {
                    first_start = start;
                    first_radial = radial;
                } else
                    vertex_sum += vecang(last_end, start, radial, 1.0);
                last_end = v2.cross(axis).normalized();
            }
            // The circle's radius cancels against its geodesic curvature.
            geodesic_sum += -d * arc / ra;
        }
        // Closes the cycle with the corner between its last and first edge; a lone edge has no
        // such corner.
        if (edges.size() > 1)
            vertex_sum += vecang(last_end, first_start, first_radial, 1.0);
    }
    area = (TWOPI * euler - vertex_sum - geodesic_sum) * ra * ra;
    // The volume is the cone from the atom's centre to the face.
    volume = area * ra / 3.0;
}

void Connolly::measfs(int face, double& area, double& volume, double& sarea,
                      double& svolume) const
{
    const Saddle& s = saddle_list[face];
    const ConvexEdge& ej = convex_edges[s.convex[0]];
    const ConvexEdge& ei = convex_edges[s.convex[1]];
    const Circle& cj = circles[ej.circle];
    const Circle& ci = circles[ei.circle];
    const Kept& T = kept[cj.torus];
    const int i = T.atom[0], j = T.atom[1];
    const double R = T.radius, P = probe;
    const Vec& u = T.axis;
    double phi = TWOPI;
    // convex[0] must lie on the torus's second atom and convex[1] on its first, as the cones below
    // rely on it. An edge without vertices runs the full turn.
    if (ej.v[0] >= 0 && ej.v[1] >= 0)
        phi = vecang(vertices[ej.v[0]].pos - cj.centre, vertices[ej.v[1]].pos - cj.centre, u, 1.0);
    const double di = (T.centre - x[i]).dot(u), dj = (x[j] - T.centre).dot(u);
    // Angles at the probe's centre, measured from the torus's centre towards each atom.
    const double ti = std::atan2(di, R), tj = std::atan2(dj, R);
    double psi = 0.0;
    // The probe reaches across the axis here, so the tube R - P cos t is negative for t within psi
    // of the middle.
    const bool spindle = R < P && ti > 0.0 && tj > 0.0;
    if (spindle)
        psi = std::acos(clip(R / P));
    const double si = std::sin(ti), sj = std::sin(tj), ci_ = std::cos(ti), cj_ = std::cos(tj);
    area = phi * (R * P * (ti + tj) - P * P * (si + sj));
    const double sp = std::sin(psi), cp = std::cos(psi);
    // This is negative: R = 1, P = 2 gives psi = pi/3 and about -2.74 per radian of phi.
    // Subtracting it in vam cancels the negative stretch within the saddle's area.
    sarea = spindle ? 2.0 * phi * (R * P * psi - P * P * sp) : 0.0;
    // Wedges of the cones from the atom centres to the contact circles; with phi = 2 pi each is pi
    // r^2 h / 3. They remain when the probe radius is 0.
    const double cone = phi * ((ci.centre - x[i]).dot(u)) * ci.radius * ci.radius / 6.0
                        + phi * (-(cj.centre - x[j]).dot(u)) * cj.radius * cj.radius / 6.0;
    // Integral of phi / 2 times (R - P cos t)^2 over the height P sin t, from -ti to tj.
    const double segment
        = phi / 2.0
          * (R * R * P * (si + sj) - R * P * P * (si * ci_ + ti + sj * cj_ + tj)
             + P * P * P / 3.0 * (si * ci_ * ci_ + 2.0 * si + sj * cj_ * cj_ + 2.0 * sj));
    volume = segment + cone;
    // The squared radius counts the spindle as positive volume, so vam takes it off. Both halves
    // are included, which cancels the factor 1/2.
    svolume = spindle ? phi
                            * (R * R * P * sp - R * P * P * (sp * cp + psi)
                               + P * P * P / 3.0 * (sp * cp * cp + 2.0 * sp))
                      : 0.0;
}

void Connolly::measfn(int face, double& area, double& volume) const
{
    const Vertex& v0 = vertices[concave_edges[concave_faces[face][0]].v[0]];
    const Vec& q = probes[v0.probe].centre;
    Vec v[3], a[3];
    for (int e = 0; e < 3; ++e) {
        const Vertex& ve = vertices[concave_edges[concave_faces[face][e]].v[0]];
        v[e] = (ve.pos - q).normalized();
        a[e] = x[ve.atom] - q;
    }
    area = 0.0;
    if (probe > 0.0) {
        Vec n[3];
        for (int e = 0; e < 3; ++e)
            n[e] = v[e].cross(v[(e + 1) % 3]).normalized();
        double angles = 0.0;
        // The corners must run clockwise seen from outside the probe. Three mutually perpendicular
        // corners then turn by pi/2 each, leaving 2 pi - 3 pi/2 = pi/2, an eighth of the sphere.
        for (int e = 0; e < 3; ++e)
            angles += vecang(n[(e + 2) % 3], n[e], v[e], -1.0);
        area = probe * probe * (TWOPI - angles);
    }
    // Tetrahedron from the probe's centre to the three atoms, less the probe's own sector under
    // the face. The minus sign makes the clockwise order count as positive.
    volume = -triple(a[0], a[1], a[2]) / 6.0 - area * probe / 3.0;
}
