#include "energy/bonds.h"

#include "energy/typekey.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <iostream>

Bonds::Bonds(Atom* a, Parameters* p, ForceField* ff, Derivs* d, Fixed* f, std::string log)
    : atom(a), parameters(p), forcefield(ff), derivs(d), fixed(f), logname(std::move(log))
{
}

void Bonds::get_bonds()
{
    const int natom = atom->get_natom();
    for (int i = 0; i < natom - 1; ++i)
        for (int j = i + 1; j < natom; ++j)
            if (atom->is_bond(i, j))
                i12.push_back({i, j});
    const size_t n = i12.size();
    idpl.assign(n, PAIR{0, 0});
    index.assign(n, 0);
    bk.assign(n, 0.0);
    bl.assign(n, 0.0);
    bmom.assign(n, 0.0);
}

int Bonds::get_index(int n) const
{
    if (n < 0 || n >= static_cast<int>(index.size())) {
        std::cout << "bad bond index " << n << std::endl;
        return -1;
    }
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
    for (int n = 0; n < get_nbnd(); ++n)
        if ((i12[n].a == i && i12[n].b == j) || (i12[n].a == j && i12[n].b == i))
            return n;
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
