// Heats of formation against experiment: molecules of ten classes,
// minimised under MMX and MM3 from an RDKit conformer
// (tools/heat_of_formation_fit.py writes them), come within 3 kcal/mol of the
// experimental gas-phase value at 298 K, with every bond type's increment.

#include "tests/compute/compute_job.h"

#include <gtest/gtest.h>

namespace {

struct Molecule {
    const char* file;
    double experiment;  // kcal/mol: ATcT, else the CRC Handbook, else NIST WebBook
};

const Molecule table[] = {
    {"neopentane.sdf", -40.15},    {"methylcyclohexane.sdf", -36.97},
    {"trans_2_butene.sdf", -2.67}, {"toluene.sdf", 12.05},
    {"ethanol.sdf", -56.06},       {"acetonitrile.sdf", 17.69},
    {"acetone.sdf", -51.64},       {"acetic_acid.sdf", -103.30},
    {"trimethylamine.sdf", -5.74}, {"chloroethane.sdf", -26.59},
};

}  // namespace

TEST(HeatOfFormationTable, WithinThreeKcalOfExperiment)
{
    for (int field : {1, 3})
        for (const Molecule& m : table) {
            Job job;
            job.minimise(std::string("heat/") + m.file, field);
            EXPECT_TRUE(job.compute.get_hfo_complete()) << m.file << " field " << field;
            EXPECT_NEAR(job.compute.get_hfo(), m.experiment, 3.0) << m.file << " field " << field;
        }
}
