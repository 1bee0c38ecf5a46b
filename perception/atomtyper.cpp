#include "perception/atomtyper.h"

#include "forcefield/atom_k.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/messages.h"
#include "perception/aromatic.h"
#include "perception/atomtyper_slots.h"
#include "perception/rings.h"

#include <algorithm>
#include <iterator>

namespace {
// MM3, MMFF94 and OPLS-AA types of the MMX types 1 to 66; 0 = none. Where a
// field had no type for an atom that the typers produce, the row holds the
// nearest one (data/README.md lists them). The carbon radical, cation and
// anion and the ammonium, oxide and oxonium ions (MMX 29, 30, 48, 41, 42,
// 46) take OPLS-AA types of their element, never a hydrogen's.
struct OtherTypes {
    int mm3;
    int mmff;
    int opls;
};
const OtherTypes ATOM_TYPES[66] = {
    {1, 1, 1},    {2, 2, 10},   {3, 3, 5},    {4, 4, 24},   {5, 5, 29},    {6, 6, 47},
    {7, 7, 49},   {8, 8, 53},   {9, 9, 55},   {10, 10, 53}, {11, 11, 62},  {12, 12, 63},
    {13, 13, 64}, {14, 14, 65}, {15, 15, 68}, {16, 16, 68}, {17, 17, 68},  {18, 18, 68},
    {19, 19, 88}, {0, 0, 0},    {21, 21, 36}, {22, 22, 1},  {23, 23, 32},  {24, 24, 46},
    {25, 26, 66}, {26, 105, 26}, {27, 106, 27}, {28, 28, 27}, {29, 108, 10}, {30, 109, 73},
    {31, 0, 31},  {32, 104, 32}, {33, 0, 33}, {34, 114, 39}, {35, 0, 35},  {36, 107, 36},
    {37, 38, 60}, {74, 16, 69}, {0, 0, 0},    {50, 37, 40}, {39, 34, 56},  {47, 32, 52},
    {0, 0, 0},    {0, 0, 44},   {0, 0, 0},    {70, 49, 89}, {60, 25, 47},  {1, 110, 74},
    {0, 0, 0},    {0, 0, 0},    {0, 0, 0},    {0, 0, 0},    {0, 0, 0},     {0, 0, 0},
    {0, 0, 0},    {56, 20, 1},  {57, 30, 10}, {0, 0, 58},   {0, 0, 0},     {200, 0, 0},
    {2, 2, 10},   {4, 4, 24},   {3, 3, 5},    {0, 0, 0},    {0, 0, 0},     {7, 32, 50},
};

// MMX types above the table that the typers give: ions, the isonitrile pair,
// the anionic nitrogen, the oxonium oxygen and the like, with their nearest
// types in the other fields.
struct AddedType {
    int mmx;
    OtherTypes other;
};
const AddedType ADDED_TYPES[] = {
    {67, {25, 75, 67}},  {68, {10, 61, 53}},  {70, {5, 5, 29}},    {74, {12, 12, 63}},
    {77, {9, 62, 53}},   {79, {163, 49, 89}}, {81, {11, 89, 62}},  {82, {12, 90, 63}},
    {83, {13, 91, 64}},  {84, {14, 103, 65}}, {85, {4, 60, 24}},
};

// The table row of an MMX type, or none.
const OtherTypes* other_types(int mmx)
{
    if (mmx >= 1 && mmx <= 66)
        return &ATOM_TYPES[mmx - 1];
    for (const AddedType& row : ADDED_TYPES) {
        if (row.mmx == mmx)
            return &row.other;
    }
    return nullptr;
}

// MMX/MMFF94 pairs, searched in order: the first pair of an MMFF94 type wins.
struct MmxMmff {
    int mmx;
    int mmff;
};
const MmxMmff MMX_MMFF[84] = {
    {1, 1},    {2, 2},    {3, 3},   {4, 4},   {5, 5},   {6, 6},    {7, 7},    {8, 8},   {9, 9},
    {10, 42},  {11, 11},  {12, 12}, {13, 13}, {14, 14}, {15, 15},  {16, 16},  {17, 17}, {18, 18},
    {19, 19},  {20, 0},   {21, 21}, {22, 22}, {23, 23}, {24, 24},  {25, 26},  {26, 105}, {27, 106},
    {28, 29},  {29, 108}, {30, 109}, {31, 0}, {32, 0},  {33, 0},   {34, 0},   {35, 0},  {36, 107},
    {37, 9},   {38, 16},  {39, 0},  {40, 37}, {41, 34}, {6, 32},   {43, 0},   {44, 0},  {45, 0},
    {46, 49},  {47, 25},  {48, 110}, {49, 0}, {50, 0},  {51, 0},   {52, 0},   {53, 0},  {54, 0},
    {55, 0},   {56, 20},  {57, 30}, {58, 0},  {59, 0},  {60, 0},   {61, 0},   {62, 0},  {63, 102},
    {64, 0},   {65, 0},   {66, 32}, {67, 75}, {68, 61}, {69, 0},   {70, 0},   {71, 0},  {72, 0},
    {73, 0},   {74, 0},   {75, 0},  {76, 0},  {77, 76}, {78, 0},   {79, 0},   {80, 0},  {81, 89},
    {82, 90},  {83, 91},  {84, 92},
};

struct ChargedAtom {
    const char* symbol;
    int charge;
    int mmx;
    int mmff;
};
const ChargedAtom CHARGED_ATOMS[] = {
    {"C", 1, 30, -1},  {"C", -1, 48, -1}, {"N", 1, 41, 34},  {"N", -1, 77, 76},
    {"O", 1, 46, 49},  {"O", -1, 42, 32}, {"F", -1, 81, 89}, {"Cl", -1, 82, 90},
    {"Br", -1, 83, 91}, {"I", -1, 84, 103},
};
}  // namespace

void AtomTypes::set(int x, int m3, int mf, int aa, int ua)
{
    const int given[] = {x, m3, mf, aa, ua};
    int* column[] = {&mmx, &mm3, &mmff, &opls, &oplsua};
    for (int c = 0; c < 5; ++c) {
        if (given[c] != KEEP)
            *column[c] = given[c];
    }
}

AtomTyper::AtomTyper(Atom* atom, Rings* rings, ForceField* forcefield)
    : atom(atom), rings(rings), forcefield(forcefield)
{
}

AtomTyper::~AtomTyper() = default;

void AtomTyper::type()
{
    rings->find_small_rings();
    atom->aromatic->find_aromaticity();
    bool quick = false;
    bool full = false;
    choose_typer(&quick, &full);
    if (quick)
        quick_type();
    if (full)
        full_type();
    fill_empty_columns();
    keep_allowed_mmff_types();
    set_atomtypes();
}

namespace {
int column(const Atom& m, int i, Field field)
{
    switch (field) {
    case Field::MM3: return m.get_mm3_type(i);
    case Field::MMFF94: return m.get_mmff_type(i);
    case Field::OPLSAA: return m.get_opls_type(i);
    case Field::OPLSUA: return m.get_oplsua_type(i);
    default: return m.get_mmx_type(i);
    }
}

void set_column(Atom& m, int i, Field field, int type)
{
    switch (field) {
    case Field::MM3: m.set_mm3_type(i, type); break;
    case Field::MMFF94: m.set_mmff_type(i, type); break;
    case Field::OPLSAA: m.set_opls_type(i, type); break;
    case Field::OPLSUA: m.set_oplsua_type(i, type); break;
    default: m.set_mmx_type(i, type); break;
    }
}
}  // namespace

void AtomTyper::type_other_fields(int first, Field field)
{
    Atom& m = *atom;
    std::vector<int> written;
    for (int i = first; i < m.get_natom(); ++i) {
        const bool fixed = m.get_flags(i) & TYPE_FIXED;
        written.push_back(fixed ? column(m, i, field) : 0);
        m.clear_flags(i, TYPE_FIXED);
    }
    type();
    for (int i = first; i < m.get_natom(); ++i) {
        if (const int t = written[static_cast<std::size_t>(i - first)]; t != 0) {
            set_column(m, i, field, t);
            m.set_flags(i, TYPE_FIXED);
        }
    }
    set_atomtypes();
}

bool AtomTyper::mmff_type_published(int type)
{
    return (type >= 1 && type <= 82) || (type >= 87 && type <= 99);
}

bool AtomTyper::mmff_type_allowed(int z, int type)
{
    if (mmff_type_published(type))
        return true;
    switch (type) {
    case 102:
        return z == 8;
    case 103:
        return z == 53;
    case 104:
        return z == 50;
    case 105:
    case 106:
        return z == 5;
    case 107:
        return z == 1;
    case 112:
    case 113:
        return z == 13;
    case 114:
    case 115:
    case 116:
    case 117:
        return z == 34;
    default:
        break;
    }
    // A metal centre's type is its MMX type.
    static const int NONMETALS[] = {1, 2, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 34, 35, 36, 52, 53, 54};
    const bool metal = std::find(std::begin(NONMETALS), std::end(NONMETALS), z) == std::end(NONMETALS);
    return metal && type >= 300 && type <= 399;
}

// No rule nor table may leave an MMFF94 type outside the published ones where
// the published table has a type for the atom (a carbocation's 109 was such).
void AtomTyper::keep_allowed_mmff_types()
{
    Atom& m = *atom;
    for (int i = 0; i < m.get_natom(); ++i) {
        const int z = m.get_atomnum(i);
        const int type = m.get_mmff_type(i);
        if (z == 0 || type == 0 || (m.get_flags(i) & TYPE_FIXED) || mmff_type_allowed(z, type))
            continue;
        const int generic = get_generic_mmff(m.get_atom_symbol(i));
        m.set_atomtype(i, m.get_mmx_type(i), m.get_mm3_type(i), mmff_type_allowed(z, generic) ? generic : 0,
                       m.get_opls_type(i), m.get_oplsua_type(i));
    }
}

namespace {
// Carbons complete with fewer than four bonds: the radical, cation and anion
// types that a reader gives a charged carbon, and the types the full typer
// gives an isonitrile carbon and a terminal carbonyl on a metal. Typing a
// typed molecule again must not take these for carbons lacking hydrogens.
bool complete_short_carbon(int mmx)
{
    return mmx == 29 || mmx == 30 || mmx == 48 || mmx == 63 || mmx == 85;
}
}  // namespace

// Carbons that still lack hydrogens call for the quick typer, which trusts the
// MMX types the atoms bring; complete structures get the full rule chain.
// The counts of carbons and hydrogens below only guess at missing hydrogens:
// a benzene or a molecule without hydrogens whose every carbon has its four
// bonds is complete, and goes to the full typer.
void AtomTyper::choose_typer(bool* quick, bool* full) const
{
    const Atom& m = *atom;
    const int n = m.get_natom();
    *quick = false;
    *full = false;
    bool short_carbon = false;
    int carbons = 0;
    int hydrogens = 0;
    bool bonded_hydrogen = false;
    for (int i = 0; i < n; ++i) {
        if (m.get_atomnum(i) == 6) {
            ++carbons;
            short_carbon = short_carbon
                           || (m.count_bond_order(i) < 4 && !complete_short_carbon(m.get_mmx_type(i)));
            for (int k = 0; k < typing::leading_slots(m, i); ++k) {
                if (typing::is_element(m, m.get_iat(i, k), 1))
                    ++hydrogens;
            }
        } else if (m.get_atomnum(i) == 1 && m.get_iat(i, 0) >= 0) {
            bonded_hydrogen = true;
        }
    }
    if (n >= 20) {
        *quick = short_carbon;
        *full = !short_carbon;
    } else if (!bonded_hydrogen && carbons == 0) {
        *quick = true;
        *full = true;
    } else if (short_carbon && (!bonded_hydrogen || (carbons > 1 && hydrogens < 2 * carbons - 2))) {
        *quick = true;
    } else {
        *full = true;
    }
}

void AtomTyper::set_atomtypes()
{
    const std::vector<int>* column = nullptr;
    switch (forcefield->field()) {
    case Field::MMX:
        column = &atom->mmx_type;
        break;
    case Field::MM3:
        column = &atom->mm3_type;
        break;
    case Field::MMFF94:
        column = &atom->mmff_type;
        break;
    case Field::OPLSUA:
        column = &atom->oplsua_type;
        break;
    case Field::OPLSAA:
        column = &atom->opls_type;
        break;
    default:
        return;
    }
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->set_type(i, (*column)[i]);
}

void AtomTyper::mmx_to_other(int mmx, int* mm3, int* mmff, int* opls, int* oplsua)
{
    *oplsua = 0;
    if (const OtherTypes* row = other_types(mmx)) {
        *mm3 = row->mm3;
        *mmff = row->mmff;
        *opls = row->opls;
    } else if (mmx >= 300 && mmx <= 399) {
        *mm3 = *mmff = *opls = mmx;
    } else {
        message_note("MMX type " + std::to_string(mmx) + " has no type in the other fields");
        *mm3 = *mmff = *opls = 0;
    }
}

// A column that the rules left empty takes the converted type of the atom's
// MMX type, and where there is none the field's default type of the element,
// so that every typed atom has a type in each of these four fields. OPLS-UA
// leaves hydrogens out by design and keeps its zeros.
void AtomTyper::fill_empty_columns()
{
    Atom& m = *atom;
    for (int i = 0; i < m.get_natom(); ++i) {
        const int mmx = m.get_mmx_type(i);
        if (m.get_atomnum(i) == 0 || (m.get_flags(i) & TYPE_FIXED) || (mmx >= 100 && mmx <= 103)
            || typing::is_lone_pair(m, i))
            continue;
        int mm3 = m.get_mm3_type(i);
        int mmff = m.get_mmff_type(i);
        int opls = m.get_opls_type(i);
        if (mm3 != 0 && mmff != 0 && opls != 0)
            continue;
        OtherTypes row{0, 0, 0};
        if (const OtherTypes* found = other_types(mmx))
            row = *found;
        else if (mmx >= 300 && mmx <= 399)
            row = {mmx, mmx, mmx};
        const std::string symbol = m.get_atom_symbol(i);
        if (mm3 == 0)
            mm3 = row.mm3 != 0 ? row.mm3 : get_generic_mm3(symbol);
        if (mmff == 0)
            mmff = row.mmff != 0 ? row.mmff : get_generic_mmff(symbol);
        if (opls == 0)
            opls = row.opls != 0 ? row.opls : get_generic_opls(symbol);
        m.set_atomtype(i, mmx, mm3, mmff, opls, m.get_oplsua_type(i));
    }
}

void AtomTyper::element_defaults(const std::string& symbol, int* mmx, int* mm3, int* mmff,
                                 int* opls, int* oplsua)
{
    *mmx = get_generic_mmx(symbol);
    *mm3 = get_generic_mm3(symbol);
    *mmff = get_generic_mmff(symbol);
    *opls = get_generic_opls(symbol);
    *oplsua = get_generic_oplsua(symbol);
}

void AtomTyper::mm3_to_other(std::string symbol, int* mmx, int* mmff, int* opls, int* oplsua)
{
    int given = 0;
    element_defaults(symbol, mmx, &given, mmff, opls, oplsua);
}

void AtomTyper::mmff_to_other(std::string symbol, int mmff, int* mmx, int* mm3, int* opls, int* oplsua)
{
    int given = 0;
    element_defaults(symbol, mmx, mm3, &given, opls, oplsua);
    for (const MmxMmff& pair : MMX_MMFF) {
        if (pair.mmff == mmff) {
            *mmx = pair.mmx;
            break;
        }
    }
}

void AtomTyper::opls_to_other(std::string symbol, int* mmx, int* mm3, int* mmff, int* oplsua)
{
    int given = 0;
    element_defaults(symbol, mmx, mm3, mmff, &given, oplsua);
}

void AtomTyper::oplsua_to_other(std::string symbol, int* mmx, int* mm3, int* mmff, int* opls)
{
    int given = 0;
    element_defaults(symbol, mmx, mm3, mmff, opls, &given);
}

int AtomTyper::get_generic_mmx(std::string symbol)
{
    return atom->parameters->atom_k->get_default_mmx_type(symbol);
}

int AtomTyper::get_generic_mm3(std::string symbol)
{
    return atom->parameters->atom_k->get_default_mm3_type(symbol);
}

int AtomTyper::get_generic_mmff(std::string symbol)
{
    return atom->parameters->atom_k->get_default_mmff_type(symbol);
}

int AtomTyper::get_generic_opls(std::string symbol)
{
    return atom->parameters->atom_k->get_default_opls_type(symbol);
}

int AtomTyper::get_generic_oplsua(std::string symbol)
{
    return atom->parameters->atom_k->get_default_oplsua_type(symbol);
}

bool AtomTyper::get_charge_type(std::string symbol, int charge, int* mmx, int* mmff)
{
    *mmx = -1;
    *mmff = -1;
    if (charge == 0)
        return false;
    for (const ChargedAtom& row : CHARGED_ATOMS) {
        if (symbol == row.symbol && charge == row.charge) {
            *mmx = row.mmx;
            *mmff = row.mmff;
            return true;
        }
    }
    return false;
}
