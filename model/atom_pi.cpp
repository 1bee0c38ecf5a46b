#include "model/atom.h"

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"

#include <vector>

namespace {

constexpr int MAX_PI_MARKING = 1000;
constexpr int MMX_AROMATIC_NO_SEED = 40;
constexpr int MMX_SP_CARBON = 4;

}

// Under MM3 its own types decide; under every other field the MMX types, the
// base types, do, so that the pi system (which logP reads in every field, and
// which MMX takes over after a field change) is the same whichever field was
// current when it was marked.
bool Atom::is_piatom(int i) const
{
    if (forcefield->field() == Field::MM3)
        return parameters->atom_k->is_mm3_piatom(mm3_type[i]) != 0;
    return parameters->atom_k->is_mmx_piatom(mmx_type[i]) != 0;
}

// Marks the conjugated pi system: aromatic seeds, spread to pi-capable
// neighbours, every chain of four pi-capable atoms, and never a cumulated
// centre with its two partners. pi_only is accepted for the callers that ask
// for the pi system without phenyl rings; both mark the same atoms.
void Atom::bbchk(bool /*pi_only*/)
{
    mark_read_pi(0);
}

void Atom::mark_read_pi(int first)
{
    std::vector<bool> capable(natom);
    for (int i = first; i < natom; ++i)
        capable[i] = is_piatom(i);
    mark_conjugated(capable, first);
}

void Atom::mark_conjugated(const std::vector<bool>& capable, int first)
{
    for (int i = first; i < natom; ++i)
        flags[i] &= ~PI_ATOM;
    if (natom > MAX_PI_MARKING)
        return;
    auto pi_capable = [&](int p) { return p >= 0 && p < natom && capable[p]; };

    for (int i = first; i < natom; ++i) {
        if (capable[i] && (flags[i] & AROMATIC_ATOM) && mmx_type[i] != MMX_AROMATIC_NO_SEED)
            flags[i] |= PI_ATOM;
    }

    // One pass: a partner above i is reached later and spreads further.
    for (int i = first; i < natom; ++i) {
        if (!capable[i] || !(flags[i] & PI_ATOM))
            continue;
        for (const Partner p : partners(i)) {
            if (pi_capable(p.atom))
                flags[p.atom] |= PI_ATOM;
        }
    }

    for (int i = first; i < natom; ++i) {
        if (!capable[i] || (flags[i] & PI_ATOM))
            continue;
        for (const Partner pj : partners(i)) {
            const int j = pj.atom;
            if (!pi_capable(j))
                continue;
            for (const Partner pk : partners(j)) {
                const int k = pk.atom;
                if (!pi_capable(k) || k == i)
                    continue;
                for (const Partner pl : partners(k)) {
                    const int l = pl.atom;
                    if (!pi_capable(l) || l == j || l == i)
                        continue;
                    for (int q : {i, j, k, l})
                        flags[q] |= PI_ATOM;
                }
            }
        }
    }

    // An azide's or a diazo group's centre is cumulated too: as one-electron
    // pi atoms its three nitrogens made phenyl azide's ring a radical's,
    // quinoid, with the N-C(aryl) bond 1.30 A (1.45 at MP2).
    for (int i = first; i < natom; ++i) {
        const int a = iat[i][0];
        const int b = iat[i][1];
        const bool centre = mmx_type[i] == MMX_SP_CARBON || atomnum[i] == 7;
        if (!centre || a < 0 || b < 0 || count_attachments_nolp(i) != 2 || bo[i][0] != 2 ||
            bo[i][1] != 2)
            continue;
        for (int q : {i, a, b})
            flags[q] &= ~PI_ATOM;
    }
}
