// Bonds and angles without OPLS rows, and the bonds of metals, take
// estimated constants. These are in mdyn/A and mdyn A/rad^2; taken as
// kcal/mol/A^2 and kcal/mol/rad^2 they were 72 times too soft, and the S-O
// and P-O bonds of sulfonic and phosphonic acids fell in on themselves
// under the 1-4 charges (an S-O bond of 0.0 A, methylphosphonic acid at
// -6e6 kcal/mol).

#include "energy/bonds.h"
#include "tests/compute/compute_job.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AcidCase {
    const char* file;
    Field field;
};

class OplsEstimatedConstants : public ::testing::TestWithParam<AcidCase> {};

TEST_P(OplsEstimatedConstants, AcidKeepsItsBondsWhenMinimised)
{
    const AcidCase c = GetParam();
    Job job;
    job.minimise(c.file, c.field);
    EXPECT_TRUE(job.compute.get_min_converged()) << job.compute.min_shortfall();
    const int n = job.n();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const double r = (job.atom.get_coord(i) - job.atom.get_coord(j)).norm();
            if (job.atom.is_bond(i, j)) {
                EXPECT_GT(r, 0.9) << "bond " << i << "-" << j;
                EXPECT_LT(r, 1.9) << "bond " << i << "-" << j;
            } else {
                EXPECT_GT(r, 1.6) << "atoms " << i << ", " << j;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Acids, OplsEstimatedConstants,
    ::testing::Values(AcidCase{"methanesulfonic_acid.sdf", Field::OPLSUA}, AcidCase{"methanesulfonic_acid.sdf", Field::OPLSAA},
                      AcidCase{"methylphosphonic_acid.sdf", Field::OPLSUA},
                      AcidCase{"methylphosphonic_acid.sdf", Field::OPLSAA}),
    [](const ::testing::TestParamInfo<AcidCase>& info) {
        const std::string file = info.param.file;
        return file.substr(0, file.find('_')) + (info.param.field == Field::OPLSUA ? "OplsUa" : "OplsAa");
    });

// An estimated constant is the same stiffness in every field's units: the
// OPLS field's energy of a stretch is MMX's energy of it.
TEST(OplsEstimatedUnits, MdynConstantsKeepTheirStiffnessInOplsUnits)
{
    ForceField mmx, opls;
    mmx.set_field(Field::MMX);
    mmx.bondunit = 71.94;
    mmx.angleunit = 0.02191418;
    opls.set_field(Field::OPLSUA);
    opls.bondunit = 1.0;
    opls.angleunit = 0.0003046174197867333;
    const double k = 4.6, dr = 0.05, dtheta = 7.0;  // mdyn/A, A, degrees
    EXPECT_DOUBLE_EQ(mmx.bond_constant_from_mdyn(k), k);
    EXPECT_DOUBLE_EQ(opls.bondunit * opls.bond_constant_from_mdyn(k) * dr * dr,
                     mmx.bondunit * k * dr * dr);
    EXPECT_DOUBLE_EQ(mmx.angle_constant_from_mdyn(0.2), 0.2);
    EXPECT_NEAR(opls.angleunit * opls.angle_constant_from_mdyn(0.2) * dtheta * dtheta,
                mmx.angleunit * 0.2 * dtheta * dtheta, 1e-12);
}

// A metal's bonds take a constant of 2 mdyn/A in every field: under OPLS
// as stiff as under MMX, not 2 kcal/mol/A^2.
TEST(OplsEstimatedUnits, MetalBondIsAsStiffAsUnderMmx)
{
    double stiffness[2] = {0.0, 0.0};
    const Field fields[2] = {Field::MMX, Field::OPLSAA};
    for (int f = 0; f < 2; ++f) {
        Job job;
        job.read("mg_complex.qvx");
        ASSERT_TRUE(job.setup(fields[f]));
        const Bonds& bonds = *job.compute.get_bonds();
        for (int n = 0; n < bonds.get_nbnd(); ++n) {
            const PAIR ends = bonds.get_i12(n);
            if (job.atom.get_atomnum(ends.a) == 12 || job.atom.get_atomnum(ends.b) == 12)
                stiffness[f] = job.forcefield.bondunit * bonds.get_bk(n);
        }
        job.compute.end_calculation();
    }
    EXPECT_GT(stiffness[0], 100.0);
    EXPECT_NEAR(stiffness[1], stiffness[0], 1e-9 * stiffness[0]);
}

}  // namespace
