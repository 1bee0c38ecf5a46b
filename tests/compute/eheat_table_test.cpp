// Heats of formation against experiment: molecules of twenty classes and two
// anhydrides, minimised under MMX and MM3 from an RDKit conformer
// (tools/heat_of_formation_fit.py writes them), come within 3 kcal/mol of the
// experimental gas-phase value at 298 K, with every increment they need.

#include "tests/compute/compute_job.h"

#include <gtest/gtest.h>

namespace {

struct Molecule {
    const char* file;
    double experiment;  // kcal/mol: ATcT, else the CRC Handbook, else NIST WebBook
};

const Molecule table[] = {
    {"3_4_dimethylhexane.sdf", -50.86},  {"methylcyclohexane.sdf", -36.97},
    {"trans_2_butene.sdf", -2.67},       {"toluene.sdf", 12.05},
    {"ethanol.sdf", -56.06},             {"acetonitrile.sdf", 17.69},
    {"3_methyl_2_butanone.sdf", -62.76}, {"acetic_acid.sdf", -103.30},
    {"trimethylamine.sdf", -5.74},       {"chloroethane.sdf", -26.59},
    {"phenol.sdf", -23.04},              {"propanamide.sdf", -61.90},
    {"ethyl_acetate.sdf", -106.02},      {"2_nitropropane.sdf", -33.20},
    {"1_propanethiol.sdf", -16.20},      {"pyridine.sdf", 33.56},
    {"3_methylthiophene.sdf", 19.72},    {"propylene_oxide.sdf", -22.79},
    {"n_butylamine.sdf", -21.96},        {"tetrahydrofurfuryl_alcohol.sdf", -88.22},
    {"acetic_anhydride.sdf", -136.83},   {"succinic_anhydride.sdf", -126.17},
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
