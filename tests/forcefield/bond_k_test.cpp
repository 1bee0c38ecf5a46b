/*
 * Feeds the bond-parameter table to the shared keyed checks and adds direct tests of columns and
 * field changes. bond_table wraps each kind of row as closures, with two local helpers for the
 * kinds that share a shape and written-out entries for the rest. A closure receives a text key and
 * a single number, from which it derives the columns. Saving stores a field's copy, and restoring
 * a field replaces the live rows of each kind, emptying those the field lacks.
 */
#include "forcefield/bond_k.h"

#include "keyed_table_check.h"

#include <gtest/gtest.h>

namespace {
using Rows = std::vector<double>;

// The bond table's twelve kinds in the order of its parameter records.
TableOps bond_table(Bond_k& t)
{
    TableOps ops = table_ops(t);
    // The auto parameters accept the member pointers of each kind with two value columns. The
    // closures copy those pointers and refer only to t, so they stay valid after this local helper
    // is gone, for as long as the table lives.
    auto add_stretch = [&](const char* name, auto make, auto find, auto update, auto count,
                           auto key, auto s, auto tt) {
        // The braces fill KindOps by position: name, make, find, update, count, key, row. With v =
        // 2 a stretching kind is given 2 and 2.5, and its row lists them in that order.
        ops.kinds.push_back(
            {name, [&t, make](const std::string& k, double v) { (t.*make)(k, v, v + 0.5); },
             [&t, find](const std::string& k) { return (t.*find)(k); },
             [&t, update](const std::string& k, double v) { (t.*update)(k, v, v + 0.5); },
             [&t, count] { return (t.*count)(); }, [&t, key](int i) { return (t.*key)(i); },
             [&t, s, tt](int i) {
                 return Rows{(t.*s)(i), (t.*tt)(i)};
             }});
    };
    add_stretch("bond", &Bond_k::make_bond_constant, &Bond_k::find_bond, &Bond_k::update_bond,
                &Bond_k::get_nbnd, &Bond_k::get_kb, &Bond_k::get_s, &Bond_k::get_t);
    add_stretch("bond3", &Bond_k::make_bond3_constant, &Bond_k::find_bond3, &Bond_k::update_bond3,
                &Bond_k::get_nbnd3, &Bond_k::get_kb3, &Bond_k::get_s3, &Bond_k::get_t3);
    add_stretch("bond4", &Bond_k::make_bond4_constant, &Bond_k::find_bond4, &Bond_k::update_bond4,
                &Bond_k::get_nbnd4, &Bond_k::get_kb4, &Bond_k::get_s4, &Bond_k::get_t4);
    add_stretch("bond5", &Bond_k::make_bond5_constant, &Bond_k::find_bond5, &Bond_k::update_bond5,
                &Bond_k::get_nbnd5, &Bond_k::get_kb5, &Bond_k::get_s5, &Bond_k::get_t5);
    add_stretch("bonddel", &Bond_k::make_bonddel_constant, &Bond_k::find_bonddel,
                &Bond_k::update_bonddel, &Bond_k::get_ndeloc, &Bond_k::get_kbdel, &Bond_k::get_sdel,
                &Bond_k::get_tdel);
    // Five value columns do not fit the helper, so this entry is written out; v = 2 gives 2, 3, 4,
    // 5 and 6.
    ops.kinds.push_back(
        {"pibond",
         [&t](const std::string& k, double v) {
             t.make_pibond_constant(k, v, v + 1, v + 2, v + 3, v + 4);
         },
         [&t](const std::string& k) { return t.find_pibond(k); },
         [&t](const std::string& k, double v) {
             t.update_pibond(k, v, v + 1, v + 2, v + 3, v + 4);
         },
         [&t] { return t.get_npibond(); }, [&t](int i) { return t.get_kbpi(i); },
         [&t](int i) {
             return Rows{t.get_bk(i), t.get_bl(i), t.get_bmompi(i), t.get_sslop(i), t.get_tslop(i)};
         }});
    // The running number of an electronegativity row has no accessor.
    ops.kinds.push_back(
        {"electroi",
         [&t](const std::string& k, double v) {
             // The row is keyed by an integer, so the text key is converted first. Two of the
             // columns are integers as well: v = 3 gives 3, 4 and 5.0, while int(v) drops a
             // fraction, so 3.5 would give 3, 4 and 5.5.
             t.make_electroi(key_number(k), int(v), int(v) + 1, v + 2);
         },
         [&t](const std::string& k) { return t.find_electroi(key_number(k)); },
         [&t](const std::string& k, double v) {
             t.update_electroi(key_number(k), int(v), int(v) + 1, v + 2);
         },
         [&t] { return t.get_nelecti(); }, nullptr,
         [&t](int i) {
             return Rows{double(t.get_ibond(i)), double(t.get_iattach(i)), t.get_icorr(i)};
         }});
    // Null stands in the find, update and key places: through this entry the rows can only be
    // made, counted and read.
    ops.kinds.push_back(
        {"electroj",
         [&t](const std::string& k, double v) {
             t.make_electroj(key_number(k), int(v), int(v) + 1, v + 2);
         },
         nullptr, nullptr, [&t] { return t.get_nelectj(); }, nullptr,
         [&t](int i) {
             return Rows{double(t.get_jbond(i)), double(t.get_jattach(i)), t.get_jcorr(i)};
         }});
    // These kinds have one value column, so v is passed on as it is and the row holds a single
    // number.
    auto add_dipole = [&](const char* name, auto make, auto find, auto update, auto count, auto key,
                          auto bmom) {
        ops.kinds.push_back({name, [&t, make](const std::string& k, double v) { (t.*make)(k, v); },
                             [&t, find](const std::string& k) { return (t.*find)(k); },
                             [&t, update](const std::string& k, double v) { (t.*update)(k, v); },
                             [&t, count] { return (t.*count)(); },
                             [&t, key](int i) { return (t.*key)(i); },
                             [&t, bmom](int i) { return Rows{(t.*bmom)(i)}; }});
    };
    add_dipole("dipole", &Bond_k::make_dipole_constant, &Bond_k::find_dipole,
               &Bond_k::update_dipole, &Bond_k::get_ndipole, &Bond_k::get_kbdip, &Bond_k::get_bmom);
    add_dipole("dipole3", &Bond_k::make_dipole3_constant, &Bond_k::find_dipole3,
               &Bond_k::update_dipole3, &Bond_k::get_ndipole3, &Bond_k::get_kb3dip,
               &Bond_k::get_bmom3);
    add_dipole("dipole4", &Bond_k::make_dipole4_constant, &Bond_k::find_dipole4,
               &Bond_k::update_dipole4, &Bond_k::get_ndipole4, &Bond_k::get_kb4dip,
               &Bond_k::get_bmom4);
    add_dipole("dipole5", &Bond_k::make_dipole5_constant, &Bond_k::find_dipole5,
               &Bond_k::update_dipole5, &Bond_k::get_ndipole5, &Bond_k::get_kb5dip,
               &Bond_k::get_bmom5);
    return ops;
}
}  // namespace

TEST(BondK, KeyedOperationsOfEveryKind)
{
    Bond_k t;
    check_keyed_operations(bond_table(t));
}

// Every field's copy replaces all twelve live kinds: kinds it does not hold
// are left empty. Kinds: bond bond3 bond4 bond5 bonddel pibond electroi
// electroj dipole dipole3 dipole4 dipole5.
TEST(BondK, GetParametersEmptiesEveryKindTheFieldLacks)
{
    Bond_k t;
    // F marks a kind taken from the field's copy, a dash one emptied and K one kept, in the order
    // in which bond_table pushes them. MMFF94 and the two OPLS fields fill the first five, the
    // stretching kinds, and empty the other seven. Codes 10 and 0 belong to no field.
    check_copy_matrix(bond_table(t), {{1, "FFFFFFFFFFFF"},
                                      {3, "FFFFFFFFFFFF"},
                                      {7, "FFFFF-------"},
                                      {9, "FFFFF-------"},
                                      {8, "FFFFF-------"},
                                      {10, "KKKKKKKKKKKK"},
                                      {0, "KKKKKKKKKKKK"}});
}

TEST(BondK, ColumnsComeBackInLineOrder)
{
    Bond_k t;
    t.make_bond_constant("006001", 4.6, 1.113);
    t.make_pibond_constant("002002", 9.6, 1.337, 0.1, -4.0, 0.2);
    t.make_electroi(12, 1001, 5, -0.004);
    t.make_electroj(13, 1002, 6, 0.003);
    EXPECT_EQ(t.get_kb(0), "006001");
    EXPECT_EQ(t.get_s(0), 4.6);
    EXPECT_EQ(t.get_t(0), 1.113);
    EXPECT_EQ(t.get_bk(0), 9.6);
    EXPECT_EQ(t.get_bl(0), 1.337);
    EXPECT_EQ(t.get_bmompi(0), 0.1);
    EXPECT_EQ(t.get_sslop(0), -4.0);
    EXPECT_EQ(t.get_tslop(0), 0.2);
    EXPECT_EQ(t.get_ibond(0), 1001);
    EXPECT_EQ(t.get_iattach(0), 5);
    EXPECT_EQ(t.get_icorr(0), -0.004);
    EXPECT_EQ(t.get_jbond(0), 1002);
    EXPECT_EQ(t.get_jattach(0), 6);
    EXPECT_EQ(t.get_jcorr(0), 0.003);
}

TEST(BondK, StoredCopyOfMmffHoldsOnlyStretchingKinds)
{
    Bond_k t;
    t.make_bond_constant("001001", 4.4, 1.5);
    t.make_pibond_constant("002002", 9.6, 1.337, 0.1, -4.0, 0.2);
    t.make_dipole_constant("001006", 0.44);
    t.save_parameters(Field::MMFF94);
    // Nothing is cleared between saving and restoring: the pi bond and the dipole are still live
    // here, so the counts of 0 show that the restore itself emptied them.
    t.get_parameters(Field::MMFF94);
    EXPECT_EQ(t.get_nbnd(), 1);
    EXPECT_EQ(t.get_npibond(), 0);
    EXPECT_EQ(t.get_ndipole(), 0);
}

TEST(BondK, MmxAndMm3KeepTheirOwnElectronegativityRows)
{
    Bond_k t;
    t.make_electroi(1, 1001, 5, -0.004);
    t.make_electroj(2, 1001, 5, -0.004);
    t.save_parameters(Field::MM3);
    // Keeps the MM3 rows out of the copy saved next for MMX; without it the electroj row would be
    // stored there too and the last count would be 1.
    t.clear();
    t.make_electroi(1, 1011, 11, -0.0305);
    t.save_parameters(Field::MMX);
    t.get_parameters(Field::MM3);
    EXPECT_EQ(t.get_nelecti(), 1);
    EXPECT_EQ(t.get_nelectj(), 1);
    t.get_parameters(Field::MMX);
    ASSERT_EQ(t.get_nelecti(), 1);
    EXPECT_EQ(t.get_ibond(0), 1011);
    EXPECT_EQ(t.get_nelectj(), 0);
}
