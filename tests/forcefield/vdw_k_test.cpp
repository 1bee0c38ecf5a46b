/*
 * Runs the van der Waals tables through the shared keyed-table checks and then tests the lookups
 * by atom type. Two kinds are keyed by a type number and one by a text key, so vdw_table converts
 * the key where needed and gives all three the same form. The later tests cover duplicates, absent
 * types, conversion of doubles to int, and what a field's record keeps. The Vdw_k passed to
 * vdw_table must outlive the operations, which refer to it.
 */
#include "forcefield/vdw_k.h"

#include "keyed_table_check.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {
using Rows = std::vector<double>;

// The rows by type have no accessors by row index: the checks see them
// through find alone, and the tests below read them by type.
TableOps vdw_table(Vdw_k& t)
{
    // The kinds are added in the order vdw, vdwmmff, vdwpr, and the letters of the copy matrix
    // below depend on it.
    TableOps ops = table_ops(t);

    KindOps vdw;
    vdw.name = "vdw";
    // The checks pass keys as text, while this kind wants a type number, so make, find and update
    // must all convert the key in the same way.
    vdw.make = [&t](const std::string& k, double v) {
        t.make_vdw_constant(key_number(k), v, v + 1, v + 2, v + 3, v + 4);
    };
    vdw.find = [&t](const std::string& k) { return t.find_vdw(key_number(k)); };
    vdw.update = [&t](const std::string& k, double v) {
        t.update_vdw(key_number(k), v, v + 1, v + 2, v + 3, v + 4);
    };
    ops.kinds.push_back(vdw);

    KindOps mmff;
    mmff.name = "vdwmmff";
    mmff.make = [&t](const std::string& k, double v) {
        t.make_vdw_mmff_constant(key_number(k), v, v + 1, v + 2, v + 3, "D");
    };
    mmff.find = [&t](const std::string& k) { return t.find_vdw_mmff(key_number(k)); };
    mmff.update = [&t](const std::string& k, double v) {
        t.update_vdw_mmff(key_number(k), v, v + 1, v + 2, v + 3, "A");
    };
    ops.kinds.push_back(mmff);

    KindOps pair;
    pair.name = "vdwpr";
    pair.make = [&t](const std::string& k, double v) {
        t.make_vdw_pair_constant(k, int(v), int(v) + 1, v + 2, v + 3);
    };
    pair.find = [&t](const std::string& k) { return t.find_vdwpr(k); };
    pair.update = [&t](const std::string& k, double v) {
        t.update_vdwpr(k, int(v), int(v) + 1, v + 2, v + 3);
    };
    pair.count = [&t] { return t.get_nvdwpr(); };
    pair.key = [&t](int i) { return t.get_kv(i); };
    // A pair row made from 2 reads 2, 3, 4, 5. The four values differ, so swapped columns would be
    // noticed.
    pair.row = [&t](int i) {
        return Rows{double(t.get_ia1(i)), double(t.get_ia2(i)), t.get_radius(i), t.get_epsilon(i)};
    };
    ops.kinds.push_back(pair);
    return ops;
}
}  // namespace

TEST(VdwK, KeyedOperationsOfEveryKind)
{
    Vdw_k t;
    check_keyed_operations(vdw_table(t));
}

// Kinds: vdw vdwmmff vdwpr. MMFF94's record drops the pair rows.
TEST(VdwK, GetParametersReplacesEveryKind)
{
    Vdw_k t;
    check_copy_matrix(
        vdw_table(t),
        {{1, "FFF"}, {3, "FFF"}, {7, "FF-"}, {9, "FFF"}, {8, "FFF"}, {10, "KKK"}, {4, "KKK"}});
}

TEST(VdwK, FirstRowOfATypeIsReadAndUpdated)
{
    Vdw_k t;
    t.make_vdw_constant(1, 1.9, 0.044, 0, 0, 0);
    // A second row for the same type is accepted but stays hidden: reads and updates both go to
    // the first one. The radius is therefore still 1.9 after this line and becomes 2.0 through the
    // update.
    t.make_vdw_constant(1, 2.5, 0.1, 3, 4, 5);
    EXPECT_EQ(t.get_rad(1), 1.9);
    EXPECT_EQ(t.get_eps(1), 0.044);
    t.update_vdw(1, 2.0, 0.05, 1, 2, 3);
    EXPECT_EQ(t.get_rad(1), 2.0);
    EXPECT_EQ(t.get_eps(1), 0.05);
    // The last three arguments are stored in the order lpd, ihdon, ihtyp; the distinct values 1,
    // 2, 3 would reveal a swap.
    EXPECT_EQ(t.get_lpd(1), 1);
    EXPECT_EQ(t.get_ihdon(1), 2);
    EXPECT_EQ(t.get_ihtyp(1), 3);

    t.make_vdw_mmff_constant(5, 0.25, 0.8, 4.2, 1.209, "D");
    t.make_vdw_mmff_constant(5, 9, 9, 9, 9, "A");
    t.update_vdw_mmff(5, 1.05, 2.5, 3.89, 1.282, "A");
    EXPECT_EQ(t.get_alpha(5), 1.05);
    EXPECT_EQ(t.get_n(5), 2.5);
    EXPECT_EQ(t.get_a(5), 3.89);
    EXPECT_EQ(t.get_g(5), 1.282);
    EXPECT_EQ(t.get_da(5), "A");
}

TEST(VdwK, AbsentTypeGivesZeroes)
{
    Vdw_k t;
    // Type 1 is filled so that the zeroes for type 2 come from a failed search and not from an
    // empty table.
    t.make_vdw_constant(1, 1.9, 0.044, 1, 1, 1);
    t.make_vdw_mmff_constant(1, 1.05, 2.5, 3.89, 1.282, "A");
    EXPECT_EQ(t.get_rad(2), 0.0);
    EXPECT_EQ(t.get_eps(2), 0.0);
    EXPECT_EQ(t.get_lpd(2), 0);
    EXPECT_EQ(t.get_ihtyp(2), 0);
    EXPECT_EQ(t.get_ihdon(2), 0);
    EXPECT_EQ(t.get_alpha(2), 0.0);
    EXPECT_EQ(t.get_n(2), 0.0);
    EXPECT_EQ(t.get_a(2), 0.0);
    EXPECT_EQ(t.get_g(2), 0.0);
    EXPECT_EQ(t.get_da(2), "");
    // An update never creates a row: the type must still be absent afterwards.
    t.update_vdw(2, 1.0, 1.0, 1, 1, 1);
    EXPECT_FALSE(t.find_vdw(2));
}

TEST(VdwK, HydrogenBondValuesAreTruncatedTowardZero)
{
    Vdw_k t;
    // Negative values tell truncation from rounding down: -1.5 must give -1, where a floor would
    // give -2.
    t.make_vdw_constant(6, 1.9, 0.044, 2.7, 1.0, -1.5);
    EXPECT_EQ(t.get_lpd(6), 2);
    EXPECT_EQ(t.get_ihdon(6), 1);
    EXPECT_EQ(t.get_ihtyp(6), -1);
    // A damaged file's values beyond the int range are held at its ends.
    t.make_vdw_constant(7, 1.9, 0.044, 1e300, std::nan(""), -1e300);
    // Converting a double outside the int range is undefined in C++, so the value has to be
    // limited before the cast. NaN compares false with both limits and needs a case of its own,
    // which gives 0.
    EXPECT_EQ(t.get_lpd(7), INT_MAX);
    EXPECT_EQ(t.get_ihdon(7), 0);
    EXPECT_EQ(t.get_ihtyp(7), INT_MIN);
}

TEST(VdwK, PairKeyIsStoredAsGiven)
{
    Vdw_k t;
    t.make_vdw_pair_constant("001005", 1, 5, 3.1, 0.2);
    EXPECT_TRUE(t.find_vdwpr("001005"));
    // The key is neither sorted nor mirrored, so 1-5 and 5-1 are different rows. Whoever looks up
    // a pair must build the key in the order in which it was stored.
    EXPECT_FALSE(t.find_vdwpr("005001"));
    t.update_vdwpr("001005", 1, 5, 3.3, 0.25);
    EXPECT_EQ(t.get_kv(0), "001005");
    EXPECT_EQ(t.get_radius(0), 3.3);
    EXPECT_EQ(t.get_epsilon(0), 0.25);
}

TEST(VdwK, MmffRecordDropsPairRowsOthersKeepThem)
{
    for (Field code : {Field::MMFF94, Field::MM3}) {
        Vdw_k t;
        t.make_vdw_constant(1, 1.9, 0.044, 0, 0, 0);
        t.make_vdw_mmff_constant(1, 1.05, 2.5, 3.89, 1.282, "");
        t.make_vdw_pair_constant("001005", 1, 5, 3.1, 0.2);
        t.make_vdw_pair_constant("005021", 5, 21, 2.9, 0.1);
        t.save_parameters(code);
        // Clearing the live rows proves that what is read afterwards came from the record. It also
        // shows that clear leaves the saved records alone.
        t.clear();
        t.get_parameters(code);
        EXPECT_EQ(t.get_rad(1), 1.9) << code;
        EXPECT_EQ(t.get_alpha(1), 1.05) << code;
        // Both pair rows return for MM3, none for MMFF94, while the rows by type return for both.
        EXPECT_EQ(t.get_nvdwpr(), code == Field::MMFF94 ? 0 : 2) << code;
    }
}

TEST(VdwK, NeverSavedRecordEmptiesEveryLiveKind)
{
    Vdw_k t;
    t.make_vdw_constant(1, 1.9, 0.044, 0, 0, 0);
    t.make_vdw_mmff_constant(1, 1.05, 2.5, 3.89, 1.282, "");
    t.make_vdw_pair_constant("001005", 1, 5, 3.1, 0.2);
    // OPLSUA is a real field without a saved record, so fetching it empties the live tables.
    t.get_parameters(Field::OPLSUA);
    EXPECT_FALSE(t.find_vdw(1));
    EXPECT_FALSE(t.find_vdw_mmff(1));
    EXPECT_EQ(t.get_nvdwpr(), 0);
}
