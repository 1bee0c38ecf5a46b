// The improper-torsion list (OPLS): at every centre with three neighbours,
// one term per matching row for each of the centre's angles.

#include "energy/angles.h"
#include "energy/typekey.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

void Angles::kimptor()
{
    const Crossterm_k& table = *parameters->crossterm_k;
    if (table.get_nimptor() == 0)
        return;
    forget_atom_entries();
    iiprop.clear();
    imptor_v1.clear();
    imptor_v2.clear();
    imptor_v3.clear();
    imptor_s1.clear();
    imptor_s2.clear();
    imptor_s3.clear();
    // The rows of each key, in row order: a key may stand on several rows.
    std::unordered_map<std::string, std::vector<int>> rows_of;
    for (int r = 0; r < table.get_nimptor(); ++r)
        rows_of[table.get_kv(r)].push_back(r);
    for (int n = 0; n < get_nang(); ++n) {
        const QUAD q = i13[n];
        if (q.d == -1)
            continue;
        // The centre's type stands third; the outer atoms in all six orders,
        // each order with the atoms at key positions 1, 2 and 4.
        const int orders[6][3] = {{q.a, q.c, q.d}, {q.a, q.d, q.c}, {q.c, q.a, q.d},
                                  {q.c, q.d, q.a}, {q.d, q.a, q.c}, {q.d, q.c, q.a}};
        std::string keys[6];
        for (int k = 0; k < 6; ++k) {
            const int* o = orders[k];
            keys[k] = type_key({atom->get_type(o[0]), atom->get_type(o[1]),
                                atom->get_type(q.b), atom->get_type(o[2])});
        }
        // Every row whose key is one of the orders, each with its first
        // matching order, in row order.
        std::vector<std::pair<int, int>> matches;
        for (int k = 0; k < 6; ++k) {
            const auto found = rows_of.find(keys[k]);
            if (found != rows_of.end())
                for (const int r : found->second)
                    matches.emplace_back(r, k);
        }
        std::stable_sort(matches.begin(), matches.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (size_t m = 0; m < matches.size(); ++m) {
            const int r = matches[m].first;
            if (m > 0 && matches[m - 1].first == r)
                continue;
            const int* o = orders[matches[m].second];
            iiprop.push_back({q.b, o[0], o[1], o[2]});
            imptor_v1.push_back(table.get_v1(r));
            imptor_v2.push_back(table.get_v2(r));
            imptor_v3.push_back(table.get_v3(r));
            imptor_s1.push_back(table.get_ph1(r));
            imptor_s2.push_back(table.get_ph2(r));
            imptor_s3.push_back(table.get_ph3(r));
        }
    }
}
