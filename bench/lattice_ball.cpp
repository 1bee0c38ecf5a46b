/*
 * Cuts a ball out of a crystal lattice centred on the origin and joins its close neighbours by
 * single bonds.
 */
#include "bench/lattice_ball.h"

#include "model/atom.h"

void build_lattice_ball(Atom& m, const char* symbol, double cell,
                        const std::vector<std::array<double, 3>>& basis, double radius,
                        double bond_length)
{
    // The extra cell makes up for the truncation: radius 10 and cell 4 give 2 + 1, so cells -3 to
    // 3 are tried.
    const int cells = static_cast<int>(radius / cell) + 1;
    for (int i = -cells; i <= cells; ++i) {
        for (int j = -cells; j <= cells; ++j) {
            for (int k = -cells; k <= cells; ++k) {
                for (const auto& b : basis) {
                    const double x = cell * (i + b[0]), y = cell * (j + b[1]),
                                 z = cell * (k + b[2]);
                    if (x * x + y * y + z * z <= radius * radius)
                        m.make_atom(symbol, x, y, z);
                }
            }
        }
    }
    // Every pair is tested once, and atoms already in m before the call take part too.
    for (int i = 0; i < m.get_natom(); ++i) {
        for (int j = i + 1; j < m.get_natom(); ++j) {
            if ((m.get_coord(i) - m.get_coord(j)).norm() < bond_length)
                m.make_bond(i, j, 1);
        }
    }
}
