/*
 * Keeps the energies, gradients and Hessian rows that the energy terms add into, and sums them.
 * Gradients go straight into the store's arrays, while Hessian rows go through rows() and
 * differences(), which pick their target by the calling thread. While a BlockRows lives, that
 * thread's additions land in its RowSet; otherwise they land in the store's own rows. Clearing the
 * gradients leaves the Hessian rows as they are, and the totals are current only after the summing
 * calls.
 */
#include "energy/derivs.h"

#include "energy/parallel_pass.h"

namespace {

// The rows the calling thread builds in, for the store that set them.
struct ThreadRows {
    const Derivs* owner = nullptr;
    Derivs::RowSet* set = nullptr;
    int block = 0;
};
// One copy per thread, so threads building different blocks of the same store need no lock to find
// their rows.
thread_local ThreadRows thread_rows;

}  // namespace

void Derivs::RowSet::assign(int natom)
{
    const std::array<double, 3> zero{0.0, 0.0, 0.0};
    x.assign(natom, zero);
    y.assign(natom, zero);
    z.assign(natom, zero);
    differences.assign(natom, zero);
}

Derivs::BlockRows::BlockRows(const Derivs& derivs, RowSet& set, int block)
{
    thread_rows = {&derivs, &set, block};
}

// Resets to no owner rather than to an earlier block, so blocks on one thread must not nest.
// Without the reset the thread would keep a pointer to a set that may be gone.
Derivs::BlockRows::~BlockRows() { thread_rows = ThreadRows(); }

std::array<HessianRows*, 3> Derivs::rows()
{
    // The owner test keeps a second store used on the same thread on its own rows.
    if (thread_rows.owner == this)
        return {&thread_rows.set->x, &thread_rows.set->y, &thread_rows.set->z};
    return {&hess_x, &hess_y, &hess_z};
}

GradientArray& Derivs::differences()
{
    if (thread_rows.owner == this)
        return thread_rows.set->differences;
    // Sized on first use; later calls return it with its last contents, not cleared.
    if (static_cast<int>(row_differences.size()) != natom)
        row_differences.assign(natom, {0.0, 0.0, 0.0});
    return row_differences;
}

int Derivs::row_block() const { return thread_rows.owner == this ? thread_rows.block : 0; }

Derivs::Derivs(int n) : natom(n)
{
    const std::array<double, 3> zero{0.0, 0.0, 0.0};
    for (GradientArray* g : term_gradients())
        g->assign(natom, zero);
    g_total.assign(natom, zero);
    g_born.assign(natom, 0.0);
    hess_x.assign(natom, zero);
    hess_y.assign(natom, zero);
    hess_z.assign(natom, zero);
}

std::array<GradientArray*, 14> Derivs::term_gradients()
{
    return {&g_bond,  &g_angle,  &g_strbnd, &g_opbend, &g_torsion, &g_vdw14,  &g_vdw,
            &g_elec,  &g_angang, &g_strtor, &g_hbond,  &g_imptor,  &g_spare, &g_solv};
}

void Derivs::zero_energies()
{
    e_total = e_bond = e_angle = e_strbnd = e_vdw14 = e_vdw = e_torsion = e_elec = 0.0;
    e_opbend = e_angang = e_strtor = e_hbond = e_spare1 = e_imptor = e_solv = e_spare2 = 0.0;
    virial_x = virial_y = virial_z = 0.0;
}

double Derivs::get_total_energy()
{
    e_total = e_bond;
    for (double e : {e_angle, e_strbnd, e_vdw14, e_vdw, e_torsion, e_elec, e_opbend, e_angang,
                     e_strtor, e_hbond, e_spare1, e_imptor, e_solv, e_spare2})
        e_total += e;
    return e_total;
}

void Derivs::zero_gradient()
{
    const std::array<double, 3> zero{0.0, 0.0, 0.0};
    const auto terms = term_gradients();
    bool sized = static_cast<int>(g_total.size()) == natom && static_cast<int>(g_born.size()) == natom;
    for (const GradientArray* g : terms)
        sized = sized && static_cast<int>(g->size()) == natom;
    // After a change of size, assign both resizes and zeroes, so the loop below is not needed.
    if (!sized) {
        for (GradientArray* g : terms)
            g->assign(natom, zero);
        g_total.assign(natom, zero);
        g_born.assign(natom, 0.0);
        return;
    }
    // Sixteen arrays to clear: the threads pay from fewer atoms than for
    // a plain loop.
    for_each_atom(
        natom,
        [&](int i) {
            for (GradientArray* g : terms)
                (*g)[i] = zero;
            g_total[i] = zero;
            g_born[i] = 0.0;
        },
        PARALLEL_LEAST_SUM_ATOMS);
}

void Derivs::compute_total_gradient()
{
    // Fourteen arrays to read: the threads pay from as few atoms as for
    // clearing them.
    const auto terms = term_gradients();
    for_each_atom(
        natom,
        [&](int i) {
            for (int k = 0; k < 3; ++k) {
                double sum = 0.0;
                for (const GradientArray* g : terms)
                    sum += (*g)[i][k];
                g_total[i][k] = sum;
            }
        },
        PARALLEL_LEAST_SUM_ATOMS);
}

void Derivs::add_pair_hessian(int a, int k, const double* d, double t, double o)
{
    const std::array<HessianRows*, 3> rows = this->rows();
    for (int q = 0; q < 3; ++q)
        for (int m = 0; m < 3; ++m) {
            // With d = (2, 0, 0), E' = 4 and E'' = 5, t = 2 and o = 0.75: the xx entry is 0.75 * 4
            // + 2 = 5, which is E'', and yy is 2, which is E'/r. Atom k takes the negative because
            // E depends only on the difference of the positions.
            const double b = o * d[m] * d[q] + (m == q ? t : 0.0);
            (*rows[q])[a][m] += b;
            (*rows[q])[k][m] -= b;
        }
}
