// Restraints accepted in the dialogs act in a minimisation: anti butane
// under MMFF94 with C1...C4 restrained to 3.0 angstrom ends there, and a
// fixed atom does not move at all.

#include "restraints/dlg_fix.h"
#include "restraints/dlgfixatoms.h"
#include "tests/compute/compute_job.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QListView>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(RestrainedMinimum, ADistanceAcceptedInTheDialogHoldsInAnMmff94Minimisation)
{
    Job job;
    job.read("butane.sdf");
    // The starting shape must be far from the restraint. If the ends were already near 3.0, the
    // check after the minimisation would prove nothing.
    ASSERT_GT(std::fabs(job.atom.dihdrl(0, 1, 2, 3)), 170.0) << "butane of the fixture is anti";
    ASSERT_GT(job.atom.distjm(0, 3), 3.7);

    job.atom.add_selatom(0);
    job.atom.add_selatom(3);
    dlgFixDist dist(nullptr, &job.atom, &job.fixed);
    dist.init_fixdist();
    dist.list()->setCurrentIndex(dist.list()->model()->index(1, 0));
    dist.edit_fixdist();
    dist.value_field()->setText("3.0");
    dist.fc_field()->setText("10");
    dist.update_atoms();
    dist.accept_fixdist();
    ASSERT_EQ(job.fixed.get_nfix_dist(), 1);

    // Exactly one fixed atom is expected, so atoms 0 and 3, picked for the distance, must be out
    // of the selection by now.
    job.atom.add_selatom(1);
    dlgFixAtoms atoms(nullptr, &job.atom, &job.fixed);
    atoms.init_fix_atoms();
    atoms.accept_fix_atoms();
    ASSERT_EQ(job.fixed.get_nfix_atoms(), 1);
    const double before[3] = {job.atom.get_x(1), job.atom.get_y(1), job.atom.get_z(1)};

    // Setup follows the dialogs, so both restraints are in place before the minimiser starts.
    ASSERT_TRUE(job.setup(Field::MMFF94));
    {
        job.compute.minimize();
    }
    job.compute.end_calculation();
    EXPECT_NEAR(job.atom.distjm(0, 3), 3.0, 0.1);
    const double after[3] = {job.atom.get_x(1), job.atom.get_y(1), job.atom.get_z(1)};
    // The comparison is bit for bit: even a change in the last digit of a coordinate counts as
    // movement.
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
}
