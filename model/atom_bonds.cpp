/*
 * Keeps the bonds of a model in rows of slots: iat[i][s] names a partner of atom i, or is -1 when
 * the slot is empty, and bo[i][s] holds the order, 9 marking a coordination bond. A bond stands in
 * the rows of both its atoms, so edits touch two rows. Queries and counts read these rows, while
 * get_bond reads bond_list, a snapshot that generate_bonds must rebuild after bonds change.
 */
#include "model/atom.h"

#include <algorithm>

int Atom::first_slot_of(int i, int j) const
{
    for (const Partner p : partners(i)) {
        if (p.atom == j)
            return p.slot;
    }
    return -1;
}

int Atom::first_empty_slot(int i) const
{
    const auto& slots = iat[i];
    const auto empty = std::find(slots.begin(), slots.end(), -1);
    return empty == slots.end() ? -1 : static_cast<int>(empty - slots.begin());
}

// Makes the bond i-j, or raises an existing one by order (up to a triple
// bond; order 9 turns it into a coordination bond). A bond is written on both
// sides or not at all, so an atom with all slots taken gets no new partner.
void Atom::make_bond(int i, int j, int order)
{
    if (i < 0 || j < 0 || i >= max_atom || j >= max_atom)
        return;
    const int s = first_slot_of(i, j);
    // For a known pair the order is added, so 1 on a single bond gives 2, while 9 replaces the old
    // order. t is -1 when j does not name i back, hence the tests before that row is written.
    if (s >= 0) {
        const int t = first_slot_of(j, i);
        if (order == 9) {
            bo[i][s] = 9;
            if (t >= 0)
                bo[j][t] = 9;
        } else if (bo[i][s] != 9 && bo[i][s] < 3) {
            bo[i][s] += order;
            if (t >= 0)
                bo[j][t] += order;
        }
        return;
    }
    const int si = first_empty_slot(i);
    const int sj = first_empty_slot(j);
    if (si < 0 || sj < 0)
        return;
    iat[i][si] = j;
    bo[i][si] = order;
    iat[j][sj] = i;
    bo[j][sj] = order;
}

void Atom::delete_bond(int i, int j)
{
    auto lower = [this](int a, int b) {
        for (const Partner p : partners(a)) {
            if (p.atom != b)
                continue;
            // Takes one order off: a double bond becomes single, and a single bond reaches 0 and
            // frees its slot.
            if (--bo[a][p.slot] < 1) {
                iat[a][p.slot] = -1;
                bo[a][p.slot] = 0;
            }
        }
    };
    lower(i, j);
    lower(j, i);
}

// Coordination bonds do not count here, although bond_order returns 9 for them.
int Atom::is_bond(int i, int j) const
{
    for (const Partner p : partners(i)) {
        if (p.atom == j && p.order != 9)
            return 1;
    }
    return 0;
}

int Atom::bond_order(int i, int j) const
{
    const int s = first_slot_of(i, j);
    return s < 0 ? 0 : bo[i][s];
}

int Atom::is_angle(int i, int j) const
{
    for (const Partner p : partners(i)) {
        if (first_slot_of(p.atom, j) >= 0)
            return 1;
    }
    return 0;
}

int Atom::count_attachments(int i) const
{
    return tally_slots(i, false, false);
}

int Atom::count_attachments_nolp(int i) const
{
    return tally_slots(i, true, false);
}

int Atom::count_bond_order(int i) const
{
    return tally_slots(i, true, true);
}

// Counts the filled slots of i that hold no coordination bond, or sums their
// orders, leaving lone-pair partners out when asked.
int Atom::tally_slots(int i, bool skip_lone_pairs, bool sum_orders) const
{
    // For an oxygen with one double bond and two lone pairs, count_attachments gives 3,
    // count_attachments_nolp 1 and count_bond_order 2.
    int n = 0;
    for (const Partner p : partners(i)) {
        if (p.order == 9 || (skip_lone_pairs && mmx_type[p.atom] == 20))
            continue;
        n += sum_orders ? p.order : 1;
    }
    return n;
}

int Atom::count_heavy_attach(int i) const
{
    if (atomnum[i] <= 1 || mmx_type[i] == 20)
        return 0;
    const int s = first_empty_slot(i);
    return s < 0 ? MAXBOND : s;
}

void Atom::generate_bonds()
{
    bond_list.clear();
    for (int i = 0; i < natom; ++i) {
        for (const Partner p : partners(i)) {
            // Both atoms list the bond, so taking it from the lower index enters it once.
            if (i < p.atom && p.atom < natom)
                bond_list.push_back({i, p.atom, p.order});
        }
    }
    heavyAtom.clear();
    hydrogenAtom.clear();
    for (int i = 0; i < natom; ++i) {
        // A hydrogen is kept when slot 0 names an atom other than carbon; testing for -1 first
        // guards the index into atomnum.
        const int n = atomnum[i];
        if (n == 7 || n == 8 || n == 16)
            heavyAtom.push_back(i);
        else if (n == 1 && iat[i][0] >= 0 && atomnum[iat[i][0]] != 6)
            hydrogenAtom.push_back(i);
    }
}

BondList Atom::get_bond(int k) const
{
    if (k < 0 || k >= get_nbond())
        return {-1, -1, -1};
    return bond_list[k];
}

void Atom::set_coord(int i, const Eigen::Vector3d& v)
{
    x[i] = v.x();
    y[i] = v.y();
    z[i] = v.z();
}
