// The far charge rows of a pass of Nonbond's charge terms
// (far_charges.h): gathered before the pass, their blocks' shares added
// after it.

#include "energy/nonbond.h"

#include "energy/parallel_pass.h"
#include "energy/thread_team.h"
#include "model/atom.h"

#include <algorithm>

void Nonbond::begin_far(int blocks, bool gradient, bool atom_energy)
{
    far_charges.gather(*atom);
    far_shares.resize(blocks);
    // Each block's arrays are cleared on the threads: sixteen of them for a
    // large model, more than the rest of the set-up.
    const int m = far_charges.charged();
    run_blocks(blocks, m < PARALLEL_LEAST_SUM_ATOMS ? 1 : pass_threads(blocks),
               [&](int b) { far_shares[b].clear(m, gradient, atom_energy); });
}

void Nonbond::finish_far(int blocks, GradientArray* g, bool atom_energy)
{
    // Each atom takes the blocks' shares in block order, on whichever thread.
    for_each_atom(
        atom->get_natom(),
        [&](int i) {
            const int p = far_charges.place(i);
            if (p < 0)
                return;
            for (int t = 0; t < blocks; ++t) {
                const FarShare& f = far_shares[t];
                if (g) {
                    (*g)[i][0] += f.gx[p];
                    (*g)[i][1] += f.gy[p];
                    (*g)[i][2] += f.gz[p];
                }
                if (atom_energy && f.energy[p] != 0.0)
                    atom->set_energy(i, atom->get_energy(i) + f.energy[p]);
            }
        },
        PARALLEL_LEAST_SUM_ATOMS);
}

bool Nonbond::holds_far_charges() const
{
    return atom->get_natom() > PairList::SMALL_ATOMS && chrg_cutoff > HELD_CHARGES_FROM;
}

Nonbond::ChargeHold Nonbond::charge_hold_for(const ChargeRule& rule)
{
    double reach = chrg_cutoff;
    const bool far = charge_pair_list(rule, &reach) && reach < chrg_cutoff;
    if (!far || !hold_charges || !holds_far_charges() ||
        derivs->far_pairs == FarPairs::Exact) {
        charge_hold.forget();
        far_charges.forget_kept();
        return ChargeHold::Full;
    }
    const int charged = far_charges.charged();
    if (derivs->far_pairs == FarPairs::Held && far_charges.kept_for(charged) &&
        charge_hold.held(atom->get_natom(), charged))
        return ChargeHold::Held;
    // The pairs kept are those nearer than the held ones at the take; any
    // fixed split holds the same function until the next take.
    far_charges.gather(*atom);
    const int m = far_charges.charged();
    far_charges.keep_rows(m);
    const PairGrid grid = far_charges.place_grid(HELD_CHARGES_FROM);
    // The rows shorten towards the last atoms: chunks dealt in turn keep
    // the blocks even.
    run_blocks(PASS_BLOCKS, pass_threads(PASS_BLOCKS), [&](int b) {
        for (int c = b * PASS_CHUNK; c < m; c += PASS_BLOCKS * PASS_CHUNK)
            for (int p = c; p < std::min(c + PASS_CHUNK, m); ++p)
                far_charges.keep_row(p, HELD_CHARGES_FROM, grid);
    });
    return ChargeHold::Take;
}
