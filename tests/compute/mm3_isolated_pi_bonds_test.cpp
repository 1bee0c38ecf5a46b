// MM3 bonds between two pi atoms outside any pi system. The rows of such a
// pair are those of a full double bond, which the pi calculation changes by
// the bond's pi order; the C=C-O of a vinyl ether or an enol is too short a
// chain for the pi calculation, and its C-O single bond took the double
// bond's 1.22 A.

#include "tests/compute/compute_job.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

constexpr int MM3 = 3;

struct IsolatedCase {
    const char* file;
    int carbon, oxygen, other_carbon;  // 0-based: the C-O single bond and the C=C
};

void PrintTo(const IsolatedCase& c, std::ostream* out) { *out << c.file; }

class Mm3IsolatedPiBonds : public ::testing::TestWithParam<IsolatedCase> {};

TEST_P(Mm3IsolatedPiBonds, SingleBondKeepsASingleBondsLength)
{
    const IsolatedCase& c = GetParam();
    Job job;
    job.minimise(c.file, MM3);
    EXPECT_TRUE(job.compute.get_min_converged()) << job.compute.min_shortfall();
    const double single = (job.atom.get_coord(c.carbon) - job.atom.get_coord(c.oxygen)).norm();
    const double twice = (job.atom.get_coord(c.carbon) - job.atom.get_coord(c.other_carbon)).norm();
    EXPECT_GT(single, 1.33);
    EXPECT_LT(single, 1.43);
    EXPECT_GT(twice, 1.32);
    EXPECT_LT(twice, 1.36);
}

INSTANTIATE_TEST_SUITE_P(Molecules, Mm3IsolatedPiBonds,
                         ::testing::Values(IsolatedCase{"conjugated/ethyl_vinyl_ether.sdf", 1, 2, 0},
                                           IsolatedCase{"conjugated/propenol.sdf", 2, 3, 1}),
                         [](const ::testing::TestParamInfo<IsolatedCase>& info) {
                             std::string name = info.param.file;
                             name = name.substr(name.find('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
