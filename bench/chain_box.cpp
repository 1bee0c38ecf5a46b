/*
 * Fills a model with single-bonded zigzag chains, placing chain c by splitting its index into y, z
 * and x grid steps.
 */
#include "bench/chain_box.h"

#include "model/atom.h"

#include <cmath>

void build_chain_box(Atom& m, int natom, ChainAtom even, ChainAtom odd)
{
    constexpr int CHAIN = 10;
    // A remainder is dropped: 1005 atoms still give 100 chains, and the cube root 4.64 rounds up
    // to a side of 5.
    const int chains = natom / CHAIN;
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(chains))));
    for (int c = 0; c < chains; ++c) {
        const double y0 = 4.3 * (c % side), z0 = 4.3 * ((c / side) % side);
        const double x0 = 14.8 * (c / (side * side));
        for (int k = 0; k < CHAIN; ++k) {
            const ChainAtom& kind = k % 2 ? odd : even;
            const int i = m.get_natom();
            m.make_atom(kind.symbol, x0 + 1.26 * k, y0 + 0.89 * (k % 2), z0);
            m.set_type(i, kind.type);
            m.set_use(i, true);
            if (k > 0)
                m.make_bond(i - 1, i, 1);
        }
    }
}
