#ifndef QUARVEX_TERM_PASS_H
#define QUARVEX_TERM_PASS_H

// A pass over the list of one bonded term split between the energy threads:
// the list is cut into a fixed number of blocks of consecutive terms, whatever
// the number of threads, each adding into its own share; after the pass the
// shares are added into the store in block order, so that a model gives the
// same sums on any number of threads, and a short list adds as a plain loop
// does. The first block adds straight into the store's gradient; the others
// into arrays of their own, of which only the stretch of atoms they touched
// is added and cleared again: the terms of a list come in the order of their
// atoms, so a block touches few.

#include "energy/derivs.h"
#include "energy/energy_threads.h"
#include "energy/parallel_pass.h"
#include "energy/term_share.h"
#include "energy/thread_team.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

// Terms below this count run on one thread; a costly term (the stretch-
// torsion, a torsion and three bond lengths) pays from fewer.
constexpr int PARALLEL_LEAST_TERMS = 4096;

class TermPass {
public:
    // count terms; target the store's gradient array of the term (null for
    // an energy pass, whose threads add atom energies instead).
    TermPass(std::vector<TermShare>& shares, int natom, int count, GradientArray* target,
             int least = PARALLEL_LEAST_TERMS)
        : shares(shares), count(count), target(target)
    {
        // A short list stays on one thread: a term costs far less than a
        // pair search, so only a long list pays for the threads' meeting.
        threads = natom < PARALLEL_LEAST_ATOMS || count < least ? 1 : PASS_BLOCKS;
        if (static_cast<int>(shares.size()) < threads)
            shares.resize(threads);
        const std::array<double, 3> zero{0.0, 0.0, 0.0};
        for (int t = 0; t < threads; ++t) {
            TermShare& s = shares[t];
            s.energy = 0.0;
            s.virial[0] = s.virial[1] = s.virial[2] = 0.0;
            s.low = natom;
            s.high = -1;
            if (!target) {
                s.gradient = nullptr;
                if (static_cast<int>(s.own_energy.size()) != natom)
                    s.own_energy.assign(natom, 0.0);
            } else if (t == 0) {
                s.gradient = target;
            } else {
                if (static_cast<int>(s.own.size()) != natom)
                    s.own.assign(natom, zero);
                s.gradient = &s.own;
            }
        }
    }

    // body(share, n) for every term n.
    template <class Body>
    void run(Body body)
    {
        const int nt = threads;
        const int c = count;
        // One thread runs the plain loop, with no call into the team.
        if (nt == 1) {
            for (int n = 0; n < c; ++n)
                body(shares[0], n);
            return;
        }
        run_blocks(nt, pass_threads(nt), [&](int t) {
            TermShare& s = shares[t];
            const int first = static_cast<int>(static_cast<long long>(c) * t / nt);
            const int last = static_cast<int>(static_cast<long long>(c) * (t + 1) / nt);
            for (int n = first; n < last; ++n)
                body(s, n);
        });
    }

    // Adds the energies, virial sums and the other blocks' gradients into
    // the store, in block order.
    void finish(Derivs* derivs, double* energy)
    {
        finish(derivs, energy, [](int, double) {});
    }
    // The same, with every thread's atom energies of an energy pass given
    // to add_atom_energy(i, e).
    template <class AtomEnergy>
    void finish(Derivs* derivs, double* energy, AtomEnergy add_atom_energy)
    {
        int low = std::numeric_limits<int>::max(), high = -1;
        for (int t = 0; t < threads; ++t) {
            TermShare& s = shares[t];
            *energy += s.energy;
            derivs->virial_x += s.virial[0];
            derivs->virial_y += s.virial[1];
            derivs->virial_z += s.virial[2];
            if (!target) {
                for (int i = s.low; i <= s.high; ++i) {
                    add_atom_energy(i, s.own_energy[i]);
                    s.own_energy[i] = 0.0;
                }
            } else if (t > 0 && s.low <= s.high) {
                low = std::min(low, s.low);
                high = std::max(high, s.high);
            }
        }
        if (high < low)
            return;
        // Atom by atom on the threads, each atom taking the blocks' shares
        // in block order, as one thread would.
        const std::array<double, 3> zero{0.0, 0.0, 0.0};
        for_each_atom(
            high - low + 1,
            [&](int k) {
                const int i = low + k;
                for (int t = 1; t < threads; ++t) {
                    TermShare& s = shares[t];
                    if (i < s.low || i > s.high)
                        continue;
                    for (int m = 0; m < 3; ++m)
                        (*target)[i][m] += s.own[i][m];
                    s.own[i] = zero;
                }
            },
            PARALLEL_LEAST_SUM_ATOMS);
    }

private:
    std::vector<TermShare>& shares;
    int count;
    GradientArray* target;
    int threads = 1;
};

#endif
