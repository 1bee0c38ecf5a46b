#include "model/atom.h"

#include "forcefield/forcefield.h"
#include "model/elements.h"
#include "model/messages.h"
#include "perception/addhydrogen.h"
#include "perception/atomtyper.h"

#include <algorithm>
#include <cctype>

int Atom::make_atom(std::string symbol, double xx, double yy, double zz)
{
    grow_if_full();
    // The lone pair is the table's "LP", which the element look-up (it reads
    // "LP" as "Lp") never finds: made by name, it would silently be no atom.
    // It is made as the hydrogen adder makes lone pairs.
    if (symbol.size() == 2 && std::toupper(static_cast<unsigned char>(symbol[0])) == 'L' &&
        std::toupper(static_cast<unsigned char>(symbol[1])) == 'P')
        return make_typed_atom(20, Field::MMX, xx, yy, zz, "LP");
    if (symbol.size() == 2)
        symbol[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[1])));
    int number = 0;
    int mmx = 0;
    double mass = 0.0;
    if (!get_element_data(symbol, &number, &mass, &mmx))
        return natom;
    const int i = natom;
    reset_slot(i);
    atom_symbol[i] = symbol;
    x[i] = xx;
    y[i] = yy;
    z[i] = zz;
    type[i] = mmx_type[i] = mmff_type[i] = mm3_type[i] = mmx;
    opls_type[i] = oplsua_type[i] = 0;
    atomnum[i] = number;
    atomwt[i] = mass;
    flags[i] = 0;
    molecule[i] = nmolecule;
    radius[i] = get_element_radius(number);
    return ++natom;
}

int Atom::make_typed_atom(int itype, Field field, double xx, double yy, double zz, std::string symbol)
{
    grow_if_full();
    const int i = natom;
    reset_slot(i);
    type[i] = itype;
    x[i] = xx;
    y[i] = yy;
    z[i] = zz;
    atom_symbol[i] = symbol;
    int number = 0;
    int mmx = 0;
    double mass = 0.0;
    if (field == Field::MMX && symbol == "LP") {
        atomnum[i] = 104;
        atomwt[i] = 0.0001;
        flags[i] = 0;
        molecule[i] = nmolecule;
        radius[i] = 0.3;
    } else if (get_element_data(symbol, &number, &mass, &mmx)) {
        atomnum[i] = number;
        atomwt[i] = mass;
        flags[i] = 0;
        molecule[i] = nmolecule;
        radius[i] = get_element_radius(number);
    } else {
        message_note("No element is named " + symbol + "; atom " + std::to_string(i + 1) +
                     " of type " + std::to_string(itype) + " keeps no element");
    }

    int t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    switch (field) {
    case Field::MMX:
        atomtyper->mmx_to_other(itype, &t1, &t2, &t3, &t4);
        set_atomtype(i, itype, t1, t2, t3, t4);
        if (const Field current = forcefield->field();
            current != Field::MMX && current != Field::MM3 && current != Field::MMFF94)
            type[i] = itype;
        break;
    case Field::MM3:
        atomtyper->mm3_to_other(symbol, &t1, &t2, &t3, &t4);
        set_atomtype(i, t1, itype, t2, t3, t4);
        type[i] = itype;
        break;
    case Field::MMFF94:
        atomtyper->mmff_to_other(symbol, itype, &t1, &t2, &t3, &t4);
        set_atomtype(i, t1, t2, itype, t3, t4);
        type[i] = itype;
        break;
    case Field::OPLSAA:
        atomtyper->opls_to_other(symbol, &t1, &t2, &t3, &t4);
        set_atomtype(i, t1, t2, t3, itype, t4);
        type[i] = itype;
        break;
    case Field::OPLSUA:
        atomtyper->oplsua_to_other(symbol, &t1, &t2, &t3, &t4);
        set_atomtype(i, t1, t2, t3, t4, itype);
        type[i] = itype;
        break;
    default:
        break;
    }
    return ++natom;
}

void Atom::set_atomtype(int i, int mmx, int mm3, int mmff, int opls, int oplsua)
{
    mmx_type[i] = mmx;
    mm3_type[i] = mm3;
    mmff_type[i] = mmff;
    opls_type[i] = opls;
    oplsua_type[i] = oplsua;
    switch (forcefield->field()) {
    case Field::MMX:
        type[i] = mmx;
        break;
    case Field::MM3:
        type[i] = mm3;
        break;
    case Field::MMFF94:
        type[i] = mmff;
        break;
    case Field::OPLSAA:
        type[i] = opls;
        break;
    default:
        break;
    }
}

void Atom::set_atomdata(int i, int itype, int number, double mass, std::string symbol)
{
    atom_symbol[i] = std::move(symbol);
    type[i] = mmx_type[i] = itype;
    mmff_type[i] = mm3_type[i] = opls_type[i] = oplsua_type[i] = 0;
    atomnum[i] = number;
    atomwt[i] = mass;
    flags[i] = 0;
    radius[i] = get_element_radius(number);
}

// Blanks atom i and the hydrogens bonded to it; indices stay until reseq.
// Every slot that names i is emptied, also a one-sided one, so no bond to the
// blank atom survives until the model is packed.
void Atom::delete_atom(int i)
{
    blank_deleted(i);
    for (int j = 0; j < natom; ++j)
        unname(j, i);
}

void Atom::delete_atom(int i, const std::vector<std::vector<int>>& named_by)
{
    blank_deleted(i);
    for (const int j : named_by[i])
        unname(j, i);
}

std::vector<std::vector<int>> Atom::slot_namers() const
{
    std::vector<std::vector<int>> named_by(static_cast<size_t>(natom));
    for (int j = 0; j < natom; ++j)
        for (const Partner p : partners(j))
            if (p.atom >= 0 && p.atom < natom)
                named_by[p.atom].push_back(j);
    return named_by;
}

void Atom::blank_deleted(int i)
{
    auto blank = [this](int k) {
        type[k] = mmx_type[k] = atomnum[k] = 0;
        x[k] = y[k] = z[k] = 0.0;
        flags[k] = 0;
    };
    blank(i);
    mm3_type[i] = mmff_type[i] = opls_type[i] = oplsua_type[i] = 0;
    for (const Partner p : partners(i)) {
        if (atomnum[p.atom] == 1)
            blank(p.atom);
        iat[i][p.slot] = -1;
        bo[i][p.slot] = 0;
    }
}

void Atom::unname(int j, int i)
{
    for (const Partner p : partners(j)) {
        if (p.atom == i) {
            iat[j][p.slot] = -1;
            bo[j][p.slot] = 0;
        }
    }
}

// The columns a new atom does not set from its element or types start as
// init leaves them, whatever a former atom or scratch work left in the slot.
void Atom::reset_slot(int i)
{
    used_slots = std::max(used_slots, i + 1);
    use[i] = true;
    energy[i] = charge[i] = 0.0;
    tclass[i] = formal_charge[i] = 0;
    residue_label[i] = ResidueLabel();
}

void Atom::hadd()
{
    if (forcefield->field() == Field::OPLSUA)
        return;
    atomtyper->quick_type();
    addhydrogen->nhadd();
    atomtyper->type();
}

// The H-A/D command: hydrogens and lone pairs that are present are deleted,
// otherwise the missing ones are added, under OPLS-UA too (its calculations
// take the carbons' hydrogens off themselves), so that the structure is the
// same whichever field was current. Types the user fixed are typed again
// first. The pi marks follow the structure either way. True when atoms were
// deleted.
bool Atom::add_or_delete_hydrogens()
{
    bool fixed_types = false;
    for (int i = 0; i < natom; ++i) {
        fixed_types = fixed_types || (flags[i] & TYPE_FIXED);
        flags[i] &= ~TYPE_FIXED;
    }
    if (fixed_types)
        atomtyper->type();
    bool present = false;
    for (int i = 0; i < natom && !present; ++i) {
        const int t = mmx_type[i];
        // A hydrogen without a neighbour counts as an ordinary one.
        const int first = iat[i][0];
        present = t == 20 || (t == 5 && (first < 0 || type[first] < 300));
    }
    if (present) {
        addhydrogen->hdelete(0);
        atomtyper->type();
    } else {
        atomtyper->quick_type();
        addhydrogen->nhadd();
        atomtyper->type();
        atomtyper->quick_type();
        atomtyper->full_type();
    }
    bbchk(true);
    return present;
}

// After a change of the current field: the working types take the field's
// column, and the pi system is marked again for it.
void Atom::follow_field()
{
    atomtyper->set_atomtypes();
    bbchk(true);
}
