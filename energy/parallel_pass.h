#ifndef QUARVEX_PARALLEL_PASS_H
#define QUARVEX_PARALLEL_PASS_H

// A pass over the atoms split between the energy threads. The atoms go in
// fixed chunks to a fixed number of blocks, whatever the number of threads;
// each block adds into its own share (pass_share.h), and after the pass the
// shares are added into the calculation's store in block order. A model
// therefore gives the same sums on one thread as on any number of them.

#include "energy/derivs.h"
#include "energy/energy_threads.h"
#include "energy/pass_share.h"
#include "energy/thread_team.h"

#include <algorithm>
#include <array>
#include <vector>

// Atoms below this count run as one block, on one thread: waking the
// threads would cost more than they save. From about a thousand atoms on
// the threads pay: a structure of 912 atoms minimised on 2.8 cores.
constexpr int PARALLEL_LEAST_ATOMS = 512;
// The blocks of a pass over at least that many atoms, on any number of
// threads: enough to keep a machine's cores busy when some of them lag.
constexpr int PASS_BLOCKS = 16;
// Atoms handed to a block at a time, every PASS_BLOCKS-th chunk to the same
// block, so that the long rows of the first atoms and the short ones of the
// last are spread evenly.
constexpr int PASS_CHUNK = 8;

// The threads that run a pass of the given blocks.
inline int pass_threads(int blocks) { return std::min(blocks, energy_threads()); }
// A plain loop over the atoms (clearing, summing) does so little per atom
// that only a large model pays for the threads' meeting; on a busy machine a
// meeting waits for the threads to be scheduled.
constexpr int PARALLEL_LEAST_PLAIN_ATOMS = 8192;
// Adding the blocks' shares of a pass reads every block's array, fifteen
// times what a plain loop does: at 4,864 atoms the sums of one evaluation
// took 0.9 ms on one thread, 0.5 ms on eight at a load of 5.
constexpr int PARALLEL_LEAST_SUM_ATOMS = 2048;

// The blocks for_each_atom cuts a model of natom atoms into: one per energy
// thread from `least` atoms on, else one.
inline int atom_blocks(int natom, int least = PARALLEL_LEAST_PLAIN_ATOMS)
{
    return natom < least ? 1 : energy_threads();
}

// body(b, i) for every atom i, the atoms cut into `blocks` runs of
// consecutive atoms, b the run of i; the runs on the energy threads.
template <class Body>
void for_each_atom_in_blocks(int natom, int blocks, Body body)
{
    if (blocks == 1) {
        for (int i = 0; i < natom; ++i)
            body(0, i);
        return;
    }
    run_blocks(blocks, [&](int b) {
        const int last = static_cast<int>(static_cast<long long>(natom) * (b + 1) / blocks);
        for (int i = static_cast<int>(static_cast<long long>(natom) * b / blocks); i < last; ++i)
            body(b, i);
    });
}

// body(i) for every atom i: on the energy threads in fixed blocks for a
// model of at least `least` atoms, else as a plain loop.
template <class Body>
void for_each_atom(int natom, Body body, int least = PARALLEL_LEAST_PLAIN_ATOMS)
{
    for_each_atom_in_blocks(natom, atom_blocks(natom, least), [&](int, int i) { body(i); });
}

// The shares of one pass: what each thread adds into and how the sums come
// back. targets are the store's gradient arrays of the pass (null when it
// computes no gradient); with_atom_energy gives each thread atom energies.
class ParallelPass {
public:
    // one_thread keeps a pass whose body shares state on one thread.
    ParallelPass(std::vector<PassShare>& shares, int natom, std::array<GradientArray*, 2> targets,
                 bool with_atom_energy, bool one_thread = false)
        : shares(shares), natom(natom), targets(targets), atom_energy(with_atom_energy)
    {
        threads = one_thread || natom < PARALLEL_LEAST_ATOMS ? 1 : PASS_BLOCKS;
        if (static_cast<int>(shares.size()) < threads)
            shares.resize(threads);
        for (int t = 0; t < threads; ++t) {
            PassShare& s = shares[t];
            if (static_cast<int>(s.marks.value.size()) != natom)
                s.marks.resize(natom);
            else
                s.marks.reset();
            s.energy[0] = s.energy[1] = 0.0;
            s.virial[0] = s.virial[1] = s.virial[2] = 0.0;
            for (int k = 0; k < 2; ++k)
                s.gradient[k] = !targets[k] ? nullptr : t == 0 ? targets[k] : &s.own_gradient[k];
        }
    }

    // body(share, i) for every atom i.
    template <class Body>
    void run(Body body)
    {
        // One thread runs the plain loop, with no call into the team.
        if (threads == 1) {
            clear(shares[0], 0);
            for (int i = 0; i < natom; ++i)
                body(shares[0], i);
            return;
        }
        const int nt = threads;
        run_blocks(nt, pass_threads(nt), [&](int t) {
            PassShare& s = shares[t];
            // Each block clears its own arrays, at once and in the cache of
            // the thread that runs it.
            clear(s, t);
            for (int c = t * PASS_CHUNK; c < natom; c += nt * PASS_CHUNK) {
                const int last = std::min(c + PASS_CHUNK, natom);
                for (int i = c; i < last; ++i)
                    body(s, i);
            }
        });
    }

    // The blocks the pass is cut into; a block's share is shares[block].
    int blocks() const { return threads; }

    // The blocks' energy sums, in block order.
    double energy(int k) const
    {
        double sum = 0.0;
        for (int t = 0; t < threads; ++t)
            sum += shares[t].energy[k];
        return sum;
    }
    // Adds the virial sums, the other blocks' gradients and every block's
    // atom energies into the store and the atoms.
    template <class AtomEnergy>
    void finish(Derivs* derivs, AtomEnergy add_atom_energy)
    {
        for (int t = 0; t < threads; ++t) {
            derivs->virial_x += shares[t].virial[0];
            derivs->virial_y += shares[t].virial[1];
            derivs->virial_z += shares[t].virial[2];
        }
        const int n = natom;
        const int nt = threads;
        auto add = [&](int i) {
            for (int k = 0; k < 2; ++k)
                if (targets[k])
                    for (int t = 1; t < nt; ++t)
                        for (int m = 0; m < 3; ++m)
                            (*targets[k])[i][m] += shares[t].own_gradient[k][i][m];
            if (atom_energy) {
                double e = 0.0;
                for (int t = 0; t < nt; ++t)
                    e += shares[t].atom_energy[i];
                add_atom_energy(i, e);
            }
        };
        if (nt > 1 || atom_energy)
            for_each_atom(n, add, nt > 1 ? PARALLEL_LEAST_SUM_ATOMS : PARALLEL_LEAST_PLAIN_ATOMS);
    }

private:
    // The arrays of block t's share set to 0: its gradients but the
    // first block's, which are the store's, and its atom energies.
    void clear(PassShare& s, int t) const
    {
        const std::array<double, 3> zero{0.0, 0.0, 0.0};
        for (int k = 0; k < 2; ++k)
            if (targets[k] && t > 0)
                s.own_gradient[k].assign(natom, zero);
        if (atom_energy)
            s.atom_energy.assign(natom, 0.0);
    }

    std::vector<PassShare>& shares;
    int natom;
    std::array<GradientArray*, 2> targets;
    bool atom_energy;
    int threads = 1;
};

#endif
