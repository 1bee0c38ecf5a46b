/*
 * Runs the angle-parameter table through shared keyed checks and a few direct scenarios. A static
 * array of member pointers describes the kinds of angle row, and angle_table binds them to one
 * Angle_k as closures that the checks call kind by kind. Rows enter the live table through the
 * make methods, save_parameters stores them for a field, and get_parameters brings that field's
 * copy back. The later tests call the table directly to pin down column order, key direction and
 * what stays live across a change of field.
 */
#include "forcefield/angle_k.h"

#include "keyed_table_check.h"

#include <gtest/gtest.h>

namespace {
using Make = void (Angle_k::*)(std::string, double, double, double, double);
using Find = bool (Angle_k::*)(const std::string&) const;
using Count = int (Angle_k::*)() const;
using Key = std::string (Angle_k::*)(int) const;
using Con = double (Angle_k::*)(int) const;
using Ang = tripleF (Angle_k::*)(int) const;

// Member pointers let one loop serve kinds whose methods differ only in name. The four accessor
// pointers must be set or null together, because angle_table tests count alone before it uses key,
// con and ang.
struct AngleKind {
    const char* name;
    Make make;
    Find find;
    Make update;
    Count count;  // nullptr: the kind has no accessors
    Key key;
    Con con;
    Ang ang;
};

// The twelve kinds in the order of the parameter records.
const AngleKind KINDS[] = {
    {"angle", &Angle_k::make_angle_constant, &Angle_k::find_angle, &Angle_k::update_angle,
     &Angle_k::get_nang, &Angle_k::get_ktype, &Angle_k::get_con, &Angle_k::get_ang},
    {"angle3", &Angle_k::make_angle3_constant, &Angle_k::find_angle3, &Angle_k::update_angle3,
     &Angle_k::get_nang3, &Angle_k::get_ktype3, &Angle_k::get_con3, &Angle_k::get_ang3},
    {"angle4", &Angle_k::make_angle4_constant, &Angle_k::find_angle4, &Angle_k::update_angle4,
     &Angle_k::get_nang4, &Angle_k::get_ktype4, &Angle_k::get_con4, &Angle_k::get_ang4},
    {"angle5", &Angle_k::make_angle5_constant, &Angle_k::find_angle5, &Angle_k::update_angle5,
     &Angle_k::get_nang5, &Angle_k::get_ktype5, &Angle_k::get_con5, &Angle_k::get_ang5},
    {"angledel", &Angle_k::make_angledel_constant, &Angle_k::find_angledel,
     &Angle_k::update_angledel, nullptr, nullptr, nullptr, nullptr},
    {"angledel1", &Angle_k::make_angledel1_constant, &Angle_k::find_angledel1,
     &Angle_k::update_angledel1, &Angle_k::get_ndel1, &Angle_k::get_kdel1, &Angle_k::get_condel1,
     &Angle_k::get_angledel1},
    {"angledel2", &Angle_k::make_angledel2_constant, &Angle_k::find_angledel2,
     &Angle_k::update_angledel2, &Angle_k::get_ndel2, &Angle_k::get_kdel2, &Angle_k::get_condel2,
     &Angle_k::get_angledel2},
    {"angledel31", &Angle_k::make_angledel31_constant, &Angle_k::find_angledel31,
     &Angle_k::update_angledel31, &Angle_k::get_ndel31, &Angle_k::get_kdel31,
     &Angle_k::get_condel31, &Angle_k::get_angledel31},
    {"angledel32", &Angle_k::make_angledel32_constant, &Angle_k::find_angledel32,
     &Angle_k::update_angledel32, &Angle_k::get_ndel32, &Angle_k::get_kdel32,
     &Angle_k::get_condel32, &Angle_k::get_angledel32},
    {"angledel41", &Angle_k::make_angledel41_constant, &Angle_k::find_angledel41,
     &Angle_k::update_angledel41, &Angle_k::get_ndel41, &Angle_k::get_kdel41,
     &Angle_k::get_condel41, &Angle_k::get_angledel41},
    {"angledel42", &Angle_k::make_angledel42_constant, &Angle_k::find_angledel42,
     &Angle_k::update_angledel42, &Angle_k::get_ndel42, &Angle_k::get_kdel42,
     &Angle_k::get_condel42, &Angle_k::get_angledel42},
    {"piangle", &Angle_k::make_piangle_constant, &Angle_k::find_piangle, &Angle_k::update_piangle,
     &Angle_k::get_npiang, &Angle_k::get_kpa, &Angle_k::get_pacon, &Angle_k::get_panat},
};

// The closures keep a reference to t, so the table must outlive the returned TableOps; k is copied
// into each of them. Kinds are pushed in the order of KINDS, and the letter strings of the copy
// matrix depend on that order.
TableOps angle_table(Angle_k& t)
{
    TableOps ops = table_ops(t);
    for (const AngleKind& k : KINDS) {
        KindOps kind;
        kind.name = k.name;
        // One number fills the four columns with different values, so a swapped or dropped column
        // shows up: v = 2 gives the constant 2 and the angles 102, 103 and 104.
        kind.make = [&t, k](const std::string& key, double v) {
            (t.*k.make)(key, v, v + 100, v + 101, v + 102);
        };
        kind.find = [&t, k](const std::string& key) { return (t.*k.find)(key); };
        kind.update = [&t, k](const std::string& key, double v) {
            (t.*k.update)(key, v, v + 100, v + 101, v + 102);
        };
        if (k.count) {
            kind.count = [&t, k] { return (t.*k.count)(); };
            kind.key = [&t, k](int i) { return (t.*k.key)(i); };
            kind.row = [&t, k](int i) {
                const tripleF a = (t.*k.ang)(i);
                return std::vector<double>{(t.*k.con)(i), a.first, a.second, a.third};
            };
        }
        ops.kinds.push_back(kind);
    }
    return ops;
}
}  // namespace

TEST(AngleK, KeyedOperationsOfEveryKind)
{
    Angle_k t;
    check_keyed_operations(angle_table(t));
}

// A field's copy replaces only the kinds it holds; MMFF94 also empties the
// pi angles. Kinds: angle angle3 angle4 angle5, the seven delocalised kinds
// (angledel first), piangle.
TEST(AngleK, GetParametersReplacesOnlyTheFieldsKinds)
{
    Angle_k t;
    // Each letter stands for the kind at that position in KINDS: F for one taken from the field's
    // copy, K for one left as it was, a dash for one emptied. Adjacent literals join into one
    // string of 4 + 7 + 1 = 12 letters. Codes 10 and 2 belong to no field, so nothing changes.
    check_copy_matrix(angle_table(t), {{1, "FFFF"
                                           "KKKKKKK"
                                           "F"},
                                       {3, "FFFF"
                                           "KKKKKKK"
                                           "F"},
                                       {7, "FFFF"
                                           "FFFFFFF"
                                           "-"},
                                       {9, "FFFF"
                                           "KKKKKKK"
                                           "K"},
                                       {8, "FFFF"
                                           "KKKKKKK"
                                           "K"},
                                       {10, "KKKK"
                                            "KKKKKKK"
                                            "K"},
                                       {2, "KKKK"
                                           "KKKKKKK"
                                           "K"}});
}

TEST(AngleK, MissingNaturalAnglesAreZero)
{
    Angle_k t;
    t.make_angle_constant("001001001", 0.45, 109.5, 0.0, 0.0);
    t.make_angle_constant("001001005", 0.36, 109.39, 110.7, 0.0);
    t.make_angle_constant("005001005", 0.32, 109.4, 109.0, 107.6);
    // get_ang takes row positions, so 0, 1 and 2 follow the order of the three make calls. An
    // angle given as 0.0 comes back as 0.0 and is not filled from its neighbours.
    const tripleF one = t.get_ang(0), two = t.get_ang(1), three = t.get_ang(2);
    EXPECT_EQ(one.first, 109.5);
    EXPECT_EQ(one.second, 0.0);
    EXPECT_EQ(one.third, 0.0);
    EXPECT_EQ(two.first, 109.39);
    EXPECT_EQ(two.second, 110.7);
    EXPECT_EQ(two.third, 0.0);
    EXPECT_EQ(three.first, 109.4);
    EXPECT_EQ(three.second, 109.0);
    EXPECT_EQ(three.third, 107.6);
    EXPECT_EQ(t.get_con(1), 0.36);
}

TEST(AngleK, ReversedKeyIsAnotherRow)
{
    Angle_k t;
    t.make_angle_constant("001002003", 0.5, 110.0, 0.0, 0.0);
    EXPECT_TRUE(t.find_angle("001002003"));
    EXPECT_FALSE(t.find_angle("003002001"));
    // Updating an absent key neither adds a row nor touches the reversed one: the count stays 1
    // and the constant stays 0.5.
    t.update_angle("003002001", 0.9, 120.0, 0.0, 0.0);
    EXPECT_EQ(t.get_nang(), 1);
    EXPECT_EQ(t.get_con(0), 0.5);
}

TEST(AngleK, MmxAfterMmffKeepsDelocalisedRowsLive)
{
    Angle_k t;
    t.make_angle_constant("001001001", 0.45, 109.5, 0.0, 0.0);
    t.make_piangle_constant("002002002", 0.55, 120.0, 0.0, 0.0);
    t.save_parameters(Field::MMX);
    t.clear();
    // The key is that of the MMX row but the constant is 0.85 in place of 0.45, so it tells which
    // copy is live.
    t.make_angle_constant("001001001", 0.85, 108.8, 0.0, 0.0);
    t.make_angledel1_constant("002002002", 0.6, 118.0, 0.0, 0.0);
    t.save_parameters(Field::MMFF94);

    // The order matters. MMFF94 empties the pi angles and brings in one angledel1 row; the second
    // MMX restore replaces the general kinds and the pi angles, yet leaves that angledel1 row live
    // because restoring MMX does not touch the delocalised kinds.
    t.get_parameters(Field::MMX);
    t.get_parameters(Field::MMFF94);
    EXPECT_EQ(t.get_npiang(), 0);
    t.get_parameters(Field::MMX);
    EXPECT_EQ(t.get_ndel1(), 1);
    EXPECT_EQ(t.get_con(0), 0.45);
    EXPECT_EQ(t.get_npiang(), 1);
    // OPLS-AA was never saved: its general kinds come back empty, and MMX's
    // pi angles stay.
    t.get_parameters(Field::OPLSAA);
    EXPECT_EQ(t.get_nang(), 0);
    EXPECT_EQ(t.get_npiang(), 1);
}
