#include "model/atom.h"

#include "model/coordbonds.h"

#include <algorithm>
#include <utility>

namespace {
// The backbone lists follow their atoms; once an atom of them is gone they no
// longer describe a chain and are emptied, to be perceived again.
void follow_backbone(Atom& m, const std::vector<int>& new_index)
{
    for (std::vector<int>* list : {&m.calpha, &m.namide, &m.ccarb, &m.ocarb}) {
        for (int& a : *list) {
            a = a >= 0 && a < static_cast<int>(new_index.size()) ? new_index[a] : -1;
            if (a < 0) {
                m.clear_data();
                return;
            }
        }
    }
}
}  // namespace

// Packs the model after deletions: the surviving atoms move down over the
// blanked slots in their order, carrying every column, and every bond slot
// and coordination pair is renumbered. Slots that name an atom that no
// longer exists are cleared, wherever they stand, so no bond can later point
// at whichever atom takes the vanished one's index. The atom and bond
// selections and the backbone lists are renumbered likewise.
void Atom::reseq()
{
    auto exists = [this](int p) { return p >= 0 && p < max_atom && atomnum[p] != 0; };

    std::vector<int> new_index(static_cast<std::size_t>(max_atom), -1);
    int n = 0;
    int old_end = natom;
    for (int i = 0; i < max_atom; ++i) {
        if (atomnum[i] != 0) {
            new_index[i] = n++;
            old_end = std::max(old_end, i + 1);
        }
    }

    // Partners that exist move to the front of the slots in their order.
    for (int i = 0; i < max_atom; ++i) {
        const bool alive = atomnum[i] != 0;
        int s = 0;
        for (int k = 0; k < MAXBOND; ++k) {
            const int p = iat[i][k];
            const int order = bo[i][k];
            iat[i][k] = -1;
            bo[i][k] = 0;
            if (alive && exists(p)) {
                iat[i][s] = p;
                bo[i][s++] = order;
            }
        }
    }

    std::vector<std::pair<int, int>> coord_pairs;
    for (int k = 0; k < coordbonds->get_ncoord(); ++k) {
        int a = -1, b = -1;
        coordbonds->get_coord_bond(k, &a, &b);
        coord_pairs.emplace_back(a, b);
    }

    for (int j = 0; j < max_atom; ++j) {
        const int k = new_index[j];
        if (k < 0 || k == j)
            continue;
        iat[k] = iat[j];
        bo[k] = bo[j];
        atom_symbol[k] = atom_symbol[j];
        atomnum[k] = atomnum[j];
        molecule[k] = molecule[j];
        use[k] = use[j];
        flags[k] = flags[j];
        type[k] = type[j];
        mmx_type[k] = mmx_type[j];
        mmff_type[k] = mmff_type[j];
        mm3_type[k] = mm3_type[j];
        opls_type[k] = opls_type[j];
        oplsua_type[k] = oplsua_type[j];
        tclass[k] = tclass[j];
        x[k] = x[j];
        y[k] = y[j];
        z[k] = z[j];
        atomwt[k] = atomwt[j];
        energy[k] = energy[j];
        charge[k] = charge[j];
        formal_charge[k] = formal_charge[j];
        residue_label[k] = residue_label[j];
        radius[k] = radius[j];
    }
    // Every slot past the packed atoms, vacated or deleted in place, is blank
    // as after init (its old symbol text stays): nothing of a former atom
    // reaches the next one made there.
    for (int j = n; j < old_end; ++j) {
        iat[j].fill(-1);
        bo[j].fill(0);
        atomnum[j] = molecule[j] = flags[j] = 0;
        type[j] = mmx_type[j] = mmff_type[j] = mm3_type[j] = opls_type[j] = oplsua_type[j] = 0;
        x[j] = y[j] = z[j] = 0.0;
        atomwt[j] = radius[j] = 0.0;
        reset_slot(j);
    }

    for (int i = 0; i < n; ++i) {
        for (const Partner p : partners(i))
            iat[i][p.slot] = new_index[p.atom];
    }

    if (!coord_pairs.empty()) {
        coordbonds->init();
        for (const auto& [a, b] : coord_pairs) {
            // Pairs hold the indices from before the move; a pair of a
            // vanished atom is dropped.
            const bool valid = a >= 0 && b >= 0 && a < max_atom && b < max_atom;
            if (valid && new_index[a] >= 0 && new_index[b] >= 0)
                coordbonds->make_new_coord_bond(new_index[a], new_index[b]);
        }
    }
    std::vector<PAIR> kept;
    for (const PAIR& c : user_charge)
        if (c.a >= 0 && c.a < max_atom && new_index[c.a] >= 0)
            kept.push_back({new_index[c.a], c.b});
    user_charge = kept;
    // The selections follow their atoms; those of vanished atoms are dropped,
    // so a later command never acts on atoms the user did not choose.
    auto moved = [&new_index](int a) {
        return a >= 0 && a < static_cast<int>(new_index.size()) ? new_index[a] : -1;
    };
    std::vector<int> sel;
    for (int a : selatom)
        if (moved(a) >= 0)
            sel.push_back(moved(a));
    selatom = sel;
    std::vector<SelBond> selb;
    for (const SelBond& b : selbnd)
        if (moved(b.a) >= 0 && moved(b.b) >= 0)
            selb.push_back({moved(b.a), moved(b.b)});
    selbnd = selb;
    follow_backbone(*this, new_index);
    renumbering = new_index;
    ++reseq_count;
    natom = n;
}

