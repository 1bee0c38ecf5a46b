#ifndef QUARVEX_FORCEFIELD_H
#define QUARVEX_FORCEFIELD_H

// The current force field, its term switches, and the unit values and
// van der Waals rule words that its parameter file sets, with one stored
// copy of those values per field.

#include "forcefield/field.h"
#include "forcefield/keyed_rows.h"

#include <array>
#include <string>

class ForceField {
public:
    ForceField();

    // Unit and scale values; the energy terms read them directly.
    double bondunit;
    double bondcubic;
    double bondquartic;
    double angleunit;
    double anglecubic;
    double anglequartic;
    double anglepentic;
    double anglesextic;
    double angangunit;
    double strbndunit;
    double torsionunit;
    double strtorunit;
    double vdwscale;
    double aterm;
    double bterm;
    double cterm;
    double dielectric;
    double chrg14scale;
    double chrg13scale;
    double pos12scale;
    double pos13scale;

    // A bond constant in mdyn/A, or an angle constant in mdyn A/rad^2, in
    // this field's units. The estimates for missing rows are in the units
    // of the MMX, MM3 and MMFF94 rows; the OPLS rows are in kcal/mol/A^2
    // and kcal/mol/rad^2.
    double bond_constant_from_mdyn(double k) const;
    double angle_constant_from_mdyn(double k) const;

    // Makes the field current with its term switches.
    void set_field(Field f);
    void potoff();
    Field field() const { return current; }
    // Names the field without touching the term switches (the parameter
    // file's header does).
    void set_field_type(Field f) { current = f; }
    void set_field_name(const std::string& n) { name = n; }
    std::string get_field_name() const { return name; }

    void set_field_bondunit(double v) { bondunit = v; }
    void set_field_bondcubic(double v) { bondcubic = v; }
    void set_field_bondquartic(double v) { bondquartic = v; }
    void set_field_angleunit(double v) { angleunit = v; }
    void set_field_anglecubic(double v) { anglecubic = v; }
    void set_field_anglequartic(double v) { anglequartic = v; }
    void set_field_anglepentic(double v) { anglepentic = v; }
    void set_field_anglesextic(double v) { anglesextic = v; }
    void set_field_angangunit(double v) { angangunit = v; }
    void set_field_strbndunit(double v) { strbndunit = v; }
    void set_field_torsionunit(double v) { torsionunit = v; }
    void set_field_strtorunit(double v) { strtorunit = v; }
    void set_field_vdwscale(double v) { vdwscale = v; }
    void set_field_aterm(double v) { aterm = v; }
    void set_field_bterm(double v) { bterm = v; }
    void set_field_cterm(double v) { cterm = v; }
    void set_field_dielectric(double v) { dielectric = v; }
    void set_field_chrg14scale(double v) { chrg14scale = v; }
    void set_field_chrg13scale(double v) { chrg13scale = v; }
    void set_field_pos12scale(double v) { pos12scale = v; }
    void set_field_pos13scale(double v) { pos13scale = v; }

    void set_field_vdwtype(const std::string& w) { vdwtype = w; }
    void set_field_radiusrule(const std::string& w) { radiusrule = w; }
    void set_field_radiustype(const std::string& w) { radiustype = w; }
    void set_field_radiussize(const std::string& w) { radiussize = w; }
    void set_field_epsrule(const std::string& w) { epsrule = w; }
    std::string get_radiusrule() const { return radiusrule; }
    std::string get_radiustype() const { return radiustype; }
    std::string get_radiussize() const { return radiussize; }
    std::string get_epsrule() const { return epsrule; }

    int get_use_bond() const { return use_bond; }
    int get_use_angle() const { return use_angle; }
    int get_use_strbnd() const { return use_strbnd; }
    int get_use_angang() const { return use_angang; }
    int get_use_opbend() const { return use_opbend; }
    int get_use_imptor() const { return use_imptor; }
    int get_use_tors() const { return use_tors; }
    int get_use_strtor() const { return use_strtor; }
    int get_use_lj() const { return use_lj; }
    int get_use_buck() const { return use_buck; }
    int get_use_hal() const { return use_hal; }
    int get_use_charge() const { return use_charge; }
    int get_use_bufcharge() const { return use_bufcharge; }
    int get_use_dipole() const { return use_dipole; }
    int get_use_picalc() const { return use_picalc; }
    int get_use_hbond() const { return use_hbond; }
    int get_use_coordb() const { return use_coordb; }
    int get_use_opbend_wilson() const { return use_opbend_wilson; }
    int get_use_highcoord() const { return use_highcoord; }
    int get_use_gast() const { return use_gast; }
    int get_use_gbsa() const { return use_gbsa; }

    void set_opbend(int on) { use_opbend = on; }
    void set_use_picalc(int on) { use_picalc = on; }
    void set_use_hbond(int on) { use_hbond = on; }
    void set_use_coord_bond(int on) { use_coordb = on; }
    void set_use_highcoord(int on) { use_highcoord = on; }
    void set_use_gast(int on) { use_gast = on; }
    void set_use_gbsa(int on) { use_gbsa = on; }

    // Copy the unit values and rule words to and from the record of a field;
    // UNKNOWN has no record and does nothing.
    void save_field_units(Field f);
    void get_field_units(Field f);

private:
    static constexpr int NVALUES = 21;
    static constexpr int NWORDS = 5;
    struct UnitRecord {
        std::array<double, NVALUES> values;
        std::array<std::string, NWORDS> words;
    };
    static const std::array<double ForceField::*, NVALUES> VALUE_MEMBERS;
    static const std::array<std::string ForceField::*, NWORDS> WORD_MEMBERS;

    std::string name;
    Field current = Field::MMX;
    std::string vdwtype;
    std::string radiusrule;
    std::string radiustype;
    std::string radiussize;
    std::string epsrule;

    int use_bond = 0;
    int use_angle = 0;
    int use_strbnd = 0;
    int use_angang = 0;
    int use_opbend = 0;
    int use_imptor = 0;
    int use_tors = 0;
    int use_strtor = 0;
    int use_lj = 0;
    int use_buck = 0;
    int use_hal = 0;
    int use_charge = 0;
    int use_bufcharge = 0;
    int use_dipole = 0;
    int use_picalc = 0;
    int use_hbond = 0;
    int use_coordb = 0;
    int use_opbend_wilson = 0;
    int use_highcoord = 0;
    int use_gast = 0;
    int use_gbsa = 0;

    std::array<UnitRecord, NFIELD_SLOTS> records;
};

// The process-wide solvation flag.
int use_solvation();
void set_solvation(int on);

#endif
