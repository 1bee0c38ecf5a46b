// How a pair of Nonbond's terms adds into the store outside the parallel
// passes: its energy to the sums and both atoms' shares, its second
// derivatives to the Hessian rows.

#include "energy/nonbond.h"

#include "energy/derivs.h"
#include "model/atom.h"

#include <array>
#include <cmath>

void Nonbond::add_charge_energy(int i, int j, double e)
{
    derivs->e_elec += e;
    atom->set_energy(i, atom->get_energy(i) + e);
    atom->set_energy(j, atom->get_energy(j) + e);
}

double Nonbond::separation(int a, int k, double* d) const
{
    d[0] = atom->get_x(a) - atom->get_x(k);
    d[1] = atom->get_y(a) - atom->get_y(k);
    d[2] = atom->get_z(a) - atom->get_z(k);
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

void Nonbond::add_pair_hessian(int a, int k, const double* d, double r2, const PairValue& v)
{
    const double t = v.dedr / std::sqrt(r2);
    derivs->add_pair_hessian(a, k, d, t, (v.d2edr2 - t) / r2);
}

void Nonbond::add_vdw_energy(int i, int j, double e, bool one_four)
{
    (one_four ? derivs->e_vdw14 : derivs->e_vdw) += e;
    atom->set_energy(i, atom->get_energy(i) + e);
    atom->set_energy(j, atom->get_energy(j) + e);
}

void Nonbond::add_row_block(int q, const Eigen::Matrix3d& block, double w)
{
    const std::array<HessianRows*, 3> rows = derivs->rows();
    for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
            (*rows[k])[q][l] += w * block(k, l);
}
