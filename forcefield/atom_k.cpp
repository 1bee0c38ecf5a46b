#include "forcefield/atom_k.h"

#include "model/elements.h"

#include <algorithm>

// The one list of row kinds: clearing, storing and restoring all walk it, so a new kind added here
// is covered by all three.
template <class Visit>
void Atom_k::for_each_kind(Visit visit)
{
    visit(types, FIELD_ALL);
    visit(pi_atoms, PI_FIELDS);
    visit(mmff_props, FIELD_MMFF);
}

void Atom_k::clear()
{
    for_each_kind(ClearLiveKinds{});
}

void Atom_k::copy_to(int slot)
{
    for_each_kind(StoreKinds{slot});
}

// MMFF94 and the OPLS fields leave the live pi-atom rows as they were: only
// the MMX and MM3 pi-system calculations read them.
void Atom_k::copy_from(int slot)
{
    for_each_kind(RestoreKinds{slot});
}

void Atom_k::make_atom_constant(int type, std::string symbol, std::string description, int number,
                                double weight, int ligands, int tclass, int valency, int tclass1)
{
    // Returning before the append is what lets the first row of a type win; the later row is
    // dropped without notice to the caller.
    if (types.live.contains(type))
        return;
    // The braces follow TypeRow, where valency stands before tclass, while the parameters have
    // them the other way round. Both are int, so a swap would compile unnoticed.
    types.live.append({type, std::move(symbol), std::move(description), number, weight, ligands,
                       valency, tclass, tclass1});
}

void Atom_k::make_piatom_constant(int kat, int qp, double q, double ion, double emz, double zor,
                                  double zz, double sixth, double w2, double w3)
{
    if (pi_atoms.live.contains(kat))
        return;
    pi_atoms.live.append({kat, qp, q, ion, emz, zor, zz, sixth, w2, w3});
}

void Atom_k::make_mmffprop_constant(const MmffProps& row)
{
    if (!mmff_props.live.contains(row.key))
        mmff_props.live.append(row);
}

int Atom_k::get_valency(int type) const
{
    return column_or(live_row(type), &TypeRow::valency, -1);
}

int Atom_k::get_tclass(int type) const
{
    return column_or(live_row(type), &TypeRow::tclass, -1);
}

int Atom_k::get_tclass1(int type) const
{
    return column_or(live_row(type), &TypeRow::tclass1, -1);
}

int Atom_k::get_number(int type) const
{
    return column_or(live_row(type), &TypeRow::number, -1);
}

int Atom_k::get_ligands(int type) const
{
    return column_or(live_row(type), &TypeRow::ligands, -1);
}

double Atom_k::get_weight(int type) const
{
    return column_or(live_row(type), &TypeRow::weight, 0.0);
}

std::string Atom_k::get_symbol(int type) const
{
    return column_or(live_row(type), &TypeRow::symbol, std::string());
}

std::string Atom_k::get_description(int type) const
{
    return column_or(live_row(type), &TypeRow::description, std::string());
}

int Atom_k::get_def_mmx_ligands(int type) const
{
    // Reads the MMX slot rather than the live rows, so it gives the MMX value even while MM3 is
    // live.
    return column_or(stored_row(SLOT_MMX, type), &TypeRow::ligands, -1);
}

int Atom_k::get_def_mmx_valency(int type) const
{
    return column_or(stored_row(SLOT_MMX, type), &TypeRow::valency, -1);
}

int Atom_k::get_def_mmx_number(int type) const
{
    return column_or(stored_row(SLOT_MMX, type), &TypeRow::number, -1);
}

double Atom_k::get_def_mmx_weight(int type) const
{
    return column_or(stored_row(SLOT_MMX, type), &TypeRow::weight, 0.0);
}

std::string Atom_k::get_def_mmx_symbol(int type) const
{
    return column_or(stored_row(SLOT_MMX, type), &TypeRow::symbol, std::string());
}

std::string Atom_k::stored_description(int slot, int type) const
{
    return column_or(stored_row(slot, type), &TypeRow::description, std::string());
}

int Atom_k::stored_type(int slot, int type) const
{
    // Since 0 stands for absent, a type numbered 0 would look the same as a missing one.
    return stored_row(slot, type) ? type : 0;
}

int Atom_k::default_type(int slot, const std::string& symbol, int absent) const
{
    const RowList<TypeRow>& rows = types.stored[slot];
    for (int i = 0; i < rows.size(); ++i) {
        // The match is exact and case-sensitive: "CL" does not find a row whose symbol is "Cl".
        if (rows[i].symbol == symbol)
            return rows[i].key;
    }
    return absent;
}

std::string Atom_k::get_typename(int type, Field field) const
{
    const int slot = field_slot(field);
    // A negative slot means a field without stored rows, and it must be caught before it is used
    // as an index.
    if (slot < 0)
        return "";
    const TypeRow* row = stored_row(slot, type);
    // get_element_name answers "" for a number outside the element table.
    return row ? get_element_name(row->number) : "";
}

std::vector<int> Atom_k::stored_types(Field field) const
{
    std::vector<int> list;
    const int slot = field_slot(field);
    if (slot < 0)
        return list;
    const RowList<TypeRow>& rows = types.stored[slot];
    for (int i = 0; i < rows.size(); ++i)
        list.push_back(rows[i].key);
    // Rows stand in the order they were filled, so types 5, 1, 3 are returned as 1, 3, 5.
    std::sort(list.begin(), list.end());
    return list;
}
