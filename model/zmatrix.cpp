/*
 * Turns bond lengths, angles and dihedrals into Cartesian coordinates. Both conversions run
 * first_bad_row first and place atoms only when it found nothing, because the placement indexes
 * the coordinates by partner number without a test of its own. place_atoms sets the first three
 * atoms directly and gives each later one to place_by_dihedral, which reads coordinates already
 * written, so rows must be placed in ascending order.
 */
#include "model/zmatrix.h"

#include "model/messages.h"
#include "model/numeric.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {
// As a cosine this is an angle within about 0.0008 degrees of 0 or 180, where the dihedral hardly
// moves the atom.
constexpr double LINEAR = 0.9999999999;
// Below this length of u's xy part the frame is exchanged; the threshold is
// the single-precision 0.1.
const double STEEP = static_cast<double>(0.1f);

// The first row (1-based) whose partners are not distinct earlier atoms or
// whose length or angles, as far as the row's placement reads them, are not
// finite; 0 when all n rows are sound.
int first_bad_row(int n, const double* bond, const double* angle, const double* dihedral,
                  const int* bond_partner, const int* angle_partner, const int* dihedral_partner)
{
    auto earlier = [](int partner, int row) { return partner >= 1 && partner < row; };
    for (int row = 2; row <= n; ++row) {
        const int i = row - 1;
        if (!std::isfinite(bond[i]) || (row >= 3 && !std::isfinite(angle[i])) ||
            (row >= 4 && !std::isfinite(dihedral[i])))
            return row;
        if (row == 2)
            continue;
        const int a = bond_partner[i];
        if (!earlier(a, row))
            return row;
        // Atom 3's angle partner is taken to be the other of atoms 1 and 2, so its number is not
        // looked at.
        if (row == 3)
            continue;
        const int b = angle_partner[i];
        const int c = dihedral_partner[i];
        if (!earlier(b, row) || !earlier(c, row) || a == b || a == c || b == c)
            return row;
    }
    return 0;
}

// Places atom `row` (4 or later) from its checked partners.
void place_by_dihedral(int row, const double* bond, const double* angle, const double* dihedral,
                       const int* bond_partner, const int* angle_partner,
                       const int* dihedral_partner, double* x, double* y, double* z)
{
    const int i = row - 1;
    const int a = bond_partner[i] - 1;
    const int b = angle_partner[i] - 1;
    const int c = dihedral_partner[i] - 1;
    const double r = bond[i];
    const double alpha = angle[i] * RADIANS_PER_DEGREE;
    const double tau = dihedral[i] * RADIANS_PER_DEGREE;

    double ux = x[b] - x[a];
    double uy = y[b] - y[a];
    double uz = z[b] - z[a];
    double length = std::sqrt(ux * ux + uy * uy + uz * uz);
    // Partners at one place leave no direction: x serves.
    if (length == 0.0) {
        ux = 1.0;
        length = 1.0;
    }
    if (std::fabs(std::cos(alpha)) >= LINEAR) {
        // The atom goes on the line through a and b: at 180 degrees the cosine is -1 and it lies r
        // beyond a, away from b; at 0 it lies on b's side.
        const double f = r * std::cos(alpha) / length;
        x[i] = x[a] + ux * f;
        y[i] = y[a] + uy * f;
        z[i] = z[a] + uz * f;
        return;
    }
    double wx = x[c] - x[a];
    const double wy = y[c] - y[a];
    double wz = z[c] - z[a];
    // A steep u is turned by exchanging x and z; a short u that lies along
    // x keeps its frame, where the exchange would leave no xy part at all.
    double h = std::sqrt(ux * ux + uy * uy);
    // The exchange is a quarter turn about y, (x, z) to (z, -x), applied to u and w alike. For u =
    // (0, 0, 1.5) h is 0 and could not be divided by; turned, u is (1.5, 0, 0) and h is 1.5.
    const bool exchanged = h <= STEEP && std::fabs(uz) > std::fabs(ux);
    if (exchanged) {
        const double t = ux;
        ux = uz;
        uz = -t;
        const double s = wx;
        wx = wz;
        wz = -s;
        h = std::sqrt(ux * ux + uy * uy);
    }
    // ct and st turn u about z into the xz-plane, sp and cp then turn it about y onto x. w goes
    // through the same turns, and cs and ss are a last turn about x that brings c into the
    // xy-plane on the positive y side.
    const double ct = ux / h;
    const double st = uy / h;
    const double w1x = wx * ct + wy * st;
    const double w1y = wy * ct - wx * st;
    const double sp = uz / length;
    const double cp = std::sqrt(std::fabs(1.0 - sp * sp));
    const double w2z = wz * cp - w1x * sp;
    const double q = std::sqrt(w1y * w1y + w2z * w2z);
    // With c on the line through a and b the dihedral has no reference, so this last turn is left
    // out.
    const double cs = q >= 0.0001 ? w1y / q : 1.0;
    const double ss = q >= 0.0001 ? w2z / q : 0.0;

    // The new atom in the turned frame, with a at the origin, b on positive x and c towards
    // positive y: tau 0 puts it on c's side, 180 opposite. The three turns are then undone in
    // reverse order.
    const double p1x = r * std::cos(alpha);
    const double p1y = r * std::sin(alpha) * std::cos(tau);
    const double p1z = -r * std::sin(alpha) * std::sin(tau);
    const double y2 = p1y * cs - p1z * ss;
    const double z2 = p1z * cs + p1y * ss;
    const double x2 = p1x * cp - z2 * sp;
    const double z3 = z2 * cp + p1x * sp;
    const double x3 = x2 * ct - y2 * st;
    const double y3 = y2 * ct + x2 * st;
    // Undoes the exchange: the old x is minus the new z, the old z is the new x.
    x[i] = x[a] + (exchanged ? -z3 : x3);
    y[i] = y[a] + y3;
    z[i] = z[a] + (exchanged ? x3 : z3);
}

// Places atoms 1 .. count; rows from 3 on must have been checked.
void place_atoms(int count, const double* bond, const double* angle, const double* dihedral,
                 const int* bond_partner, const int* angle_partner, const int* dihedral_partner,
                 double* x, double* y, double* z)
{
    x[0] = y[0] = z[0] = 0.0;
    if (count < 2)
        return;
    x[1] = bond[1];
    y[1] = z[1] = 0.0;
    if (count < 3)
        return;
    const double r = bond[2];
    const double alpha = angle[2] * RADIANS_PER_DEGREE;
    // The angle opens at the bond partner. With bond[1] = 1, r = 1 and 120 degrees, r cos(alpha)
    // is -0.5: x is -0.5 when bonded to atom 1 and 1.5 when bonded to atom 2.
    x[2] = bond_partner[2] == 1 ? r * std::cos(alpha) : bond[1] - r * std::cos(alpha);
    y[2] = r * std::sin(alpha);
    z[2] = 0.0;
    for (int row = 4; row <= count; ++row)
        place_by_dihedral(row, bond, angle, dihedral, bond_partner, angle_partner,
                          dihedral_partner, x, y, z);
}
}  // namespace

int z2xyz_2(int n, std::vector<double> bond, std::vector<double> angle,
            std::vector<double> dihedral, std::vector<int> bond_partner,
            std::vector<int> angle_partner, std::vector<int> dihedral_partner,
            std::vector<double>& x, std::vector<double>& y, std::vector<double>& z)
{
    if (n < 1)
        return 0;
    // The rows are checked before anything is sized: a count larger than the
    // lists must not allocate for atoms that do not exist.
    const std::size_t rows = std::min({bond.size(), angle.size(), dihedral.size(),
                                       bond_partner.size(), angle_partner.size(),
                                       dihedral_partner.size()});
    const int complete = static_cast<int>(std::min(rows, static_cast<std::size_t>(n)));
    int bad = first_bad_row(complete, bond.data(), angle.data(), dihedral.data(),
                            bond_partner.data(), angle_partner.data(), dihedral_partner.data());
    // With n = 5 and a shortest list of 3 sound rows, row 4 is reported as the first one missing.
    if (bad == 0 && complete < n)
        bad = complete + 1;
    x.assign(static_cast<std::size_t>(complete), 0.0);
    y.assign(static_cast<std::size_t>(complete), 0.0);
    z.assign(static_cast<std::size_t>(complete), 0.0);
    if (bad != 0)
        return bad;
    place_atoms(n, bond.data(), angle.data(), dihedral.data(), bond_partner.data(),
                angle_partner.data(), dihedral_partner.data(), x.data(), y.data(), z.data());
    return 0;
}

int z2xyz(int n, const double* bond, const double* angle, const double* dihedral,
          const int* bond_partner, const int* angle_partner, const int* dihedral_partner,
          double* x, double* y, double* z)
{
    // For n below 2 atom 2 is still placed, from bond[1], so the bond array needs two entries as
    // well.
    const int count = std::max(n, 2);
    const int bad =
        first_bad_row(n, bond, angle, dihedral, bond_partner, angle_partner, dihedral_partner);
    if (bad != 0) {
        std::fill(x, x + count, 0.0);
        std::fill(y, y + count, 0.0);
        std::fill(z, z + count, 0.0);
        return bad;
    }
    place_atoms(count, bond, angle, dihedral, bond_partner, angle_partner, dihedral_partner, x,
                y, z);
    return 0;
}

void zmatrix_error_message(int row)
{
    const QString text =
        QCoreApplication::translate("zmatrix",
                                    "Row %1 of the Z-matrix refers to an atom that is not a "
                                    "distinct, earlier atom. No coordinates were made.")
            .arg(row);
    message_box(MSG_WARNING, QCoreApplication::translate("zmatrix", "Z-matrix Error").toStdString(),
                text.toStdString(), MSG_OK);
}
