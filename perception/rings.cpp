#include "perception/rings.h"

#include "model/atom.h"

#include <algorithm>

namespace {
constexpr int RING_BITS = 0x200000 | RING3 | RING4 | RING5 | RING6;
constexpr int MAXRING = 6;

bool same_atoms(std::vector<int> a, std::vector<int> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}
}  // namespace

Rings::Rings(Atom* atom) : atom(atom) {}

Rings::~Rings() = default;

// For now walks every simple path of up to six atoms from each atom in slot
// order and keeps each 3- to 6-membered cycle once, in the order of the walk
// that first closed it, setting the ring-size bits on its atoms.
void Rings::find_small_rings()
{
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->clear_flags(i, RING_BITS);
    rings3.clear();
    rings4.clear();
    rings5.clear();
    rings6.clear();
    std::vector<int> path;
    for (int size = 3; size <= MAXRING; ++size) {
        for (int i = 0; i < atom->get_natom(); ++i) {
            path.assign(1, i);
            walk(path, size);
        }
    }
}

void Rings::walk(std::vector<int>& path, int size)
{
    const int last = path.back();
    if (static_cast<int>(path.size()) == size) {
        if (atom->is_bond(path.front(), last))
            keep(path);
        return;
    }
    for (int k = 0; k < MAXBOND; ++k) {
        const int next = atom->get_iat(last, k);
        if (next < 0 || std::find(path.begin(), path.end(), next) != path.end())
            continue;
        path.push_back(next);
        walk(path, size);
        path.pop_back();
    }
}

void Rings::keep(const Ring& ring)
{
    static const int BITS[] = {RING3, RING4, RING5, RING6};
    std::vector<Ring>* lists[] = {&rings3, &rings4, &rings5, &rings6};
    const int s = static_cast<int>(ring.size()) - 3;
    std::vector<Ring>& list = *lists[s];
    for (const Ring& known : list) {
        if (same_atoms(known, ring))
            return;
    }
    list.push_back(ring);
    for (int a : ring)
        atom->set_flags(a, BITS[s]);
}

void Rings::get_ring5(int k, int* members) const
{
    std::copy(rings5[k].begin(), rings5[k].end(), members);
}

void Rings::get_ring6(int k, int* members) const
{
    std::copy(rings6[k].begin(), rings6[k].end(), members);
}

bool Rings::is_ring51(int i) const
{
    return std::any_of(rings5.begin(), rings5.end(), [i](const Ring& r) {
        return std::find(r.begin(), r.end(), i) != r.end();
    });
}

void Rings::get_ring51(int i, int* members) const
{
    for (const Ring& r : rings5) {
        if (std::find(r.begin(), r.end(), i) != r.end()) {
            std::copy(r.begin(), r.end(), members);
            return;
        }
    }
}
