#include "compute/molecule_factors.h"

#include "energy/energy_threads.h"
#include "energy/thread_team.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

template <class Pieces, class F>
void MoleculeFactors::each_piece(Pieces& pieces, const std::vector<int>& order, F f)
{
    // Each thread takes the next piece as it comes free: what a piece gives
    // does not depend on the thread that takes it.
    std::atomic<int> next{0};
    const int count = static_cast<int>(order.size());
    run_blocks(std::min(count, energy_threads()), [&](int) {
        for (int k = next.fetch_add(1); k < count; k = next.fetch_add(1))
            f(pieces[order[k]]);
    });
}

void MoleculeFactors::prepare(SparseHessian& s, int n, const std::vector<int>& molecule)
{
    const int count =
        molecule.empty() ? 1 : *std::max_element(molecule.begin(), molecule.begin() + n) + 1;
    if (count < 2) {
        pieces.clear();
        whole.prepare(Preconditioner::Kind::IncompleteCholesky, s, n);
        return;
    }
    pieces.assign(count, Piece());
    std::vector<int> local(n);
    for (int v = 0; v < n; ++v) {
        std::vector<int>& own = pieces[molecule[v]].variable;
        local[v] = static_cast<int>(own.size());
        own.push_back(v);
    }
    for (Piece& p : pieces) {
        SparseHessian& h = p.hessian;
        const std::size_t size = p.variable.size();
        h.hdiag.resize(size);
        h.hinit.resize(size);
        h.hstop.resize(size);
        p.r.resize(size);
        p.z.resize(size);
    }
    for (int v = 0; v < n; ++v) {
        Piece& p = pieces[molecule[v]];
        SparseHessian& h = p.hessian;
        const int i = local[v];
        h.hdiag[i] = s.hdiag[v];
        h.hinit[i] = static_cast<int>(h.h.size());
        for (int e = s.hinit[v]; e < s.hstop[v]; ++e) {
            const int w = s.hindex[e];
            if (molecule[w] == molecule[v]) {
                h.hindex.push_back(local[w]);
                h.h.push_back(s.h[e]);
            }
        }
        h.hstop[i] = static_cast<int>(h.h.size());
    }
    largest_first.resize(count);
    for (int k = 0; k < count; ++k)
        largest_first[k] = k;
    std::stable_sort(largest_first.begin(), largest_first.end(), [&](int a, int b) {
        return pieces[a].hessian.h.size() > pieces[b].hessian.h.size();
    });
    // Every molecule takes the least diagonal shift that all of them need:
    // where each took its own, the molecules' steps lost their scale to one
    // another, and the minimisations took a fifth more evaluations. A
    // molecule that no shift makes stable takes its diagonal.
    int rung = 0;
    std::vector<int> order = largest_first;
    while (!order.empty()) {
        // A large molecule tries its shifts several at a time on the
        // threads, as the whole Hessian's factor does; the others are made
        // side by side, each trying one shift at a time.
        std::vector<int> side_by_side;
        for (int k : order) {
            Piece& p = pieces[k];
            const int size = static_cast<int>(p.variable.size());
            if (size >= Preconditioner::SHIFTS_AT_ONCE_LEAST_VARIABLES)
                p.factor.prepare(Preconditioner::Kind::IncompleteCholesky, p.hessian, size, false,
                                 rung);
            else
                side_by_side.push_back(k);
        }
        each_piece(pieces, side_by_side, [rung](Piece& p) {
            p.factor.prepare(Preconditioner::Kind::IncompleteCholesky, p.hessian,
                             static_cast<int>(p.variable.size()), true, rung);
        });
        for (const Piece& p : pieces)
            rung = std::max(rung, p.factor.rung());
        order.clear();
        for (int k : largest_first)
            if (pieces[k].factor.rung() >= 0 && pieces[k].factor.rung() < rung)
                order.push_back(k);
    }
}

bool MoleculeFactors::factored() const
{
    if (pieces.empty())
        return whole.factored();
    return std::all_of(pieces.begin(), pieces.end(),
                       [](const Piece& p) { return p.factor.factored(); });
}

void MoleculeFactors::apply(const std::vector<double>& r, std::vector<double>& z) const
{
    if (pieces.empty()) {
        whole.apply(r, z);
        return;
    }
    each_piece(pieces, largest_first, [&](const Piece& p) {
        const std::size_t size = p.variable.size();
        for (std::size_t i = 0; i < size; ++i)
            p.r[i] = r[p.variable[i]];
        p.factor.apply(p.r, p.z);
        for (std::size_t i = 0; i < size; ++i)
            z[p.variable[i]] = p.z[i];
    });
}
