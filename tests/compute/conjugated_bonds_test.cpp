// Bonds of conjugated atoms. Under OPLS-AA one pair of types holds both the
// double bond of an imine or a diene and the single bond between two
// conjugated atoms: read as one row each, butadiene's central bond came out
// 1.35 A and an imine's C=N 1.45 A. A carbon of an aromatic ring other than
// benzene's, where its pair has no row, is bonded as a benzene carbon: as an
// alkane carbon, 2-vinylfuran's C-C came out 1.54 A. Under MM3 the rows of a
// pair of pi atoms are those of a full double bond, which the pi
// calculation changes by the bond's pi order; the C=C-O of a vinyl ether or
// an enol is too short a chain for the pi calculation, and its C-O single
// bond took the double bond's 1.22 A, then that of pi order 0, 1.39-1.42 A
// (vinyl alcohol 1.372 A by experiment). Under MMX the C-N pi bond of an
// aniline whose amino group starts twisted out of conjugation had almost no
// stiffness at its low pi order: it stretched to 2.2 A before the group
// could turn back. And the OPLS sets have no nitroso group: its N=O took the
// N-O single bond's 1.45 A (under OPLS united atom until later). Under MM3 a conjugated C=O is as short as in
// experiment (1.21-1.22 A; measured against a full double bond it came out
// 1.25-1.27), an ester's alkyl C-O takes its correction for the carbonyl
// carbon once (twice it was 1.454 A), and the N-O and N-S bonds of
// isoxazole and isothiazole follow their pi orders (they kept their double
// bonds' 1.28 and 1.43 A). Under OPLS united atom pyrazole's N-N takes the
// published five-membered ring's row (it took a saturated N-N, 1.445 A).

#include "tests/compute/compute_job.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr Field MMX = Field::MMX;
constexpr Field MM3 = Field::MM3;
constexpr Field OPLS_AA = Field::OPLSAA;
constexpr Field OPLS_UA = Field::OPLSUA;

struct Length {
    int a, b;  // 0-based
    double low, high;
};

struct ConjugatedCase {
    const char* file;
    Field field;
    std::vector<Length> bonds;
};

void PrintTo(const ConjugatedCase& c, std::ostream* out) { *out << c.file; }

class ConjugatedBonds : public ::testing::TestWithParam<ConjugatedCase> {};

TEST_P(ConjugatedBonds, MinimumHasDoubleAndSingleBondLengths)
{
    const ConjugatedCase& c = GetParam();
    Job job;
    job.minimise(c.file, c.field);
    EXPECT_TRUE(job.compute.get_min_converged()) << job.compute.min_shortfall();
    for (const Length& bond : c.bonds) {
        ASSERT_TRUE(job.atom.is_bond(bond.a, bond.b));
        const double r = (job.atom.get_coord(bond.a) - job.atom.get_coord(bond.b)).norm();
        EXPECT_GT(r, bond.low) << bond.a << "-" << bond.b;
        EXPECT_LT(r, bond.high) << bond.a << "-" << bond.b;
    }
}

constexpr double DOUBLE_CC_LOW = 1.32, DOUBLE_CC_HIGH = 1.36;
constexpr double DOUBLE_CN_LOW = 1.26, DOUBLE_CN_HIGH = 1.32;
constexpr double SINGLE_CC_LOW = 1.44, SINGLE_CC_HIGH = 1.49;
constexpr double RING_VINYL_LOW = 1.40, RING_VINYL_HIGH = 1.47;
constexpr double ENOL_CO_LOW = 1.34, ENOL_CO_HIGH = 1.39;
constexpr double DOUBLE_NO_LOW = 1.19, DOUBLE_NO_HIGH = 1.27;
constexpr double RING_NN_LOW = 1.30, RING_NN_HIGH = 1.40;
constexpr double ARYL_AMINE_LOW = 1.35, ARYL_AMINE_HIGH = 1.43;
constexpr double DOUBLE_CO_LOW = 1.20, DOUBLE_CO_HIGH = 1.235;
constexpr double ALKYL_ESTER_LOW = 1.42, ALKYL_ESTER_HIGH = 1.45;
constexpr double RING_NO_LOW = 1.36, RING_NO_HIGH = 1.44;
constexpr double RING_NS_LOW = 1.58, RING_NS_HIGH = 1.72;

INSTANTIATE_TEST_SUITE_P(
    Molecules, ConjugatedBonds,
    ::testing::Values(
        ConjugatedCase{"butadiene.sdf", OPLS_AA,
                       {{0, 1, DOUBLE_CC_LOW, DOUBLE_CC_HIGH},
                        {1, 2, SINGLE_CC_LOW, SINGLE_CC_HIGH},
                        {2, 3, DOUBLE_CC_LOW, DOUBLE_CC_HIGH}}},
        ConjugatedCase{"conjugated/benzaldimine.sdf", OPLS_AA, {{0, 1, DOUBLE_CN_LOW, DOUBLE_CN_HIGH}}},
        ConjugatedCase{"conjugated/acetone_oxime.sdf", OPLS_AA, {{1, 3, DOUBLE_CN_LOW, DOUBLE_CN_HIGH}}},
        ConjugatedCase{"conjugated/acetaldehyde_hydrazone.sdf", OPLS_AA,
                       {{1, 2, DOUBLE_CN_LOW, DOUBLE_CN_HIGH}}},
        ConjugatedCase{"conjugated/azadiene.sdf", OPLS_AA,
                       {{0, 1, DOUBLE_CC_LOW, DOUBLE_CC_HIGH},
                        {1, 2, SINGLE_CC_LOW, SINGLE_CC_HIGH},
                        {2, 3, DOUBLE_CN_LOW, DOUBLE_CN_HIGH}}},
        ConjugatedCase{"conjugated/vinylfuran.sdf", OPLS_AA,
                       {{1, 2, RING_VINYL_LOW, RING_VINYL_HIGH}}},
        ConjugatedCase{"conjugated/ethyl_vinyl_ether.sdf", MM3,
                       {{0, 1, DOUBLE_CC_LOW, DOUBLE_CC_HIGH},
                        {1, 2, ENOL_CO_LOW, ENOL_CO_HIGH}}},
        ConjugatedCase{"conjugated/propenol.sdf", MM3,
                       {{1, 2, DOUBLE_CC_LOW, DOUBLE_CC_HIGH},
                        {2, 3, ENOL_CO_LOW, ENOL_CO_HIGH}}},
        ConjugatedCase{"conjugated/nitrosobenzene.sdf", OPLS_AA,
                       {{0, 1, DOUBLE_NO_LOW, DOUBLE_NO_HIGH}}},
        ConjugatedCase{"conjugated/nitrosobenzene.sdf", OPLS_UA,
                       {{0, 1, DOUBLE_NO_LOW, DOUBLE_NO_HIGH}}},
        ConjugatedCase{"conjugated/diiodoanthranilic_acid.sdf", MMX,
                       {{0, 1, ARYL_AMINE_LOW, ARYL_AMINE_HIGH}}},
        ConjugatedCase{"conjugated/benzaldehyde.sdf", MM3, {{0, 1, DOUBLE_CO_LOW, DOUBLE_CO_HIGH}}},
        ConjugatedCase{"conjugated/acrolein.sdf", MM3,
                       {{0, 1, DOUBLE_CC_LOW, DOUBLE_CC_HIGH},
                        {1, 2, SINGLE_CC_LOW, SINGLE_CC_HIGH},
                        {2, 3, DOUBLE_CO_LOW, DOUBLE_CO_HIGH}}},
        ConjugatedCase{"conjugated/methyl_acrylate.sdf", MM3,
                       {{2, 3, DOUBLE_CO_LOW, DOUBLE_CO_HIGH},
                        {4, 5, ALKYL_ESTER_LOW, ALKYL_ESTER_HIGH}}},
        ConjugatedCase{"conjugated/isoxazole.sdf", MM3, {{2, 3, RING_NO_LOW, RING_NO_HIGH}}},
        ConjugatedCase{"conjugated/isothiazole.sdf", MM3, {{2, 3, RING_NS_LOW, RING_NS_HIGH}}},
        ConjugatedCase{"conjugated/pyrazole.sdf", OPLS_UA, {{2, 3, RING_NN_LOW, RING_NN_HIGH}}}),
    [](const ::testing::TestParamInfo<ConjugatedCase>& info) {
        std::string name = info.param.file;
        name = name.substr(name.find('/') + 1);
        return name.substr(0, name.find('.')) + (info.param.field == OPLS_UA ? "_united_atom" : "");
    });

// The rows do not depend on the order of the atoms: the azadiene (OPLS-AA)
// and methyl acrylate (MM3) written from the other end minimise to the
// same energy.
TEST(ConjugatedBonds, ReversedMoleculesHaveTheSameMinimum)
{
    auto minimum = [](const std::string& file, Field field) {
        Job job;
        job.minimise(file, field);
        EXPECT_TRUE(job.setup(field));
        const double e = job.compute.energy();
        job.compute.end_calculation();
        return e;
    };
    EXPECT_NEAR(minimum("conjugated/azadiene.sdf", OPLS_AA),
                minimum("conjugated/azadiene_reversed.sdf", OPLS_AA), 1e-6);
    EXPECT_NEAR(minimum("conjugated/methyl_acrylate.sdf", MM3),
                minimum("conjugated/methyl_acrylate_reversed.sdf", MM3), 1e-6);
}

}  // namespace
