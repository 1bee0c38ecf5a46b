/*
 * Fills and reads three lists of live rows: van der Waals rows and MMFF94 rows by type, and pair
 * rows by text key. Values on their way into a van der Waals row pass through vdw_row, which turns
 * three of them into integers for both make and update. The getters by type fetch the first
 * matching row and take one column from it, with a default when there is none. Storing a field's
 * copy takes the whole set, less the pair rows for MMFF94.
 */
#include "forcefield/vdw_k.h"

#include <climits>
#include <cmath>
#include <utility>

namespace {
// Truncates toward zero; values beyond the int range (a damaged parameter
// file) are held at its ends, and a NaN reads as 0.
int truncate_to_int(double v)
{
    // Tested first because a NaN fails both comparisons below and would reach the cast, which is
    // undefined for it. Otherwise 2.9 gives 2, -2.9 gives -2 and 1e12 gives INT_MAX.
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace

Vdw_k::VdwRow Vdw_k::vdw_row(int type, double rad, double eps, double lpd, double ihdon,
                             double ihtyp)
{
    // The last two change places: the parameters run ihdon, ihtyp but the row holds ihtyp, ihdon.
    // Both are integers by now, so the compiler would not notice a mix-up.
    return {type, rad, eps, truncate_to_int(lpd), truncate_to_int(ihtyp), truncate_to_int(ihdon)};
}

void Vdw_k::make_vdw_constant(int type, double rad, double eps, double lpd, double ihdon,
                              double ihtyp)
{
    rows.live.vdw.append(vdw_row(type, rad, eps, lpd, ihdon, ihtyp));
}

void Vdw_k::update_vdw(int type, double rad, double eps, double lpd, double ihdon, double ihtyp)
{
    rows.live.vdw.update(vdw_row(type, rad, eps, lpd, ihdon, ihtyp));
}

double Vdw_k::get_rad(int type) const
{
    // A stored radius of 0.0 looks the same as an absent type; find_vdw tells them apart.
    return column_or(rows.live.vdw.first(type), &VdwRow::rad, 0.0);
}

double Vdw_k::get_eps(int type) const
{
    return column_or(rows.live.vdw.first(type), &VdwRow::eps, 0.0);
}

int Vdw_k::get_lpd(int type) const
{
    return column_or(rows.live.vdw.first(type), &VdwRow::lpd, 0);
}

int Vdw_k::get_ihtyp(int type) const
{
    return column_or(rows.live.vdw.first(type), &VdwRow::ihtyp, 0);
}

int Vdw_k::get_ihdon(int type) const
{
    return column_or(rows.live.vdw.first(type), &VdwRow::ihdon, 0);
}

void Vdw_k::make_vdw_mmff_constant(int type, double alpha, double n, double a, double g,
                                   std::string da)
{
    rows.live.mmff.append({type, alpha, n, a, g, std::move(da)});
}

void Vdw_k::update_vdw_mmff(int type, double alpha, double n, double a, double g, std::string da)
{
    rows.live.mmff.update({type, alpha, n, a, g, std::move(da)});
}

double Vdw_k::get_alpha(int type) const
{
    return column_or(rows.live.mmff.first(type), &MmffRow::alpha, 0.0);
}

double Vdw_k::get_n(int type) const
{
    return column_or(rows.live.mmff.first(type), &MmffRow::n, 0.0);
}

double Vdw_k::get_a(int type) const
{
    return column_or(rows.live.mmff.first(type), &MmffRow::a, 0.0);
}

double Vdw_k::get_g(int type) const
{
    return column_or(rows.live.mmff.first(type), &MmffRow::g, 0.0);
}

std::string Vdw_k::get_da(int type) const
{
    return column_or(rows.live.mmff.first(type), &MmffRow::da, std::string());
}

void Vdw_k::make_vdw_pair_constant(std::string kv, int ia1, int ia2, double radius, double epsilon)
{
    // The key and the two types are stored side by side as given; neither is derived from the
    // other, so the caller keeps them in agreement.
    rows.live.pairs.append({std::move(kv), ia1, ia2, radius, epsilon});
}

void Vdw_k::update_vdwpr(std::string kv, int ia1, int ia2, double radius, double epsilon)
{
    rows.live.pairs.update({std::move(kv), ia1, ia2, radius, epsilon});
}

// MMFF94's record keeps no pair rows, so making it live leaves none.
void Vdw_k::copy_to(int slot)
{
    // Stores first, then empties the pairs in the stored copy; the other way round, the store
    // would bring them back. The live pair rows are not touched.
    rows.store(slot);
    if (slot == SLOT_MMFF)
        rows.stored[slot].pairs.clear();
}
