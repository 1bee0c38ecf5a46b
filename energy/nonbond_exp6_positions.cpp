// The placed positions of the exp-6 terms of Nonbond: a hydrogen interacts
// from a point on the way from its parent to itself.

#include "energy/nonbond.h"

#include "energy/parallel_pass.h"
#include "model/atom.h"

namespace {

// Weights of a placed hydrogen in the MMX and MM3 exp-6 terms.
constexpr double HYDROGEN_REDUCTION = 0.915;
constexpr double HYDROGEN_REDUCTION_MM3 = 0.923;

}  // namespace

double Nonbond::buck_weight(int i, bool mm3) const
{
    if (atom->get_iat(i, 0) < 0)
        return 1.0;
    if (mm3)
        return atom->get_atomnum(i) == 1 ? HYDROGEN_REDUCTION_MM3 : 1.0;
    const int t = atom->get_type(i);
    return t == 5 || t == 36 ? HYDROGEN_REDUCTION : 1.0;
}

void Nonbond::buck_weights(bool mm3, std::vector<double>& weight, std::vector<int>& parent) const
{
    const int n = atom->get_natom();
    weight.resize(n);
    parent.resize(n);
    for_each_atom(
        n,
        [&](int i) {
            weight[i] = buck_weight(i, mm3);
            parent[i] = weight[i] != 1.0 ? atom->get_iat(i, 0) : i;
        },
        PARALLEL_LEAST_SUM_ATOMS);
}

void Nonbond::buck_positions(bool mm3, std::vector<double>& p) const
{
    const int n = atom->get_natom();
    p.resize(3 * static_cast<size_t>(n));
    for_each_atom(
        n,
        [&](int i) {
            const double f = buck_weight(i, mm3);
            const int q = f != 1.0 ? atom->get_iat(i, 0) : i;
            p[3 * i] = f * atom->get_x(i) + (1.0 - f) * atom->get_x(q);
            p[3 * i + 1] = f * atom->get_y(i) + (1.0 - f) * atom->get_y(q);
            p[3 * i + 2] = f * atom->get_z(i) + (1.0 - f) * atom->get_z(q);
        },
        PARALLEL_LEAST_SUM_ATOMS);
}
