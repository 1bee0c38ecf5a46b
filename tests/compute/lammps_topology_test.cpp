/*
 * Checks butane's collected terms by count, then writes them to a data file that an external
 * LAMMPS process must run; without that program only the counts are tested.
 */
#include "tests/compute/compute_job.h"

#include "io/lammps_topology.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

// The driver hands the file layer every term of one set-up, and Debian's
// LAMMPS runs the force-field data file written from butane.
TEST(LammpsTopology, ButaneTermsAreWrittenAndLammpsRunsThem)
{
    Job job;
    job.read("butane.sdf");
    job.parameters.get_parameters(Field::MMX);
    job.forcefield.set_field(Field::MMX);
    job.compute.check_lone_pairs(Field::MMX);
    LammpsTopology top;
    {
        ASSERT_TRUE(job.compute.lammps_topology(&top));
    }
    // No end_calculation follows, so the call itself must leave the driver free.
    EXPECT_FALSE(job.compute.is_busy());
    // C4H10 is an open chain of 14 atoms, hence 13 bonds; each of its three C-C bonds has 3 x 3
    // end pairs, hence 27 torsions.
    EXPECT_EQ(top.bonds.size(), 13u);
    EXPECT_EQ(top.torsions.size(), 27u);
    EXPECT_GT(top.bonds[0].k[0], 0.0);

    const QString lmp = QStandardPaths::findExecutable("lmp");
    if (lmp.isEmpty())
        GTEST_SKIP() << "LAMMPS (lmp) is not installed";
    // This link is static, shared by every Finfo, so it is reset once the file is written.
    Finfo::links.lammps_topology = [](Compute* c, LammpsTopology* t) { return c->lammps_topology(t); };
    {
        job.finfo.write_lammps(job.dir.filePath("b.lammp").toStdString(), 1);
    }
    Finfo::links = Finfo::Links{};
    QFile in(job.dir.filePath("in.lmp"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("units real\natom_style full\nbond_style harmonic\nangle_style harmonic\n"
             "dihedral_style opls\npair_style lj/cut 8.0\nread_data b.lammp\nfix 1 all nve\nrun 2\n");
    in.close();
    QProcess run;
    // The script names b.lammp without a path, so LAMMPS must start in the job's directory.
    run.setWorkingDirectory(job.dir.path());
    run.start(lmp, {"-in", "in.lmp", "-log", "none"});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
}
