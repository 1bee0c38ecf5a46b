/*
 * Builds the bond list from the atoms' partner slots and answers lookups on it. get_bonds fills
 * the pairs, then sizes the per-bond arrays to match and makes a per-atom index. Until it has run,
 * the setters change nothing and find_bond returns -1. get_bondlength reads the parameter rows
 * instead of this list.
 */
#include "energy/bonds.h"

#include "energy/typekey.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <algorithm>

Bonds::Bonds(Atom* a, Parameters* p, ForceField* ff, Derivs* d, Fixed* f, std::string log)
    : atom(a), parameters(p), forcefield(ff), derivs(d), fixed(f), logname(std::move(log))
{
}

// From each atom's own slots: a pair is a bond when the lower atom's slots
// hold the higher one by a bond that is not a coordination bond.
void Bonds::get_bonds()
{
    const int natom = atom->get_natom();
    std::vector<int> later;
    for (int i = 0; i < natom; ++i) {
        later.clear();
        for (const Partner p : atom->partners(i))
            if (p.atom > i && p.order != 9)
                later.push_back(p.atom);
        // Sorting brings repeated partners together for unique and leaves i12 ordered by lower
        // atom, then higher.
        std::sort(later.begin(), later.end());
        later.erase(std::unique(later.begin(), later.end()), later.end());
        for (int j : later)
            i12.push_back({i, j});
    }
    const size_t n = i12.size();
    idpl.assign(n, PAIR{0, 0});
    index.assign(n, 0);
    bk.assign(n, 0.0);
    bl.assign(n, 0.0);
    bmom.assign(n, 0.0);
    // The bonds of every atom, for find_bond.
    bond_start.assign(static_cast<size_t>(natom) + 1, 0);
    // Counts go one place up so the running sum turns them into starts: bonds 0-1 and 1-2 on three
    // atoms count 0, 1, 2, 1 and become 0, 1, 3, 4, so atom 1 owns places 1 and 2.
    for (const PAIR& b : i12) {
        ++bond_start[b.a + 1];
        ++bond_start[b.b + 1];
    }
    for (int i = 0; i < natom; ++i)
        bond_start[i + 1] += bond_start[i];
    atom_bonds.resize(2 * n);
    // A copy serves as write positions, since bond_start must keep the starts; rising k leaves
    // each atom's bonds ascending.
    std::vector<int> next(bond_start.begin(), bond_start.end() - 1);
    for (int k = 0; k < static_cast<int>(n); ++k) {
        atom_bonds[next[i12[k].a]++] = k;
        atom_bonds[next[i12[k].b]++] = k;
    }
}

int Bonds::get_index(int n) const
{
    if (n < 0 || n >= static_cast<int>(index.size()))
        return -1;
    return index[n];
}

void Bonds::set_bk(int n, double k)
{
    if (n >= 0 && n < static_cast<int>(bk.size()))
        bk[n] = k;
}

void Bonds::set_bl(int n, double l)
{
    if (n >= 0 && n < static_cast<int>(bl.size()))
        bl[n] = l;
}

void Bonds::set_bmom(int n, double m)
{
    if (n >= 0 && n < static_cast<int>(bmom.size()))
        bmom[n] = m;
}

int Bonds::find_bond(int i, int j) const
{
    // The last element of bond_start only closes the final atom's range, hence i + 1; j is merely
    // compared and needs no check.
    if (i < 0 || i + 1 >= static_cast<int>(bond_start.size()))
        return -1;
    for (int p = bond_start[i]; p < bond_start[i + 1]; ++p) {
        const PAIR& b = i12[atom_bonds[p]];
        if ((b.a == i && b.b == j) || (b.a == j && b.b == i))
            return atom_bonds[p];
    }
    return -1;
}

double Bonds::get_bondlength(int i, int j) const
{
    const std::string key = bond_key(atom->get_type(i), atom->get_type(j));
    const Bond_k* table = parameters->bond_k;
    for (int r = 0; r < table->get_nbnd(); ++r)
        if (table->get_kb(r) == key)
            return table->get_t(r);
    return 1.53;
}

void Bonds::get_bond_constants(int ti, int tj, double* k, double* l) const
{
    for (int n = 0; n < get_nbnd(); ++n) {
        const int a = atom->get_type(i12[n].a);
        const int b = atom->get_type(i12[n].b);
        if ((a == ti && b == tj) || (a == tj && b == ti)) {
            *k = bk[n];
            *l = bl[n];
            return;
        }
    }
    *k = 0.0;
    *l = 0.0;
}
