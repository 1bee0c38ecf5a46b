/*
 * Exercises the atom-type table, which keeps live rows next to a stored copy for each of five
 * fields. Live atom rows are read by type, while pi-atom rows and the setters go by position; the
 * default-type, type-name and field-prefixed lookups read the stored copies instead. The helpers
 * read five small made-up fields, save each one and then make MMFF94 live, so the values a lookup
 * returns reveal which copy it used. Several tests clear or edit the live rows to show that a
 * stored copy changes only when its field is saved.
 */
#include "forcefield/atom_k.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Field codes of MMX, MM3, MMFF94, OPLS-AA and OPLS united atom, in the order they are read.
const int CODES[] = {1, 3, 7, 9, 8};

// Reads one field's file into the live rows: its carbon type is 10 + code,
// its description names the field, and MMX and MM3 give a pi atom 100 + code.
void read_field(Atom_k& t, int code)
{
    // Without this the fields would pile up: the first row of a type wins, so type 5 would keep
    // the description "field 1" in the later copies, and the pi atom of MMX would be stored under
    // MM3 too.
    t.clear();
    const std::string name = "field " + std::to_string(code);
    // Code 7 gives carbon type 17 with weight 19.0. Hydrogen is type 5 in each field, so only its
    // description tells the copies apart.
    t.make_atom_constant(10 + code, "C", name, 6, 12.0 + code, 4, 1, 4, 0);
    t.make_atom_constant(5, "H", name, 1, 1.008, 1, 5, 1, 0);
    if (code == 1 || code == 3)
        t.make_piatom_constant(100 + code, code, 1, 2, 3, 4, 5, 6, 7, 8);
}

// The five fields read and stored as at start-up, then MMFF94 made live.
Atom_k started_table()
{
    Atom_k t;
    for (int code : CODES) {
        read_field(t, code);
        t.save_parameters(field_from_code(code));
    }
    // The last field read made no pi atom and restoring MMFF94 leaves the live ones alone, so the
    // table starts with two atom rows and no pi atom.
    t.get_parameters(Field::MMFF94);
    return t;
}
}  // namespace

TEST(AtomK, FirstRowOfATypeWins)
{
    Atom_k t;
    t.make_atom_constant(1, "C", "alkane", 6, 12.011, 4, 1, 4, 2);
    t.make_atom_constant(1, "Si", "other", 14, 28.0, 3, 9, 9, 9);
    EXPECT_EQ(t.get_natomtype(), 1);
    EXPECT_EQ(t.get_symbol(1), "C");
    EXPECT_EQ(t.get_description(1), "alkane");
    EXPECT_EQ(t.get_number(1), 6);
    EXPECT_EQ(t.get_weight(1), 12.011);
    EXPECT_EQ(t.get_ligands(1), 4);
    EXPECT_EQ(t.get_tclass1(1), 2);

    t.make_piatom_constant(2, 1, 1, 2, 3, 4, 5, 6, 7, 8);
    t.make_piatom_constant(2, 9, 9, 9, 9, 9, 9, 9, 9, 9);
    ASSERT_EQ(t.get_npiatom(), 1);
    EXPECT_EQ(t.get_qp(0), 1);
    EXPECT_EQ(t.get_q(0), 1.0);
}

TEST(AtomK, MakerTakesTypeClassBeforeValency)
{
    Atom_k t;
    t.make_atom_constant(7, "O", "", 8, 15.999, 2, /*tclass*/ 6, /*valency*/ 2, 0);
    EXPECT_EQ(t.get_tclass(7), 6);
    EXPECT_EQ(t.get_valency(7), 2);
}

TEST(AtomK, AbsentTypeGivesAbsenceValues)
{
    Atom_k t;
    t.make_atom_constant(1, "C", "alkane", 6, 12.011, 4, 1, 4, 0);
    // Integer columns report absence as -1, which stays distinct from a stored 0; the weight and
    // the texts have no such marker and give 0.0 and an empty string.
    EXPECT_EQ(t.get_valency(2), -1);
    EXPECT_EQ(t.get_tclass(2), -1);
    EXPECT_EQ(t.get_tclass1(2), -1);
    EXPECT_EQ(t.get_number(2), -1);
    EXPECT_EQ(t.get_ligands(2), -1);
    EXPECT_EQ(t.get_weight(2), 0.0);
    EXPECT_EQ(t.get_symbol(2), "");
    EXPECT_EQ(t.get_description(2), "");
}

TEST(AtomK, PiAtomColumnsSkipTheSixthValue)
{
    Atom_k t;
    t.make_piatom_constant(40, 7, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5);
    EXPECT_EQ(t.get_kat(0), 40);
    EXPECT_EQ(t.get_qp(0), 7);
    EXPECT_EQ(t.get_q(0), 1.5);
    EXPECT_EQ(t.get_ion(0), 2.5);
    EXPECT_EQ(t.get_emz(0), 3.5);
    EXPECT_EQ(t.get_zor(0), 4.5);
    EXPECT_EQ(t.get_zz(0), 5.5);
    // The sixth value, 6.5, is passed over: w2 reads the seventh and w3 the eighth.
    EXPECT_EQ(t.get_w2(0), 7.5);
    EXPECT_EQ(t.get_w3(0), 8.5);
}

TEST(AtomK, SettersChangeLiveRowByPosition)
{
    Atom_k t;
    t.make_atom_constant(1, "C", "alkane", 6, 12.011, 4, 1, 4, 0);
    t.make_atom_constant(2, "C", "alkene", 6, 12.011, 3, 2, 4, 0);
    // Setters take a position counted from 0 while these getters take a type, so position 1 is the
    // alkene row. After this call its type is 30: the setters below still pass 1, and the getters
    // must ask for 30.
    t.set_type(1, 30);
    t.set_valency(1, 3);
    t.set_tclass(1, 31);
    t.set_tclass1(1, 32);
    t.set_weight(1, 13.0);
    t.set_ligands(1, 2);
    t.set_symbol(1, "N");
    t.set_description(1, "changed");
    EXPECT_EQ(t.get_symbol(2), "");
    EXPECT_EQ(t.get_valency(30), 3);
    EXPECT_EQ(t.get_tclass(30), 31);
    EXPECT_EQ(t.get_tclass1(30), 32);
    EXPECT_EQ(t.get_weight(30), 13.0);
    EXPECT_EQ(t.get_ligands(30), 2);
    EXPECT_EQ(t.get_symbol(30), "N");
    EXPECT_EQ(t.get_description(30), "changed");
    EXPECT_EQ(t.get_description(1), "alkane");
}

TEST(AtomK, DefaultTypeIsFirstStoredRowOfTheSymbol)
{
    Atom_k t;
    // Two MMX carbons: the one read first is the default.
    t.make_atom_constant(2, "C", "alkene", 6, 12.011, 3, 2, 4, 0);
    t.make_atom_constant(1, "C", "alkane", 6, 12.011, 4, 1, 4, 0);
    t.make_atom_constant(6, "O", "ether", 8, 15.999, 2, 6, 2, 0);
    t.save_parameters(Field::MMX);
    EXPECT_EQ(t.get_default_mmx_type("C"), 2);
    EXPECT_EQ(t.get_default_mmx_type("O"), 6);
    // The symbol must match exactly.
    EXPECT_EQ(t.get_default_mmx_type("c"), 1);
    // Matching by prefix or ignoring case would give 2, the type of the carbon read first; the
    // expected 1 is the fallback for a symbol without a row.
    EXPECT_EQ(t.get_default_mmx_type("Cl"), 1);
}

TEST(AtomK, DefaultTypesComeFromEachFieldsStoredRows)
{
    Atom_k t = started_table();
    EXPECT_EQ(t.get_default_mmx_type("C"), 11);
    EXPECT_EQ(t.get_default_mm3_type("C"), 13);
    EXPECT_EQ(t.get_default_mmff_type("C"), 17);
    EXPECT_EQ(t.get_default_opls_type("C"), 19);
    EXPECT_EQ(t.get_default_oplsua_type("C"), 18);
    // Without a row of the symbol: 1, and 0 under OPLS united atom.
    EXPECT_EQ(t.get_default_mmx_type("Xe"), 1);
    EXPECT_EQ(t.get_default_mm3_type("Xe"), 1);
    EXPECT_EQ(t.get_default_mmff_type("Xe"), 1);
    EXPECT_EQ(t.get_default_opls_type("Xe"), 1);
    EXPECT_EQ(t.get_default_oplsua_type("Xe"), 0);
    // The live rows are not consulted.
    Atom_k empty;
    empty.make_atom_constant(3, "C", "", 6, 12.0, 4, 1, 4, 0);
    EXPECT_EQ(empty.get_default_mmx_type("C"), 1);
    EXPECT_EQ(empty.get_default_oplsua_type("C"), 0);
}

TEST(AtomK, TypenameUsesTheFieldsStoredRowsAndTheElementTable)
{
    Atom_k t;
    t.make_atom_constant(1, "C", "", 6, 12.0, 4, 1, 4, 0);
    t.make_atom_constant(20, "LP", "lone pair", 104, 0.0001, 1, 20, 1, 0);
    // A file may give atomic numbers outside the element table.
    t.make_atom_constant(50, "Du", "", 0, 0.0, 0, 0, 0, 0);
    // The symbol "Du" is not returned as a substitute: the name depends on the atomic number, and
    // a number outside the element table gives an empty name. Both edges are covered, with 0 and
    // -1 below and 105 just above 104, which still names "LP". The largest 32-bit int would catch
    // a range check that overflows by adding one.
    t.make_atom_constant(51, "Du", "", -1, 0.0, 0, 0, 0, 0);
    t.make_atom_constant(52, "Du", "", 105, 0.0, 0, 0, 0, 0);
    t.make_atom_constant(53, "Du", "", 2147483647, 0.0, 0, 0, 0, 0);
    t.save_parameters(Field::MM3);

    EXPECT_EQ(t.get_typename(1, Field::MM3), "C");
    EXPECT_EQ(t.get_typename(20, Field::MM3), "LP");
    for (int type : {50, 51, 52, 53})
        EXPECT_EQ(t.get_typename(type, Field::MM3), "") << type;
    EXPECT_EQ(t.get_typename(2, Field::MM3), "");
    // The field's copy, not the live rows: MMX was never stored.
    EXPECT_EQ(t.get_typename(1, Field::MMX), "");
    // These codes stand for no field, so the name is empty although the MM3 copy holds type 1.
    for (int code : {0, 2, 4, 10, -1})
        EXPECT_EQ(t.get_typename(1, field_from_code(code)), "") << code;
}

TEST(AtomK, TypenameReadsEveryFieldsCopy)
{
    Atom_k t = started_table();
    for (int code : CODES) {
        EXPECT_EQ(t.get_typename(10 + code, field_from_code(code)), "C") << code;
        EXPECT_EQ(t.get_typename(5, field_from_code(code)), "H") << code;
    }
    EXPECT_EQ(t.get_typename(11, Field::MM3), "");
}

TEST(AtomK, StoredLookupsIgnoreTheLiveField)
{
    Atom_k t = started_table();
    // MMFF94 is live here. A type lookup returns the type itself when the named copy holds it and
    // 0 otherwise.
    EXPECT_EQ(t.mmx_get_type(11), 11);
    EXPECT_EQ(t.mmx_get_type(13), 0);
    EXPECT_EQ(t.mm3_get_type(13), 13);
    EXPECT_EQ(t.mmff_get_type(17), 17);
    EXPECT_EQ(t.oplsaa_get_type(19), 19);
    EXPECT_EQ(t.oplsua_get_type(18), 18);
    EXPECT_EQ(t.oplsua_get_type(19), 0);
    EXPECT_EQ(t.mmx_get_description(5), "field 1");
    EXPECT_EQ(t.mm3_get_description(5), "field 3");
    EXPECT_EQ(t.mmff_get_description(5), "field 7");
    EXPECT_EQ(t.oplsaa_get_description(5), "field 9");
    EXPECT_EQ(t.oplsua_get_description(5), "field 8");
    EXPECT_EQ(t.oplsua_get_description(6), "");
    EXPECT_EQ(t.get_def_mmx_ligands(11), 4);
    EXPECT_EQ(t.get_def_mmx_valency(11), 4);
    EXPECT_EQ(t.get_def_mmx_number(11), 6);
    EXPECT_EQ(t.get_def_mmx_weight(11), 13.0);
    EXPECT_EQ(t.get_def_mmx_symbol(11), "C");
    // Type 17 is live under MMFF94 but absent from the MMX copy, so the absence values show that
    // the live rows are not consulted.
    EXPECT_EQ(t.get_def_mmx_ligands(17), -1);
    EXPECT_EQ(t.get_def_mmx_valency(17), -1);
    EXPECT_EQ(t.get_def_mmx_number(17), -1);
    EXPECT_EQ(t.get_def_mmx_weight(17), 0.0);
    EXPECT_EQ(t.get_def_mmx_symbol(17), "");
    EXPECT_EQ(t.is_mmx_piatom(101), 1);
    EXPECT_EQ(t.is_mmx_piatom(103), 0);
    EXPECT_EQ(t.is_mm3_piatom(103), 1);
    EXPECT_EQ(t.is_mm3_piatom(101), 0);
    EXPECT_EQ(t.mmx_get_natomtype(), 2);
    EXPECT_EQ(t.mm3_get_natomtype(), 2);
    EXPECT_EQ(t.mmff_get_natomtype(), 2);
    EXPECT_EQ(t.oplsaa_get_natomtype(), 2);
    EXPECT_EQ(t.oplsua_get_natomtype(), 2);
}

// What each field's copy leaves live, starting from a table where MM3 was
// live: the field's atom types always, and pi atoms only MMX and MM3 replace.
TEST(AtomK, GetParametersMatrixOfLiveRows)
{
    struct Case {
        Field code;
        int carbon;   // live carbon type afterwards
        int pi_atom;  // live pi atom afterwards
    };
    const Case cases[] = {{Field::MMX, 11, 101},
                          {Field::MM3, 13, 103},
                          {Field::MMFF94, 17, 103},
                          {Field::OPLSAA, 19, 103},
                          {Field::OPLSUA, 18, 103}};
    for (const Case& c : cases) {
        Atom_k t = started_table();
        // started_table leaves no live pi atom, so MM3 is restored first to supply atom 103; that
        // is the row the last three cases must keep.
        t.get_parameters(Field::MM3);
        t.get_parameters(c.code);
        EXPECT_EQ(t.get_natomtype(), 2) << c.code;
        EXPECT_EQ(t.get_symbol(c.carbon), "C") << c.code;
        EXPECT_EQ(t.get_description(5), "field " + std::to_string(field_code(c.code)));
        ASSERT_EQ(t.get_npiatom(), 1) << c.code;
        EXPECT_EQ(t.get_kat(0), c.pi_atom) << c.code;
    }
}

TEST(AtomK, NamedCopiesAreTheFieldCodes)
{
    Atom_k t = started_table();
    t.copy_from_mmx();
    EXPECT_EQ(t.get_kat(0), 101);
    EXPECT_EQ(t.get_symbol(11), "C");
    t.copy_from_mm3();
    EXPECT_EQ(t.get_kat(0), 103);
    t.copy_from_mmff();
    EXPECT_EQ(t.get_symbol(17), "C");
    t.copy_from_oplsaa();
    EXPECT_EQ(t.get_symbol(19), "C");
    t.copy_from_oplsua();
    EXPECT_EQ(t.get_symbol(18), "C");

    read_field(t, 1);
    t.make_atom_constant(99, "N", "", 7, 14.0, 3, 8, 3, 0);
    // Saved alone first, so that type 99 turning up in the MMX copy would reveal a write to the
    // wrong field.
    t.copy_to_oplsua();
    EXPECT_EQ(t.oplsua_get_type(99), 99);
    EXPECT_EQ(t.mmx_get_type(99), 0);
    t.copy_to_mmx();
    t.copy_to_mm3();
    t.copy_to_mmff();
    t.copy_to_oplsaa();
    for (int code : CODES)
        EXPECT_EQ(t.get_typename(99, field_from_code(code)), "N") << code;
    // Saving to MM3 stored the live pi rows read for code 1, in place of its former pi atom 103.
    EXPECT_EQ(t.is_mm3_piatom(101), 1);
}

TEST(AtomK, PiRowsStoredOnlyForMmxAndMm3)
{
    Atom_k t;
    t.make_atom_constant(1, "C", "", 6, 12.0, 4, 1, 4, 0);
    t.make_piatom_constant(2, 1, 1, 2, 3, 4, 5, 6, 7, 8);
    t.save_parameters(Field::MMFF94);
    // Restoring MMFF94 does not touch live pi rows, so without this the pi atom made above would
    // still be counted.
    t.clear();
    t.get_parameters(Field::MMFF94);
    EXPECT_EQ(t.get_natomtype(), 1);
    EXPECT_EQ(t.get_npiatom(), 0);
    t.save_parameters(Field::MMX);
    t.get_parameters(Field::MM3);  // never saved: both kinds empty
    EXPECT_EQ(t.get_natomtype(), 0);
    EXPECT_EQ(t.get_npiatom(), 0);
}

TEST(AtomK, CodeOfNoFieldChangesNothing)
{
    Atom_k t = started_table();
    // Type 99 exists only in the live rows. The count of 3 afterwards shows that no restore
    // replaced them, and the empty names show that no save stored them.
    t.make_atom_constant(99, "N", "", 7, 14.0, 3, 8, 3, 0);
    for (int code : {0, 2, 4, 10}) {
        t.save_parameters(field_from_code(code));
        t.get_parameters(field_from_code(code));
    }
    EXPECT_EQ(t.get_natomtype(), 3);
    EXPECT_EQ(t.get_symbol(99), "N");
    EXPECT_EQ(t.get_npiatom(), 0);
    for (int code : CODES)
        EXPECT_EQ(t.get_typename(99, field_from_code(code)), "") << code;
}

TEST(AtomK, ClearKeepsStoredCopiesAndSavingAgainReplaces)
{
    Atom_k t = started_table();
    t.clear();
    EXPECT_EQ(t.get_natomtype(), 0);
    EXPECT_EQ(t.mmx_get_natomtype(), 2);
    t.get_parameters(Field::MMX);
    EXPECT_EQ(t.get_symbol(11), "C");
    EXPECT_EQ(t.get_npiatom(), 1);

    t.clear();
    t.make_atom_constant(30, "S", "", 16, 32.06, 2, 15, 2, 0);
    // Saving replaces the whole copy, its pi rows included: none are live now, so pi atom 101 is
    // gone from it as well.
    t.save_parameters(Field::MMX);
    EXPECT_EQ(t.mmx_get_natomtype(), 1);
    EXPECT_EQ(t.mmx_get_type(11), 0);
    EXPECT_EQ(t.is_mmx_piatom(101), 0);
}

TEST(AtomK, StoredRowsAreCopiesNotShared)
{
    Atom_k t = started_table();
    t.get_parameters(Field::MMX);
    // Position 0 is the carbon row, type 11. The edit lasts until the next restore and does not
    // reach the stored copy.
    t.set_description(0, "edited live");
    EXPECT_EQ(t.mmx_get_description(11), "field 1");
    t.get_parameters(Field::MMX);
    EXPECT_EQ(t.get_description(11), "field 1");
}
