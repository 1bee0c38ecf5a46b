#include "model/pair_grid.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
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

// An atom without a place (not a number, infinite) or one thrown far away
// neither stops the grid nor loses a pair: the close pairs are still offered
// once, and the atom that is not a number is offered to its neighbours, so
// that its NaN reaches the energy.
TEST(PairGrid, AtomsWithoutAPlaceOrFarAwayKeepThePairs)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& stray : {std::make_tuple(nan, 0.0, 0.0), std::make_tuple(0.0, inf, 0.0),
                              std::make_tuple(1e15, -1e15, 0.0), std::make_tuple(-inf, nan, inf)}) {
        std::vector<ModelAtom> atoms = {{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 3.0, 0, 0}};
        atoms.push_back({"C", std::get<0>(stray), std::get<1>(stray), std::get<2>(stray)});
        auto model = build_model(atoms);
        const PairGrid grid(model->atom, 2.0);
        std::map<std::pair<int, int>, int> offered;
        std::vector<int> partners;
        for (int i = 0; i < 4; ++i) {
            grid.partners(i, &partners);
            for (int j : partners)
                ++offered[{std::min(i, j), std::max(i, j)}];
        }
        for (const auto& [pair, count] : offered)
            EXPECT_EQ(count, 1) << pair.first << " " << pair.second;
        EXPECT_EQ(offered.count({0, 1}), 1u);
        EXPECT_EQ(offered.count({1, 2}), 1u);
        if (std::isnan(std::get<0>(stray))) {
            EXPECT_EQ(offered.count({0, 3}), 1u);
        }
    }
}
