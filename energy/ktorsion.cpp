// Torsion barriers from the pi-system, 4-ring, MMFF94 delocalised, 5-ring
// and general rows, in that order, each searched from the exact key to
// keys with type classes or wild cards ("000"); fixed barriers for MMX
// single bonds between conjugated atoms and for allene torsions.

#include "energy/torsions.h"

#include "energy/bonds.h"
#include "energy/mmff_torsion_rule.h"
#include "energy/pyramidal_nitrogen.h"
#include "energy/row_index.h"
#include "energy/typekey.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "perception/rings.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <map>

// One table of torsion rows, by its accessors.
struct TorsionRowSet {
    int (Torsion_k::*count)() const;
    std::string (Torsion_k::*key)(int) const;
    double (Torsion_k::*v1)(int) const;
    double (Torsion_k::*v2)(int) const;
    double (Torsion_k::*v3)(int) const;
    int (Torsion_k::*s1)(int) const;
    int (Torsion_k::*s2)(int) const;
    int (Torsion_k::*s3)(int) const;
};

namespace {

constexpr int ALKYL_CARBON = 1;  // the MMFF94 type of an sp3 carbon outside small rings

const TorsionRowSet PITORSION{&Torsion_k::get_npitor, &Torsion_k::get_kvp, &Torsion_k::get_tvp1,
                              &Torsion_k::get_tvp2,   &Torsion_k::get_tvp3, &Torsion_k::get_ph1,
                              &Torsion_k::get_ph2,    &Torsion_k::get_ph3};
const TorsionRowSet TORSION4{&Torsion_k::get_ntor4,   &Torsion_k::get_kv4,     &Torsion_k::get_tv41,
                             &Torsion_k::get_tv42,    &Torsion_k::get_tv43,    &Torsion_k::get_phase41,
                             &Torsion_k::get_phase42, &Torsion_k::get_phase43};
const TorsionRowSet TORSIONDEL{&Torsion_k::get_ntordel,   &Torsion_k::get_kvdel,
                               &Torsion_k::get_tvdel1,    &Torsion_k::get_tvdel2,
                               &Torsion_k::get_tvdel3,    &Torsion_k::get_phasedel1,
                               &Torsion_k::get_phasedel2, &Torsion_k::get_phasedel3};
const TorsionRowSet TORSION5{&Torsion_k::get_ntor5,   &Torsion_k::get_kv5,     &Torsion_k::get_tv51,
                             &Torsion_k::get_tv52,    &Torsion_k::get_tv53,    &Torsion_k::get_phase51,
                             &Torsion_k::get_phase52, &Torsion_k::get_phase53};
const TorsionRowSet TORSION{&Torsion_k::get_ntor,   &Torsion_k::get_kv,     &Torsion_k::get_tv1,
                            &Torsion_k::get_tv2,    &Torsion_k::get_tv3,    &Torsion_k::get_phase1,
                            &Torsion_k::get_phase2, &Torsion_k::get_phase3};

// Positions in the key list: the exact key, W1 to W14, and the reverse of
// W4 ("A B C 0" read from the other end), without which a row written
// "0 C B A" would be found for one numbering of the molecule and not for
// the other.
constexpr int K = 0;
constexpr int W4R = 15;
constexpr int NKEYS = 16;
using KeyList = std::array<std::string, NKEYS>;
using Group = std::initializer_list<int>;

// Searches the groups in order; within a group the first row equal to any
// of its keys. Returns the row or -1.
int search(const Torsion_k& table, const TorsionRowSet& set, std::initializer_list<Group> groups,
           const KeyList& keys, RowIndexCache& cache)
{
    const RowIndex& index = cache.get(&set, (table.*set.count)(),
                                      [&](int r) { return (table.*set.key)(r); });
    for (const Group& group : groups) {
        const int row = index.first_of(keys, group);
        if (row >= 0)
            return row;
    }
    return -1;
}

}  // namespace

struct Torsions::Keys {
    KeyList text;
    bool mmff;
    // K, W1, W2, W3, W4 one after the other, W4 with its reverse.
    int ordered(const Torsion_k& table, const TorsionRowSet& set, RowIndexCache& cache) const
    {
        if (mmff)
            return search(table, set, {{K}, {1}, {2}, {3}, {4}}, text, cache);
        return search(table, set, {{K}, {1}, {2}, {3}, {4, W4R}}, text, cache);
    }
};

void Torsions::take_row(int n, const TorsionRowSet& set, int r)
{
    const Torsion_k& table = *parameters->torsion_k;
    V1[n] = (table.*set.v1)(r);
    V2[n] = (table.*set.v2)(r);
    V3[n] = (table.*set.v3)(r);
    phase1[n] = (table.*set.s1)(r);
    phase2[n] = (table.*set.s2)(r);
    phase3[n] = (table.*set.s3)(r);
}

void Torsions::ktorsion()
{
    row_index.clear();
    estimates.clear();
    std::vector<char> unmatched(i14.size(), 0);
    for (int n = 0; n < get_ntor(); ++n)
        if (!assign_torsion(n)) {
            V1[n] = V2[n] = V3[n] = 0.0;
            if (forcefield->field() == Field::MMFF94)
                estimate_mmff_torsion(n);
            else
                unmatched[n] = 1;
        }
    for (int n : iallene) {
        V1[n] = 0.0;
        V2[n] = -11.5;
        V3[n] = 0.0;
        unmatched[n] = 0;
    }
    for (int n = 0; n < get_ntor(); ++n)
        if (unmatched[n]) {
            const QUAD& q = i14[n];
            estimates.add(EstimateReport::Term::TORSION, {q.a, q.b, q.c, q.d},
                          {atom->get_type(q.a), atom->get_type(q.b), atom->get_type(q.c),
                           atom->get_type(q.d)},
                          "no barriers (V1 = V2 = V3 = 0)");
        }
    pair_twists();
}

// MMX measures the twofold term about the bond from an sp2 carbon to a
// pyramidal amine nitrogen from the bisector of the nitrogen's other two
// bonds, by pairing the two torsions that share the carbon's end. Measured
// from each bond alone, every fold of the nitrogen turned both torsions and
// the term held the nitrogen flat: N,N-dimethylaniline's C(aryl)-N-C came
// out 119.6 degrees (117.1 MP2) with the group turned out of the ring's plane.
void Torsions::pair_twists()
{
    partner.assign(i14.size(), -1);
    if (forcefield->field() != Field::MMX)
        return;
    // MMX's sp2 carbons: alkene and aromatic (2, 40) and cyclobutene (57).
    auto sp2_carbon = [this](int x) {
        const int t = atom->get_type(x);
        return t == 2 || t == 40 || t == 57;
    };
    std::map<std::array<int, 3>, int> first;
    for (int n = 0; n < get_ntor(); ++n) {
        const QUAD& q = i14[n];
        std::array<int, 3> shared;
        if (mmx_pyramidal_nitrogen(*atom, q.c) && sp2_carbon(q.b))
            shared = {q.a, q.b, q.c};
        else if (mmx_pyramidal_nitrogen(*atom, q.b) && sp2_carbon(q.c))
            shared = {q.d, q.c, q.b};
        else
            continue;
        const auto [it, fresh] = first.emplace(shared, n);
        if (!fresh) {
            partner[n] = it->second;
            partner[it->second] = n;
        }
    }
}

bool Torsions::assign_torsion(int n)
{
    const Torsion_k& table = *parameters->torsion_k;
    const Atom_k& types = *parameters->atom_k;
    const Field field = forcefield->field();
    const QUAD q = i14[n];
    int ta = atom->get_type(q.a), tb = atom->get_type(q.b), tc = atom->get_type(q.c),
        td = atom->get_type(q.d);
    if (field == Field::MMX) {
        for (int* t : {&ta, &tb, &tc, &td})
            if (*t == 40)
                *t = 2;
        if (ta == 56 && tb == 56 && tc == 56 && td == 56)
            ta = tb = tc = td = 1;
    }
    const bool forward = tb < tc || (tb == tc && ta < td);
    Keys keys;
    keys.mmff = field == Field::MMFF94;
    KeyList& w = keys.text;
    w[K] = forward ? type_key({ta, tb, tc, td}) : type_key({td, tc, tb, ta});
    const int ca = types.get_tclass(ta), cd = types.get_tclass(td);
    if (keys.mmff) {
        const bool class_forward = tb < tc || (tb == tc && ca < cd);
        w[1] = class_forward ? type_key({ca, tb, tc, 0}) : type_key({0, tc, tb, ca});
        w[2] = forward ? type_key({0, tb, tc, cd}) : type_key({cd, tc, tb, 0});
        w[3] = forward ? type_key({0, tb, tc, 0}) : type_key({0, tc, tb, 0});
        w[4] = w[3];
    } else {
        const int cb = types.get_tclass(tb), cc = types.get_tclass(tc);
        const bool class_forward = cb < cc || (cb == cc && ca < cd);
        w[1] = class_forward ? type_key({ca, cb, cc, cd}) : type_key({cd, cc, cb, ca});
        w[2] = type_key({td, tc, tb, 0});
        w[3] = type_key({0, tb, tc, td});
        w[4] = type_key({ta, tb, tc, 0});
        w[5] = type_key({0, tc, tb, 0});
        w[6] = type_key({0, tb, tc, 0});
        w[7] = type_key({td, tc, 0, 0});
        w[8] = type_key({0, 0, tc, td});
        w[9] = type_key({0, 0, tb, ta});
        w[10] = type_key({ta, tb, 0, 0});
        w[11] = type_key({0, 0, tc, 0});
        w[12] = type_key({0, tc, 0, 0});
        w[13] = type_key({0, 0, tb, 0});
        w[14] = type_key({0, tb, 0, 0});
        w[W4R] = type_key({0, tc, tb, ta});
    }

    auto take = [&](const TorsionRowSet& set, int r) { take_row(n, set, r); };
    int r;
    if (field == Field::MMX && (atom->get_flags(q.b) & PI_ATOM) && (atom->get_flags(q.c) & PI_ATOM) &&
        (r = search(table, PITORSION, {{K, 1, 2, 3, 4, W4R, 5, 6, 7, 8}}, w, row_index)) >= 0) {
        take(PITORSION, r);
        return true;
    }
    if (keys.mmff)
        return assign_mmff_torsion(n, keys);
    if (atom->is_bond(q.a, q.d) && (r = keys.ordered(table, TORSION4, row_index)) >= 0) {
        take(TORSION4, r);
        return true;
    }
    if (table.get_ntor5() > 0 && atom->rings->is_ring54(q.a, q.b, q.c, q.d) &&
        (r = keys.ordered(table, TORSION5, row_index)) >= 0) {
        take(TORSION5, r);
        return true;
    }
    r = search(table, TORSION, {{K}, {1, 2, 3, 4, W4R, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
               w, row_index);
    if (r < 0)
        return false;
    take(TORSION, r);
    // A row the file marks as made by analogy is named as an estimate.
    if (parameters->estimated_rows.contains("torsion", table.get_kv(r))) {
        char values[120];
        std::snprintf(values, sizeof values,
                      "V1 %.3f, V2 %.3f, V3 %.3f kcal/mol (the file's row by analogy)", V1[n],
                      V2[n], V3[n]);
        estimates.add(EstimateReport::Term::TORSION, {q.a, q.b, q.c, q.d}, {ta, tb, tc, td},
                      values);
    }
    if (field == Field::MMX && tb == 2 && tc == 2 && bonds->is_delocalbond(q.b, q.c)) {
        if (atom->bond_order(q.b, q.c) == 1) {
            V1[n] = 0.5;
            V2[n] = 1.0;
            V3[n] = 0.0;
        }
    }
    return true;
}

// MMFF94 gives each torsion one type: 4 in a 4-ring; else 1 when the centre
// bond is a delocalised single bond, 2 when the centre is single and an
// outer bond is delocalised; else 5 in a 5-ring with an alkyl carbon (type
// 1), and 0. A type-5 torsion without a row of its own takes the general
// rows; type 1 and 2 rows are searched key by key for that type only, then
// the general rows.
bool Torsions::assign_mmff_torsion(int n, const Keys& keys)
{
    const Torsion_k& table = *parameters->torsion_k;
    const QUAD q = i14[n];
    auto index = [this](int x, int y) {
        const int k = bonds->find_bond(x, y);
        return k < 0 ? 0 : bonds->get_index(k);
    };
    // An aromatic ring's bond is no single bond, however the ring is drawn.
    const bool single_centre =
        atom->bond_order(q.b, q.c) == 1 && !bonds->in_mmff_aromatic_ring(q.b, q.c);
    const int chain_type = index(q.b, q.c) == 1 ? 1
                         : single_centre && (index(q.a, q.b) == 1 || index(q.c, q.d) == 1) ? 2 : 0;
    auto take = [&](const TorsionRowSet& set, int r) {
        take_row(n, set, r);
        return true;
    };
    int r;
    if (atom->is_bond(q.a, q.d))
        return (r = keys.ordered(table, TORSION4, row_index)) >= 0 && take(TORSION4, r);
    auto tetrahedral = [this](int x) { return atom->get_type(x) == ALKYL_CARBON; };
    if (chain_type == 0 && table.get_ntor5() > 0 && atom->rings->is_ring54(q.a, q.b, q.c, q.d) &&
        (tetrahedral(q.a) || tetrahedral(q.b) || tetrahedral(q.c) || tetrahedral(q.d)) &&
        (r = keys.ordered(table, TORSION5, row_index)) >= 0)
        return take(TORSION5, r);
    if (chain_type != 0) {
        // Delocalised rows by chain type and key.
        auto typed_key = [](int type, const std::string& key) {
            return std::to_string(type) + ":" + key;
        };
        const RowIndex& typed = row_index.get(&TORSIONDEL.s3, table.get_ntordel(), [&](int row) {
            return typed_key(table.get_torindex(row), table.get_kvdel(row));
        });
        for (int k : {K, 1, 2, 3})
            if ((r = typed.first(typed_key(chain_type, keys.text[k]))) >= 0)
                return take(TORSIONDEL, r);
    }
    return (r = keys.ordered(table, TORSION, row_index)) >= 0 && take(TORSION, r);
}

void Torsions::estimate_mmff_torsion(int n)
{
    const Atom_k& types = *parameters->atom_k;
    const int j = i14[n].b, k = i14[n].c;
    const Atom_k::MmffProps* pj = types.get_mmff_props(atom->get_type(j));
    const Atom_k::MmffProps* pk = types.get_mmff_props(atom->get_type(k));
    if (!pj || !pk)
        return;
    // A bond of an aromatic ring is aromatic, whatever its Kekule order.
    const bool aromatic = bonds->in_mmff_aromatic_ring(j, k);
    const int order = atom->bond_order(j, k);
    const CentreBond bond = aromatic      ? CentreBond::AROMATIC
                          : order == 2    ? CentreBond::DOUBLE
                          : order == 3    ? CentreBond::TRIPLE
                                          : CentreBond::SINGLE;
    double v[3];
    mmff_torsion_rule({pj, atom->get_atomnum(j)}, {pk, atom->get_atomnum(k)}, bond, v);
    V1[n] = v[0];
    V2[n] = v[1];
    V3[n] = v[2];
    phase1[n] = 1;
    phase2[n] = -1;
    phase3[n] = 1;
}
