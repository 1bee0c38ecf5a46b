// Out-of-plane constants: each angle with a fourth atom looks up its row by
// three keys in one scan of the table, and square-planar metals get six
// out-of-plane angles of their own.

#include "energy/angles.h"
#include "energy/pyramidal_nitrogen.h"
#include "energy/typekey.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <algorithm>

namespace {

constexpr int METAL_TYPE = 300;
constexpr int SQUARE_PLANAR_FLAGS = 32 | 128;

}  // namespace

bool Angles::pyramidal_nitrogen(int b) const
{
    return forcefield->field() == Field::MMX && mmx_pyramidal_nitrogen(*atom, b);
}

// A centre its type makes trigonal, with two neighbours or more besides
// lone pairs: a pyramidal amine or sulfoxide has three neighbours but no
// plane to be bent out of, nor has a carbonyl oxygen between its carbon and
// MMX's two lone pairs.
bool Angles::planar_centre(int b) const
{
    return parameters->atom_k->get_valency(atom->get_type(b)) == 3 &&
           atom->count_attachments_nolp(b) >= 2;
}

bool Angles::opbend_row(const std::string& k1, const std::string& k2, const std::string& k3,
                        double* con) const
{
    const Crossterm_k& table = *parameters->crossterm_k;
    static const char opbend_rows = 0;
    const RowIndex& index = row_index.get(&opbend_rows, table.get_nopbend(),
                                          [&](int r) { return table.get_iopb(r); });
    const std::string keys[3] = {k1, k2, k3};
    const int row = index.first_of(keys, {0, 1, 2});
    if (row < 0)
        return false;
    *con = table.get_copb(row);
    return true;
}

// MMFF94 steps the three outer types down together, each sorted key in
// turn: the types, their level-3 and level-4 classes, then the centre alone.
bool Angles::mmff_opbend_row(const QUAD& q, double* con) const
{
    const Atom_k& types = *parameters->atom_k;
    const int tj = atom->get_type(q.b);
    const int outer[3] = {atom->get_type(q.a), atom->get_type(q.c), atom->get_type(q.d)};
    for (int level = 0; level < 4; ++level) {
        int key[3];
        for (int k = 0; k < 3; ++k)
            key[k] = level == 0 ? outer[k]
                   : level == 1 ? types.get_tclass(outer[k])
                   : level == 2 ? types.get_tclass1(outer[k]) : 0;
        std::sort(key, key + 3);
        const std::string row = type_key({key[0], tj, key[1], key[2]});
        if (opbend_row(row, row, row, con))
            return true;
    }
    return false;
}

void Angles::add_square_planar_angles(int metal, double con)
{
    forget_atom_entries();
    int L[4];
    for (int s = 0; s < 4; ++s)
        L[s] = atom->get_iat(metal, s);
    const int order[6][3] = {{0, 1, 2}, {0, 2, 1}, {0, 3, 1}, {1, 2, 0}, {1, 3, 0}, {2, 3, 0}};
    for (const auto& o : order) {
        i13.push_back({L[o[0]], metal, L[o[1]], L[o[2]]});
        angin.push_back(1);
        copb.push_back(con);
        acon.push_back(0.001);
        anat.push_back(90.0);
        // Keeps every per-angle list as long as the angle list.
        angle_kind.push_back(0);
    }
}

void Angles::kopbend()
{
    row_index.clear();
    estimates.clear_term(EstimateReport::Term::OUT_OF_PLANE);
    if (parameters->crossterm_k->get_nopbend() <= 0) {
        forcefield->set_opbend(0);
        return;
    }
    const bool mmff = forcefield->field() == Field::MMFF94;
    const std::string zero = type_key({0});
    bool assigned = false;
    for (int n = 0; n < get_nang(); ++n) {
        angin[n] = 0;
        const QUAD q = i13[n];
        if (q.d < 0 || pyramidal_nitrogen(q.b))
            continue;
        const int tj = atom->get_type(q.b), tl = atom->get_type(q.d);
        const std::string by_fourth = zero + type_key({tj, tl}) + zero;
        const std::string by_centre = zero + type_key({tj}) + zero + zero;
        double con = 0.0;
        if (mmff ? mmff_opbend_row(q, &con) : opbend_row(by_fourth, by_fourth, by_centre, &con)) {
            copb[n] = con;
            angin[n] = 1;
            assigned = true;
        } else if (!mmff && planar_centre(q.b)) {
            estimates.add(EstimateReport::Term::OUT_OF_PLANE, {q.b, q.d}, {tj, tl},
                          "no out-of-plane term");
        }
    }
    const std::string metal_key = zero + type_key({METAL_TYPE}) + zero + zero;
    for (int m = 0; m < atom->get_natom(); ++m) {
        if (atom->get_type(m) < METAL_TYPE || atom->count_attachments(m) != 4 ||
            (atom->get_flags(m) & SQUARE_PLANAR_FLAGS) != SQUARE_PLANAR_FLAGS)
            continue;
        double con = 0.0;
        if (!opbend_row(metal_key, metal_key, metal_key, &con))
            continue;
        add_square_planar_angles(m, con);
        assigned = true;
    }
    if (!assigned)
        forcefield->set_opbend(0);
}
