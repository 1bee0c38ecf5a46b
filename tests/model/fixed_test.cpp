/*
 * Exercises Fixed, the store of restraints on atoms, distances, angles and torsions, together with
 * torsion driver points and scans. Distances, angles and torsions each have a committed list and a
 * working list: a dialog copies the committed entries into the working list, edits them there, and
 * then commits or drops the result. Helpers gather what the getters write into Entry values, so
 * that one comparison checks a whole restraint. Committing distances also empties their working
 * list, while angles and torsions need a separate init call for that.
 */
#include "model/fixed.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

namespace {

// One restraint as the getters give it back; atoms a kind does not have
// stay 0, and torsions carry their angle as the value and no force constant.
struct Entry {
    // The zero defaults matter: a getter writes only the fields its kind has, and D, A and T put 0
    // in the others, so whole entries can be compared.
    int a = 0, b = 0, c = 0, d = 0;
    double value = 0, fc = 0;
};

// Doubles are compared exactly because the store is expected to return the very values it was
// given; a torsion angle cut to a whole number is exact as well.
bool operator==(const Entry& x, const Entry& y)
{
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.value == y.value
           && x.fc == y.fc;
}

// GoogleTest uses this to print both entries in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << "(" << e.a << " " << e.b << " " << e.c << " " << e.d << " | " << e.value << " "
              << e.fc << ")";
}

Entry D(int a, int b, double value, double fc) { return {a, b, 0, 0, value, fc}; }
Entry A(int a, int b, int c, double value, double fc) { return {a, b, c, 0, value, fc}; }
Entry T(int a, int b, int c, int d, double angle) { return {a, b, c, d, angle, 0}; }

// For an index without an entry the getter writes -1 to the atoms and 0 to the values, so the
// result equals D(-1, -1, 0, 0).
Entry committed_dist(const Fixed& f, int k)
{
    Entry e;
    f.get_fixed_distance(k, &e.a, &e.b, &e.value, &e.fc);
    return e;
}

Entry working_dist(const Fixed& f, int k)
{
    Entry e;
    f.get_fixed_dist_data(k, &e.a, &e.b, &e.value, &e.fc);
    return e;
}

Entry committed_angle(const Fixed& f, int k)
{
    Entry e;
    f.get_fixed_angle(k, &e.a, &e.b, &e.c, &e.value, &e.fc);
    return e;
}

Entry working_angle(const Fixed& f, int k)
{
    Entry e;
    f.get_fixed_angle_data(k, &e.a, &e.b, &e.c, &e.value, &e.fc);
    return e;
}

Entry committed_tor(const Fixed& f, int k)
{
    Entry e;
    f.get_fixed_tor(k, &e.a, &e.b, &e.c, &e.d, &e.value);
    return e;
}

Entry working_tor(const Fixed& f, int k)
{
    Entry e;
    f.get_fixed_tor_tmp_data(k, &e.a, &e.b, &e.c, &e.d, &e.value);
    return e;
}

// The driver range of committed torsion k, with its atoms.
struct Range {
    // The range is held in whole numbers and apart from the torsion's current target, which
    // get_fixed_tor gives as a double.
    int a, b, c, d, start, stop, step;
};

Range tor_range(const Fixed& f, int k)
{
    // Left without initial values, so the getter has to write all seven fields, also for an index
    // that has no entry.
    Range r;
    f.get_fixed_tor_data(k, &r.a, &r.b, &r.c, &r.d, &r.start, &r.stop, &r.step);
    return r;
}

std::vector<Entry> all_committed_tors(const Fixed& f)
{
    std::vector<Entry> out;
    for (int k = 0; k < f.get_nfix_dihed(); ++k)
        out.push_back(committed_tor(f, k));
    return out;
}

// What the restraint dialogs do on opening: copy every committed entry into
// the working list.
void open_distance_dialog(Fixed& f)
{
    // The working list appends without looking for duplicates, so it must be empty before a dialog
    // opens or each restraint would be listed twice.
    for (int k = 0; k < f.get_nfix_dist(); ++k) {
        const Entry e = committed_dist(f, k);
        f.set_fixed_dist_atoms(e.a, e.b, e.value, e.fc);
    }
}

void open_angle_dialog(Fixed& f)
{
    for (int k = 0; k < f.get_nfix_angle(); ++k) {
        const Entry e = committed_angle(f, k);
        f.set_fixed_angle_atoms(e.a, e.b, e.c, e.value, e.fc);
    }
}

void open_torsion_dialog(Fixed& f)
{
    // Only the atoms and the target angle are carried over. set_fixed_tor_atoms takes no start,
    // stop or step, so a driver range does not pass through the dialog.
    for (int k = 0; k < f.get_nfix_dihed(); ++k) {
        const Entry e = committed_tor(f, k);
        f.set_fixed_tor_atoms(e.a, e.b, e.c, e.d, e.value);
    }
}

// Commits two distances, then opens the dialog and edits its working list:
// the first restraint changed, the second deleted, a new one added.
void edit_two_distances(Fixed& f)
{
    f.set_fixed_dist(1, 2, 1.5, 20);
    f.set_fixed_dist(3, 4, 2.5, 40);
    open_distance_dialog(f);
    // The pair is named from its other end and still matches 1-2. Index 1 below is then 3-4, so
    // the working list ends as 1-2 at 1.8 and 5-6 at 3.0.
    f.update_fixed_dist_data(2, 1, 1.8, 25);
    f.delete_fixed_dist(1);
    f.set_fixed_dist_atoms(5, 6, 3.0, 10);
}

// One entry in every list of the store.
void fill_one_of_each(Fixed& f)
{
    // Each list gets exactly one entry, at index 0, which makes -1 and 1 the nearest misses for a
    // read by number.
    f.set_fixed_atoms(4);
    f.set_fixed_dist(1, 2, 1.5, 20);
    f.set_fixed_dist_atoms(1, 2, 1.5, 20);
    f.set_fixed_angle(1, 2, 3, 100, 10);
    f.set_fixed_angle_atoms(1, 2, 3, 100, 10);
    f.set_fixed_tor_data(0, 1, 2, 3, -180, 180, 30);
    f.set_fixed_tor_atoms(0, 1, 2, 3, 60);
    f.set_ddrive_data(10, 20, -5.0);
    f.set_scan_dist_info(1, 2, 1.0, 2.0, 0.1);
    f.set_scan_dist_data(1.0, 0.0, 3.0);
    f.set_scan_angle_info(1, 2, 3, 90, 120, 5);
    f.set_scan_angle_data(90, 4.0);
}

}  // namespace

// The second call names the pair from the other end. The entry keeps its atoms in the order first
// given, 3 then 7, and takes the new value 1.6.
TEST(Fixed, SetFixedDist_ReversedPairUpdatesTheOneEntry)
{
    Fixed f;
    f.set_fixed_dist(3, 7, 1.5, 20);
    f.set_fixed_dist(7, 3, 1.6, 20);
    ASSERT_EQ(f.get_nfix_dist(), 1);
    EXPECT_EQ(committed_dist(f, 0), D(3, 7, 1.6, 20));
    EXPECT_EQ(f.find_fixed_bond(7, 3), 0);
    EXPECT_EQ(f.find_fixed_bond(3, 8), -1);
}

// Two angles are the same when their middle atoms agree and their ends agree in either order. So
// 3-2-1 overwrites 1-2-3, while 2-1-3, with atom 1 in the middle, becomes a second entry.
TEST(Fixed, SetFixedAngle_MatchesOnlyTheSameVertex)
{
    Fixed f;
    f.set_fixed_angle(1, 2, 3, 109.5, 10);
    f.set_fixed_angle(3, 2, 1, 120.0, 20);
    ASSERT_EQ(f.get_nfix_angle(), 1);
    f.set_fixed_angle(2, 1, 3, 90.0, 5);
    ASSERT_EQ(f.get_nfix_angle(), 2);
    EXPECT_EQ(committed_angle(f, 0), A(1, 2, 3, 120.0, 20));
    EXPECT_EQ(committed_angle(f, 1), A(2, 1, 3, 90.0, 5));
}

TEST(Fixed, FixedAtoms_NoDuplicatesAndRemovalMovesLaterOnesDown)
{
    Fixed f;
    f.set_fixed_atoms(5);
    f.set_fixed_atoms(5);
    EXPECT_EQ(f.get_nfix_atoms(), 1);
    f.set_fixed_atoms(2);
    f.set_fixed_atoms(8);
    f.unset_fixed_atoms(9);
    EXPECT_EQ(f.get_nfix_atoms(), 3);
    // Removing 5 from 5, 2, 8 leaves 2 at index 0 and 8 at index 1, so an index kept from before a
    // removal may point to another atom.
    f.unset_fixed_atoms(5);
    ASSERT_EQ(f.get_nfix_atoms(), 2);
    EXPECT_EQ(f.get_fixed_atoms(0), 2);
    EXPECT_EQ(f.get_fixed_atoms(1), 8);
    f.init_fixed_atoms();
    EXPECT_EQ(f.get_nfix_atoms(), 0);
}

TEST(Fixed, WorkingDistances_AcceptDuplicatesAndUpdateOnlyTheFirst)
{
    Fixed f;
    f.set_fixed_dist_atoms(1, 2, 1.0, 10);
    // Where set_fixed_dist would update the existing entry, the working list takes a second 1-2.
    f.set_fixed_dist_atoms(1, 2, 1.1, 10);
    ASSERT_EQ(f.get_nfix_dist_tmp(), 2);
    f.update_fixed_dist_data(2, 1, 2.0, 30);
    EXPECT_EQ(working_dist(f, 0), D(1, 2, 2.0, 30));
    EXPECT_EQ(working_dist(f, 1), D(1, 2, 1.1, 10));
    // An update whose pair is not listed neither adds an entry nor touches another one.
    f.update_fixed_dist_data(4, 5, 9.0, 9);
    EXPECT_EQ(working_dist(f, 0), D(1, 2, 2.0, 30));
    EXPECT_EQ(f.get_nfix_dist(), 0);
}

TEST(Fixed, WorkingAnglesAndTorsions_UpdateMatchesEitherDirection)
{
    Fixed f;
    f.set_fixed_angle_atoms(1, 2, 3, 100, 10);
    f.update_fixed_angle_data(3, 2, 1, 110, 15);
    f.update_fixed_angle_data(2, 1, 3, 50, 50);  // another vertex: no match
    EXPECT_EQ(working_angle(f, 0), A(1, 2, 3, 110, 15));

    // A torsion is the same chain read from either end, so 4-3-2-1 updates 1-2-3-4. The chain
    // 1-3-2-4 keeps the ends but swaps the middle atoms, which makes it a different torsion.
    f.set_fixed_tor_atoms(1, 2, 3, 4, 60.0);
    f.update_fixed_tor_data(4, 3, 2, 1, -70.0);
    f.update_fixed_tor_data(1, 3, 2, 4, 5.0);  // not the same torsion
    EXPECT_EQ(working_tor(f, 0), T(1, 2, 3, 4, -70.0));
}

TEST(Fixed, DeleteWorkingEntry_BadNumberChangesNothing)
{
    Fixed f;
    f.set_fixed_dist_atoms(1, 2, 1.0, 10);
    f.set_fixed_dist_atoms(3, 4, 2.0, 20);
    f.delete_fixed_dist(-1);
    // With two entries, 2 is the first number past the end.
    f.delete_fixed_dist(2);
    ASSERT_EQ(f.get_nfix_dist_tmp(), 2);
    f.delete_fixed_dist(0);
    ASSERT_EQ(f.get_nfix_dist_tmp(), 1);
    EXPECT_EQ(working_dist(f, 0), D(3, 4, 2.0, 20));

    f.set_fixed_angle_atoms(1, 2, 3, 100, 10);
    f.set_fixed_angle_atoms(4, 5, 6, 110, 10);
    f.delete_fixed_angle(5);
    f.delete_fixed_angle(0);
    ASSERT_EQ(f.get_nfix_angle_tmp(), 1);
    EXPECT_EQ(working_angle(f, 0), A(4, 5, 6, 110, 10));

    f.set_fixed_tor_atoms(1, 2, 3, 4, 10);
    f.set_fixed_tor_atoms(5, 6, 7, 8, 20);
    f.delete_fixed_tor(-3);
    f.delete_fixed_tor(0);
    ASSERT_EQ(f.get_nfix_dihed_tmp(), 1);
    EXPECT_EQ(working_tor(f, 0), T(5, 6, 7, 8, 20));
}

// Every read by number past either end answers -1 for atoms and 0 for values.
TEST(Fixed, MissingEntries_AnswerMinusOneAndZero)
{
    Fixed f;
    fill_one_of_each(f);

    // The extreme values catch a range check that does arithmetic on the index and overflows,
    // which -1 and 1 would not reveal.
    for (int k : {-1, 1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(f.get_fixed_atoms(k), -1);
        EXPECT_EQ(committed_dist(f, k), D(-1, -1, 0, 0));
        EXPECT_EQ(working_dist(f, k), D(-1, -1, 0, 0));
        EXPECT_EQ(committed_angle(f, k), A(-1, -1, -1, 0, 0));
        EXPECT_EQ(working_angle(f, k), A(-1, -1, -1, 0, 0));
        EXPECT_EQ(committed_tor(f, k), T(-1, -1, -1, -1, 0));
        EXPECT_EQ(working_tor(f, k), T(-1, -1, -1, -1, 0));

        // These getters write atoms only, so value and fc keep their default of 0 in the
        // comparisons below.
        Entry pair, triple, quad;
        f.get_fixed_dist_atoms(k, &pair.a, &pair.b);
        EXPECT_EQ(pair, D(-1, -1, 0, 0));
        f.get_fixed_angle_atoms(k, &triple.a, &triple.b, &triple.c);
        EXPECT_EQ(triple, A(-1, -1, -1, 0, 0));
        f.get_fixed_tor_atoms(k, &quad.a, &quad.b, &quad.c, &quad.d);
        EXPECT_EQ(quad, T(-1, -1, -1, -1, 0));

        const Range r = tor_range(f, k);
        // Four atoms of -1 add up to -4. Squares cannot cancel, so the sum below is 0 only if
        // start, stop and step are each 0.
        EXPECT_EQ(r.a + r.b + r.c + r.d, -4);
        EXPECT_EQ(r.start * r.start + r.stop * r.stop + r.step * r.step, 0);

        // A driver point holds two angles rather than atoms, so a miss gives 0 and not -1.
        // Starting from 7 shows that the outputs are written.
        int a1 = 7, a2 = 7;
        double energy = 7;
        f.get_ddrive_data(k, &a1, &a2, &energy);
        EXPECT_EQ(a1 * a1 + a2 * a2, 0);
        EXPECT_EQ(energy, 0.0);

        const SCAN_DIST sd = f.get_scan_dist(k);
        EXPECT_EQ(sd.atom1 + sd.atom2, -2);
        EXPECT_EQ(sd.start * sd.start + sd.stop * sd.stop + sd.step * sd.step, 0.0);
        const SCAN_DIST_DATA sdd = f.get_scan_dist_data(k);
        EXPECT_EQ(sdd.dist1 * sdd.dist1 + sdd.dist2 * sdd.dist2 + sdd.energy * sdd.energy, 0.0);
        const SCAN_ANGLE sa = f.get_scan_angle(k);
        EXPECT_EQ(sa.atom1 + sa.atom2 + sa.atom3, -3);
        EXPECT_EQ(sa.start * sa.start + sa.stop * sa.stop + sa.step * sa.step, 0.0);
        const SCAN_ANGLE_DATA sad = f.get_scan_angle_data(k);
        EXPECT_EQ(sad.angle * sad.angle + sad.energy * sad.energy, 0.0);
    }
}

TEST(Fixed, CurrentAngles_FollowTheFirstTwoTorsionsAndIgnoreMissingOnes)
{
    Fixed f;
    // With no torsions there is nothing to set: the calls must neither create an entry nor keep
    // the angles for later.
    f.set_current_ang1(30);
    f.set_current_ang2(40);
    EXPECT_EQ(f.get_current_ang1(), 0);
    EXPECT_EQ(f.get_current_ang2(), 0);
    EXPECT_EQ(f.get_nfix_dihed(), 0);

    // The start of the range also becomes the first target, so the current angle is -180 before
    // anything sets it.
    f.set_fixed_tor_data(0, 1, 2, 3, -180, 180, 30);
    EXPECT_EQ(f.get_current_ang1(), -180);
    EXPECT_EQ(committed_tor(f, 0), T(0, 1, 2, 3, -180.0));
    f.set_current_ang1(-150);
    f.set_current_ang2(99);  // only one torsion: nothing to set
    EXPECT_EQ(committed_tor(f, 0), T(0, 1, 2, 3, -150.0));
    EXPECT_EQ(f.get_current_ang2(), 0);
    ASSERT_EQ(f.get_nfix_dihed(), 1);

    // The second torsion takes index 1, which is the one the second current angle refers to;
    // setting it to 45 leaves the first at -150.
    f.set_fixed_tor_data(1, 2, 3, 4, 0, 90, 15);
    f.set_current_ang2(45);
    EXPECT_EQ(f.get_current_ang2(), 45);
    EXPECT_EQ(f.get_current_ang1(), -150);
    EXPECT_EQ(tor_range(f, 0).start, -180);  // the range is not the target
}

TEST(Fixed, CommitTorsions_TruncatesTargetsTowardZeroWithNoRange)
{
    Fixed f;
    // Dropping the fraction turns -59.7 into -59, not -60, and 12.9 into 12. The value 1e300 does
    // not fit an int, and a plain conversion of it would be undefined behaviour in C++, so the
    // commit has to limit it to INT_MAX.
    f.set_fixed_tor_atoms(0, 1, 2, 3, -59.7);
    f.set_fixed_tor_atoms(4, 5, 6, 7, 12.9);
    f.set_fixed_tor_atoms(8, 9, 10, 11, 1e300);
    f.copy_temp_to_fixtor();
    EXPECT_EQ(f.get_nfix_dihed_tmp(), 3);  // the dialog empties it itself

    ASSERT_EQ(f.get_nfix_dihed(), 3);
    EXPECT_EQ(committed_tor(f, 0), T(0, 1, 2, 3, -59.0));
    EXPECT_EQ(committed_tor(f, 1), T(4, 5, 6, 7, 12.0));
    EXPECT_EQ(committed_tor(f, 2), T(8, 9, 10, 11, INT_MAX));
    for (int k = 0; k < 3; ++k) {
        const Range r = tor_range(f, k);
        EXPECT_EQ(r.start, 0);
        EXPECT_EQ(r.stop, 0);
        EXPECT_EQ(r.step, 0);
    }
}

TEST(Fixed, TorsionDialog_AcceptWithoutChangesKeepsCommittedTorsions)
{
    Fixed f;
    f.set_fixed_tor_atoms(0, 1, 2, 3, -59.7);
    f.set_fixed_tor_atoms(3, 4, 5, 6, 175.2);
    f.copy_temp_to_fixtor();
    // Without this the dialog would append its two copies to the two entries still in the working
    // list, giving four.
    f.init_fixed_tor_data();
    // Taken after the first commit, when the targets are already whole numbers, -59 and 175.
    // Cutting them again changes nothing, which is why a second commit can match exactly.
    const std::vector<Entry> before = all_committed_tors(f);
    ASSERT_EQ(before.size(), 2u);

    open_torsion_dialog(f);
    ASSERT_EQ(f.get_nfix_dihed_tmp(), 2);
    f.copy_temp_to_fixtor();
    f.init_fixed_tor_data();

    EXPECT_EQ(all_committed_tors(f), before);
    EXPECT_EQ(f.get_nfix_dihed_tmp(), 0);
}

TEST(Fixed, DistanceDialog_CancelThenReopenListsCommittedValues)
{
    Fixed f;
    edit_two_distances(f);
    f.erase_fixdist_data();  // cancel
    EXPECT_EQ(f.get_nfix_dist_tmp(), 0);
    ASSERT_EQ(f.get_nfix_dist(), 2);

    open_distance_dialog(f);
    ASSERT_EQ(f.get_nfix_dist_tmp(), 2);
    // The value 1.8, the deletion of 3-4 and the new 5-6 existed only in the working list and went
    // with it.
    EXPECT_EQ(working_dist(f, 0), D(1, 2, 1.5, 20));
    EXPECT_EQ(working_dist(f, 1), D(3, 4, 2.5, 40));
}

TEST(Fixed, DistanceDialog_AcceptCommitsEditsAndEmptiesWorkingList)
{
    Fixed f;
    edit_two_distances(f);
    f.copy_temp_to_fixdist();  // accept

    EXPECT_EQ(f.get_nfix_dist_tmp(), 0);
    // Committing replaces the committed list instead of merging into it: 3-4, deleted in the
    // dialog, is gone, and 5-6 moves up to index 1.
    ASSERT_EQ(f.get_nfix_dist(), 2);
    EXPECT_EQ(committed_dist(f, 0), D(1, 2, 1.8, 25));
    EXPECT_EQ(committed_dist(f, 1), D(5, 6, 3.0, 10));
    EXPECT_EQ(f.find_fixed_bond(3, 4), -1);
}

TEST(Fixed, AngleDialog_AcceptKeepsWorkingListUntilEmptiedAndCancelKeepsCommitted)
{
    Fixed f;
    f.set_fixed_angle(1, 2, 3, 109.5, 10);

    open_angle_dialog(f);
    f.set_fixed_angle_atoms(4, 5, 6, 120.0, 10);
    f.copy_temp_to_fixangle();
    // Copying angles leaves the working list filled, so the caller must empty it before the dialog
    // opens again.
    EXPECT_EQ(f.get_nfix_angle_tmp(), 2);
    f.init_fixed_angle_data();
    ASSERT_EQ(f.get_nfix_angle(), 2);

    open_angle_dialog(f);
    f.delete_fixed_angle(0);
    // After the deletion the only working entry is 4-5-6, which 6-5-4 matches from the other end.
    // Its committed copy must still read 120 afterwards.
    f.update_fixed_angle_data(6, 5, 4, 1.0, 1.0);
    f.init_fixed_angle_data();  // cancel
    ASSERT_EQ(f.get_nfix_angle(), 2);
    EXPECT_EQ(committed_angle(f, 0), A(1, 2, 3, 109.5, 10));
    EXPECT_EQ(committed_angle(f, 1), A(4, 5, 6, 120.0, 10));
}

TEST(Fixed, InitFixed_EmptiesRestraintsButKeepsDriverPointsScansAndWorkingAngles)
{
    Fixed f;
    fill_one_of_each(f);

    f.init_fixed();
    EXPECT_EQ(f.get_nfix_atoms(), 0);
    EXPECT_EQ(f.get_nfix_dist(), 0);
    EXPECT_EQ(f.get_nfix_dist_tmp(), 0);
    EXPECT_EQ(f.get_nfix_angle(), 0);
    EXPECT_EQ(f.get_nfix_dihed(), 0);
    // init_fixed clears both distance lists but only the committed angles and torsions, so a
    // caller that wants the working ones gone must call init_fixed_angle_data and
    // init_fixed_tor_data too.
    EXPECT_EQ(f.get_nfix_angle_tmp(), 1);
    EXPECT_EQ(f.get_nfix_dihed_tmp(), 1);
    EXPECT_EQ(f.get_ddrive_npts(), 1);
    EXPECT_EQ(f.get_nscan_dist(), 1);
    EXPECT_EQ(f.get_scan_dist_npts(), 1);
    EXPECT_EQ(f.get_nscan_angle(), 1);
    EXPECT_EQ(f.get_scan_angle_npts(), 1);

    // The first torsion after the clearing takes index 0 again and gets its target from its own
    // start, -90, with nothing left of the earlier -180.
    f.set_fixed_tor_data(4, 5, 6, 7, -90, 90, 10);
    const Range r = tor_range(f, 0);
    EXPECT_EQ(r.a, 4);
    EXPECT_EQ(r.d, 7);
    EXPECT_EQ(r.start, -90);
    EXPECT_EQ(r.stop, 90);
    EXPECT_EQ(r.step, 10);
    EXPECT_EQ(f.get_current_ang1(), -90);
}

TEST(Fixed, ClearingOperations_TouchOnlyTheirOwnLists)
{
    Fixed f;
    fill_one_of_each(f);

    f.init_fixed_tor();
    EXPECT_EQ(f.get_nfix_dihed(), 0);
    EXPECT_EQ(f.get_nfix_dihed_tmp(), 1);
    f.init_fixed_tor_data();
    EXPECT_EQ(f.get_nfix_dihed_tmp(), 0);

    f.init_fixed_angle_data();
    EXPECT_EQ(f.get_nfix_angle(), 1);
    EXPECT_EQ(f.get_nfix_angle_tmp(), 0);
    // Put back so that init_fixed_angle has something in both lists to clear. It empties the
    // working angles as well, whereas init_fixed_tor above left the working torsion in place.
    f.set_fixed_angle_atoms(1, 2, 3, 100, 10);
    f.init_fixed_angle();
    EXPECT_EQ(f.get_nfix_angle() + f.get_nfix_angle_tmp(), 0);

    f.init_fixed_dist();
    // Counts are not negative, so a sum of 0 means that both lists are empty.
    EXPECT_EQ(f.get_nfix_dist() + f.get_nfix_dist_tmp(), 0);
    EXPECT_EQ(f.get_nfix_atoms(), 1);
}

TEST(Fixed, DriverPoints_AppendReadAndClear)
{
    Fixed f;
    f.set_ddrive_data(-180, 0, 12.5);
    f.set_ddrive_data(-150, 30, 10.25);
    ASSERT_EQ(f.get_ddrive_npts(), 2);
    int a1, a2;
    double e;
    f.get_ddrive_data(1, &a1, &a2, &e);
    EXPECT_EQ(a1, -150);
    EXPECT_EQ(a2, 30);
    EXPECT_EQ(e, 10.25);
    // The count itself is one past the last index. The variables still hold the second point, so
    // the zeros show that they were overwritten.
    f.get_ddrive_data(f.get_ddrive_npts(), &a1, &a2, &e);
    EXPECT_EQ(a1, 0);
    EXPECT_EQ(a2, 0);
    EXPECT_EQ(e, 0.0);
    f.clear_ddrive_data();
    EXPECT_EQ(f.get_ddrive_npts(), 0);
}

TEST(Fixed, Scans_ClearingResultsKeepsDefinitions)
{
    Fixed f;
    f.set_scan_dist_info(1, 2, 1.0, 2.0, 0.1);
    f.set_scan_dist_info(3, 4, 1.5, 2.5, 0.1);
    f.set_scan_dist_data(1.0, 1.5, -3.0);
    f.set_scan_angle_info(1, 2, 3, 90, 120, 5);
    f.set_scan_angle_data(95.5, 4.0);

    const SCAN_DIST sd = f.get_scan_dist(1);
    EXPECT_EQ(sd.atom1, 3);
    EXPECT_EQ(sd.atom2, 4);
    EXPECT_EQ(sd.start, 1.5);
    EXPECT_EQ(sd.stop, 2.5);
    EXPECT_EQ(sd.step, 0.1);
    const SCAN_DIST_DATA sdd = f.get_scan_dist_data(0);
    EXPECT_EQ(sdd.dist2, 1.5);
    EXPECT_EQ(sdd.energy, -3.0);
    const SCAN_ANGLE sa = f.get_scan_angle(0);
    EXPECT_EQ(sa.atom2, 2);
    EXPECT_EQ(sa.stop, 120);
    EXPECT_EQ(f.get_scan_angle_data(0).angle, 95.5);

    // Clearing the data drops the computed points only, so a scan can be run again from the same
    // definitions. The init calls further down drop the definitions too.
    f.clear_scan_dist_data();
    f.clear_scan_angle_data();
    EXPECT_EQ(f.get_scan_dist_npts(), 0);
    EXPECT_EQ(f.get_scan_angle_npts(), 0);
    EXPECT_EQ(f.get_nscan_dist(), 2);
    EXPECT_EQ(f.get_nscan_angle(), 1);

    // Results are added again so that the init calls have both kinds of list to empty.
    f.set_scan_dist_data(1.0, 0.0, 1.0);
    f.set_scan_angle_data(90, 1.0);
    f.scan_dist_init();
    f.scan_angle_init();
    EXPECT_EQ(f.get_nscan_dist() + f.get_scan_dist_npts(), 0);
    EXPECT_EQ(f.get_nscan_angle() + f.get_scan_angle_npts(), 0);
}

TEST(Fixed, DistanceScan_StepsOneRestraintAlong)
{
    Fixed f;
    // The five calls use 1.0, 1.25, 1.5, 1.75 and 2.0. Quarters are exact in binary, so the last
    // value equals 2.0 exactly, and each call updates the same entry.
    for (double r = 1.0; r < 2.05; r += 0.25)
        f.set_fixed_dist(6, 2, r, 20);
    ASSERT_EQ(f.get_nfix_dist(), 1);
    EXPECT_EQ(committed_dist(f, 0), D(6, 2, 2.0, 20));
}
