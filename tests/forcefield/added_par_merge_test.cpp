/*
 * Checks how stored added-parameter rows are merged into the live force field tables. Each test
 * fills live tables through make calls, seeding or a parameter file, puts rows into added_par
 * directly or from a file, and calls update_parameters. The live tables are then turned into text
 * rows and compared with the expected ones. A stored row overwrites the first live row with the
 * same key, or is appended if there is none. Where save_parameters and get_parameters are used,
 * the save must come before the merge, so that a reload brings back the unmerged values.
 */
#include "forcefield/parameters.h"

#include "tests/forcefield/added_rows.h"
#include "tests/forcefield/live_rows.h"
#include "tests/forcefield/param_file.h"
#include "tests/support/refdata.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using Rows = std::vector<std::string>;

const std::vector<int> TYPES = {1, 2, 5, 6, 7};
const Rows ANGLEDEL_KEYS = {"001001001", "002002002"};

// Passing the same types and keys each time makes the texts taken before and after a merge
// comparable.
Rows live(const Parameters& p)
{
    return live_rows(p, TYPES, ANGLEDEL_KEYS);
}

// Rows without those of the named kinds.
Rows without(Rows rows, const Rows& keywords)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const std::string& row) {
                                  // The whole first word is compared, so naming angledel does not
                                  // also drop angledel31 or angledel41.
                                  const std::string keyword = row.substr(0, row.find(' '));
                                  return std::find(keywords.begin(), keywords.end(), keyword) !=
                                         keywords.end();
                              }),
               rows.end());
    return rows;
}

// p is built from the address of ff, so ff must stay declared first: it is then constructed before
// p and destroyed after it.
struct Tables {
    ForceField ff;
    Parameters p{&ff};
};
}  // namespace

// Each kind's seeded row has the key of the file's first record of that kind
// and takes its values; the second record's key is new and is appended.
TEST(UpdateParameters, EveryKindLandsThroughUpdateAndThroughMake)
{
    Tables t;
    seed_live_tables(t.p);
    t.p.get_added_const(test_data_dir() + "/added/every_keyword.par");
    t.p.added_par->update_parameters();

    // A stored mmffchrg row also prints its charge, which the live text shows in the charge row
    // instead, so the texts cannot match. Both kinds are checked by lookup below.
    const Rows not_listed = {"angledel", "mmffchrg"};
    // The store has 36 kinds of rows; the 34 left after the two exclusions have two rows each,
    // which makes 68.
    ASSERT_EQ(without(live(t.p), not_listed).size(), 68u);
    EXPECT_EQ(without(live(t.p), not_listed), without(stored_rows(*t.p.added_par), not_listed));
    for (const std::string& key : ANGLEDEL_KEYS)
        EXPECT_TRUE(t.p.angle_k->find_angledel(key)) << key;
    EXPECT_TRUE(t.p.charge_k->find_charge_mmff(1));
    EXPECT_TRUE(t.p.charge_k->find_charge_mmff(2));
}

TEST(UpdateParameters, MmffChargeUpdateReachesTheListedRow)
{
    Tables t;
    t.p.charge_k->make_charge_mmff_constant(6, 0.9, 0.9, 0.9);
    t.p.save_parameters(Field::MMFF94);
    t.p.get_parameters(Field::MMFF94);
    t.p.added_par->add_mmffchrg(6, 0.31, 0.5, 1.0);
    t.p.added_par->update_parameters();
    // One added MMFF charge reaches two live rows: 0.31 goes to the charge row, 0.5 and 1 to the
    // mmffchrg row.
    EXPECT_EQ(live(t.p), (Rows{"charge 6 0.31", "mmffchrg 6 0.5 1"}));
}

// Charge rows and MMFF94 charge rows read together must each keep their own
// value, in whatever order the file mixes them.
TEST(UpdateParameters, ChargeAndMmffChargeRowsEachPassTheirOwnValue)
{
    Tables t;
    t.p.charge_k->make_charge_mmff_constant(6, 0.9, 0.9, 0.9);
    t.p.save_parameters(Field::MMFF94);
    t.p.get_parameters(Field::MMFF94);
    Added_Par& store = *t.p.added_par;
    store.add_charge(5, 0.1);
    store.add_mmffchrg(6, -0.3, 0.2, 1.0);
    store.add_charge(7, 0.4);
    store.update_parameters();
    // Type 6 was live already and keeps its first place, while 5 and 7 are appended in the order
    // they were added.
    EXPECT_EQ(live(t.p), (Rows{"charge 6 -0.3", "charge 5 0.1", "charge 7 0.4", "mmffchrg 6 0.2 1"}));
}

TEST(UpdateParameters, EmptyStoreLeavesTheLiveTablesAsTheyWere)
{
    Tables t;
    seed_live_tables(t.p);
    const Rows before = live(t.p);
    t.p.added_par->update_parameters();
    EXPECT_EQ(live(t.p), before);
}

TEST(UpdateParameters, MergingTwiceAfterReloadingGivesIdenticalTables)
{
    Tables t;
    seed_live_tables(t.p);
    t.p.save_parameters(Field::MMFF94);
    t.p.get_parameters(Field::MMFF94);
    const Rows stored = live(t.p);
    t.p.get_added_const(test_data_dir() + "/added/every_keyword.par");

    t.p.added_par->update_parameters();
    const Rows first = live(t.p);
    // Reloading must undo the merge, yet the store keeps its rows, so the second update can
    // produce the same tables again.
    t.p.get_parameters(Field::MMFF94);
    EXPECT_EQ(live(t.p), stored);
    t.p.added_par->update_parameters();
    EXPECT_EQ(live(t.p), first);
    // Guards against a merge that does nothing, which would pass the comparisons above.
    EXPECT_NE(first, stored);
}

TEST(UpdateParameters, KeysMatchOnlyAsWrittenAndOnlyTheFirstLiveRowTakesTheValues)
{
    Tables t;
    Bond_k& b = *t.p.bond_k;
    b.make_bond_constant("001005", 1, 1);
    b.make_bond_constant("001005", 2, 2);
    b.make_bond3_constant("001005", 3, 3);
    Added_Par& store = *t.p.added_par;
    store.add_bond("005001", 4, 4);   // the types reversed
    store.add_bond("0001005", 5, 5);  // another zero fill
    store.add_bond("001005", 6, 6);
    store.add_bond("002002", 7, 7);
    store.add_bond("002002", 8, 8);
    store.update_parameters();
    // Keys are compared as text, so 005001 and 0001005 become new rows. Key 001005 changes only
    // the first of its two live rows. The first 002002 is appended and the second then finds that
    // new row, leaving 8 8. The bond3 row with the same key is a separate table.
    EXPECT_EQ(live(t.p), (Rows{"bond 001005 6 6", "bond 001005 2 2", "bond 005001 4 4",
                               "bond 0001005 5 5", "bond 002002 8 8", "bond3 001005 3 3"}));
}

TEST(UpdateParameters, MergeIgnoresTheCurrentField)
{
    for (Field code : {Field::MMX, Field::MMFF94}) {
        SCOPED_TRACE(code);
        Tables t;
        t.ff.set_field(code);
        t.p.added_par->add_mmffvdw(5, 1.1, 2.2, 3.3, 1.2, "D");
        t.p.added_par->add_vdw(5, 1.9, 0.04, 3, 1, 0);
        t.p.added_par->update_parameters();
        // The same two rows are expected under both fields: the merge fills each table by the kind
        // of row, not by the field set.
        EXPECT_EQ(live(t.p), (Rows{"vdw 5 1.9 0.04 3 1 0", "vdwmmff 5 1.1 2.2 3.3 1.2 D"}));
    }
}

// Keys that the parameter-file reader and the added-parameter reader build
// from the same types must meet, whatever zero fill the files use.
TEST(UpdateParameters, AddedFileOverridesRowsReadFromTheParameterFile)
{
    Tables t;
    ASSERT_EQ(t.p.readfile(write_param_file("bond 1 5 4.0 1.5\n"
                                            "strbnd 1 1 1 0.1 0.1 0.1\n"
                                            "vdw 5 1.9 0.04 0 0 0\n")),
              1);
    t.p.save_parameters(Field::MMFF94);
    t.p.get_parameters(Field::MMFF94);
    t.p.get_added_const(write_param_file("bond 01 005 4.4 1.45\n"
                                         "strbnd 001 1 01 0.2 0.3 0.4 2\n"
                                         "vdw 5 2.0 0.05\n"
                                         "bond 1 6 3.9 1.6\n"));
    t.p.added_par->update_parameters();
    // Both readers turn types 1 and 5 into 001005, so 01 005 overrides the row written as 1 5.
    // Type pair 1 6 has no live row and is appended.
    EXPECT_EQ(live(t.p), (Rows{"bond 001005 4.4 1.45", "bond 001006 3.9 1.6",
                               "vdw 5 2 0.05 0 0 0", "strbnd 001001001 0.2 0.3 0.4 2"}));
}
