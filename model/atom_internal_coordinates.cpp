/*
 * Measures distances, angles, torsions and coupling constants from the coordinates, and reshapes
 * the structure by turning part of it about a bond or at a ring corner. A turn runs in a fixed
 * order: a walk over the bonds marks the atoms on one side, single 4x4 steps are multiplied into
 * one matrix, and matxbondrot applies that matrix. The marks live in the atoms' shared flags, so a
 * new walk on the same bit wipes the earlier marks.
 */
#include "model/atom.h"

#include "model/karplus.h"
#include "model/matrix.h"
#include "model/numeric.h"

#include <Eigen/Geometry>

#include <cmath>

namespace {

// Marks `mask` on start and on everything reachable from it through the bond
// slots without entering stop1 or stop2; clears it on every other atom. With
// counted_slots only the first count_attachments slots of each atom are walked.
void mark_side(Atom& m, int start, int stop1, int stop2, int mask, bool counted_slots)
{
    // The mark doubles as the visited test below, so a stale one would cut the walk short and
    // leave the atoms behind it unmarked.
    for (int i = 0; i < m.natom; ++i)
        m.clear_flags(i, mask);
    m.set_flags(start, mask);
    std::vector<int> queue{start};
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int i = queue[q];
        const int slots = counted_slots ? m.count_attachments(i) : MAXBOND;
        for (const Partner p : m.partners(i, slots)) {
            if (p.atom >= m.natom || p.atom == stop1 || p.atom == stop2 ||
                (m.get_flags(p.atom) & mask))
                continue;
            m.set_flags(p.atom, mask);
            queue.push_back(p.atom);
        }
    }
}

}

double Atom::distjm(int i, int j) const
{
    const double dx = x[i] - x[j];
    const double dy = y[i] - y[j];
    const double dz = z[i] - z[j];
    const double sum = dx * dx + dy * dy + dz * dz;
    return sum > 0.0 ? std::sqrt(sum) : 0.0;
}

// The angle at b in degrees; when either arm is 0.01 or shorter it has no usable direction and the
// result is 0.
double Atom::angljm(int a, int b, int c) const
{
    const Eigen::Vector3d p = get_coord(a) - get_coord(b);
    const Eigen::Vector3d q = get_coord(c) - get_coord(b);
    const double np = p.norm();
    const double nq = q.norm();
    if (np > 0.01 && nq > 0.01) {
        // Rounding can push the cosine of a straight angle just past -1, where acos would give
        // NaN.
        const double cosine = std::max(-1.0, std::min(1.0, p.dot(q) / (np * nq)));
        return DEGREES_PER_RADIAN * std::acos(cosine);
    }
    return 0.0;
}

namespace {
// The normals of the planes a-b-c and b-c-d of a torsion, unscaled.
std::pair<Eigen::Vector3d, Eigen::Vector3d> torsion_normals(const Atom& m, int a, int b, int c, int d)
{
    const Eigen::Vector3d pb = m.get_coord(b);
    const Eigen::Vector3d w = m.get_coord(c) - pb;
    // Both arms are crossed with the same vector b to c, so a and d on one side give parallel
    // normals (torsion 0) and on opposite sides opposed ones (180). Measuring d from b instead of
    // c changes nothing, as the difference lies along the bond.
    return {(m.get_coord(a) - pb).cross(w), (m.get_coord(d) - pb).cross(w)};
}

// Below this length (square angstrom) a plane normal is taken for none.
constexpr double NO_PLANE = 0.1;
}  // namespace

bool Atom::torsion_defined(int a, int b, int c, int d) const
{
    for (int i : {a, b, c, d}) {
        if (i < 0 || i >= natom)
            return false;
    }
    const auto [na, nd] = torsion_normals(*this, a, b, c, d);
    return na.norm() > NO_PLANE && nd.norm() > NO_PLANE;
}

double Atom::dihdrl(int a, int b, int c, int d) const
{
    for (int i : {a, b, c, d}) {
        if (i < 0 || i >= natom)
            return 0.0;
    }
    const auto [na, nd] = torsion_normals(*this, a, b, c, d);
    // Over a nearly straight angle the torsion is undefined; it reads as 90.
    // Sine and cosine together keep full precision near 0 and 180, where a
    // bond turned to 180 must read 180.
    double angle = 90.0;
    if (na.norm() > NO_PLANE && nd.norm() > NO_PLANE)
        angle = DEGREES_PER_RADIAN * std::atan2(na.cross(nd).norm(), na.dot(nd));
    const Eigen::Vector3d u = get_coord(a) - get_coord(b);
    // The atan2 above yields only 0 to 180; the sign tells on which side of the plane b-c-d atom a
    // lies.
    return u.dot(nd) < 0 ? -angle : angle;
}

// Only j stops the walk: if the bond i-j is in a ring, the walk comes round to j's other
// neighbours and marks them too.
void Atom::chain(int i, int j, int bit)
{
    mark_side(*this, i, j, j, 1 << bit, false);
}

// Sets the torsion a-b-c-d to angle degrees by moving b's side while c's side stays: the bond is
// laid along x, turned there, and laid back.
void Atom::rotb(int a, int b, int c, int d, double angle)
{
    chain(b, c, 26);
    const double dx = x[c] - x[b];
    const double dy = y[c] - y[b];
    const double dz = z[c] - z[b];
    double cos1 = 1.0, sin1 = 0.0;
    const double e = std::sqrt(dx * dx + dy * dy);
    if (std::fabs(e) >= 1e-4) {
        // Turns the bond into the xz plane: for dx 3 and dy 4, e is 5, the pair is 0.6 and -0.8,
        // and f is 1.8 + 3.2 = 5. A bond along z keeps cosine 1 and sine 0, which avoids a
        // division by zero.
        cos1 = dx / e;
        sin1 = -dy / e;
    }
    const double f = dx * cos1 - dy * sin1;
    double cos2 = 1.0, sin2 = 0.0;
    const double g = std::sqrt(f * f + dz * dz);
    if (std::fabs(g) >= 1e-4) {
        cos2 = f / g;
        sin2 = dz / g;
    }
    // Only the missing part is turned: from -170 to 180 that is 350, the same as -10.
    const double delta = angle - dihdrl(a, b, c, d);

    Matrix<double> total(4, 4, 0.0);
    Matrix<double> step(4, 4, 0.0);
    mattrans(total, -x[b], -y[b], -z[b]);
    auto then = [&total, &step]() { matriply(total, step, total); };
    matrotsc(step, 3, sin1, cos1);
    then();
    matrotsc(step, 2, sin2, cos2);
    then();
    matrotat(step, 1, delta);
    then();
    // The two alignments are undone in reverse order, then b goes back to its place.
    matrotsc(step, 2, -sin2, cos2);
    then();
    matrotsc(step, 3, -sin1, cos1);
    then();
    mattrans(step, x[b], y[b], z[b]);
    then();
    matxbondrot(total, 26, this);
}

void Atom::corner_flap(Eigen::Vector3d, Eigen::Vector3d, Eigen::Vector3d p3, Eigen::Vector3d,
                       int ring_a, int corner, int ring_b, double angle)
{
    // Stopping at both ring_a and ring_b lets the corner move with what hangs on it while the rest
    // of the ring stays.
    mark_side(*this, corner, ring_a, ring_b, MOVE_MARK, true);
    Matrix<double> total(4, 4, 0.0);
    Matrix<double> step(4, 4, 0.0);
    mattrans(total, -p3.x(), -p3.y(), -p3.z());
    const double t = -angle * RADIANS_PER_DEGREE;
    matrotsc(step, 1, std::sin(t), std::cos(t));
    matriply(total, step, total);
    mattrans(step, p3.x(), p3.y(), p3.z());
    matriply(total, step, total);
    matxbondrot(total, 26, this);
}

// Results near -999 mean that no coupling could be computed; there are three such values (-999.0,
// -999.9 and -999.99), so test for the range and not for one of them.
double Atom::couple(int a, int b, int c, int d) const
{
    const double phi = dihdrl(a, b, c, d);
    const double r = phi * RADIANS_PER_DEGREE;
    auto carbon_kind = [](int t) { return (t == 56 || t == 57) ? 1 : t; };
    const int tb = carbon_kind(mmx_type[b]);
    const int tc = carbon_kind(mmx_type[c]);
    if ((tb != 1 && tb != 2 && tb != 22) || (tb == 2 && tc == 2))
        return -999.9;
    if ((tb == 1 && tc == 2) || (tb == 2 && tc == 1))
        return karplus_sp3_sp2(phi);

    // Substituent 0 of each centre is its coupled hydrogen, 1 and 2 the first
    // two other partners in slot order.
    const int centre[2] = {b, c};
    const int other[2] = {c, b};
    int sub[2][3] = {{a, -1, -1}, {d, -1, -1}};
    for (int k = 0; k < 2; ++k) {
        int found = 1;
        for (const Partner p : partners(centre[k])) {
            if (found == 3)
                break;
            if (p.atom != other[k] && p.atom != sub[k][0])
                sub[k][found++] = p.atom;
        }
        // The equation needs two substituents besides the coupled hydrogen.
        if (found < 3)
            return -999.9;
    }
    // Counts the substituents, out of six, that are of neither type 5 nor 36; this number picks
    // the row of coefficients.
    int n = 0;
    for (const auto& row : sub)
        for (int s : row)
            n += (mmx_type[s] != 5 && mmx_type[s] != 36) ? 1 : 0;
    if (n == 0)
        return -999.99;

    int xi[2][3] = {{1, 1, 1}, {1, 1, 1}};
    for (int k = 0; k < 2; ++k)
        for (int s = 1; s < 3; ++s)
            if (dihdrl(sub[k][0], centre[k], other[k], sub[k][s]) < 0)
                xi[k][s] = -1;

    const double hydrogen = karplus_negativity(5);
    double dchi[2][3];
    for (int k = 0; k < 2; ++k)
        for (int s = 0; s < 3; ++s) {
            const double e = karplus_negativity(mmx_type[sub[k][s]]);
            // A value near zero is taken as no entry for this atom type, and the whole coupling is
            // given up.
            if (std::fabs(e) < 0.01)
                return -999.0;
            dchi[k][s] = e - hydrogen;
        }

    const float* p = karplus_row(n);
    if (!p)
        return -999.9;
    // The second-sphere correction reads each substituent's first four slots.
    for (int k = 0; k < 2; ++k)
        for (int s = 0; s < 3; ++s)
            for (Partner q : partners(sub[k][s], 4)) {
                const int h = q.atom;
                if (h >= natom || h == centre[k])
                    continue;
                const double e = karplus_negativity(mmx_type[h]);
                if (e != 0.0)
                    dchi[k][s] -= p[6] * (e - hydrogen);
            }
    return karplus_general(n, r, dchi, xi);
}
