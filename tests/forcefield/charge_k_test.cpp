/*
 * Tests the charge table, above all how MMFF94 rows join the plain charge rows. Shared keyed
 * checks run over five kinds through the closures that charge_table builds, and the remaining
 * tests drive the table directly. An MMFF94 row carries a charge and two further values, and is
 * listed among the charge rows, behind the plain ones, once a field's copy has been restored. From
 * then on an update of a known type reaches the merged row, while a newly made MMFF94 type does
 * not appear there.
 */
#include "forcefield/charge_k.h"

#include "keyed_table_check.h"

#include <gtest/gtest.h>

namespace {
using Rows = std::vector<double>;

// A kind of one integer key and one value column.
KindOps simple_kind(Charge_k& t, const char* name, void (Charge_k::*make)(int, double),
                    bool (Charge_k::*find)(int) const, void (Charge_k::*update)(int, double),
                    int (Charge_k::*count)() const, int (Charge_k::*key)(int) const,
                    double (Charge_k::*value)(int) const)
{
    // Member pointers supply the methods, whose names differ between kinds. The closures copy the
    // pointers but refer to t, so the table must outlive the result.
    KindOps kind;
    kind.name = name;
    kind.make = [&t, make](const std::string& k, double v) { (t.*make)(key_number(k), v); };
    kind.find = [&t, find](const std::string& k) { return (t.*find)(key_number(k)); };
    kind.update = [&t, update](const std::string& k, double v) { (t.*update)(key_number(k), v); };
    kind.count = [&t, count] { return (t.*count)(); };
    kind.key = [&t, key](int i) { return key_text((t.*key)(i)); };
    kind.row = [&t, value](int i) { return Rows{(t.*value)(i)}; };
    return kind;
}

TableOps charge_table(Charge_k& t)
{
    TableOps ops = table_ops(t);
    ops.kinds.push_back(simple_kind(t, "charge", &Charge_k::make_charge_constant,
                                    &Charge_k::find_charge_constant,
                                    &Charge_k::update_charge_constant, &Charge_k::get_ncharge,
                                    &Charge_k::get_type, &Charge_k::get_charge));

    // MMFF94 rows have no accessors by row.
    KindOps mmff;
    mmff.name = "mmffchrg";
    mmff.make = [&t](const std::string& k, double v) {
        t.make_charge_mmff_constant(key_number(k), v, v + 1, v + 2);
    };
    mmff.find = [&t](const std::string& k) { return t.find_charge_mmff(key_number(k)); };
    mmff.update = [&t](const std::string& k, double v) {
        t.update_charge_mmff_constant(key_number(k), v, v + 1, v + 2);
    };
    ops.kinds.push_back(mmff);

    KindOps opls;
    opls.name = "oplschrg";
    opls.make = [&t](const std::string& k, double v) {
        // The environment is text, so the second value travels as a number in text form: v = 2
        // passes the charge 2 and "3.000000".
        t.make_charge_opls_constant(key_number(k), v, std::to_string(v + 1));
    };
    opls.find = [&t](const std::string& k) { return t.find_charge_opls(key_number(k)); };
    opls.update = [&t](const std::string& k, double v) {
        t.update_charge_opls_constant(key_number(k), v, std::to_string(v + 1));
    };
    opls.count = [&t] { return t.get_nchrgopls(); };
    opls.key = [&t](int i) { return key_text(t.get_typeopls(i)); };
    // std::stod throws on text that does not start with a number, so this reader suits rows made
    // or updated through these closures, not environments such as "ALL".
    opls.row = [&t](int i) { return Rows{t.get_chrgopls(i), std::stod(t.get_chrgstring(i))}; };
    ops.kinds.push_back(opls);

    ops.kinds.push_back(simple_kind(t, "bndchrg", &Charge_k::make_bndchrg_constant,
                                    &Charge_k::find_bcharge, &Charge_k::update_bndchrg_constant,
                                    &Charge_k::get_nbndchrg, &Charge_k::get_btype,
                                    &Charge_k::get_bcharge));
    ops.kinds.push_back(simple_kind(
        t, "bndchrgdel", &Charge_k::make_charge_deloc_constant, &Charge_k::find_charge_deloc,
        &Charge_k::update_charge_deloc_constant, &Charge_k::get_nbndchrgdel,
        &Charge_k::get_btypedel, &Charge_k::get_bchargedel));
    return ops;
}

// An MMFF94 file's charge rows, stored and made live as before a calculation.
void make_mmff_live(Charge_k& t)
{
    t.clear();
    t.make_charge_mmff_constant(1, 0.0, 0.0, 0.0);
    t.make_charge_mmff_constant(32, -0.1, 0.5, -0.5);
    t.make_charge_mmff_constant(34, 0.2, 0.25, 1.0);
    // Both steps are needed: freshly made rows are not yet charge rows, and the restore is what
    // lists them there. The result is types 1, 32 and 34 at positions 0, 1 and 2.
    t.save_parameters(Field::MMFF94);
    t.get_parameters(Field::MMFF94);
}
}  // namespace

TEST(ChargeK, KeyedOperationsOfEveryKind)
{
    Charge_k t;
    check_keyed_operations(charge_table(t));
}

// Every field keeps all five kinds. Kinds: charge mmffchrg oplschrg bndchrg
// bndchrgdel.
TEST(ChargeK, GetParametersReplacesEveryKind)
{
    Charge_k t;
    // Each field's copy fills the five kinds; codes 10 and 6 belong to no field and leave the live
    // rows as they were.
    check_copy_matrix(charge_table(t), {{1, "FFFFF"},
                                        {3, "FFFFF"},
                                        {7, "FFFFF"},
                                        {9, "FFFFF"},
                                        {8, "FFFFF"},
                                        {10, "KKKKK"},
                                        {6, "KKKKK"}});
}

TEST(ChargeK, LiveMmffRowsAreListedAmongTheChargeRows)
{
    Charge_k t;
    make_mmff_live(t);
    ASSERT_EQ(t.get_ncharge(), 3);
    EXPECT_EQ(t.get_type(1), 32);
    EXPECT_EQ(t.get_charge(1), -0.1);
    EXPECT_EQ(t.get_charge(2), 0.2);
    EXPECT_TRUE(t.find_charge_constant(34));
    // Looked up by type, unlike get_charge, which takes a position: for type 32 the second and
    // third values of its row are 0.5 and -0.5.
    EXPECT_EQ(t.get_formchrg(32), 0.5);
    EXPECT_EQ(t.get_typechrg(32), -0.5);
    EXPECT_EQ(t.get_formchrg(34), 0.25);
    EXPECT_EQ(t.get_typechrg(34), 1.0);
    EXPECT_EQ(t.get_formchrg(99), 0.0);
    EXPECT_EQ(t.get_typechrg(99), 0.0);
}

TEST(ChargeK, MmffRowsBeforeSavingAreNotChargeRows)
{
    Charge_k t;
    t.make_charge_mmff_constant(32, -0.1, 0.5, -0.5);
    EXPECT_EQ(t.get_ncharge(), 0);
    EXPECT_FALSE(t.find_charge_constant(32));
    EXPECT_EQ(t.get_formchrg(32), 0.0);
}

TEST(ChargeK, ChargeRowAddedWhileMmffLiveHasNoFormalChargeData)
{
    Charge_k t;
    make_mmff_live(t);
    t.make_charge_constant(40, 0.3);
    EXPECT_EQ(t.get_charge(3), 0.3);
    EXPECT_EQ(t.get_formchrg(40), 0.0);
    EXPECT_EQ(t.get_typechrg(40), 0.0);
}

TEST(ChargeK, AddedMmffRowOfKnownTypeIsSeenAndNewTypeIsNot)
{
    Charge_k t;
    make_mmff_live(t);
    ASSERT_TRUE(t.find_charge_mmff(32));
    // One call changes the MMFF94 values and the merged charge row, so get_charge(1) moves from
    // -0.1 to -0.3.
    t.update_charge_mmff_constant(32, -0.3, 0.75, -1.0);
    EXPECT_EQ(t.get_charge(1), -0.3);
    EXPECT_EQ(t.get_formchrg(32), 0.75);
    EXPECT_EQ(t.get_typechrg(32), -1.0);

    ASSERT_FALSE(t.find_charge_mmff(50));
    // A type that was unknown at the restore is not merged afterwards: the count stays 3 and its
    // lookups give 0.0, although the row was made with 0.5 and 1.0.
    t.make_charge_mmff_constant(50, 0.4, 0.5, 1.0);
    EXPECT_EQ(t.get_ncharge(), 3);
    EXPECT_EQ(t.get_formchrg(50), 0.0);
    EXPECT_EQ(t.get_typechrg(50), 0.0);
}

TEST(ChargeK, AddedChargeOfMmffTypeOverwritesOnlyItsCharge)
{
    Charge_k t;
    make_mmff_live(t);
    ASSERT_TRUE(t.find_charge_constant(32));
    t.update_charge_constant(32, 0.9);
    EXPECT_EQ(t.get_charge(1), 0.9);
    EXPECT_EQ(t.get_formchrg(32), 0.5);
    EXPECT_EQ(t.get_typechrg(32), -0.5);
    // The merge is gone with the next restore.
    t.get_parameters(Field::MMFF94);
    EXPECT_EQ(t.get_charge(1), -0.1);
}

// A field that has both kinds: every charge row reads its own row's value,
// never a value of the other kind at the same position.
TEST(ChargeK, MixedKindsKeepTheirOwnValues)
{
    Charge_k t;
    t.make_charge_constant(5, 0.1);
    t.make_charge_constant(6, -0.2);
    t.make_charge_mmff_constant(32, -0.7, 0.5, -0.5);
    t.save_parameters(Field::MMX);
    t.get_parameters(Field::MMX);
    // Two plain rows plus one MMFF94 row, the plain ones first. The copy was saved under MMX, so
    // the merge does not depend on the field being MMFF94.
    ASSERT_EQ(t.get_ncharge(), 3);
    EXPECT_EQ(t.get_type(0), 5);
    EXPECT_EQ(t.get_charge(0), 0.1);
    EXPECT_EQ(t.get_charge(1), -0.2);
    EXPECT_EQ(t.get_type(2), 32);
    EXPECT_EQ(t.get_charge(2), -0.7);
    EXPECT_EQ(t.get_formchrg(32), 0.5);
    EXPECT_EQ(t.get_typechrg(32), -0.5);
    // The charge rows of "charge" records carry no formal-charge data, though
    // an MMFF94 row stands at the same position.
    EXPECT_EQ(t.get_formchrg(5), 0.0);
    EXPECT_EQ(t.get_typechrg(5), 0.0);

    // Added parameters of both kinds change their own rows only.
    t.update_charge_constant(5, 0.15);
    t.update_charge_mmff_constant(32, -0.8, 0.6, -1.0);
    // Comes after the MMFF94 update, which sets the same charge to -0.8: the last write wins and
    // gives -0.9, while 0.6 and -1.0 from the line above stay.
    t.update_charge_constant(32, -0.9);
    t.make_charge_constant(7, 0.05);
    // Made after the restore, so it is not listed, whereas the plain row of type 7 just above
    // takes position 3.
    t.make_charge_mmff_constant(33, 0.3, 0.2, 1.0);
    EXPECT_EQ(t.get_charge(0), 0.15);
    EXPECT_EQ(t.get_charge(1), -0.2);
    EXPECT_EQ(t.get_charge(2), -0.9);
    EXPECT_EQ(t.get_charge(3), 0.05);
    EXPECT_EQ(t.get_formchrg(32), 0.6);
    EXPECT_EQ(t.get_typechrg(32), -1.0);
    EXPECT_EQ(t.get_formchrg(7), 0.0);
    EXPECT_EQ(t.get_formchrg(33), 0.0);
}

// A plain charge row of a type with an MMFF94 row, read before or after it,
// leaves the MMFF94 formal-charge data reachable; the plain row still comes
// first among the charge rows.
TEST(ChargeK, PlainChargeRowOfAnMmffTypeDoesNotHideItsFormalChargeData)
{
    for (bool plain_first : {true, false}) {
        SCOPED_TRACE(plain_first);
        Charge_k t;
        if (plain_first)
            t.make_charge_constant(32, 0.1);
        t.make_charge_mmff_constant(32, -0.7, 0.5, -0.5);
        if (!plain_first)
            t.make_charge_constant(32, 0.1);
        t.save_parameters(Field::MMFF94);
        t.get_parameters(Field::MMFF94);
        // Equal types are not folded into one row: type 32 is listed twice, 0.1 from the plain row
        // at position 0 and -0.7 from the MMFF94 row at position 1, whichever was made first.
        ASSERT_EQ(t.get_ncharge(), 2);
        EXPECT_EQ(t.get_charge(0), 0.1);
        EXPECT_EQ(t.get_charge(1), -0.7);
        // A lookup that stopped at the first charge row of type 32 would meet the plain one, which
        // has no formal-charge data.
        EXPECT_EQ(t.get_formchrg(32), 0.5);
        EXPECT_EQ(t.get_typechrg(32), -0.5);
        t.update_charge_mmff_constant(32, -0.8, 0.25, 1.0);
        EXPECT_EQ(t.get_formchrg(32), 0.25);
        EXPECT_EQ(t.get_typechrg(32), 1.0);
    }
}

TEST(ChargeK, OplsUpdateReplacesChargeAndEnvironmentOfFirstRowOnly)
{
    Charge_k t;
    t.make_charge_opls_constant(80, -0.18, "C(H)(H)(H)C");
    t.make_charge_opls_constant(80, -0.12, "C(H)(H)C");
    ASSERT_TRUE(t.find_charge_opls(80));
    // Type 80 occurs twice with different environments. The update picks its row by type alone and
    // takes the first, so the second cannot be changed this way.
    t.update_charge_opls_constant(80, -0.2, "ALL");
    EXPECT_EQ(t.get_chrgopls(0), -0.2);
    EXPECT_EQ(t.get_chrgstring(0), "ALL");
    EXPECT_EQ(t.get_chrgopls(1), -0.12);
    EXPECT_EQ(t.get_chrgstring(1), "C(H)(H)C");
}

TEST(ChargeK, BondIncrementKeysKeepTheirOrder)
{
    Charge_k t;
    // The key is the first number times 1000 plus the second: 10 and 2 give 10002, 2 and 10 give
    // 2010, and the two are separate rows with values of their own.
    t.make_bndchrg_constant(10 * 1000 + 2, 0.1);
    t.make_bndchrg_constant(2 * 1000 + 10, -0.1);
    EXPECT_EQ(t.get_btype(0), 10002);
    EXPECT_EQ(t.get_btype(1), 2010);
    t.update_bndchrg_constant(2010, -0.3);
    EXPECT_EQ(t.get_bcharge(0), 0.1);
    EXPECT_EQ(t.get_bcharge(1), -0.3);
}

TEST(ChargeK, NeverSavedFieldEmptiesTheLiveRows)
{
    Charge_k t;
    make_mmff_live(t);
    t.get_parameters(Field::OPLSAA);
    // A field that was never saved acts as an empty copy: the three merged charge rows and the
    // MMFF94 rows behind them are both gone.
    EXPECT_EQ(t.get_ncharge(), 0);
    EXPECT_FALSE(t.find_charge_mmff(32));
}
