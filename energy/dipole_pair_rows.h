#ifndef QUARVEX_DIPOLE_PAIR_ROWS_H
#define QUARVEX_DIPOLE_PAIR_ROWS_H

// The bond-dipole pairs of the energy and gradient passes, one row at a
// time: dipole x with every later dipole that shares no atom with it. The
// term has no cut-off, so a structure of a few thousand atoms has millions
// of such pairs; taken one by one through the pair helpers they were most
// of an MM3 evaluation. A row here is a plain loop over the later dipoles'
// vectors, midpoints and moments, gathered once per pass, which the
// processor runs several pairs at a time. The expressions are those of
// bond_dipole.h.

#include <Eigen/Core>

#include <cstddef>
#include <vector>

struct DipoleRowInput;

// The sums of one row: the energy and the virial sums.
struct DipoleRowSums {
    double energy = 0.0;
    double virial[3] = {0.0, 0.0, 0.0};
};

// What a block of a pass adds to the dipoles of its rows, one array per
// coordinate: the slopes by their vectors and midpoints, or their
// energies.
struct DipoleShare {
    std::vector<double> vx, vy, vz, mx, my, mz, energy;

    // Sized for n dipoles and set to 0: slopes or energies.
    void clear(std::size_t n, bool slopes);
};

class DipolePairRows {
public:
    // Rows of n dipoles, each to be set once before the rows are used.
    explicit DipolePairRows(std::size_t n);
    // Dipole x, from atom a to atom b; used says whether one of its atoms is
    // in use (a pair of two fixed dipoles adds nothing). Threads may set
    // different dipoles at once.
    void set(std::size_t x, int a, int b, double moment, bool used, const Eigen::Vector3d& vec,
             const Eigen::Vector3d& mid);
    std::size_t size() const { return moment.size(); }

    // The pairs (x, y), y > x, with the factor f times both moments: the
    // row's energy, with each pair's energy added to share.energy at x and
    // at y.
    double energy_row(std::size_t x, double f, DipoleShare& share) const;
    // The same with the slopes of both dipoles of each pair added into
    // share; the row's energy and virial sums come back.
    DipoleRowSums gradient_row(std::size_t x, double f, DipoleShare& share) const;
    // The same for the count later dipoles listed at partners only.
    DipoleRowSums gradient_row(std::size_t x, const int* partners, int count, double f,
                               DipoleShare& share) const;

private:
    // Every later dipole's moment when x is in use, else only those of the
    // dipoles in use.
    const double* partner_moments(std::size_t x) const;
    DipoleRowInput row_input(std::size_t x, double f) const;
    // Adds a row's slopes of dipole x to share and returns its sums.
    static DipoleRowSums row_sums(std::size_t x, const double* sums, DipoleShare& share);

    std::vector<int> atom_a, atom_b;
    // vectors, the inverses of their squared lengths and of their lengths
    std::vector<double> ux, uy, uz, inverse_uu, inverse_u;
    std::vector<double> mx, my, mz;      // midpoints
    std::vector<double> moment, used_moment;
    std::vector<char> use;
};

#endif
