// The hashed closeness test against the plain rule: each coordinate apart by
// less than the tolerance, strictly, across cube boundaries.

#include "crystal/closegrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

TEST(CloseGrid, AgreesWithTheScanOfEveryPoint)
{
    std::srand(11);
    // Multiplying by 3.0 first makes the division one of doubles, so the values spread over [-1.5,
    // 1.5].
    const auto uniform = [] { return 3.0 * std::rand() / RAND_MAX - 1.5; };
    std::vector<std::array<double, 3>> points;
    CloseGrid grid(0.5);
    for (int k = 0; k < 400; ++k) {
        points.push_back({uniform(), uniform(), uniform()});
        grid.add(points.back()[0], points.back()[1], points.back()[2]);
    }
    for (int q = 0; q < 4000; ++q) {
        const std::array<double, 3> p = points[q % points.size()];
        const double t = 0.3;
        // uniform() / 1.5 lies in [-1, 1], so a shifted x or y moves at most 0.3 from its stored
        // point; a shifted z moves by 0.25, less than t.
        const double x = p[0] + (q % 3 == 0 ? t * uniform() / 1.5 : 0.0);
        const double y = p[1] + (q % 3 == 1 ? t * uniform() / 1.5 : 0.0);
        const double z = p[2] + (q % 5 == 0 ? 0.25 : 0.0);
        bool scan = false;
        for (const auto& s : points)
            scan = scan || (std::fabs(s[0] - x) < t && std::fabs(s[1] - y) < t && std::fabs(s[2] - z) < t);
        EXPECT_EQ(grid.near(x, y, z, t), scan) << x << " " << y << " " << z;
    }
}

TEST(CloseGrid, BoundariesAndUnusualNumbers)
{
    CloseGrid grid(0.5);
    grid.add(0.4995, 0.0, 0.0);
    grid.add(1e300, -1e300, 0.0);
    grid.add(NAN, 0.0, 0.0);
    EXPECT_EQ(grid.size(), 3);
    // Only 0.001 apart but on opposite sides of 0.5, so looking in the query's own cube alone
    // would miss the point.
    EXPECT_TRUE(grid.near(0.5005, 0.0, 0.0, 0.01));
    EXPECT_FALSE(grid.near(0.5105, 0.0, 0.0, 0.01));
    // y differs by exactly the tolerance, which the strict comparison rejects.
    EXPECT_FALSE(grid.near(0.4995, 0.01, 0.0, 0.01));
    EXPECT_TRUE(grid.near(1e300, -1e300, 0.0, 0.01));
    // A NaN difference compares false with any tolerance, so the stored NaN point counts in size()
    // but matches no query.
    EXPECT_FALSE(grid.near(NAN, 0.0, 0.0, 0.01));
    grid.clear();
    EXPECT_EQ(grid.size(), 0);
    EXPECT_FALSE(grid.near(0.4995, 0.0, 0.0, 0.01));
}
