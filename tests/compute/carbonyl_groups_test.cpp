#include "tests/compute/compute_job.h"

#include "model/atom.h"

#include <gtest/gtest.h>

// Esters, anhydrides and conjugated carbonyls at their minima
// (tools/make_carbonyl_fixtures.py). An ester prefers its Z form, alkyl cis to
// the carbonyl oxygen: methyl acetate's E form lies about 8.5 kcal/mol higher
// (ab initio), methyl formate's 4.8 (experiment); each lactone is an E ester
// held by its ring. A carbonyl in a pi system is as polar as one outside it.

namespace {

struct Minimum {
    double energy = 0.0;
    double charge_energy = 0.0;
};

// The structure minimised under the field, and its energy there.
Minimum minimum(Job& job, const std::string& file, Field field)
{
    job.minimise(file, field);
    Minimum m;
    if (!job.setup(field))
        return m;
    m.energy = job.compute.energy();
    m.charge_energy = job.compute.get_derivs()->e_elec;
    job.compute.end_calculation();
    return m;
}

struct EsterCase {
    const char* name;  // the fixtures are name_z.sdf and name_e.sdf
    const char* label;
    Field field;
    double low, high;  // kcal/mol, E form above the Z form
};

const EsterCase ester_cases[] = {
    {"methyl_acetate", "MethylAcetate", Field::MMX, 5.0, 11.0},
    {"methyl_formate", "MethylFormate", Field::MMX, 2.5, 7.0},
    {"methyl_acetate", "MethylAcetate", Field::MM3, 5.0, 11.0},
    {"methyl_formate", "MethylFormate", Field::MM3, 2.5, 7.0},
};

class EsterConformers : public testing::TestWithParam<EsterCase> {};

std::string ester_case_name(const testing::TestParamInfo<EsterCase>& info)
{
    return field_case_name(info.param.field) + info.param.label;
}

}  // namespace

TEST_P(EsterConformers, TheEFormLiesAboveTheZForm)
{
    const EsterCase& c = GetParam();
    Job z, e;
    const double ez = minimum(e, std::string(c.name) + "_e.sdf", c.field).energy
                      - minimum(z, std::string(c.name) + "_z.sdf", c.field).energy;
    EXPECT_GT(ez, c.low);
    EXPECT_LT(ez, c.high);
}

INSTANTIATE_TEST_SUITE_P(Fields, EsterConformers, testing::ValuesIn(ester_cases),
                         ester_case_name);

// Gamma-butyrolactone holds its ester E in a five-membered ring. MMX took the
// general rows of its ring torsions, whose C(=O)-O-C-C prefers an open-chain
// ester gauche, and its torsion energy came to 0.6 kcal/mol against MM3's 9.1
// (MM3 with its five-ring rows comes within 1.4 of the heat of formation).
TEST(Lactone, RingTorsionsCostWhatTheyDoUnderMm3)
{
    double torsion[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        const Field field = k == 0 ? Field::MMX : Field::MM3;
        Job job;
        job.minimise("gamma_butyrolactone.sdf", field);
        ASSERT_TRUE(job.setup(field));
        job.compute.energy();
        torsion[k] = job.compute.get_derivs()->e_torsion;
        job.compute.end_calculation();
    }
    EXPECT_NEAR(torsion[0], torsion[1], 4.0);
}

// The charges of acetic anhydride's two acyl groups, one bond apart across
// their oxygen, drew the molecule to -86.6 kcal/mol of charge energy, each
// carbonyl oxygen 2.45 A from the other acyl carbon (MM3 -0.5). Renumbered,
// it reaches the same minimum.
TEST(AceticAnhydride, ChargeEnergyOfASmallNeutralMolecule)
{
    Job job, twin;
    const Minimum m = minimum(job, "acetic_anhydride.sdf", Field::MMX);
    EXPECT_GT(m.charge_energy, -20.0);
    EXPECT_LT(m.charge_energy, 5.0);
    const Minimum r = minimum(twin, "acetic_anhydride_renumbered.sdf", Field::MMX);
    EXPECT_NEAR(r.energy, m.energy, 0.01);
    EXPECT_NEAR(r.charge_energy, m.charge_energy, 0.05);
}

// The pi calculation gives a conjugated carbonyl its polarity; the bond
// dipole on top of it doubled the charges (acrolein +0.88 and -0.94 e against
// acetone's +0.37 and -0.45).
TEST(CarbonylCharges, AConjugatedCarbonylIsAsPolarAsAnIsolatedOne)
{
    auto carbonyl = [](const std::string& file) {
        Job job;
        job.minimise(file, Field::MMX);
        EXPECT_TRUE(job.setup(Field::MMX));
        std::pair<double, double> q{0.0, 0.0};  // carbon, oxygen
        for (int i = 0; i < job.n(); ++i)
            if (job.atom.get_atomnum(i) == 8)
                for (const Partner p : job.atom.partners(i))
                    if (p.order == 2)
                        q = {job.atom.get_charge(p.atom), job.atom.get_charge(i)};
        job.compute.end_calculation();
        return q;
    };
    const std::pair<double, double> conjugated = carbonyl("acrolein.sdf");
    const std::pair<double, double> isolated = carbonyl("acetone.sdf");
    EXPECT_NEAR(conjugated.first, isolated.first, 0.15);
    EXPECT_NEAR(conjugated.second, isolated.second, 0.15);
    EXPECT_LT(isolated.second, -0.3);
}

// The energy terms that the ester and anhydride rows feed, against central
// differences of the energy at the start structures (the Hessian against the
// gradient: bonded_hessian_test.cpp).
TEST(CarbonylGroups, GradientIsTheEnergysDerivative)
{
    for (const char* file : {"acetic_anhydride.sdf", "methyl_acetate_e.sdf", "acrolein.sdf"}) {
        Job job;
        job.read(file);
        ASSERT_TRUE(job.setup(Field::MMX)) << file;
        const Eigen::VectorXd g = job.gradient();
        const double step = 1e-5;
        for (int c = 0; c < g.size(); ++c) {
            job.shift(c, step);
            const double up = job.compute.energy();
            job.shift(c, -2.0 * step);
            const double down = job.compute.energy();
            job.shift(c, step);
            EXPECT_NEAR(g[c], (up - down) / (2.0 * step), 1e-4 + 1e-5 * std::fabs(g[c]))
                << file << ", coordinate " << c;
        }
        job.compute.end_calculation();
    }
}
