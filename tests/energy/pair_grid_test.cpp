#include "energy/pair_grid.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <tuple>
#include <utility>

namespace {

// n carbons scattered in a box of the given side.
std::unique_ptr<TestModel> scattered(int n, double side, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(0.0, side);
    std::vector<ModelAtom> atoms;
    for (int i = 0; i < n; ++i)
        atoms.push_back({"C", coordinate(random), coordinate(random), coordinate(random)});
    return build_model(atoms);
}

double distance2(const Atom& m, int i, int j)
{
    return (m.get_coord(i) - m.get_coord(j)).squaredNorm();
}

}  // namespace

// Every pair closer than the cut-off is offered exactly once, whatever the
// box, including atoms on the far faces of the grid.
TEST(PairGrid, OffersEveryPairWithinTheCutoffExactlyOnce)
{
    for (const auto& [n, side, cutoff] : {std::make_tuple(300, 20.0, 3.0), std::make_tuple(200, 7.0, 2.5),
                                          std::make_tuple(50, 40.0, 10.0)}) {
        auto model = scattered(n, side, static_cast<unsigned>(n));
        const Atom& m = model->atom;
        const PairGrid grid(m, cutoff);
        std::map<std::pair<int, int>, int> offered;
        std::vector<int> partners;
        for (int i = 0; i < n; ++i) {
            grid.partners(i, &partners);
            for (int j : partners) {
                ASSERT_NE(i, j);
                ++offered[{std::min(i, j), std::max(i, j)}];
            }
        }
        for (const auto& [pair, count] : offered)
            EXPECT_EQ(count, 1) << pair.first << " " << pair.second;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                if (distance2(m, i, j) < cutoff * cutoff) {
                    EXPECT_EQ(offered.count({i, j}), 1u) << i << " " << j;
                }
            }
    }
}

// A cut-off wider than the model makes one cell: the later atoms in order.
TEST(PairGrid, WideCutoffOffersEveryLaterAtomInOrder)
{
    auto model = scattered(40, 5.0, 7);
    const PairGrid grid(model->atom, 100.0);
    std::vector<int> partners;
    grid.partners(10, &partners);
    std::vector<int> later;
    for (int j = 11; j < 40; ++j)
        later.push_back(j);
    EXPECT_EQ(partners, later);
}
