/*
 * Builds 4 x 4 homogeneous transforms in matrices the caller owns, joins them, and applies them in
 * place to atom coordinates. The builders start from the identity and overwrite the whole matrix,
 * so a compound move is made by building its steps in separate matrices and joining them with
 * matriply. The result goes to matxform or matxbondrot, which share one loop and differ only in
 * how they choose atoms. turn_plane needs no matrix and works on two coordinate arrays.
 */
#include "model/matrix.h"

#include "model/atom.h"
#include "model/numeric.h"

#include <cmath>

void matident(Matrix<double>& m)
{
    for (int i = 0; i < m.nrows(); ++i)
        for (int j = 0; j < m.ncols(); ++j)
            m[i][j] = (i == j) ? 1.0 : 0.0;
}

void matrotsc(Matrix<double>& m, int axis, double s, double c)
{
    matident(m);
    int p, q;
    switch (axis) {
    // p and q follow the axis in cyclic order, so one sign pattern serves all three. For axis 3 it
    // gives x' = c x - s y and y' = s x + c y.
    case 1: p = 1; q = 2; break;
    case 2: p = 2; q = 0; break;
    case 3: p = 0; q = 1; break;
    default: return;
    }
    m[p][p] = c;
    m[p][q] = -s;
    m[q][p] = s;
    m[q][q] = c;
}

void matrotat(Matrix<double>& m, int axis, double degrees)
{
    // For axis 3 and 90 degrees, s is -1 and c is 0 up to rounding, so (1, 0, 0) goes to (0, -1,
    // 0).
    const double t = -degrees * RADIANS_PER_DEGREE;
    matrotsc(m, axis, std::sin(t), std::cos(t));
}

void mattrans(Matrix<double>& m, double dx, double dy, double dz)
{
    matident(m);
    m[0][3] = dx;
    m[1][3] = dy;
    m[2][3] = dz;
}

void matriply(const Matrix<double>& a, const Matrix<double>& b, Matrix<double>& c)
{
    // The product is formed apart first, so c may be a or b.
    const int rows = a.nrows();
    const int cols = b.ncols();
    const int inner = a.ncols();
    std::vector<double> product(static_cast<std::size_t>(rows > 0 && cols > 0 ? rows * cols : 0));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // i is the column and j the row of the result. The loop bounds assume square matrices
            // of one size.
            double sum = 0.0;
            for (int k = 0; k < inner; ++k)
                sum += b[j][k] * a[k][i];
            product[static_cast<std::size_t>(j * rows + i)] = sum;
        }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            c[j][i] = product[static_cast<std::size_t>(j * rows + i)];
}

namespace {

// Applies m to every atom that `pick` accepts; the new coordinates are all
// computed from the old ones before any is stored.
template <typename Pick>
void transform_atoms(const Matrix<double>& m, Atom* atom, Pick pick)
{
    for (int i = 0; i < atom->natom; ++i) {
        if (!pick(i))
            continue;
        const double px = atom->x[i], py = atom->y[i], pz = atom->z[i];
        atom->x[i] = m[0][0] * px + m[0][1] * py + m[0][2] * pz + m[0][3];
        atom->y[i] = m[1][0] * px + m[1][1] * py + m[1][2] * pz + m[1][3];
        atom->z[i] = m[2][0] * px + m[2][1] * py + m[2][2] * pz + m[2][3];
    }
}

}

void matxform(const Matrix<double>& m, int molecule, Atom* atom)
{
    transform_atoms(m, atom, [&](int i) { return molecule < 0 || atom->molecule[i] == molecule; });
}

void matxbondrot(const Matrix<double>& m, int bit, Atom* atom)
{
    // Bits count from 0: bit 3 tests the mask 8.
    const int mask = 1 << bit;
    transform_atoms(m, atom, [&](int i) { return (atom->flags[i] & mask) != 0; });
}

void turn_plane(std::vector<double>& u, std::vector<double>& v, int count, double c, double s,
                int skip1, int skip2)
{
    for (int i = 0; i < count; ++i) {
        if (i == skip1 || i == skip2)
            continue;
        // The next line still needs the old u[i], so the new one waits in nu. With c = 0 and s =
        // 1, (1, 0) goes to (0, -1), the opposite turn to matrotsc with the same s.
        const double nu = c * u[i] + s * v[i];
        v[i] = c * v[i] - s * u[i];
        u[i] = nu;
    }
}
