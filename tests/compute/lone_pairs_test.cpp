#include "tests/compute/compute_job.h"

#include "model/atom.h"

#include <gtest/gtest.h>

// Files hold no lone pairs: MMX places them anew on every structure it reads.
// Placed where the live parameters want them, a minimised structure read back
// has the energy of the minimum it was written from.

namespace {

double minimum_written(const std::string& name, const std::string& out)
{
    Job job;
    job.minimise(name, 1);
    EXPECT_TRUE(job.setup(1));
    const double e = job.compute.energy();
    job.compute.end_calculation();
    job.finfo.set_write_file("out.sdf", QString::fromStdString(out), 2);
    CoutCapture quiet;
    job.finfo.writefile();
    return e;
}

class LonePairPlacement : public testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(LonePairPlacement, MinimisedStructureReadBackKeepsItsEnergy)
{
    QTemporaryDir dir;
    const std::string out = dir.filePath("out.sdf").toStdString();
    const double minimum = minimum_written(std::string(GetParam()) + ".sdf", out);

    Job job;
    job.finfo.set_read_file("out.sdf", QString::fromStdString(out), 2);
    {
        CoutCapture quiet;
        job.finfo.readfile(1);
    }
    ASSERT_TRUE(job.setup(1));
    EXPECT_NEAR(job.compute.energy(), minimum, 0.5);
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(Mmx, LonePairPlacement,
                         testing::Values("dimethyl_sulfide", "dimethyl_ether"));
