#include "tests/compute/compute_job.h"

#include "model/atom.h"

#include <gtest/gtest.h>

// The small carbon oxides under MMX. Carbon dioxide's oxygens are carbonyl
// oxygens, not the charged ones of a carboxylate. Carbon monoxide's oxygen of
// three bonds has a type without a bond row to a lone pair, so it carries
// none and the structure minimises. Set up twice, each keeps its types.

namespace {

struct Oxide {
    const char* file;
    int mmx;  // the types of every oxygen
    int mm3;
};

const Oxide oxides[] = {{"co2.sdf", 7, 7}, {"carbon_monoxide.sdf", 46, 163}};

class CarbonOxides : public testing::TestWithParam<Oxide> {};

std::string oxide_name(const testing::TestParamInfo<Oxide>& info)
{
    const std::string file = info.param.file;
    return file.substr(0, file.find('.'));
}

}  // namespace

TEST_P(CarbonOxides, OxygenTypesHoldOverTwoSetUps)
{
    const Oxide& o = GetParam();
    Job job;
    job.read(o.file);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(job.setup(Field::MMX)) << "pass " << pass;
        for (int i = 0; i < job.n(); ++i) {
            if (job.atom.get_atomnum(i) != 8)
                continue;
            EXPECT_EQ(job.atom.get_mmx_type(i), o.mmx) << "pass " << pass;
            EXPECT_EQ(job.atom.get_mm3_type(i), o.mm3) << "pass " << pass;
        }
        job.compute.end_calculation();
    }
}

INSTANTIATE_TEST_SUITE_P(Mmx, CarbonOxides, testing::ValuesIn(oxides), oxide_name);

TEST(CarbonMonoxide, MinimisesWithoutMissingParameters)
{
    Job job;
    job.read("carbon_monoxide.sdf");
    job.forcefield.set_field(Field::MMX);
    job.parameters.get_parameters(Field::MMX);
    MessageRecorder messages;
    {
        job.compute.do_minimize();
    }
    EXPECT_FALSE(messages.saw_text("Missing"));
    ASSERT_TRUE(job.setup(Field::MMX));
    EXPECT_EQ(job.n(), 2);  // no lone pair came
    EXPECT_NEAR(job.compute.energy(), 0.0, 0.01);
    job.compute.end_calculation();
}
