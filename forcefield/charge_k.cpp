#include "forcefield/charge_k.h"

#include <utility>

void Charge_k::make_charge_constant(int type, double charge)
{
    rows.live.charges.append({type, charge, -1});
}

void Charge_k::update_charge_constant(int type, double charge)
{
    const int i = rows.live.charges.find(type);
    if (i < 0)
        return;
    ChargeRow& row = rows.live.charges[i];
    if (row.mmff >= 0)
        rows.live.mmff[row.mmff].charge = charge;
    else
        row.charge = charge;
}

double Charge_k::get_charge(int i) const
{
    const ChargeRow& row = rows.live.charges[i];
    return row.mmff >= 0 ? rows.live.mmff[row.mmff].charge : row.charge;
}

void Charge_k::make_charge_mmff_constant(int type, double charge, double factor,
                                         double formal_charge)
{
    rows.live.mmff.append({type, charge, factor, formal_charge});
}

void Charge_k::update_charge_mmff_constant(int type, double charge, double factor,
                                           double formal_charge)
{
    rows.live.mmff.update({type, charge, factor, formal_charge});
}

// The first charge row of the type that lists an MMFF94 row: a plain charge
// row of the same type, before it or after it, does not hide the MMFF94 data.
const Charge_k::MmffRow* Charge_k::listed_mmff(int type) const
{
    for (int i = 0; i < rows.live.charges.size(); ++i) {
        const ChargeRow& row = rows.live.charges[i];
        if (row.key == type && row.mmff >= 0)
            return &rows.live.mmff[row.mmff];
    }
    return nullptr;
}

double Charge_k::get_formchrg(int type) const
{
    const MmffRow* row = listed_mmff(type);
    return row ? row->factor : 0.0;
}

double Charge_k::get_typechrg(int type) const
{
    const MmffRow* row = listed_mmff(type);
    return row ? row->formal : 0.0;
}

void Charge_k::make_charge_opls_constant(int type, double charge, std::string environment)
{
    rows.live.opls.append({type, charge, std::move(environment)});
}

void Charge_k::update_charge_opls_constant(int type, double charge, std::string environment)
{
    rows.live.opls.update({type, charge, std::move(environment)});
}

// The field's charge rows first, then one charge row per MMFF94 row, listing
// it; an empty or never saved copy leaves the live rows empty.
void Charge_k::copy_from(int slot)
{
    rows.restore(slot);
    for (int j = 0; j < rows.live.mmff.size(); ++j)
        rows.live.charges.append({rows.live.mmff[j].key, 0.0, j});
}
