/*
 * Tests ForceField: which energy terms set_field switches on, the unit values and rule words kept
 * in a record per field, and the conversion between fields and the numbers stored in files. The
 * switch test reads all the switches into one Switches row and compares it with a row of a matrix.
 * The record tests save, change and fetch values to see what a record brings back. The solvation
 * flag is tested apart, as it is reached through free functions and not through an object.
 */
#include "forcefield/forcefield.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
// The switches that set_field decides, in one row per code.
struct Switches {
    // The order of the members matters: read and the matrix rows fill them by position, so a new
    // switch has to go into the same place in all three.
    int bond, angle, tors, strbnd, opbend, wilson, angang, strtor, imptor;
    int buck, hal, lj, charge, bufcharge, dipole, picalc, hbond, coordb;
};

Switches read(const ForceField& f)
{
    return {f.get_use_bond(),    f.get_use_angle(),          f.get_use_tors(),
            f.get_use_strbnd(),  f.get_use_opbend(),         f.get_use_opbend_wilson(),
            f.get_use_angang(),  f.get_use_strtor(),         f.get_use_imptor(),
            f.get_use_buck(),    f.get_use_hal(),            f.get_use_lj(),
            f.get_use_charge(),  f.get_use_bufcharge(),      f.get_use_dipole(),
            f.get_use_picalc(),  f.get_use_hbond(),          f.get_use_coordb()};
}

// Comparing bytes works because all members are int, which leaves no padding between them. A
// member of another type could add padding bytes with no defined value.
bool operator==(const Switches& a, const Switches& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

TEST(ForceField, SetFieldFollowsSwitchMatrix)
{
    struct Case {
        int code;
        Switches on;
    };
    //                 bnd ang tor sb  op  wil aa  st  imp bk  hal lj  chg buf dip pi  hb  cb
    const Case cases[] = {
        {1, {1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
        {3, {1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0}},
        {7, {1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0}},
        {8, {1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {9, {1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
        {10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ForceField f;
        // Switches left on by the previous field, or by a calculation, must go.
        f.set_field(Field::MM3);
        // The last three columns are 0 in every row of the matrix, so these three switches have to
        // be cleared whichever field comes next.
        f.set_use_picalc(1);
        f.set_use_hbond(1);
        f.set_use_coord_bond(1);
        // The numbers are as files store them; 2 names no field.
        f.set_field(field_from_code(c.code));
        // A number without a field is not ignored: the field becomes UNKNOWN and, as the rows for
        // 10 and 2 show, all the terms go off.
        EXPECT_EQ(f.field(), field_from_code(c.code));
        EXPECT_TRUE(read(f) == c.on) << "code " << c.code;
    }
}

TEST(ForceField, NewObjectIsMmxWithConstructionValues)
{
    ForceField f;
    // No set_field call comes before this; construction alone has to give MMX and its switches.
    EXPECT_EQ(f.field(), Field::MMX);
    EXPECT_EQ(f.get_use_bond(), 1);
    EXPECT_EQ(f.get_use_buck(), 1);
    EXPECT_EQ(f.get_use_charge(), 1);
    EXPECT_EQ(f.get_use_dipole(), 0);
    EXPECT_EQ(f.get_use_highcoord(), 0);
    EXPECT_EQ(f.get_use_gbsa(), 0);
    EXPECT_EQ(f.angleunit, 0.0003046174197867333);
    EXPECT_EQ(f.angangunit, 0.0003046174197867333);
    EXPECT_EQ(f.bondunit, 1.0);
    EXPECT_EQ(f.dielectric, 1.0);
    EXPECT_EQ(f.aterm, 0.0);
    // The rule words and the name start empty, although the field is already MMX.
    EXPECT_EQ(f.get_radiusrule(), "");
    EXPECT_EQ(f.get_radiustype(), "");
    EXPECT_EQ(f.get_radiussize(), "");
    EXPECT_EQ(f.get_epsrule(), "");
    EXPECT_EQ(f.get_field_name(), "");
}

TEST(ForceField, SetFieldKeepsSwitchesOutsideItsBlock)
{
    ForceField f;
    // These are set before the change of field, to see which of them last. The first three keep
    // their value, while hbond belongs to the block that set_field rewrites and goes back to 0.
    f.set_use_gbsa(1);
    f.set_use_highcoord(1);
    f.set_use_gast(1);
    f.set_use_hbond(1);
    f.set_field(Field::MM3);
    EXPECT_EQ(f.get_use_gbsa(), 1);
    EXPECT_EQ(f.get_use_highcoord(), 1);
    EXPECT_EQ(f.get_use_gast(), 1);
    EXPECT_EQ(f.get_use_hbond(), 0);

    f.set_field(Field::MMX);
    f.set_opbend(0);
    EXPECT_EQ(f.get_use_opbend(), 0);
    // MMX is already the current field, so this shows that set_field rewrites its switches even
    // when the field stays the same.
    f.set_field(Field::MMX);
    EXPECT_EQ(f.get_use_opbend(), 1);
}

TEST(ForceField, UnitRecordsRestoreValuesAndWordsButNotNameOrCode)
{
    ForceField f;
    f.set_field_bondcubic(-2.55);
    f.set_field_radiusrule("CUBIC-MEAN");
    f.set_field_vdwtype("BUFFERED-14-7");
    f.set_field_name("MM3");
    f.set_field_type(Field::MM3);
    f.save_field_units(Field::MM3);

    // Everything is changed after the save, so that a value which returns can only come from the
    // record.
    f.set_field_bondcubic(0.0);
    f.set_field_radiusrule("ARITHMETIC");
    f.set_field_name("OTHER");
    f.set_field_type(Field::OPLSAA);
    // Fetching MM3's units does not make MM3 the current field: the name and the field set last
    // stay in place.
    f.get_field_units(Field::MM3);
    EXPECT_EQ(f.bondcubic, -2.55);
    EXPECT_EQ(f.get_radiusrule(), "CUBIC-MEAN");
    EXPECT_EQ(f.get_field_name(), "OTHER");
    EXPECT_EQ(f.field(), Field::OPLSAA);

    // A record never saved holds the construction values.
    f.get_field_units(Field::OPLSUA);
    EXPECT_EQ(f.bondcubic, 0.0);
    EXPECT_EQ(f.angleunit, 0.0003046174197867333);
    EXPECT_EQ(f.get_radiusrule(), "");
}

TEST(ForceField, CodeWithoutRecordChangesNothing)
{
    ForceField f;
    f.set_field_bondcubic(-2.0);
    f.set_field_epsrule("HHG");
    // 2 names no field, so nothing is stored. Had -2.0 been kept somewhere for this code, the
    // fetch below would bring it back in place of 5.0.
    f.save_field_units(field_from_code(2));
    f.set_field_bondcubic(5.0);
    f.get_field_units(field_from_code(2));
    EXPECT_EQ(f.bondcubic, 5.0);
    EXPECT_EQ(f.get_epsrule(), "HHG");
    // MMX was never saved here, so getting 0.0 and an empty word shows that the save for code 2
    // did not land in the MMX record.
    f.get_field_units(Field::MMX);
    EXPECT_EQ(f.bondcubic, 0.0);
    EXPECT_EQ(f.get_epsrule(), "");
}

TEST(ForceField, SolvationFlagIsBoolean)
{
    // Any nonzero value would do; it has to be read back as exactly 1.
    set_solvation(5);
    EXPECT_EQ(use_solvation(), 1);
    // The flag lives outside any object and lasts beyond this test, which leaves it switched off.
    set_solvation(0);
    EXPECT_EQ(use_solvation(), 0);
}

// The field's name and the number that files store for it name each other;
// a number that names no field, or one set by a file, is an unknown field.
TEST(ForceField, FieldNamesAndStoredNumbersAgree)
{
    const struct {
        int code;
        Field field;
    } cases[] = {{1, Field::MMX},      {3, Field::MM3},     {7, Field::MMFF94}, {8, Field::OPLSUA},
                 {9, Field::OPLSAA},   {10, Field::UNKNOWN}, {0, Field::UNKNOWN}, {2, Field::UNKNOWN},
                 {-1, Field::UNKNOWN}, {99, Field::UNKNOWN}};
    for (const auto& c : cases) {
        EXPECT_EQ(field_from_code(c.code), c.field) << c.code;
        ForceField f;
        f.set_field(field_from_code(c.code));
        EXPECT_EQ(f.field(), c.field) << c.code;
        // The way back from field to number is unique only for real fields. 0, 2, -1 and 99 all
        // turn into UNKNOWN, whose own number is 10, so they are not expected to return.
        if (c.field != Field::UNKNOWN || c.code == 10) {
            EXPECT_EQ(field_code(c.field), c.code);
        }
    }
}
