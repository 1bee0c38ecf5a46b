// Gasteiger-Marsili charges (OPLS united atom): along every bond charge
// flows towards the more electronegative atom, damped by half on each pass,
// for at most six passes. Atoms are classified by their MMX type.

#include "energy/gastype.h"
#include "energy/partial_charges.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr int METAL_TYPE = 300;
constexpr int COORDINATION = 9;
// chi_plus of an atom that takes no part in the transfer.
constexpr double INERT = 1.0;
// The divisor of every bond to a hydrogen.
constexpr double HYDROGEN_DIVISOR = 20.02;
constexpr double CONVERGED = 0.001;
constexpr int MAX_PASSES = 6;

std::array<Gastype, NGASTYPE> make_table()
{
    struct Row {
        std::initializer_list<int> types;
        double a, b, c;
    };
    const Row rows[] = {
        {{1, 22, 29, 30, 56}, 7.98, 9.18, 1.8},
        {{2, 3, 40, 57}, 8.79, 9.32, 1.51},
        {{4}, 10.39, 9.45, 0.73},
        {{5, 21, 23, 24, 28, 36}, 7.17, 6.24, -0.56},
        {{6, 42, 48, 66}, 14.18, 12.92, 1.39},
        {{7}, 17.07, 13.79, 0.47},
        {{8, 41, 77}, 11.54, 10.82, 1.36},
        {{9, 37}, 12.87, 11.15, 0.85},
        {{10}, 15.68, 11.7, -0.27},
        {{11}, 14.66, 13.85, 2.31},
        {{12}, 11.0, 9.69, 1.35},
        {{13}, 10.08, 8.47, 1.16},
        {{14}, 9.9, 7.96, 0.96},
        {{15, 16, 17, 18, 38}, 10.14, 9.13, 1.38},
    };
    std::array<Gastype, NGASTYPE> table;
    for (int k = 0; k < NGASTYPE; ++k)
        table[k] = {k + 1, 0.0, 0.0, 0.0, 0.0};
    for (const Row& r : rows)
        for (int t : r.types)
            table[t - 1] = {t, r.a, r.b, r.c, 0.0};
    return table;
}

// Starting charge of the MMX types that carry a formal charge.
double formal_start(int type)
{
    switch (type) {
    case 30: case 41: return 1.0;
    case 42: case 48: case 77: return -1.0;
    case 66: return -0.5;
    default: return 0.0;
    }
}

}  // namespace

const std::array<Gastype, NGASTYPE>& Gastchrg()
{
    static const std::array<Gastype, NGASTYPE> table = make_table();
    return table;
}

void PartialCharges::assign_gast_charge()
{
    const int n = atom->get_natom();
    std::vector<Gastype> g(n, Gastype{0, 0.0, 0.0, 0.0, 0.0});
    std::vector<double> q(n, 0.0);
    std::vector<double> chi(n, 0.0);
    auto metal = [this](int i) { return atom->get_mmx_type(i) >= METAL_TYPE; };
    for (int i = 0; i < n; ++i) {
        const int t = atom->get_mmx_type(i);
        if (t >= METAL_TYPE) {
            g[i].type = t;
            q[i] = atom->get_charge(i);
            continue;
        }
        // Types outside the table take no part, as types without parameters.
        if (t >= 1 && t <= NGASTYPE)
            g[i] = Gastchrg()[t - 1];
        g[i].type = t;
        g[i].chi_plus = g[i].a + g[i].b + g[i].c;
        if (std::fabs(g[i].chi_plus) < 0.01)
            g[i].chi_plus = INERT;
        q[i] = formal_start(t);
        chi[i] = g[i].a;
    }
    auto takes_part = [&](int i) { return g[i].chi_plus != INERT && !metal(i); };

    double f = 1.0;
    double largest = 0.0;
    int passes = 0;
    do {
        f *= 0.5;
        largest = 0.0;
        for (int p = 0; p < n; ++p) {
            if (!takes_part(p))
                continue;
            const double before = q[p];
            for (const Partner pe : atom->partners(p)) {
                const int e = pe.atom;
                if (pe.order == COORDINATION || !takes_part(e))
                    continue;
                // Divided by the positive-ion electronegativity of the less
                // electronegative atom, so both atoms of a bond see one divisor.
                double d = chi[e] > chi[p] ? g[p].chi_plus : g[e].chi_plus;
                if (atom->get_atomnum(p) == 1 || atom->get_atomnum(e) == 1)
                    d = HYDROGEN_DIVISOR;
                q[p] += (chi[e] - chi[p]) / d * f;
            }
            largest = std::max(largest, std::fabs(q[p] - before));
        }
        if (largest >= CONVERGED)
            for (int i = 0; i < n; ++i)
                if (!metal(i))
                    chi[i] = g[i].a + g[i].b * q[i] + g[i].c * q[i] * q[i];
        ++passes;
    } while (largest > CONVERGED && passes < MAX_PASSES);

    // The united-atom model carries twice the charges the equalisation moved,
    // on top of the formal ones, so that an ion keeps its charge; a metal's
    // charge is the user's and stands as given.
    for (int i = 0; i < n; ++i)
        atom->set_charge(i, metal(i) ? q[i] : 2.0 * q[i] - formal_start(g[i].type));
}
