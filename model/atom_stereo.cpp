#include "model/atom.h"

#include "perception/addhydrogen.h"
#include "perception/chiral.h"

#include <algorithm>

namespace {

// Sums rank(p) over the partners p in b's first four slots, a left out.
template <typename Rank>
int sum_over_branches(const Atom& m, int a, int b, Rank rank)
{
    int sum = 0;
    for (int k = 0; k < 4; ++k) {
        const int p = m.get_iat(b, k);
        if (p >= 0 && p != a)
            sum += rank(p);
    }
    return sum;
}

}

void Atom::epimer(int a, int b, int c)
{
    addhydrogen->getvec();
    translateMolecule(-x[b], -y[b], -z[b]);
    if (addhydrogen->xaxis(x[c], y[c], z[c])) {
        addhydrogen->xyplan(x[a], y[a], z[a]);
        translateMolecule(-x[a], -y[a], -z[a]);
        // A half turn about the y axis for each of the two branches: with a in
        // the xy plane and b, c on the x axis this swaps them through a.
        for (int branch : {b, c}) {
            chain(branch, a, 11);
            for (int i = 0; i < natom; ++i) {
                if (flags[i] & EPIMER_MARK) {
                    x[i] = -x[i];
                    z[i] = -z[i];
                }
            }
        }
    }
    addhydrogen->revec();
}

int Atom::find_chirality(int i)
{
    Chiral chiral(this);
    return chiral.get_chirality(i);
}

int Atom::get_attach_count(int a, int b) const
{
    // Each partner counts once per bond order; the four largest numbers are kept.
    int numbers[12] = {};
    int order[12] = {};
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        const int p = iat[b][k];
        if (p < 0 || p == a)
            continue;
        const int copies = bo[b][k] == 3 ? 3 : (bo[b][k] == 2 ? 2 : 1);
        for (int c = 0; c < copies; ++c)
            numbers[n++] = atomnum[p];
    }
    ksort2(n, numbers, order);
    return numbers[0] * 1000 + numbers[1] * 100 + numbers[2] * 10 + numbers[3];
}

int Atom::get_third_level(int a, int b) const
{
    return sum_over_branches(*this, a, b, [this, b](int p) { return get_attach_count(b, p); });
}

int Atom::get_fourth_level(int a, int b) const
{
    return sum_over_branches(*this, a, b, [this, b](int q) { return get_third_level(b, q); });
}

void Atom::ksort2(int n, int* values, int* partner) const
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i) {
            if (values[i] < values[i + 1]) {
                std::swap(values[i], values[i + 1]);
                std::swap(partner[i], partner[i + 1]);
                swapped = true;
            }
        }
    }
}
