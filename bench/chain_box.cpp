#include "bench/chain_box.h"

#include "perception/rings.h"

#include <cmath>

namespace {
constexpr int CHAIN = 10;
}

ChainBox::ChainBox(int natom, const std::string& parameter_file, int type)
{
    parameters.readfile(QUARVEX_SOURCE_DIR "/data/" + parameter_file);
    const int code = forcefield.get_type();
    parameters.save_parameters(code);
    parameters.get_parameters(code);
    forcefield.set_field(code);
    atom.init();
    atom.nmolecule = 0;
    // Zigzag chains along x, on a grid of 14.8 by 4.3 by 4.3 angstrom.
    const int chains = natom / CHAIN;
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(chains))));
    for (int c = 0; c < chains; ++c) {
        const double y0 = 4.3 * (c % side), z0 = 4.3 * ((c / side) % side);
        const double x0 = 14.8 * (c / (side * side));
        for (int k = 0; k < CHAIN; ++k) {
            const int i = atom.get_natom();
            atom.make_atom("C", x0 + 1.26 * k, y0 + 0.89 * (k % 2), z0);
            atom.set_type(i, type);
            atom.set_use(i, true);
            if (k > 0)
                atom.make_bond(i - 1, i, 1);
        }
    }
    atom.rings->find_small_rings();
    derivs = std::make_unique<Derivs>(atom.get_natom());
    nonbond = std::make_unique<Nonbond>(&atom, &parameters, &forcefield, derivs.get(), nullptr, "");
    nonbond->get_attached();
}
