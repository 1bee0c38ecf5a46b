/*
 * Keeps the current force field's term switches and unit values, and converts mdyn-based constants
 * to the OPLS units. Switches and units travel separately: set_field derives the switches from the
 * field, while save_field_units and get_field_units copy numbers and rule words between the public
 * members and one record per field. A full change of field therefore needs both set_field and
 * get_field_units. The solvation flag stands outside the class and is shared by every ForceField
 * object.
 */
#include "forcefield/forcefield.h"

#include <ostream>

namespace {
int solvation_flag = 0;

// MMX's units: E = 71.94 k dr^2 with k in mdyn/A, E = 0.02191418 k dtheta^2
// with k in mdyn A/rad^2 and dtheta in degrees.
constexpr double MDYN_BOND_UNIT = 71.94;
constexpr double MDYN_ANGLE_UNIT = 0.02191418;
}

std::ostream& operator<<(std::ostream& out, Field field)
{
    return out << field_code(field);
}

int use_solvation()
{
    return solvation_flag ? 1 : 0;
}

void set_solvation(int on)
{
    solvation_flag = on ? 1 : 0;
}

// The position here is the index in UnitRecord::values, so vdwscale is values[12]. Saving and
// restoring both walk this table; a new unit value needs an entry here and a larger NVALUES, or it
// would carry over from one field to the next.
const std::array<double ForceField::*, ForceField::NVALUES> ForceField::VALUE_MEMBERS = {
    &ForceField::bondunit,    &ForceField::bondcubic,    &ForceField::bondquartic,
    &ForceField::angleunit,   &ForceField::anglecubic,   &ForceField::anglequartic,
    &ForceField::anglepentic, &ForceField::anglesextic,  &ForceField::angangunit,
    &ForceField::strbndunit,  &ForceField::torsionunit,  &ForceField::strtorunit,
    &ForceField::vdwscale,    &ForceField::aterm,        &ForceField::bterm,
    &ForceField::cterm,       &ForceField::dielectric,   &ForceField::chrg14scale,
    &ForceField::chrg13scale, &ForceField::pos12scale,   &ForceField::pos13scale};

const std::array<std::string ForceField::*, ForceField::NWORDS> ForceField::WORD_MEMBERS = {
    &ForceField::vdwtype, &ForceField::radiusrule, &ForceField::radiustype,
    &ForceField::radiussize, &ForceField::epsrule};

ForceField::ForceField()
    : bondunit(1.0),
      bondcubic(0.0),
      bondquartic(0.0),
      // (pi/180)^2, kept as the literal the parameter files were fitted with.
      angleunit(0.0003046174197867333),
      anglecubic(0.0),
      anglequartic(0.0),
      anglepentic(0.0),
      anglesextic(0.0),
      angangunit(0.0003046174197867333),
      strbndunit(1.0),
      torsionunit(1.0),
      strtorunit(1.0),
      vdwscale(1.0),
      aterm(0.0),
      bterm(0.0),
      cterm(0.0),
      dielectric(1.0),
      chrg14scale(1.0),
      chrg13scale(1.0),
      pos12scale(1.0),
      pos13scale(1.0)
{
    potoff();
    // Every record starts as the construction values, so a field whose file
    // was never read still restores something sane.
    for (Field f : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSUA, Field::OPLSAA})
        save_field_units(f);
    set_field(Field::MMX);
}

// use_highcoord, use_gast and use_gbsa are not cleared, so they keep their settings through a
// change of field.
void ForceField::potoff()
{
    use_bond = use_angle = use_strbnd = use_angang = use_opbend = use_imptor = 0;
    use_tors = use_strtor = use_lj = use_buck = use_hal = use_charge = 0;
    use_bufcharge = use_dipole = use_picalc = use_hbond = use_coordb = 0;
    use_opbend_wilson = 0;
}

// Starts from all terms off, so switches set by hand, such as use_hbond or use_picalc, are lost
// here. UNKNOWN leaves the cleared terms off.
void ForceField::set_field(Field f)
{
    current = f;
    potoff();
    switch (field()) {
    case Field::MMX:
        use_bond = use_angle = use_tors = use_strbnd = use_opbend = 1;
        use_buck = use_charge = 1;
        break;
    case Field::MM3:  // bond dipoles, and the charges of ionic types
        use_bond = use_angle = use_tors = use_strbnd = use_opbend = 1;
        use_angang = use_strtor = use_buck = use_dipole = use_charge = 1;
        break;
    // The Wilson, hal and bufcharge switches take the place of use_opbend, use_buck and
    // use_charge, which stay 0.
    case Field::MMFF94:
        use_bond = use_angle = use_tors = use_strbnd = 1;
        use_opbend_wilson = use_hal = use_bufcharge = 1;
        break;
    case Field::OPLSUA:
    case Field::OPLSAA:
        use_bond = use_angle = use_tors = 1;
        use_imptor = use_lj = use_charge = 1;
        break;
    default:
        break;
    }
}

void ForceField::save_field_units(Field f)
{
    const int slot = field_slot(f);
    if (slot < 0)
        return;
    UnitRecord& r = records[slot];
    for (int k = 0; k < NVALUES; ++k)
        r.values[k] = this->*VALUE_MEMBERS[k];
    for (int k = 0; k < NWORDS; ++k)
        r.words[k] = this->*WORD_MEMBERS[k];
}

// Overwrites the live values, so changes not saved beforehand are lost. The term switches and the
// field name are not part of the record.
void ForceField::get_field_units(Field f)
{
    const int slot = field_slot(f);
    if (slot < 0)
        return;
    const UnitRecord& r = records[slot];
    for (int k = 0; k < NVALUES; ++k)
        this->*VALUE_MEMBERS[k] = r.values[k];
    for (int k = 0; k < NWORDS; ++k)
        this->*WORD_MEMBERS[k] = r.words[k];
}

// For OPLS, bondunit times the result equals 71.94 k, which keeps the energy the same. With
// bondunit 1.0, k = 5 gives 359.7. The unit must not be zero, and the field's own units must be
// live before the call.
double ForceField::bond_constant_from_mdyn(double k) const
{
    return field() == Field::OPLSUA || field() == Field::OPLSAA ? k * MDYN_BOND_UNIT / bondunit : k;
}

// With the constructor's angleunit, the factor is 0.02191418 / 0.00030461742, about 71.94, so k =
// 0.5 gives about 35.97. Fields other than OPLS get k back unchanged.
double ForceField::angle_constant_from_mdyn(double k) const
{
    return field() == Field::OPLSUA || field() == Field::OPLSAA ? k * MDYN_ANGLE_UNIT / angleunit : k;
}
