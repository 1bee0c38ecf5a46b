#include "tests/compute/compute_job.h"

#include "model/atom.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

// Hydrogen-bonded dimers, the donor hydrogen 1.95 A from the acceptor atom
// along its X-H bond (tools/make_hbond_dimers.py). Under MMX the hydrogen
// bond is the hydrogen's pairs with the acceptor's lone pairs in the
// hydrogen-bond listing; under MM3 the hydrogen-acceptor pair of the exp-6
// listing. Each must be listed and bind as a hydrogen bond does.

namespace {

struct Dimer {
    const char* file;
    int hydrogen;  // 1-based serials, as in the listings
    int acceptor;
};

const Dimer dimers[] = {{"water_dimer", 2, 4},     {"methanol_dimer", 6, 8},
                        {"formamide_dimer", 4, 9}, {"nma_to_water", 9, 13},
                        {"water_to_nma", 2, 8}};

struct Listed {
    int pairs = 0;
    double energy = 0.0;
};

// The listed pairs between the hydrogen and the acceptor atom, or under MMX
// the lone pairs held by it, and the sum of their energies.
Listed hydrogen_bond(const Job& job, int field, int hydrogen, int acceptor)
{
    const std::regex line(field == 1 ? R"(^HB: +H\( *(\d+)\) - LP\( *(\d+)\) : .* = +(\S+)$)"
                                     : R"(^VDW_MM3_HB: +\w+\( *(\d+)\) - +\w+\( *(\d+)\) : .* = +(\S+)$)");
    std::istringstream log(job.log());
    Listed found;
    std::smatch m;
    for (std::string text; std::getline(log, text);) {
        if (!std::regex_match(text, m, line))
            continue;
        int a = std::stoi(m[1]);
        int b = std::stoi(m[2]);
        if (field == 1)
            b = job.atom.get_iat(b - 1, 0) + 1;
        if ((a == hydrogen && b == acceptor) || (a == acceptor && b == hydrogen)) {
            ++found.pairs;
            found.energy += std::stod(m[3]);
        }
    }
    return found;
}

class HydrogenBondDimers : public testing::TestWithParam<std::tuple<Dimer, int>> {};

std::string dimer_name(const testing::TestParamInfo<std::tuple<Dimer, int>>& info)
{
    return std::string(std::get<0>(info.param).file) +
           (std::get<1>(info.param) == 1 ? "_MMX" : "_MM3");
}

}  // namespace

TEST_P(HydrogenBondDimers, TheHydrogenBondIsListedAndBinds)
{
    const Dimer& d = std::get<0>(GetParam());
    const int field = std::get<1>(GetParam());
    Job job;
    job.read(std::string("hbond/") + d.file + ".sdf");
    ASSERT_TRUE(job.setup(field));
    job.compute.print_energy();
    const Listed hb = hydrogen_bond(job, field, d.hydrogen, d.acceptor);
    EXPECT_GE(hb.pairs, 1) << job.log();
    EXPECT_LT(hb.energy, -0.5);
    EXPECT_GT(hb.energy, -6.0);
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(AtOnePointNineFive, HydrogenBondDimers,
                         testing::Combine(testing::ValuesIn(dimers), testing::Values(1, 3)),
                         dimer_name);

// Water has no ordinary hydrogen: MMX gives its oxygens their lone pairs all
// the same, and adds no hydrogen.
TEST(HydrogenBondDimers, WaterWithoutOrdinaryHydrogensGetsLonePairsAlone)
{
    Job job;
    job.read("hbond/water_dimer.sdf");
    ASSERT_TRUE(job.setup(1));
    int hydrogens = 0;
    int lone_pairs = 0;
    for (int i = 0; i < job.n(); ++i) {
        hydrogens += job.atom.get_atomnum(i) == 1;
        lone_pairs += job.atom.get_mmx_type(i) == 20;
    }
    EXPECT_EQ(hydrogens, 4);
    EXPECT_EQ(lone_pairs, 4);
    EXPECT_EQ(job.forcefield.get_use_hbond(), 1);
    job.compute.end_calculation();
}
