/*
 * Searches the model for three translations A, B and C along x, y and z, in stages that run only
 * as far as needed. Atoms on the axes are tried first with a tolerance of 0.1, then one missing
 * vector is taken from an atom off the axes, and if any is still missing the tolerance widens from
 * 0.5 in steps of 0.2. Each stage relies on the reference atom lying at the origin, since an
 * atom's coordinates are then its translation. The search writes moved coordinates back to the
 * model and leaves its last tolerance in the member that get_tolerance() returns.
 */
#include "crystal/dlgsupercell.h"

#include "model/atom.h"

#include <QDebug>
#include <cmath>
#include <vector>

// The cell-translation finder: takes the molecule as a periodic arrangement,
// puts an atom of its rarest element at the origin, turns a later atom of that
// element onto the x axis, and looks for translations to atoms of the same
// element on or near the axes. What it finds goes to the debug channel.

namespace {

// length can be set while found is still false: the axis search stores it at the first atom on an
// axis, but v and found only at the second.
struct Vector {
    double v[3] = {0.0, 0.0, 0.0};
    double length = 0.0;
    bool found = false;
};

double norm(double x, double y, double z)
{
    return std::sqrt(x * x + y * y + z * z);
}

// Angle in degrees from the dot product. For (2, 0, 0) and (1, 1, 0) that is acos(2 / (2 *
// 1.414)), or 45. Both length fields must already be filled and not zero, which write_angles()
// checks.
double angle(const Vector& p, const Vector& q)
{
    const double dot = p.v[0] * q.v[0] + p.v[1] * q.v[1] + p.v[2] * q.v[2];
    return std::acos(dot / (p.length * q.length)) * 180.0 / 3.14159265;
}

// No angle is made from a vector of length 0 (an atom on the reference atom).
bool write_angles(const Vector& A, const Vector& B, const Vector& C)
{
    // Written as a negated test so that a NaN length is refused as well as a zero one.
    if (!(A.length > 0.0 && B.length > 0.0 && C.length > 0.0))
        return false;
    qDebug() << "angles " << angle(A, B) << " " << angle(C, B) << " " << angle(A, C);
    return true;
}

}  // namespace

// Shifts and turns the atoms in place and does not put them back, nor does it emit updateScreen().
// With no atoms, or a single atom of the rarest element, it returns before anything is changed.
void dlgSuperCell::findParam()
{
    const int n = atom->get_natom();
    if (n == 0)
        return;

    // 1. The rarest element, the first listed among equals, and its first atom.
    std::vector<int> elements, firstAtom, counts;
    // The three vectors share the index k, one entry per element in order of first appearance, so
    // firstAtom[k] is the lowest atom index of elements[k].
    for (int i = 0; i < n; ++i) {
        const int z = atom->get_atomnum(i);
        std::size_t k = 0;
        while (k < elements.size() && elements[k] != z)
            ++k;
        if (k == elements.size()) {
            elements.push_back(z);
            firstAtom.push_back(i);
            counts.push_back(0);
        }
        ++counts[k];
    }
    std::size_t reference = 0;
    // The strict comparison keeps the earlier element on a tie: counts of 8, 2 and 2 select the
    // second entry.
    for (std::size_t k = 1; k < elements.size(); ++k)
        if (counts[k] < counts[reference])
            reference = k;
    const int r = firstAtom[reference];
    const int element = elements[reference];
    std::vector<int> later;
    for (int i = r + 1; i < n; ++i)
        if (atom->get_atomnum(i) == element)
            later.push_back(i);
    // With a single atom of the element there is no translation to find.
    if (later.empty())
        return;

    // 2. The reference atom to the origin.
    const double rx = atom->get_x(r), ry = atom->get_y(r), rz = atom->get_z(r);
    // The shift uses copies taken before the loop, because atom r is itself moved to 0 on the way;
    // reading it afresh would leave the atoms after it unshifted.
    for (int i = 0; i < n; ++i) {
        atom->set_x(i, atom->get_x(i) - rx);
        atom->set_y(i, atom->get_y(i) - ry);
        atom->set_z(i, atom->get_z(i) - rz);
    }
    // An earlier search may have left a wider value, so the axis search starts from 0.1 again.
    tolerance = 0.1;

    // 4. The fourth later atom onto the positive x axis.
    if (later.size() >= 4) {
        const int f = later[3];
        double X = atom->get_x(f);
        const double Y = atom->get_y(f), Z = atom->get_z(f);
        const double rho = std::sqrt(X * X + Y * Y);
        // First turn, about z, brings the atom's y to 0. With X = 3 and Y = 4, rho is 5, c 0.6 and
        // s 0.8, giving x = 5 and y = 0. An atom practically on the z axis has no direction in the
        // xy plane to divide by, so the turn is skipped.
        if (rho > 0.001) {
            const double c = X / rho, s = Y / rho;
            for (int i = 0; i < n; ++i) {
                const double x = atom->get_x(i), y = atom->get_y(i);
                atom->set_x(i, x * c + y * s);
                atom->set_y(i, y * c - x * s);
            }
            // X was read before the turn; the atom's x is now rho, and the second turn needs that
            // value.
            X = rho;
        }
        // Second turn, about y, brings z to 0 in the same way. An atom on the positive z axis, X =
        // 0 and Z = 5, gets c = 0 and s = 1 and ends at x = 5.
        const double h = std::sqrt(X * X + Z * Z);
        if (h > 0.001) {
            const double c = X / h, s = Z / h;
            for (int i = 0; i < n; ++i) {
                const double x = atom->get_x(i), z = atom->get_z(i);
                atom->set_x(i, x * c + z * s);
                atom->set_z(i, z * c - x * s);
            }
        }
    }

    // 5. Atoms on the axes.
    const double t = tolerance;
    Vector A, B, C;
    double first[3] = {0.0, 0.0, 0.0}, second[3] = {0.0, 0.0, 0.0};
    Vector* axes[3] = {&A, &B, &C};
    const char* distText[3] = {"dist x ", "dist y", "dist z"};
    for (int axis = 0; axis < 3; ++axis) {
        int k = 0;
        for (int i : later) {
            const double p[3] = {atom->get_x(i), atom->get_y(i), atom->get_z(i)};
            const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
            // The two other coordinates must both be within t. For axis 0, an atom at (5.02, 0.03,
            // -0.04) counts, while one at (5.02, 0.3, 0) does not.
            if (!(std::fabs(p[o1]) < t && std::fabs(p[o2]) < t))
                continue;
            const double d = norm(p[0], p[1], p[2]);
            ++k;
            if (k == 1) {
                axes[axis]->length = d;
                first[axis] = p[axis];
            } else if (k == 2) {
                // An axis counts as found only with two atoms on it, yet the vector comes from the
                // first in list order, which need not be the nearer one. first and second keep the
                // sign that the length loses.
                axes[axis]->found = true;
                axes[axis]->v[axis] = first[axis];
                second[axis] = p[axis];
            }
            qDebug() << distText[axis] << d << " " << k << " " << i;
        }
    }
    if (A.found)
        qDebug() << " foundA " << A.length << " " << first[0] << " " << second[0];
    if (B.found)
        qDebug() << " foundB " << B.length << " " << first[1] << " " << second[1];
    if (C.found)
        qDebug() << " foundC " << C.length << " " << first[2] << " " << second[2];

    // 6. One missing vector, from atoms off the axes.
    const auto take = [&](Vector& target, int i, const char* text) {
        const double x = atom->get_x(i), y = atom->get_y(i), z = atom->get_z(i);
        target.v[0] = x;
        target.v[1] = y;
        target.v[2] = z;
        target.length = norm(x, y, z);
        target.found = true;
        qDebug() << text << i << " " << x << " " << y << " " << z << " " << target.length;
    };
    // Needs the other two axes found, because their first coordinates bound the search. At most
    // one of the three searches here can run, as each fills the only gap.
    if (!B.found && A.found && C.found) {
        for (int i : later) {
            const double x = atom->get_x(i), y = atom->get_y(i), z = atom->get_z(i);
            bool set = false;
            // The atom must lie in the yz plane, nearer than C's atom in z, and clear of the z
            // axis. With t = 0.1 and first[2] = 6, the atom (0.05, 4, 2) becomes B as it stands,
            // not only its y part.
            if (std::fabs(x) < t && std::fabs(z) < std::fabs(first[2]) && std::fabs(y) > t) {
                take(B, i, "found y ");
                set = true;
            }
            // The same test in the xy plane, bounded by A. An atom that passes both is taken twice
            // with the same values, so it is only printed twice.
            if (std::fabs(z) < t && std::fabs(x) < std::fabs(first[0]) && std::fabs(y) > t) {
                take(B, i, "found y ");
                set = true;
            }
            if (set)
                break;
        }
    }
    if (!C.found && A.found && B.found) {
        for (int i : later) {
            const double x = atom->get_x(i), y = atom->get_y(i), z = atom->get_z(i);
            bool set = false;
            if (std::fabs(x) < t && std::fabs(y) < std::fabs(first[1]) && std::fabs(z) > t) {
                take(C, i, "found z");
                set = true;
            }
            if (std::fabs(y) < t && std::fabs(x) < std::fabs(first[0]) && std::fabs(z) > t) {
                take(C, i, "found z");
                set = true;
            }
            if (set)
                break;
        }
    }
    // This search has no break, so the last atom that qualifies is kept, where the two above keep
    // the first.
    if (!A.found && B.found && C.found) {
        for (int i : later) {
            const double x = atom->get_x(i), y = atom->get_y(i), z = atom->get_z(i);
            if (std::fabs(y) < t && std::fabs(z) < std::fabs(first[2]) && std::fabs(x) > t)
                take(A, i, "found x ");
            if (std::fabs(z) < t && std::fabs(y) < std::fabs(first[1]) && std::fabs(x) > t)
                take(A, i, "found x ");
        }
    }

    if (A.found && B.found && C.found) {
        write_angles(A, B, C);
    } else {
        // 8. Widening passes. Once t exceeds every coordinate no atom can
        // qualify that did not before, so the passes end there.
        double largest = 0.0;
        for (int i : later)
            largest = std::max({largest, std::fabs(atom->get_x(i)), std::fabs(atom->get_y(i)),
                                std::fabs(atom->get_z(i))});
        tolerance = 0.5;
        for (;;) {
            qDebug() << " not found " << A.length << " " << B.length << " " << C.length;
            const double w = tolerance;
            // Each match overwrites the one before, so the last atom in the list wins. An axis
            // found at 0.1 is chosen anew as well, because its atoms also pass the wider test. One
            // atom may serve several axes once w exceeds its coordinates.
            for (int i : later) {
                const double x = atom->get_x(i), y = atom->get_y(i), z = atom->get_z(i);
                const double d = norm(x, y, z);
                if (std::fabs(x) < w && std::fabs(y) < w) {
                    C.v[0] = x, C.v[1] = y, C.v[2] = z, C.length = d, C.found = true;
                    qDebug() << " x= 0 " << 0 << " " << x << " " << y << " " << z << "  " << d;
                }
                if (std::fabs(x) < w && std::fabs(z) < w) {
                    B.v[0] = x, B.v[1] = y, B.v[2] = z, B.length = d, B.found = true;
                    qDebug() << " x= 0 " << 0 << " " << x << " " << y << " " << z << "  " << d;
                }
                if (std::fabs(z) < w && std::fabs(y) < w) {
                    A.v[0] = x, A.v[1] = y, A.v[2] = z, A.length = d, A.found = true;
                    qDebug() << " x= 0 " << 0 << " " << x << " " << y << " " << z << "  " << d;
                }
            }
            if (A.found && B.found && C.found) {
                qDebug() << "cell Parm " << A.length << " " << B.length << " " << C.length;
                write_angles(A, B, C);
                break;
            }
            // For finite coordinates, a pass with w above largest accepts each later atom on all
            // three axes and has already left the loop above. This exit bounds the loop when a
            // coordinate such as NaN fails the comparisons.
            if (tolerance > largest)
                break;
            // With largest = 0.8 the widths tried are at most 0.5, 0.7 and 0.9.
            tolerance += 0.2;
        }
    }
    qDebug() << "done with loop ";
}
