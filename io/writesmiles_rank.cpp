#include "forcefield/parameters.h"
#include "io/writesmiles.h"
#include "model/atom.h"

#include <algorithm>
#include <tuple>
#include <utility>

// The canonical ranking: atom invariants refined by the products of the
// primes of the neighbours' ranks until no class splits, then one tie at a
// time broken in favour of the lowest-numbered atom of the lowest tied class.

namespace {
// Lines tried at most when ties are broken among mirror-image atoms: this
// many, fewer in large molecules, so that the work stays near that of a
// few hundred lines of 1000 atoms.
constexpr int MAX_LINES_TRIED = 256;
constexpr int LINE_ATOMS_TRIED = 256000;

std::vector<std::uint32_t> first_primes(int count)
{
    std::vector<std::uint32_t> primes;
    for (std::uint32_t k = 2; static_cast<int>(primes.size()) < count; ++k) {
        bool prime = true;
        for (const std::uint32_t p : primes) {
            if (p * p > k)
                break;
            if (k % p == 0) {
                prime = false;
                break;
            }
        }
        if (prime)
            primes.push_back(k);
    }
    return primes;
}
}  // namespace

void WriteSmiles::Product::multiply(std::uint32_t factor)
{
    if (limbs.empty())
        limbs.push_back(1);
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
        const std::uint64_t v = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(v);
        carry = v >> 32;
    }
    if (carry)
        limbs.push_back(static_cast<std::uint32_t>(carry));
}

bool WriteSmiles::Product::operator<(const Product& o) const
{
    if (limbs.size() != o.limbs.size())
        return limbs.size() < o.limbs.size();
    return std::lexicographical_compare(limbs.rbegin(), limbs.rend(), o.limbs.rbegin(), o.limbs.rend());
}

bool WriteSmiles::Key::operator<(const Key& o) const
{
    if (!(product == o.product))
        return product < o.product;
    return bonds < o.bonds;
}

WriteSmiles::WriteSmiles(std::vector<int> heavy_mask, Atom* model, Parameters* params)
    : atom(model), parameters(params), mask(model->get_natom(), 0)
{
    const int n = model->get_natom();
    for (int i = 0; i < std::min(static_cast<int>(heavy_mask.size()), n); ++i)
        mask[i] = heavy_mask[i] != 0 ? 1 : 0;
    index_neighbours();
}

// The lines ask for the neighbours of an atom many times over.
void WriteSmiles::index_neighbours()
{
    const int n = static_cast<int>(mask.size());
    neighbour.clear();
    neighbour_start.assign(n + 1, 0);
    hydrogens.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        for (const Partner p : atom->partners(i)) {
            if (p.atom < n && (heavy(p.atom) || atom->get_atomnum(p.atom) == 1)) {
                neighbour.push_back(p.atom);
                hydrogens[i] += heavy(p.atom) ? 0 : 1;
            }
        }
        neighbour_start[i + 1] = static_cast<int>(neighbour.size());
    }
}

namespace {
// The double-bond partner of atom e when a hydrogen is e's only other
// partner (an imine N-H, a diazene), -1 otherwise; lone pairs do not count.
int lone_hydrogen_end(const Atom& model, int e)
{
    int other = -1, count = 0;
    for (const Partner p : model.partners(e)) {
        if (model.get_atomnum(p.atom) == 104 || model.get_mmx_type(p.atom) == 20)
            continue;
        ++count;
        if (p.order == 2)
            other = p.atom;
    }
    return count == 2 ? other : -1;
}
}  // namespace

std::vector<int> WriteSmiles::written_atoms(const Atom& model)
{
    const int n = model.get_natom();
    std::vector<int> mask(n, 0);
    for (int i = 0; i < n; ++i)
        mask[i] = model.get_atomnum(i) > 1 && model.get_atomnum(i) != 104 && model.get_mmx_type(i) != 20;
    // A hydrogen that alone stands on one side of a double bond is written
    // as an atom, so that it can carry the bond's "/" or "\"; the line drops
    // it again where the bond has no sense to keep.
    for (int i = 0; i < n; ++i) {
        const Partners partners = model.partners(i);
        if (model.get_atomnum(i) != 1 || partners.begin() == partners.end())
            continue;
        const Partner p = *partners.begin();
        if (p.order == 1 && p.atom < n && mask[p.atom]) {
            const int f = lone_hydrogen_end(model, p.atom);
            if (f >= 0 && f < n && mask[f] && model.count_attachments(i) == 1)
                mask[i] = 1;
        }
    }
    return mask;
}

bool WriteSmiles::drop_hydrogens_without_stereo()
{
    bool dropped = false;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (!mask[i] || atom->get_atomnum(static_cast<int>(i)) != 1)
            continue;
        const int e = neighbours(static_cast<int>(i)).size() == 1 ? *neighbours(static_cast<int>(i)).begin() : -1;
        const int f = e >= 0 ? lone_hydrogen_end(*atom, e) : -1;
        if (f < 0 || !stereogenic_double_bond(e, f)) {
            mask[i] = 0;
            dropped = true;
        }
    }
    if (dropped) {
        index_neighbours();
        ring_candidates.clear();
    }
    return dropped;
}

void WriteSmiles::sortranks(const std::vector<long long>& values, std::vector<int>& ranks) const
{
    std::vector<long long> distinct;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i])
            distinct.push_back(values[i]);
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    ranks.assign(mask.size(), -1);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i])
            ranks[i] = static_cast<int>(std::lower_bound(distinct.begin(), distinct.end(), values[i]) -
                                        distinct.begin()) + 1;
    }
}

int WriteSmiles::resolveties(const std::vector<int>& ranks, const std::vector<Key>& keys,
                             std::vector<int>& newranks) const
{
    std::vector<int> order;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i])
            order.push_back(static_cast<int>(i));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (ranks[a] != ranks[b])
            return ranks[a] < ranks[b];
        return keys[a] < keys[b];
    });
    newranks.assign(mask.size(), -1);
    int rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        if (k == 0 || ranks[i] != ranks[order[k - 1]] || !(keys[i] == keys[order[k - 1]]))
            ++rank;
        newranks[i] = rank;
    }
    return rank;
}

// Refines the ranks until a pass splits no class; distinct is the number of
// ranks in the end.
std::vector<int> WriteSmiles::refine(std::vector<int> ranks, int& distinct) const
{
    const int n = static_cast<int>(mask.size());
    if (primes.size() < mask.size() || primes.empty())
        primes = first_primes(std::max(n, 1));
    keys.resize(n);
    std::vector<int> newranks;
    for (;;) {
        for (int i = 0; i < n; ++i) {
            if (!mask[i])
                continue;
            // Emptied, not replaced: the next pass fills the same room.
            keys[i].product.limbs.clear();
            keys[i].bonds.clear();
            keys[i].product.multiply(1);
            for (const Partner p : atom->partners(i)) {
                if (!heavy(p.atom))
                    continue;
                keys[i].product.multiply(primes[ranks[p.atom] - 1]);
                keys[i].bonds.push_back(static_cast<long long>(ranks[p.atom]) * 16 + p.order);
            }
            std::sort(keys[i].bonds.begin(), keys[i].bonds.end());
        }
        distinct = resolveties(ranks, keys, newranks);
        if (newranks == ranks)
            return ranks;
        ranks.swap(newranks);
    }
}

std::vector<int> WriteSmiles::canonical_ranks(std::string& line)
{
    const int n = static_cast<int>(mask.size());
    // Invariant: heavy neighbours, heavy minus hydrogen neighbours, element
    // and the ligands the atom type expects beyond those present; the formal
    // charge then splits what that leaves tied.
    std::vector<std::tuple<long long, int>> invariant(n);
    for (int i = 0; i < n; ++i) {
        if (!mask[i])
            continue;
        int nheavy = 0;
        for (const Partner p : atom->partners(i))
            nheavy += heavy(p.atom) ? 1 : 0;
        const int nh = hydrogen_count(i);
        const int ligands = parameters ? parameters->atom_k->get_ligands(atom->get_type(i)) : -1;
        const long long value = nheavy * 100000LL + (nheavy - nh) * 10000LL +
                                atom->get_atomnum(i) * 100LL + (ligands + nh - nheavy);
        invariant[i] = {value, atom->get_formal_charge(i)};
    }
    std::vector<std::tuple<long long, int>> sorted;
    for (int i = 0; i < n; ++i) {
        if (mask[i])
            sorted.push_back(invariant[i]);
    }
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<long long> values(n, -1);
    for (int i = 0; i < n; ++i) {
        if (mask[i])
            values[i] = std::lower_bound(sorted.begin(), sorted.end(), invariant[i]) - sorted.begin();
    }
    std::vector<int> ranks;
    sortranks(values, ranks);
    int distinct = 0;
    ranks = refine(ranks, distinct);
    symmetry = ranks;
    int leaves = 0;
    line.clear();
    return break_ties(ranks, distinct, has_stereo(), leaves, line);
}

// Atoms of one class after refinement are alike in the bond graph, so any of
// them may go first, but in 3D they may differ as mirror images do: with
// stereo marks to write, every choice is followed and the smallest line
// wins, so that the line still does not depend on the atom numbering. Past
// a bound on the lines tried, the lowest-numbered atom goes first.
std::vector<int> WriteSmiles::break_ties(std::vector<int> ranks, int distinct, bool search, int& leaves,
                                         std::string& best)
{
    const int n = static_cast<int>(mask.size());
    const int heavy_count = static_cast<int>(std::count(mask.begin(), mask.end(), 1));
    if (distinct == heavy_count) {
        ++leaves;
        if (search && !create_smiles(ranks, best))
            best.clear();
        return ranks;
    }
    std::vector<int> count(heavy_count + 2, 0);
    for (int i = 0; i < n; ++i) {
        if (mask[i])
            ++count[ranks[i]];
    }
    const int k = static_cast<int>(std::find_if(count.begin(), count.end(), [](int c) { return c > 1; }) -
                                   count.begin());
    std::vector<int> bestranks;
    for (int c = 0; c < n; ++c) {
        if (!mask[c] || ranks[c] != k)
            continue;
        std::vector<long long> values(n, -1);
        for (int i = 0; i < n; ++i)
            values[i] = mask[i] ? 2LL * ranks[i] : -1;
        values[c] = 2LL * k - 1;
        std::vector<int> split;
        sortranks(values, split);
        int now = 0;
        split = refine(split, now);
        std::string text;
        std::vector<int> result = break_ties(split, now, search, leaves, text);
        if (bestranks.empty() || (search && !text.empty() && (best.empty() || text < best))) {
            bestranks = std::move(result);
            best = text;
        }
        const int bound = std::clamp(LINE_ATOMS_TRIED / std::max(heavy_count, 1), 2, MAX_LINES_TRIED);
        if (!search || leaves >= bound)
            break;
    }
    return bestranks;
}

bool WriteSmiles::has_stereo() const
{
    for (int i = 0; i < static_cast<int>(mask.size()); ++i) {
        if (!mask[i])
            continue;
        if (stereogenic_centre(i))
            return true;
        for (const Partner p : atom->partners(i)) {
            if (p.order == 2 && p.atom > i && heavy(p.atom) && stereogenic_double_bond(i, p.atom))
                return true;
        }
    }
    return false;
}
