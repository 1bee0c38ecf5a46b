#ifndef QUARVEX_DERIVS_H
#define QUARVEX_DERIVS_H

// The energy and derivative store of one calculation: one energy and one
// Cartesian gradient per energy term with their sums, the virial sums, the
// Born-radius derivatives of the solvation term, and the Hessian rows of one
// atom at a time. The terms only add into it; the driver clears it before
// each pass. Energies in kcal/mol, gradients in kcal/mol per angstrom.

#include "energy/hessian_rows.h"

#include <array>
#include <vector>

using GradientArray = std::vector<std::array<double, 3>>;

// How a gradient pass takes the far bond-dipole pairs (far_hold.h): all
// worked out (Exact), worked out and held from this point on (Take), or held
// where a take is at hand (Held).
enum class FarPairs { Exact, Take, Held };

class Derivs {
public:
    explicit Derivs(int natom);

    double e_total = 0.0;
    double e_bond = 0.0;  // distance restraints included
    double e_angle = 0.0;  // angle restraints included
    double e_strbnd = 0.0;
    double e_vdw14 = 0.0;
    double e_vdw = 0.0;  // with the high-coordination and coordination-bond terms
    double e_torsion = 0.0;  // dihedral restraints included
    double e_elec = 0.0;
    double e_opbend = 0.0;
    double e_angang = 0.0;
    double e_strtor = 0.0;
    double e_hbond = 0.0;
    double e_spare1 = 0.0;
    double e_imptor = 0.0;
    double e_solv = 0.0;
    double e_spare2 = 0.0;
    double virial_x = 0.0;
    double virial_y = 0.0;
    double virial_z = 0.0;
    FarPairs far_pairs = FarPairs::Exact;

    GradientArray g_total;
    GradientArray g_bond;
    GradientArray g_angle;
    GradientArray g_strbnd;
    GradientArray g_opbend;
    GradientArray g_torsion;
    GradientArray g_vdw14;
    GradientArray g_vdw;
    GradientArray g_elec;
    GradientArray g_angang;
    GradientArray g_strtor;
    GradientArray g_hbond;
    GradientArray g_imptor;
    GradientArray g_solv;
    GradientArray g_spare;
    std::vector<double> g_born;

    // Row [j][k] of hess_x is d2E / dx_i d(coordinate k of atom j) for the
    // atom i whose rows the driver asked for; hess_y and hess_z likewise.
    HessianRows hess_x;
    HessianRows hess_y;
    HessianRows hess_z;
    // A gradient the terms whose rows are differences of gradients work in.
    GradientArray row_differences;

    // The rows the terms add to on the calling thread: those of the block
    // it builds (BlockRows), else hess_x, hess_y and hess_z; likewise the
    // gradient of the row differences.
    std::array<HessianRows*, 3> rows();
    GradientArray& differences();
    // The block whose rows the calling thread builds; 0 outside a block.
    int row_block() const;

    // What a thread builds rows in while it runs block `block` of a
    // Hessian's rows: its rows, of the store's size, and its own gradient
    // for the differences.
    struct RowSet {
        HessianRows x, y, z;
        GradientArray differences;
        void assign(int natom);
    };
    // For as long as it lives, the terms of the calling thread add their
    // rows to the given set instead of the store's own.
    class BlockRows {
    public:
        BlockRows(const Derivs& derivs, RowSet& set, int block);
        ~BlockRows();
        BlockRows(const BlockRows&) = delete;
        BlockRows& operator=(const BlockRows&) = delete;
    };

    int natom;

    // The fifteen term energies, the total and the virial sums to 0.
    void zero_energies();
    // The sum of the fifteen term energies, stored in e_total.
    double get_total_energy();
    // Every gradient array, g_total and g_born included, to 0.
    void zero_gradient();
    // g_total as the sum of the fourteen term gradients.
    void compute_total_gradient();
    // Adds the second derivatives of a pair energy E(r) between atom a, whose
    // rows are asked for, and atom k to the rows of both: t = E'/r and
    // o = (E'' - E'/r) / r^2, d the vector from k to a.
    void add_pair_hessian(int a, int k, const double* d, double t, double o);

private:
    // The term gradients in the order of their sum.
    std::array<GradientArray*, 14> term_gradients();
};

#endif
