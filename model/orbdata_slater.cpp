// Slater-basis orbitals: one orbital on the grid or at a point.

#include "model/orbdata.h"

#include "model/atom.h"

#include <cmath>

namespace {
constexpr double CUTOFF = 20.0;  // zeta r beyond which s, p and mixed d functions add nothing
const double PI = std::acos(-1.0);

double power(double d, int n)
{
    double v = 1.0;
    for (int i = 0; i < n; ++i)
        v *= d;
    return v;
}

// The normalisation of a record: the coefficients of the auxiliary file
// are over normalised functions, (2 zeta)^n sqrt(2 zeta / (2n)!) r^(n-1)
// e^(-zeta r) times the real spherical harmonic's constant.
double slater_norm(const OrbData::SLATTER& s)
{
    int l = 2;
    double angular = 0.0;
    if (s.xpow == -2) {
        angular = std::sqrt(5.0 / (16.0 * PI));
    } else if (s.ypow == -2) {
        angular = std::sqrt(15.0 / (16.0 * PI));
    } else {
        l = s.xpow + s.ypow + s.zpow;
        static const double constants[3] = {0.5 / std::sqrt(PI), std::sqrt(3.0 / (4.0 * PI)),
                                            std::sqrt(15.0 / (4.0 * PI))};
        if (l < 0 || l > 2)
            return 0.0;
        angular = constants[l];
    }
    const int n = s.rpow + l + 1;
    if (s.rpow < 0 || !(s.zeta > 0.0))
        return 0.0;
    return std::pow(2.0 * s.zeta, n) * std::sqrt(2.0 * s.zeta / std::tgamma(2.0 * n + 1.0)) * angular;
}
}  // namespace

double OrbData::element(const Matrix& m, int row, int col)
{
    if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= m.size() ||
        static_cast<std::size_t>(col) >= m[row].size())
        return 0.0;
    return m[row][col];
}

// Adds c times the normalised record over the box of the three axes;
// values holds x.d.size() by ny by nz entries, k fastest.
void OrbData::slater_record(const SLATTER& s, double c, const Axis& x, const Axis& y, const Axis& z, int ny_,
                            int nz_, double* values) const
{
    c *= slater_norm(s);
    if (c == 0.0)
        return;
    const int ax = static_cast<int>(x.d.size()), ay = static_cast<int>(y.d.size()),
              az = static_cast<int>(z.d.size());
    const double zeta = s.zeta;
    for (int i = 0; i < ax; ++i) {
        for (int j = 0; j < ay; ++j) {
            double* row = values + (static_cast<std::size_t>(i) * ny_ + j) * nz_;
            const double s2 = x.d2[i] + y.d2[j];
            if (s.xpow == -2) {
                for (int k = 0; k < az; ++k) {
                    const double r2 = s2 + z.d2[k], r = std::sqrt(r2);
                    row[k] += c * std::exp(-zeta * r) * (3.0 * z.d2[k] - r2) * power(r, s.rpow);
                }
            } else if (s.ypow == -2) {
                const double xy = c * (x.d2[i] - y.d2[j]);
                for (int k = 0; k < az; ++k) {
                    const double r = std::sqrt(s2 + z.d2[k]);
                    row[k] += xy * std::exp(-zeta * r) * power(r, s.rpow);
                }
            } else {
                if (zeta * std::sqrt(s2) >= CUTOFF)
                    continue;
                const double xy = c * power(x.d[i], s.xpow) * power(y.d[j], s.ypow);
                for (int k = 0; k < az; ++k) {
                    const double r = std::sqrt(s2 + z.d2[k]);
                    if (zeta * r < CUTOFF)
                        row[k] += xy * power(z.d[k], s.zpow) * std::exp(-zeta * r) * power(r, s.rpow);
                }
            }
        }
    }
}

// Adds orbital mo of the coefficient set c (rows are orbitals) over the box;
// the offsets are rebuilt only when the centre changes.
void OrbData::slater_box(const Matrix& c, int mo, const Box& box, double* values) const
{
    Axis x, y, z;
    int centre = -1;
    const int records = std::min(nslater, static_cast<int>(slater.size()));
    for (int r = 0; r < records; ++r) {
        const SLATTER& s = slater[r];
        if (s.atom < 0 || s.atom >= atom->get_natom())
            continue;
        if (s.atom != centre) {
            centre = s.atom;
            x.set(box.origin[0], box.step[0], box.n[0], atom->get_x(centre));
            y.set(box.origin[1], box.step[1], box.n[1], atom->get_y(centre));
            z.set(box.origin[2], box.step[2], box.n[2], atom->get_z(centre));
        }
        slater_record(s, element(c, mo, static_cast<int>(s.index)), x, y, z, box.stride_y, box.stride_z, values);
    }
}

void OrbData::compute_slater(int mo)
{
    zero_grid();
    slater_box(coef, mo, grid_box(), array.data());
    evaluate_array();
}

double OrbData::compute_slater_value(double x, double y, double z)
{
    double value = 0.0;
    slater_box(coef, MO, point_box(x, y, z), &value);
    return value;
}
