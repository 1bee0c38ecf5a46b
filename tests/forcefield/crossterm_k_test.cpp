/*
 * Tests the parameter tables of Crossterm_k, first through the checks shared in keyed_table_check
 * and then with direct calls. crossterm_table wraps each of the five kinds of rows in callbacks,
 * so that one set of checks runs over all of them. The callbacks hold a reference to the table, so
 * the Crossterm_k has to outlive the TableOps made from it. The direct tests add what is special
 * here: integer keys, the stretch-bend index, and separate copies for the two OPLS fields.
 */
#include "forcefield/crossterm_k.h"

#include "keyed_table_check.h"

#include <gtest/gtest.h>

namespace {
using Rows = std::vector<double>;

Rows values(tripleF c)
{
    return {c.first, c.second, c.third};
}

// The order of the push_back calls is part of the contract: letter k of a row in the copy matrix
// below speaks of the k-th kind pushed here.
TableOps crossterm_table(Crossterm_k& t)
{
    TableOps ops = table_ops(t);

    KindOps angang;
    angang.name = "angang";
    angang.make = [&t](const std::string& k, double v) {
        // This kind is keyed by an int, so the text key "001005" goes in as 1005 and key_text pads
        // it back to "001005" on the way out. The three columns get different values, so that an
        // update which skips or swaps one of them fails the row comparison. The first column has
        // to be v itself, because the copy check reads it back as the marker.
        t.make_angang_constant(key_number(k), v, v + 1, v + 2);
    };
    angang.find = [&t](const std::string& k) { return t.find_angang(key_number(k)); };
    angang.update = [&t](const std::string& k, double v) {
        t.update_angang(key_number(k), v, v + 1, v + 2);
    };
    angang.count = [&t] { return t.get_nangang(); };
    angang.key = [&t](int i) { return key_text(t.get_angang(i)); };
    angang.row = [&t](int i) { return values(t.get_aacon(i)); };
    ops.kinds.push_back(angang);

    KindOps strbnd;
    strbnd.name = "strbnd";
    strbnd.make = [&t](const std::string& k, double v) {
        // The index carries on the series: v = 1 makes the row 1, 2, 3, 4.
        t.make_strbnd_constant(k, v, v + 1, v + 2, int(v) + 3);
    };
    strbnd.find = [&t](const std::string& k) { return t.find_strbnd(k); };
    strbnd.update = [&t](const std::string& k, double v) {
        t.update_strbnd(k, v, v + 1, v + 2, int(v) + 3);
    };
    strbnd.count = [&t] { return t.get_nstrbnd(); };
    strbnd.key = [&t](int i) { return t.get_stbn(i); };
    strbnd.row = [&t](int i) {
        Rows r = values(t.get_stbncon(i));
        // With the index as a fourth column, the shared update check also covers it.
        r.push_back(t.get_stbnindex(i));
        return r;
    };
    ops.kinds.push_back(strbnd);

    KindOps strtor;
    strtor.name = "strtors";
    strtor.make = [&t](const std::string& k, double v) { t.make_strtor_constant(k, v); };
    strtor.find = [&t](const std::string& k) { return t.find_strtor(k); };
    strtor.update = [&t](const std::string& k, double v) { t.update_strtor(k, v); };
    strtor.count = [&t] { return t.get_nstrtor(); };
    strtor.key = [&t](int i) { return t.get_str_tor(i); };
    strtor.row = [&t](int i) { return Rows{t.get_str_torcon(i)}; };
    ops.kinds.push_back(strtor);

    KindOps imptor;
    imptor.name = "imptors";
    imptor.make = [&t](const std::string& k, double v) {
        // The middle phase follows the parity of v: 3 gives the terms 3, 4, 5 with phases 1, -1,
        // 0, while 2 gives 2, 3, 4 with phases 1, 1, 0.
        t.make_imptor_constant(k, v, 1, v + 1, int(v) % 2 ? -1 : 1, v + 2, 0);
    };
    imptor.find = [&t](const std::string& k) { return t.find_imptor(k); };
    imptor.update = [&t](const std::string& k, double v) {
        t.update_imptor(k, v, 1, v + 1, int(v) % 2 ? -1 : 1, v + 2, 0);
    };
    imptor.count = [&t] { return t.get_nimptor(); };
    imptor.key = [&t](int i) { return t.get_kv(i); };
    // The casts are there because a braced list of doubles does not accept a non-constant int.
    imptor.row = [&t](int i) {
        return Rows{t.get_v1(i),          t.get_v2(i),          t.get_v3(i),
                    double(t.get_ph1(i)), double(t.get_ph2(i)), double(t.get_ph3(i))};
    };
    ops.kinds.push_back(imptor);

    KindOps opbend;
    opbend.name = "opbend";
    opbend.make = [&t](const std::string& k, double v) { t.make_ooplane_constant(k, v); };
    opbend.find = [&t](const std::string& k) { return t.find_opbend(k); };
    opbend.update = [&t](const std::string& k, double v) { t.update_opbend(k, v); };
    opbend.count = [&t] { return t.get_nopbend(); };
    opbend.key = [&t](int i) { return t.get_iopb(i); };
    opbend.row = [&t](int i) { return Rows{t.get_copb(i)}; };
    ops.kinds.push_back(opbend);
    return ops;
}
}  // namespace

TEST(CrosstermK, KeyedOperationsOfEveryKind)
{
    Crossterm_k t;
    check_keyed_operations(crossterm_table(t));
}

// Every field keeps all five kinds. Kinds: angang strbnd strtors imptors opbend.
TEST(CrosstermK, GetParametersReplacesEveryKind)
{
    Crossterm_k t;
    // F expects the rows saved for that code, K the rows that were live before the call. Nothing
    // is saved under 10 or 5, so asking for them must leave the live rows as they were.
    check_copy_matrix(crossterm_table(t), {{1, "FFFFF"},
                                           {3, "FFFFF"},
                                           {7, "FFFFF"},
                                           {9, "FFFFF"},
                                           {8, "FFFFF"},
                                           {10, "KKKKK"},
                                           {5, "KKKKK"}});
}

TEST(CrosstermK, AngleAngleKeyIsTheTypeAsInteger)
{
    Crossterm_k t;
    t.make_angang_constant(6, -0.4, -0.2, 0.1);
    t.make_angang_constant(60, 0.1, 0.2, 0.3);
    EXPECT_TRUE(t.find_angang(6));
    // 66 shares its digits with 6 and 60 but equals neither, so only a comparison of the whole
    // number gives the right answer.
    EXPECT_FALSE(t.find_angang(66));
    EXPECT_FALSE(t.find_angang(0));
    t.update_angang(6, -0.5, -0.3, 0.0);
    const Crossterm_k::Triple c = t.get_aacon(0);
    EXPECT_EQ(c.first, -0.5);
    EXPECT_EQ(c.second, -0.3);
    EXPECT_EQ(c.third, 0.0);
    // The row of key 60 must come through the update of key 6 unchanged.
    EXPECT_EQ(t.get_aacon(1).first, 0.1);
}

TEST(CrosstermK, UpdateRewritesTheStretchBendIndex)
{
    Crossterm_k t;
    t.make_strbnd_constant("001001001", 0.1, 0.2, 0.0, 0);
    // The index goes from 0 to 2 together with the constants.
    t.update_strbnd("001001001", 0.3, 0.4, 0.0, 2);
    EXPECT_EQ(t.get_stbnindex(0), 2);
    EXPECT_EQ(t.get_stbncon(0).first, 0.3);
    EXPECT_EQ(t.get_stbncon(0).second, 0.4);
}

TEST(CrosstermK, OplsFieldsRestoreTheirOwnRows)
{
    Crossterm_k t;
    t.make_imptor_constant("003005003002", 0.0, 0, 10.5, -1, 0.0, 0);
    t.save_parameters(Field::OPLSAA);
    // This empties only the live rows; the copy just saved for OPLSAA has to survive it, as the
    // last part of the test shows. Without this call the OPLSUA copy would hold three rows instead
    // of two.
    t.clear();
    t.make_imptor_constant("001003001003", 0.0, 0, 2.5, -1, 0.0, 0);
    t.make_imptor_constant("001003001004", 0.0, 0, 4.6, -1, 0.0, 0);
    t.save_parameters(Field::OPLSUA);
    t.get_parameters(Field::OPLSUA);
    ASSERT_EQ(t.get_nimptor(), 2);
    EXPECT_EQ(t.get_kv(0), "001003001003");
    EXPECT_EQ(t.get_kv(1), "001003001004");
    // One row is expected, not three: making a field live replaces the rows of the field before
    // it.
    t.get_parameters(Field::OPLSAA);
    ASSERT_EQ(t.get_nimptor(), 1);
    EXPECT_EQ(t.get_v2(0), 10.5);
    // MMX was never saved: its out-of-plane kind is empty.
    t.get_parameters(Field::MMX);
    EXPECT_EQ(t.get_nopbend(), 0);
}
