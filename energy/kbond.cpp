// Stretching parameters of every bond: specialised row sets first, then type
// classes, a metal rule and an estimate from element data; MM3 adds its
// electronegativity corrections of the natural lengths.

#include "energy/bonds.h"

#include "energy/mmff_bond_rule.h"
#include "energy/row_index.h"
#include "energy/typekey.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/elements.h"
#include "model/messages.h"
#include "perception/mmff_aromatic.h"
#include "perception/rings.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

constexpr int METAL_TYPE = 300;
constexpr int MM3_ETHER_OXYGEN = 6;
constexpr int MM3_SP2_OXYGEN = 41;
constexpr int MMX_ALKENE_CARBON = 2;
constexpr int MMX_CYCLOPROPANE_CARBON = 22;

// One row set of the bond table, by its accessors.
struct RowSet {
    int (Bond_k::*count)() const;
    std::string (Bond_k::*key)(int) const;
    double (Bond_k::*constant)(int) const;
    double (Bond_k::*length)(int) const;
};

const RowSet PIBOND{&Bond_k::get_npibond, &Bond_k::get_kbpi, &Bond_k::get_bk, &Bond_k::get_bl};
const RowSet BOND3{&Bond_k::get_nbnd3, &Bond_k::get_kb3, &Bond_k::get_s3, &Bond_k::get_t3};
const RowSet BOND4{&Bond_k::get_nbnd4, &Bond_k::get_kb4, &Bond_k::get_s4, &Bond_k::get_t4};
const RowSet BOND5{&Bond_k::get_nbnd5, &Bond_k::get_kb5, &Bond_k::get_s5, &Bond_k::get_t5};
const RowSet BONDDEL{&Bond_k::get_ndeloc, &Bond_k::get_kbdel, &Bond_k::get_sdel, &Bond_k::get_tdel};
const RowSet BOND{&Bond_k::get_nbnd, &Bond_k::get_kb, &Bond_k::get_s, &Bond_k::get_t};

// The first row of the set whose key is `key`, -1 for none.
int row_of(const Bond_k& table, const RowSet& set, const std::string& key, RowIndexCache& cache)
{
    return cache.get(&set, (table.*set.count)(), [&](int row) {
                    return (table.*set.key)(row);
                }).first(key);
}

// Constants of the first row of the set whose key is `key`.
bool first_row(const Bond_k& table, const RowSet& set, const std::string& key, double* k, double* l,
               RowIndexCache& cache)
{
    const int r = row_of(table, set, key, cache);
    if (r < 0)
        return false;
    *k = (table.*set.constant)(r);
    *l = (table.*set.length)(r);
    return true;
}

bool has_rows(const Bond_k& table, const RowSet& set) { return (table.*set.count)() > 0; }

bool is_metal_type(int type) { return type >= METAL_TYPE; }

// Element data of the estimate.
struct ElementRow {
    int number;
    int valence;
    double negativity;
    double radius;
};

const std::array<ElementRow, 12> ESTIMATE_ELEMENTS{{{1, 1, 2.088, 0.376},
                                                    {5, 2, 2.019, 0.802},
                                                    {6, 4, 2.09, 0.776},
                                                    {7, 3, 3.04, 0.741},
                                                    {8, 2, 3.397, 0.7},
                                                    {9, 1, 3.637, 0.799},
                                                    {14, 4, 1.494, 1.14},
                                                    {15, 4, 2.396, 1.06},
                                                    {16, 4, 2.108, 0.996},
                                                    {17, 1, 2.867, 1.086},
                                                    {35, 1, 3.854, 1.356},
                                                    {53, 1, 3.715, 1.533}}};

const ElementRow* estimate_element(int number)
{
    for (const ElementRow& row : ESTIMATE_ELEMENTS)
        if (row.number == number)
            return &row;
    return nullptr;
}

// The (a, b) of the estimated force constant for atomic numbers z1 <= z2.
void estimate_coefficients(int z1, int z2, double* a, double* b)
{
    if (z1 == 1) {
        *a = 2.32;
        if (z2 == 1)
            *b = 0.5;
        else if (z2 == 7 || z2 == 8)
            *b = 0.487;
        else if (z2 < 10)
            *b = 0.335;
        else if (z2 < 18)
            *b = 0.779;
        else if (z2 < 36)
            *b = 0.85;
        else
            *b = 0.9;
    } else if (z1 == 6 && z2 >= 6 && z2 <= 8) {
        *a = 1.72;
        *b = z2 == 6 ? 0.744 : z2 == 7 ? 0.674 : 0.628;
    } else if (z1 < 10 && z2 < 54) {
        *a = 1.72;
        *b = z2 < 10 ? 0.664 : z2 < 18 ? 0.913 : z2 < 36 ? 1.001 : 1.172;
    } else if (z1 < 18 && z2 < 54) {
        *a = 1.98;
        *b = z2 < 18 ? 1.235 : z2 < 36 ? 1.39 : 1.48;
    } else if (z1 < 36) {
        *a = 1.98;
        *b = 1.48;
    } else {
        *a = 2.04;
        *b = 1.76;
    }
}

std::string bond_estimate_text(double length, double constant)
{
    char text[80];
    std::snprintf(text, sizeof text, "length %.3f A, constant %.3f mdyn/A", length, constant);
    return text;
}

std::string marked_bond_text(double length, double constant)
{
    char text[120];
    std::snprintf(text, sizeof text,
                  "length %.3f A, constant %.1f kcal/mol/A2 (the file's row by analogy)", length,
                  constant);
    return text;
}

// The spin and geometry marks that the metal-marking dialog sets.
int metal_state(int flags)
{
    const int marks = flags & (METAL_E1 | METAL_E2 | METAL_E3 | METAL_E4);
    if ((marks & METAL_E2) && !(marks & METAL_E1))
        return 1;
    if (marks == (METAL_E1 | METAL_E2 | METAL_E3))
        return 2;
    if (marks == (METAL_E1 | METAL_E2 | METAL_E4))
        return 3;
    return 0;
}

}  // namespace

int Bonds::kbond()
{
    row_index.clear();
    estimates.clear();
    const Field field = forcefield->field();
    // The rings as the MMFF94 typing saw them: bond orders and the ring
    // lists are those of the last typing.
    mmff_aromatic_rings.clear();
    if (field == Field::MMFF94)
        mmff_aromatic_rings = MmffAromatic(*atom, *atom->rings).aromatic_rings();
    for (int n = 0; n < get_nbnd(); ++n) {
        const int i = i12[n].a;
        const int j = i12[n].b;
        int ti = atom->get_type(i);
        int tj = atom->get_type(j);
        const int ci = ti > METAL_TYPE ? METAL_TYPE : parameters->atom_k->get_tclass(ti);
        const int cj = tj > METAL_TYPE ? METAL_TYPE : parameters->atom_k->get_tclass(tj);
        // MMX type 40 (aromatic carbon) takes the vinylic rows unless its
        // partner is itself sp2, sp or aromatic.
        if (field == Field::MMX) {
            auto unsaturated = [](int t) { return t == 2 || t == 3 || t == 4 || t == 40; };
            if (ti == 40 && !unsaturated(tj))
                ti = 2;
            if (tj == 40 && !unsaturated(ti))
                tj = 2;
        }
        const std::string tkey = bond_key(ti, tj);
        const std::string ckey = bond_key(ci, cj);
        // An element that MMFF94 has no type for has no parameters, whatever
        // type stands in for it.
        if (field == Field::MMFF94 && (!of_own_element(i, ti) || !of_own_element(j, tj))) {
            report_missing(i, j, ti, tj);
            return 0;
        }
        if (assign_from_rows(n, i, j, ti, tj, tkey, ckey)) {
            // A row the file marks as made by analogy is named as an estimate.
            if (parameters->estimated_rows.contains(index[n] == 1 ? "bonddel" : "bond", tkey))
                estimates.add(EstimateReport::Term::BOND, {i, j},
                              {atom->get_type(i), atom->get_type(j)},
                              marked_bond_text(bl[n], bk[n]));
            continue;
        }
        if (assign_metal(n, i, j, ti, tj, ckey))
            continue;
        double k = 0.0, l = 0.0;
        // MMFF94's own rule first; the program's own types of elements that
        // the rule does not know (boron, tin) keep the generic estimate.
        const bool estimated = (field == Field::MMFF94 && mmff_bond_rule(atom->get_atomnum(i),
                                                                  atom->get_atomnum(j),
                                                                  *parameters->bond_k, &l, &k)) ||
                               guess_bond(i, j, &l, &k);
        if (estimated) {
            bk[n] = forcefield->bond_constant_from_mdyn(k);
            bl[n] = l;
            // MMFF94's empirical rule is the field's own; every other
            // field's estimate is named.
            if (field != Field::MMFF94)
                estimates.add(EstimateReport::Term::BOND, {i, j},
                              {atom->get_type(i), atom->get_type(j)}, bond_estimate_text(l, k));
            continue;
        }
        report_missing(i, j, ti, tj);
        return 0;
    }
    // MMX has rows only for halogens beside other halogens on one carbon, and
    // logs only the bonds they correct.
    if (field == Field::MM3 || field == Field::MMX)
        electronegativity_corrections(field == Field::MM3);
    return 1;
}

bool Bonds::assign_from_rows(int n, int i, int j, int ti, int tj, const std::string& tkey,
                             const std::string& ckey)
{
    const Bond_k& table = *parameters->bond_k;
    const Rings& rings = *atom->rings;
    double* k = &bk[n];
    double* l = &bl[n];
    index[n] = 0;
    if (forcefield->get_use_picalc() && (atom->get_flags(i) & PI_ATOM) &&
        (atom->get_flags(j) & PI_ATOM) && first_row(table, PIBOND, tkey, k, l, row_index))
        return true;
    // MM3's rows of a pair of pi atoms are those of a full double bond, which
    // the pi calculation changes by the bond's pi order. A single bond
    // outside any pi system has order 0: the C-O of a vinyl ether or an enol
    // (three pi atoms, no chain of four) took the double bond's 1.22 A.
    // An sp2 oxygen's lone pair still gives such a bond a part of a double
    // bond: the oxygen takes the ether oxygen's rows, whose C(sp2)-O row is
    // the published single bond of enol ethers (vinyl alcohol's C-O came out
    // 1.419 A at order 0, 1.372 by experiment).
    const auto aromatic = [this](int a) { return (atom->get_flags(a) & AROMATIC_ATOM) != 0; };
    std::string key = tkey;
    if (forcefield->field() == Field::MM3 && atom->bond_order(i, j) == 1 && !aromatic(i) &&
        !aromatic(j)) {
        const int r = row_of(table, PIBOND, tkey, row_index);
        if (r >= 0 && (ti == MM3_SP2_OXYGEN || tj == MM3_SP2_OXYGEN)) {
            key = bond_key(ti == MM3_SP2_OXYGEN ? MM3_ETHER_OXYGEN : ti,
                           tj == MM3_SP2_OXYGEN ? MM3_ETHER_OXYGEN : tj);
        } else if (r >= 0) {
            *k = table.get_bk(r) - table.get_sslop(r);
            *l = table.get_bl(r) + table.get_tslop(r);
            return true;
        }
    }
    // The types of such a bond are those of the C=N double bond, whose row
    // the table has: an aryl isocyanate's or azide's N-C(aryl) came out
    // 1.27 and 1.30 A (1.41 at MP2). It is estimated by its order instead.
    if (single_beside_nitrogen_double(i, j, tkey) || single_to_azide(i, j))
        return false;
    // MMX types a cyclopropene's alkene carbons as open-chain ones, whose row
    // with a cyclopropane carbon is the short bond of a ring to its outer
    // double bond (methylenecyclopropane's 1.457 A): cyclopropene's ring single
    // bonds (1.509 by microwave) came out 1.471. They take the cyclopropane
    // ring's row.
    if (mmx_cyclopropene_single_bond(i, j))
        key = bond_key(MMX_CYCLOPROPANE_CARBON, MMX_CYCLOPROPANE_CARBON);
    if (has_rows(table, BOND3) && rings.is_ring31(i) && rings.is_ring31(j) &&
        first_row(table, BOND3, key, k, l, row_index))
        return true;
    if (has_rows(table, BOND4) && rings.is_ring41(i) && rings.is_ring41(j) &&
        first_row(table, BOND4, key, k, l, row_index))
        return true;
    if (has_rows(table, BOND5) && (rings.is_ring51(i) || rings.is_ring51(j)) &&
        first_row(table, BOND5, key, k, l, row_index))
        return true;
    // MMFF94 decides the bond type first and takes the rows of that type
    // alone: a type 1 bond without a row goes to the empirical rule.
    if (forcefield->field() == Field::MMFF94 && mmff_bond_type(i, j) == 1) {
        index[n] = 1;
        return first_row(table, BONDDEL, tkey, k, l, row_index);
    }
    if (has_rows(table, BONDDEL) && forcefield->field() != Field::MMFF94 && is_delocalbond(i, j) &&
        atom->bond_order(i, j) == 1 && first_row(table, BONDDEL, key, k, l, row_index)) {
        index[n] = 1;
        return true;
    }
    if (first_row(table, BOND, key, k, l, row_index)) {
        // MMX: a single bond between two vinylic carbons is conjugated.
        if (forcefield->field() == Field::MMX && ti == 2 && tj == 2 && atom->bond_order(i, j) == 1)
            *l = 1.48;
        return true;
    }
    // MMFF94 has no class rows for bonds: its empirical rule follows.
    if (forcefield->field() == Field::MMFF94)
        return false;
    return first_row(table, BOND, ckey, k, l, row_index);
}

bool Bonds::single_beside_nitrogen_double(int i, int j, const std::string& tkey)
{
    if (forcefield->field() == Field::MMFF94 || atom->bond_order(i, j) != 1 ||
        row_of(*parameters->bond_k, PIBOND, tkey, row_index) < 0)
        return false;
    const auto aromatic = [this](int a) { return (atom->get_flags(a) & AROMATIC_ATOM) != 0; };
    if (aromatic(i) && aromatic(j))
        return false;
    const auto nitrogen_double_elsewhere = [this](int n, int other) {
        if (atom->get_atomnum(n) != 7 || atom->get_atomnum(other) != 6 ||
            atom->count_attachments_nolp(n) != 2)
            return false;
        for (Partner p : atom->partners(n))
            if (p.atom != other && p.order == 2)
                return true;
        return false;
    };
    return nitrogen_double_elsewhere(i, j) || nitrogen_double_elsewhere(j, i);
}

bool Bonds::azide_first_nitrogen(int n) const
{
    if (atom->get_atomnum(n) != 7 || atom->count_attachments_nolp(n) != 2)
        return false;
    for (Partner p : atom->partners(n)) {
        if (p.order != 2 || atom->get_atomnum(p.atom) != 7 ||
            atom->count_attachments_nolp(p.atom) != 2)
            continue;
        int doubles = 0;
        for (Partner q : atom->partners(p.atom))
            doubles += q.order == 2;
        if (doubles == 2)
            return true;
    }
    return false;
}

bool Bonds::single_to_azide(int i, int j) const
{
    if (forcefield->field() == Field::MMFF94 || atom->bond_order(i, j) != 1)
        return false;
    return (azide_first_nitrogen(i) && atom->get_atomnum(j) == 6) ||
           (azide_first_nitrogen(j) && atom->get_atomnum(i) == 6);
}

bool Bonds::mmx_cyclopropene_single_bond(int i, int j) const
{
    if (forcefield->field() != Field::MMX || atom->bond_order(i, j) != 1 ||
        !atom->rings->is_ring32(i, j))
        return false;
    const int alkene = atom->get_type(i) == MMX_ALKENE_CARBON ? i : j;
    const int other = alkene == i ? j : i;
    if (atom->get_type(alkene) != MMX_ALKENE_CARBON || atom->get_type(other) != MMX_CYCLOPROPANE_CARBON)
        return false;
    for (Partner p : atom->partners(alkene))
        if (p.order == 2 && atom->is_bond(p.atom, other))
            return true;
    return false;
}

bool Bonds::assign_metal(int n, int i, int j, int ti, int tj, const std::string& ckey)
{
    const bool metal = is_metal_type(ti) || is_metal_type(tj) ||
                       (forcefield->field() == Field::MMFF94 &&
                        (is_metal_type(atom->get_mmx_type(i)) || is_metal_type(atom->get_mmx_type(j))));
    if (!metal)
        return false;
    double k = 0.0, l = 0.0;
    find_metalbond(i, j, ckey, &k, &l);
    bk[n] = forcefield->bond_constant_from_mdyn(k);
    bl[n] = l;
    return true;
}

bool Bonds::of_own_element(int i, int type) const
{
    const int z = atom->get_atomnum(i);
    return z <= 0 || is_metal_type(type) || parameters->atom_k->get_number(type) == z;
}

void Bonds::report_missing(int i, int j, int ti, int tj) const
{
    message_box(MSG_INFORMATION, "Missing Bond Parameters",
                QString("Missing bond parameters for atoms: %1 - %2 \nAtom Types: %3 - %4")
                    .arg(i)
                    .arg(j)
                    .arg(ti)
                    .arg(tj)
                    .toStdString(),
                MSG_OK);
    std::ofstream log(logname, std::ios::out | std::ios::app);
    if (log)
        log << "Kbond missing constants. Atom " << i << " " << j << " Atom types: " << ti << " "
            << tj << std::endl;
}

int Bonds::is_ring_aromatic6(const int* ring) const
{
    for (int k = 0; k < 6; ++k)
        if (!(atom->get_flags(ring[k]) & AROMATIC_ATOM))
            return 0;
    return 1;
}

int Bonds::is_delocalbond(int i, int j) const
{
    const Rings& rings = *atom->rings;
    auto aromatic = [this](int a) { return (atom->get_flags(a) & AROMATIC_ATOM) != 0; };
    const bool both_aromatic = aromatic(i) && aromatic(j);
    const bool both_37 = atom->get_type(i) == 37 && atom->get_type(j) == 37;
    if (both_aromatic && rings.is_ring62(i, j)) {
        int ring[6];
        rings.get_ring62(i, j, ring);
        if (is_ring_aromatic6(ring))
            return 0;
    }
    if (both_37 && (rings.is_ring62(i, j) || rings.is_ring52(i, j)))
        return 0;
    if (both_aromatic && rings.is_ring52(i, j))
        return 0;
    bool single = false;
    for (int s = 0; s < atom->count_attachments(i); ++s)
        if (atom->get_iat(i, s) == j && atom->get_bo(i, s) == 1)
            single = true;
    if (!single)
        return 0;
    // A multiple bond elsewhere on the atom; coordination bonds count.
    auto multiple = [this](int a) {
        for (Partner p : atom->partners(a))
            if (p.order >= 2)
                return true;
        return false;
    };
    const bool mi = multiple(i);
    const bool mj = multiple(j);
    return ((mi && mj) || (mi && aromatic(j)) || (mj && aromatic(i))) ? 1 : 0;
}

int Bonds::mmff_bond_type(int i, int j) const
{
    if (atom->bond_order(i, j) != 1)
        return 0;
    const Atom_k& types = *parameters->atom_k;
    const Atom_k::MmffProps* pi = types.get_mmff_props(atom->get_type(i));
    const Atom_k::MmffProps* pj = types.get_mmff_props(atom->get_type(j));
    if (!pi || !pj)
        return 0;
    if (!(pi->sbmb && pj->sbmb) && !(pi->arom && pj->arom))
        return 0;
    return in_mmff_aromatic_ring(i, j) ? 0 : 1;
}

bool Bonds::in_mmff_aromatic_ring(int i, int j) const
{
    for (const std::vector<int>& ring : mmff_aromatic_rings)
        if (std::find(ring.begin(), ring.end(), i) != ring.end() &&
            std::find(ring.begin(), ring.end(), j) != ring.end())
            return true;
    return false;
}

int Bonds::find_metalbond(int i, int j, const std::string& key, double* k, double* l) const
{
    const Bond_k& table = *parameters->bond_k;
    bool from_row = false;
    for (int r = 0; r < table.get_nbnd(); ++r)
        if (table.get_kb(r) == key) {
            *k = table.get_s(r);
            *l = table.get_t(r);
            from_row = true;
        }
    // MMFF94 always, and every field without a class row: the sum of the
    // covalent radii, never a zero or near-zero length.
    if (forcefield->field() == Field::MMFF94 || !from_row) {
        *l = get_element_radius(atom->get_atomnum(i)) + get_element_radius(atom->get_atomnum(j));
        *k = 2.0;
        from_row = false;
    }
    const bool mi = is_metal_type(atom->get_type(i));
    const bool mj = is_metal_type(atom->get_type(j));
    if (mi == mj)
        return 1;
    const int m = mi ? i : j;
    const int ligand = mi ? j : i;
    // A class row gives the length to a reference metal of radius 1.26.
    if (from_row)
        *l += get_element_radius(atom->get_atomnum(m)) - 1.26;
    *k = 2.0;
    const int lt = atom->get_type(ligand);
    const int state = metal_state(atom->get_flags(m));
    if (state == 2 || state == 3) {
        if (lt == 2)
            *l -= 0.15;
        else if (lt == 6 || lt == 15)
            *l -= 0.1;
        else if (lt >= 11 && lt <= 14)
            *l -= 0.2;
    } else if (state == 1) {
        *l += 0.15;
    }
    for (Partner p : atom->partners(ligand)) {
        const int nt = atom->get_type(p.atom);
        if (lt == 10 && (nt == 4 || nt == 10)) {
            *l = 1.91;
            *k = 2.0;
        } else if (lt == 7 && nt == 3) {
            *l = 1.7;
            *k = 2.0;
        } else if (lt == 41 && nt == 7) {
            *l = 1.67;
        } else if (lt == 41 && (nt == 37 || nt == 41)) {
            *l = 1.73;
        }
    }
    return 1;
}

bool Bonds::guess_bond(int i, int j, double* l, double* k) const
{
    if (atom->count_attachments(i) > 4 || atom->count_attachments(j) > 4)
        return false;
    const ElementRow* ei = estimate_element(atom->get_atomnum(i));
    const ElementRow* ej = estimate_element(atom->get_atomnum(j));
    if (!ei || !ej)
        return false;
    // The radius shrinks by the bond's own order, and a single bond's a
    // little by the bonds the atom lacks for its valence; lone pairs are no
    // bonds (read as bonds, MMX's P=O came out 1.71 A and a nitroso N=O
    // 1.45 A). Shrunk by the bonds lacking alone, every bond of an sp carbon
    // came out as short as a triple bond: dimethyl acetylenedicarboxylate's
    // C(sp)-C(=O) 1.30 A, an ynamine's N-C 1.28, methyl thiocyanate's S-C
    // 1.60 (MMFF94 1.44, 1.47 and 1.69).
    const int order = atom->bond_order(i, j);
    auto radius = [this, order](int a, const ElementRow& e) {
        if (e.number >= 10)
            return e.radius;
        // An azide's first nitrogen bears the charge of its R-N(-)-N(+)#N
        // form, its single bond longer than an imine's (methyl azide's C-N
        // 1.472 A at MP2, 1.468 by microwave; phenyl azide's 1.446 at MP2):
        // it takes the radius of an atom past its valence. Shrunk as an
        // imine's nitrogen, the bonds came out 1.436 and 1.398.
        if (order == 1 && azide_first_nitrogen(a))
            return e.radius * 1.033;
        const int lacking = e.valence - atom->count_attachments_nolp(a);
        if (lacking < 0)
            return lacking == -1 ? e.radius * 1.033 : e.radius;
        if (order >= 3)
            return e.radius * 0.7786;
        if (order == 2)
            return e.radius * 0.8916;
        // A nitrogen's single bond beside its double bond shortens less
        // than a carbon's (CH3-N=CH2 1.46 A, CH3-NH2 1.47): phenyl
        // isocyanate's N-C(aryl) came out 1.37 A at 0.95 (1.41 at MP2).
        if (e.number == 7 && lacking == 1)
            return e.radius * 0.98;
        return lacking == 0 ? e.radius : lacking == 1 ? e.radius * 0.95 : e.radius * 0.90;
    };
    const double length = radius(i, *ei) + radius(j, *ej) -
                          0.0739 * std::pow(std::fabs(ei->negativity - ej->negativity), 1.344);
    double a = 0.0, b = 0.0;
    estimate_coefficients(std::min(ei->number, ej->number), std::max(ei->number, ej->number), &a,
                          &b);
    *l = length;
    *k = 10.0 / std::pow(a * (length - b), 3);
    return true;
}

double Bonds::deltaks(double dl, double l0)
{
    const double pi = std::acos(-1.0);
    const double c = 2.9979e10;
    return 4.0 * pi * pi * c * c * 1.008 * 1.660531e-24 * 1e-5 * 2.0 * dl * (l0 - 1.3982) /
           (1.023e-4 * 1.023e-4);
}

void Bonds::electronegativity_corrections(bool log_every_bond)
{
    std::ofstream log(logname, std::ios::out | std::ios::app);
    for (int n = 0; n < get_nbnd(); ++n) {
        const int i = i12[n].a;
        const int j = i12[n].b;
        const int ci = atom->get_tclass(i);
        const int cj = atom->get_tclass(j);
        const int a = ci <= cj ? i : j;
        const int b = ci <= cj ? j : i;
        const int code = std::min(ci, cj) * 1000 + std::max(ci, cj);
        const double sum = electronegativity_sum(a, b, code);
        bl[n] += sum;
        if (log && (log_every_bond || sum != 0.0))
            log << "Electronegativity Correction:: atoms " << a + 1 << " " << b + 1
                << " Correction: " << bl[n] << " " << sum << std::endl;
        if (std::fabs(sum) > 0.001 && (code == 1005 || code == 5022 || code == 5056))
            bk[n] += deltaks(sum, bl[n] - sum);
    }
}

double Bonds::electronegativity_sum(int a, int b, int code) const
{
    const Bond_k& table = *parameters->bond_k;
    std::vector<double> corrections;
    // Substituents of `at` (other than `other`) of the given class.
    auto collect = [&](int at, int other, int cls, double corr) {
        for (int s = 0; s < atom->count_attachments(at); ++s) {
            const int sub = atom->get_iat(at, s);
            if (sub >= 0 && sub != other && atom->get_tclass(sub) == cls)
                corrections.push_back(corr);
        }
    };
    const bool same_class = atom->get_tclass(a) == atom->get_tclass(b);
    for (int r = 0; r < table.get_nelecti(); ++r) {
        if (table.get_ibond(r) != code)
            continue;
        collect(a, b, table.get_iattach(r), table.get_icorr(r));
        if (same_class)
            collect(b, a, table.get_iattach(r), table.get_icorr(r));
    }
    for (int r = 0; r < table.get_nelectj(); ++r)
        if (table.get_jbond(r) == code)
            collect(b, a, table.get_jattach(r), table.get_jcorr(r));
    // The strongest substituent takes its whole correction and each further
    // one 0.62 of the one before, whatever the order of the rows: in row
    // order a CF3 group's C-F took a carbon neighbour's lengthening first and
    // one fluorine's shortening at 0.62, and CF3-CH3's C-F came out 1.368 A
    // (1.335), where CF3 on an aryl carbon, with no carbon row, gave 1.340.
    std::stable_sort(corrections.begin(), corrections.end(),
                     [](double x, double y) { return std::fabs(x) > std::fabs(y); });
    double sum = 0.0;
    double weight = 1.0;
    for (double c : corrections) {
        sum += c * weight;
        weight *= 0.62;
    }
    return sum;
}
