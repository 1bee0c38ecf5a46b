// Superposition of one coordinate set onto another: the closed-form least-
// squares rotation (always a proper rotation), and the iterative fit about
// the three axes used for second tries.

#include "confsearch/vorn.h"
#include "model/eigensolvers.h"

#include <Eigen/Geometry>
#include <cmath>
#include <functional>
#include <utility>

int Vorn::fndumt(int n, const PairList& pairs, const Coords& first, Coords& second) const
{
    double u[3][3] = {};
    for (int i = 0; i < n; ++i) {
        const auto& f = first[pairs[i][0]];
        const auto& s = second[pairs[i][1]];
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                u[j][k] += 0.1 * f[j] * s[k];
    }
    std::vector<std::vector<double>> m(3, std::vector<double>(3));
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            m[j][k] = u[0][j] * u[0][k] + u[1][j] * u[1][k] + u[2][j] * u[2][k];
    std::vector<double> d;
    std::vector<std::vector<double>> v;
    // Coordinates that are not finite: the second set stays as it is, as a
    // degenerate one does.
    if (!jacobi(m, d, v))
        return 1;
    const Eigen::Map<const Eigen::Matrix<double, 3, 3, Eigen::RowMajor>> um(&u[0][0]);
    Eigen::Vector3d e[3], b[3];
    // The axes of the two largest values.
    for (int k = 0; k < 2; ++k)
        e[k] = Eigen::Vector3d(v[2 - k][0], v[2 - k][1], v[2 - k][2]);
    // The third axes are made from the first two, so that R is a proper
    // rotation even when the sets are mirror images.
    e[2] = e[0].cross(e[1]);
    for (int k = 0; k < 2; ++k) {
        b[k] = um * e[k];
        const double len = b[k].norm();
        if (len < 0.01)
            return 1;
        b[k] /= len;
    }
    b[2] = b[0].cross(b[1]);
    Eigen::Matrix3d r = Eigen::Matrix3d::Zero();
    for (int k = 0; k < 3; ++k)
        r += b[k] * e[k].transpose();
    for (auto& row : second) {
        const Eigen::Vector3d x = r * Eigen::Vector3d(row[0], row[1], row[2]);
        row = {x.x(), x.y(), x.z()};
    }
    return 1;
}

std::array<double, 3> Vorn::axis_turn(int axis, const std::array<double, 3>& p, double c, double s)
{
    const double x = p[0], y = p[1], z = p[2];
    switch (axis) {
    case 0: return {x * c + z * s, y, z * c - x * s};
    case 1: return {x, y * c - z * s, z * c + y * s};
    default: return {x * c - y * s, y * c + x * s, z};
    }
}

void Vorn::axis_fit(int n, const PairList& pairs, const Coords& first, Coords& second, double first_step,
                    double factor, double start_best, const std::function<void(int, double, double)>& on_turn)
{
    // The score of a turn by t about one axis is P - 2 (K + A cos t + B sin t)
    // with sums over the pairs taken once per axis: P the squared lengths, K
    // the products along the axis, A and B those across it.
    auto coefficients = [&](int axis, double* p, double* k, double* a, double* b) {
        // The two coordinates that turn, in the order of the turn formula, and the fixed one.
        static const int across[3][3] = {{0, 2, 1}, {1, 2, 0}, {0, 1, 2}};
        const int u = across[axis][0], v = across[axis][1], w = across[axis][2];
        *p = *k = *a = *b = 0.0;
        for (int i = 0; i < n; ++i) {
            const auto& f = first[pairs[i][0]];
            const auto& s = second[pairs[i][1]];
            *p += f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
            *k += f[w] * s[w];
            *a += f[u] * s[u] + f[v] * s[v];
            // About y the turn is x' = x c + z s, about x and z u' = u c - v s.
            *b += axis == 0 ? f[u] * s[v] - f[v] * s[u] : f[v] * s[u] - f[u] * s[v];
        }
    };
    double cosines[19], sines[19];
    for (double step = first_step * factor; step >= 0.001; step *= factor) {
        for (int k = 0; k <= 18; ++k) {
            cosines[k] = std::cos(k * step);
            sines[k] = std::sin(k * step);
        }
        double best = start_best;
        for (int pass = 0; pass < 5; ++pass) {
            bool improved_any = false;
            for (int axis = 0; axis < 3; ++axis) {
                double p, fixed, a, b;
                coefficients(axis, &p, &fixed, &a, &b);
                int best_k = -1;
                double best_sign = 1.0;
                for (double sign : {1.0, -1.0}) {
                    for (int k = 0; k <= 18; ++k) {
                        const double d = p - 2.0 * (fixed + a * cosines[k] + b * sign * sines[k]);
                        if (d < best) {
                            best = d;
                            best_k = k;
                            best_sign = sign;
                        }
                    }
                }
                if (best_k >= 0) {
                    improved_any = true;
                    const double c = cosines[best_k], s = best_sign * sines[best_k];
                    for (int i = 0; i < n; ++i) {
                        auto& row = second[pairs[i][1]];
                        row = axis_turn(axis, row, c, s);
                    }
                    if (on_turn)
                        on_turn(axis, c, s);
                }
            }
            if (!improved_any)
                break;
        }
    }
}

int Vorn::slow_compare(int n, const PairList& pairs, const Coords& first, Coords& second) const
{
    axis_fit(n, pairs, first, second, 1.74532925, 0.1, 1000.0, nullptr);
    return 1;
}
