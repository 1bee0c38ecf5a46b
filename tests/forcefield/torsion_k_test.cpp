/*
 * Runs the torsion tables through the shared keyed-table checks and then tests what those checks
 * do not cover. Four kinds have methods of the same shape, so a table of member pointers describes
 * them and one loop wraps them in closures; the fifth takes an extra index and is wrapped by hand.
 * The closures all work on the one Torsion_k handed to torsion_table, which must outlive them. The
 * remaining tests look at the separation of kinds, the extra index and the order of restored rows.
 */
#include "forcefield/torsion_k.h"

#include "keyed_table_check.h"

#include <gtest/gtest.h>

namespace {
using Rows = std::vector<double>;
using Make = void (Torsion_k::*)(std::string, double, int, double, int, double, int);
using Find = bool (Torsion_k::*)(const std::string&) const;
using Count = int (Torsion_k::*)() const;
using Key = std::string (Torsion_k::*)(int) const;
using Barrier = double (Torsion_k::*)(int) const;
using Sign = int (Torsion_k::*)(int) const;

// One kind's methods as member pointers. make and update share a signature, a key followed by
// three pairs of barrier and sign, which lets one wrapper serve both.
struct TorsionKind {
    const char* name;
    Make make;
    Find find;
    Make update;
    Count count;
    Key key;
    Barrier v1, v2, v3;
    Sign ph1, ph2, ph3;
};

// The order here is the order in which the kinds reach the checks, and the letters of the copy
// matrix below follow it. Moving an entry means moving its letter in each row.
const TorsionKind KINDS[] = {
    {"torsion", &Torsion_k::make_torsion_constant, &Torsion_k::find_torsion,
     &Torsion_k::update_torsion, &Torsion_k::get_ntor, &Torsion_k::get_kv, &Torsion_k::get_tv1,
     &Torsion_k::get_tv2, &Torsion_k::get_tv3, &Torsion_k::get_phase1, &Torsion_k::get_phase2,
     &Torsion_k::get_phase3},
    {"torsion4", &Torsion_k::make_torsion4_constant, &Torsion_k::find_torsion4,
     &Torsion_k::update_torsion4, &Torsion_k::get_ntor4, &Torsion_k::get_kv4, &Torsion_k::get_tv41,
     &Torsion_k::get_tv42, &Torsion_k::get_tv43, &Torsion_k::get_phase41, &Torsion_k::get_phase42,
     &Torsion_k::get_phase43},
    {"torsion5", &Torsion_k::make_torsion5_constant, &Torsion_k::find_torsion5,
     &Torsion_k::update_torsion5, &Torsion_k::get_ntor5, &Torsion_k::get_kv5, &Torsion_k::get_tv51,
     &Torsion_k::get_tv52, &Torsion_k::get_tv53, &Torsion_k::get_phase51, &Torsion_k::get_phase52,
     &Torsion_k::get_phase53},
    {"pitorsion", &Torsion_k::make_torsionpi_constant, &Torsion_k::find_pitorsion,
     &Torsion_k::update_pitorsion, &Torsion_k::get_npitor, &Torsion_k::get_kvp,
     &Torsion_k::get_tvp1, &Torsion_k::get_tvp2, &Torsion_k::get_tvp3, &Torsion_k::get_ph1,
     &Torsion_k::get_ph2, &Torsion_k::get_ph3},
};

// Signs follow v so that rows made from different values differ in them too.
int sign_of(double v, int term)
{
    // A value of 1 gives the signs 1, -1, 1 for terms 1 to 3, and a value of 2 gives -1, 1, -1.
    // Only the whole part of v counts, and values that differ by two get the same signs.
    return (int(v) + term) % 2 == 0 ? 1 : -1;
}

TableOps torsion_table(Torsion_k& t)
{
    TableOps ops = table_ops(t);
    for (const TorsionKind& k : KINDS) {
        // The inner closure takes op by value because it outlives the call to write; a reference
        // to the parameter would dangle. The table t is held by reference so that the operations
        // act on the caller's object.
        auto write = [&t](Make op) {
            return [&t, op](const std::string& key, double v) {
                (t.*op)(key, v, sign_of(v, 1), v + 1, sign_of(v, 2), v + 2, sign_of(v, 3));
            };
        };
        KindOps kind;
        kind.name = k.name;
        kind.make = write(k.make);
        // k is copied into the closures, which are called long after the loop has moved on.
        kind.find = [&t, k](const std::string& key) { return (t.*k.find)(key); };
        kind.update = write(k.update);
        kind.count = [&t, k] { return (t.*k.count)(); };
        kind.key = [&t, k](int i) { return (t.*k.key)(i); };
        // Barriers come first and signs after them, all as doubles, so that one vector compares
        // the whole row. A row made from 2 reads 2, 3, 4, -1, 1, -1.
        kind.row = [&t, k](int i) {
            return Rows{(t.*k.v1)(i),          (t.*k.v2)(i),          (t.*k.v3)(i),
                        double((t.*k.ph1)(i)), double((t.*k.ph2)(i)), double((t.*k.ph3)(i))};
        };
        ops.kinds.push_back(kind);
    }
    // The delocalised kind carries its torsion-type index as well.
    KindOps del;
    // This kind is added last, so it owns the fifth letter in the copy matrix.
    del.name = "torsiondel";
    del.make = [&t](const std::string& key, double v) {
        t.make_torsiondel_constant(key, v, sign_of(v, 1), v + 1, sign_of(v, 2), v + 2,
                                   sign_of(v, 3), int(v) + 5);
    };
    del.find = [&t](const std::string& key) { return t.find_torsiondel(key); };
    del.update = [&t](const std::string& key, double v) {
        t.update_torsiondel(key, v, sign_of(v, 1), v + 1, sign_of(v, 2), v + 2, sign_of(v, 3),
                            int(v) + 5);
    };
    del.count = [&t] { return t.get_ntordel(); };
    del.key = [&t](int i) { return t.get_kvdel(i); };
    // The index is the seventh value: a row made from 2 ends in 7, because make and update pass
    // the whole part of v plus 5. Leaving it out would let an update that forgets the index pass.
    del.row = [&t](int i) {
        return Rows{t.get_tvdel1(i),
                    t.get_tvdel2(i),
                    t.get_tvdel3(i),
                    double(t.get_phasedel1(i)),
                    double(t.get_phasedel2(i)),
                    double(t.get_phasedel3(i)),
                    double(t.get_torindex(i))};
    };
    ops.kinds.push_back(del);
    return ops;
}
}  // namespace

TEST(TorsionK, KeyedOperationsOfEveryKind)
{
    Torsion_k t;
    check_keyed_operations(torsion_table(t));
}

// Every field keeps all five kinds. Kinds: torsion torsion4 torsion5
// pitorsion torsiondel.
TEST(TorsionK, GetParametersReplacesEveryKind)
{
    Torsion_k t;
    // Codes 10 and -1 belong to no field, hence their different letters.
    check_copy_matrix(torsion_table(t), {{1, "FFFFF"},
                                         {3, "FFFFF"},
                                         {7, "FFFFF"},
                                         {9, "FFFFF"},
                                         {8, "FFFFF"},
                                         {10, "KKKKK"},
                                         {-1, "KKKKK"}});
}

TEST(TorsionK, KindsAreSeparateEvenForEqualKeys)
{
    Torsion_k t;
    // The same key goes into one kind only, so a find that searched a neighbouring table would
    // report it.
    const std::string key = "001001001001";
    t.make_torsion5_constant(key, 0.2, 1, 0.3, -1, 0.4, 1);
    EXPECT_TRUE(t.find_torsion5(key));
    EXPECT_FALSE(t.find_torsion(key));
    EXPECT_FALSE(t.find_torsion4(key));
    EXPECT_FALSE(t.find_torsiondel(key));
    EXPECT_FALSE(t.find_pitorsion(key));
    // Updating a key that the kind does not hold adds no row, and it must not reach the torsion5
    // row with the same key either.
    t.update_torsion(key, 9.0, 1, 9.0, 1, 9.0, 1);
    EXPECT_EQ(t.get_ntor(), 0);
    EXPECT_EQ(t.get_tv51(0), 0.2);
}

TEST(TorsionK, DelocalisedIndexIsKeptAndUpdated)
{
    Torsion_k t;
    t.make_torsiondel_constant("001002002001", 0.0, 0, 1.2, -1, 0.1, 1, 2);
    EXPECT_EQ(t.get_torindex(0), 2);
    // An update replaces the whole row, not just the index: the second barrier goes from 1.2 to
    // 1.5 and the third sign from 1 to 0.
    t.update_torsiondel("001002002001", 0.0, 0, 1.5, -1, 0.0, 0, 1);
    EXPECT_EQ(t.get_torindex(0), 1);
    EXPECT_EQ(t.get_tvdel2(0), 1.5);
    EXPECT_EQ(t.get_phasedel3(0), 0);
}

TEST(TorsionK, RestoreGivesExactlyTheSavedRowsInOrder)
{
    Torsion_k t;
    t.make_torsion_constant("001001001001", 0.2, 1, 0.27, -1, 0.093, 1);
    t.make_torsion_constant("001001001005", 0.0, 0, 0.0, 0, 0.267, 1);
    t.save_parameters(Field::OPLSAA);
    // This row is added after the save, so it must vanish when the record comes back. The two
    // saved rows have to return at their old positions, since callers read them by index.
    t.make_torsion_constant("005001001005", 0.0, 0, 0.0, 0, 0.237, 1);
    t.get_parameters(Field::OPLSAA);
    ASSERT_EQ(t.get_ntor(), 2);
    EXPECT_EQ(t.get_kv(0), "001001001001");
    EXPECT_EQ(t.get_kv(1), "001001001005");
    EXPECT_EQ(t.get_phase2(0), -1);
    EXPECT_EQ(t.get_tv3(1), 0.267);
}
