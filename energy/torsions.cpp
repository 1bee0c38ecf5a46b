#include "energy/torsions.h"

#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <array>

Torsions::Torsions(Atom* a, Parameters* p, ForceField* ff, Derivs* d, Bonds* b, Fixed* f,
                   std::string log)
    : atom(a), parameters(p), forcefield(ff), derivs(d), bonds(b), fixed(f), logname(std::move(log))
{
}

int Torsions::is_linear(int i) const
{
    const int mmx = atom->get_mmx_type(i);
    return mmx == 4 || mmx == 10 || atom->get_mmff_type(i) == 53 ? 1 : 0;
}

void Torsions::get_torsions()
{
    // Both lists anew, so that building again gives the same list.
    torsion_entries.forget();
    strtor_entries.forget();
    i14.clear();
    iallene.clear();
    auto metal = [this](int x) { return atom->get_type(x) >= 300; };
    const int natom = atom->get_natom();
    // A walk is read from its lower-numbered end only, so every test applies
    // to both ends and both middle atoms alike: a turn about a bond next to
    // a linear centre has no defined angle, and which end of a walk holds a
    // metal must not depend on the atoms' numbering.
    for (int a = 0; a < natom; ++a)
        for (const Partner pb : atom->partners(a)) {
            const int b = pb.atom;
            if (metal(a) || !atom->is_bond(a, b) || is_linear(b) || metal(b))
                continue;
            for (const Partner pc : atom->partners(b)) {
                const int c = pc.atom;
                if (c == a || is_linear(c) || !atom->is_bond(b, c) || metal(c))
                    continue;
                for (const Partner pd : atom->partners(c)) {
                    const int d = pd.atom;
                    if (!atom->is_bond(c, d) || d == b || d <= a || metal(d))
                        continue;
                    i14.push_back({a, b, c, d});
                }
            }
        }
    // Across an allene centre x the ends p and q are not bonded; their
    // substituents make the torsions. MMFF94 has no such torsions.
    const bool allenes = forcefield->field() != Field::MMFF94;
    for (int x = 0; allenes && x < natom; ++x) {
        if (atom->get_mmx_type(x) != 4 || atom->get_bo(x, 0) != 2 || atom->get_bo(x, 1) != 2)
            continue;
        const int p = atom->get_iat(x, 0);
        const int q = atom->get_iat(x, 1);
        if (p < 0 || q < 0 || atom->get_mmx_type(p) != 2 || atom->get_mmx_type(q) != 2)
            continue;
        // The first two slots other than x among the end's attachments; an
        // empty slot counts as an absent substituent.
        auto substituents = [this, x](int end, int out[2]) {
            out[0] = out[1] = -1;
            int k = 0;
            const int n = atom->count_attachments(end);
            for (int s = 0; s < n && k < 2; ++s) {
                const int y = atom->get_iat(end, s);
                if (y != x)
                    out[k++] = y;
            }
            return n;
        };
        int ps[2], qs[2];
        if (substituents(p, ps) < 2 || substituents(q, qs) < 2)
            continue;
        for (int j : {0, 1})
            for (int i : {0, 1})
                if (ps[i] >= 0 && qs[j] >= 0) {
                    iallene.push_back(get_ntor());
                    i14.push_back({ps[i], p, q, qs[j]});
                }
    }
    const size_t n = i14.size();
    V1.assign(n, 0.0);
    V2.assign(n, 0.0);
    V3.assign(n, 0.0);
    phase1.assign(n, 0);
    phase2.assign(n, 0);
    phase3.assign(n, 0);
    partner.assign(n, -1);
}

void Torsions::get_torsion_constants(int a, int b, int c, int d, double* v1, double* v2,
                                     double* v3) const
{
    for (int n = 0; n < get_ntor(); ++n) {
        const QUAD& q = i14[n];
        const int t1 = atom->get_type(q.a), t2 = atom->get_type(q.b), t3 = atom->get_type(q.c),
                  t4 = atom->get_type(q.d);
        if ((t1 == a && t2 == b && t3 == c && t4 == d) ||
            (t1 == d && t2 == c && t3 == b && t4 == a)) {
            *v1 = V1[n];
            *v2 = V2[n];
            *v3 = V3[n];
            return;
        }
    }
    *v1 = *v2 = *v3 = 0.0;
}

AtomEntries::Range Torsions::torsion_entries_of(int p)
{
    return torsion_entries.of(p, atom->get_natom(), get_ntor(), [this](int n) {
        return std::array<int, 4>{i14[n].a, i14[n].b, i14[n].c, i14[n].d};
    });
}

AtomEntries::Range Torsions::strtor_entries_of(int p)
{
    return strtor_entries.of(p, atom->get_natom(), get_nstrtor(), [this](int e) {
        const QUAD& q = i14[ist[e].a];
        return std::array<int, 4>{q.a, q.b, q.c, q.d};
    });
}
