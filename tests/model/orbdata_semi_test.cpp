#include "model/orbdata.h"
#include "tests/support/refdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

// The exponent tables against the AO_ZETA that mopac prints under AM1 (1),
// MNDO (2) and PM3 (3); written by tools/make_mopac_zeta.py.
TEST(OrbDataSemi, ExponentsEqualThoseMopacPrints)
{
    std::ifstream in(test_data_dir() + "/model/mopac_ao_zeta.tsv");
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int method = 0, z = 0;
        double s = 0.0, p = 0.0;
        fields >> method >> z >> s >> p;
        double zs = -1.0, zp = -1.0;
        OrbData::get_mndodata(method, z, &zs, &zp);
        EXPECT_NEAR(zs, s, 5.0001e-5) << method << " " << z;
        EXPECT_NEAR(zp, p, 5.0001e-5) << method << " " << z;
        ++rows;
    }
    EXPECT_EQ(rows, 27);
}

TEST(OrbDataSemi, TablesHoldSinglePrecisionAndZeroWhereNothingIsListed)
{
    struct Case {
        int method, z;
        double s, p;
    } cases[] = {
        {1, 6, 1.808665, 1.685116}, {2, 6, 1.787537, 1.787537}, {3, 6, 1.565085, 1.842345},
        {2, 1, 1.331967, 0.0},      {3, 3, 0.0, 0.0},           {3, 5, 0.0, 0.0},
        {1, 12, 0.0, 0.0},          {2, 12, 0.0, 0.0},          {3, 12, 0.698552, 1.483453},
        {0, 6, 0.0, 0.0},           {4, 6, 0.0, 0.0},           {2, 2, 0.0, 0.0},
        {3, 150, 0.0, 0.0},         {3, -1, 0.0, 0.0},          {2, 35, 3.854302, 2.1992092},
    };
    for (const Case& c : cases) {
        double zs = -1.0, zp = -1.0;
        OrbData::get_mndodata(c.method, c.z, &zs, &zp);
        EXPECT_EQ(zs, static_cast<double>(static_cast<float>(c.s))) << c.method << " " << c.z;
        EXPECT_EQ(zp, static_cast<double>(static_cast<float>(c.p))) << c.method << " " << c.z;
    }
}
