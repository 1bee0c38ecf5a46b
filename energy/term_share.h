#ifndef QUARVEX_TERM_SHARE_H
#define QUARVEX_TERM_SHARE_H

// What one thread of a pass over a bonded term's list (term_pass.h) adds
// into: the energy and virial sums, a gradient array and atom energies, with
// the stretch of atoms it touched.

#include "energy/derivs.h"

#include <Eigen/Core>
#include <algorithm>
#include <vector>

// What one thread of a term pass adds into; on a cache line of its own, so
// that the threads' sums do not share one.
class alignas(64) TermShare {
public:
    double energy = 0.0;

    void add_gradient(int i, const Eigen::Vector3d& g)
    {
        touch(i);
        for (int m = 0; m < 3; ++m)
            (*gradient)[i][m] += g[m];
    }
    // Adds e to atom i's share of the energy.
    void add_atom_energy(int i, double e)
    {
        touch(i);
        own_energy[i] += e;
    }
    // Adds r g to the virial sums, r the arm along which g acts.
    void add_virial(const Eigen::Vector3d& r, const Eigen::Vector3d& g)
    {
        virial[0] += r.x() * g.x();
        virial[1] += r.y() * g.y();
        virial[2] += r.z() * g.z();
    }

private:
    friend class TermPass;
    void touch(int i)
    {
        low = std::min(low, i);
        high = std::max(high, i);
    }

    double virial[3] = {0.0, 0.0, 0.0};
    GradientArray* gradient = nullptr;
    GradientArray own;               // zero outside [low, high]
    std::vector<double> own_energy;  // atom energies, zero outside [low, high]
    int low = 0, high = -1;
};

#endif
