#include "model/kekule.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr int AR = Kekule::AROMATIC;

struct KekuleRun {
    std::vector<int> charge;
    std::vector<KekuleBond> bonds;
};

KekuleRun run(const std::vector<int>& z, std::vector<int> charge, std::vector<KekuleBond> bonds, bool given)
{
    Kekule(z, charge, bonds).assign(given);
    return {charge, bonds};
}

std::vector<int> doubles_per_atom(std::size_t n, const std::vector<KekuleBond>& bonds)
{
    std::vector<int> count(n, 0);
    for (const KekuleBond& b : bonds) {
        count[b.a] += b.order == 2 ? 1 : 0;
        count[b.b] += b.order == 2 ? 1 : 0;
    }
    return count;
}

// N-methylpyridinium: atom 0 is the nitrogen, 6 the methyl carbon.
const std::vector<int> Z = {7, 6, 6, 6, 6, 6, 6};
const std::vector<KekuleBond> RING = {{0, 1, AR}, {1, 2, AR}, {2, 3, AR}, {3, 4, AR},
                                      {4, 5, AR}, {5, 0, AR}, {0, 6, 1}};
}  // namespace

// A file without formal charges gets the charge that its cationic ring
// needs; a file that states them keeps them as they are, even where the
// ring is left one double bond short.
TEST(Kekule, ChargeFreeCationicRingGetsItsChargeStatedChargesAreKept)
{
    const KekuleRun free = run(Z, std::vector<int>(7, 0), RING, false);
    EXPECT_EQ(free.charge, (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(doubles_per_atom(7, free.bonds), (std::vector<int>{1, 1, 1, 1, 1, 1, 0}));

    const KekuleRun given = run(Z, std::vector<int>(7, 0), RING, true);
    EXPECT_EQ(given.charge, std::vector<int>(7, 0));
    const std::vector<int> doubles = doubles_per_atom(7, given.bonds);
    EXPECT_EQ(doubles[0], 0);
    EXPECT_EQ(std::count(doubles.begin(), doubles.end(), 1), 4);
}

// A second pass over bonds that already have their orders changes nothing,
// and a coordination bond to a metal does not count as a neighbour.
TEST(Kekule, SecondPassChangesNothingAndCoordinationBondsAreIgnored)
{
    std::vector<int> z = {6, 6, 6, 6, 6, 26};
    std::vector<KekuleBond> bonds = {{0, 1, AR}, {1, 2, AR}, {2, 3, AR}, {3, 4, AR}, {4, 0, AR}};
    for (int k = 0; k < 5; ++k)
        bonds.push_back({k, 5, 9});
    std::vector<int> charge = {-1, 0, 0, 0, 0, 2};
    const KekuleRun once = run(z, charge, bonds, true);
    EXPECT_EQ(doubles_per_atom(6, once.bonds), (std::vector<int>{0, 1, 1, 1, 1, 0}));
    const KekuleRun twice = run(z, once.charge, once.bonds, true);
    for (std::size_t k = 0; k < bonds.size(); ++k)
        EXPECT_EQ(twice.bonds[k].order, once.bonds[k].order) << "bond " << k;
    EXPECT_EQ(twice.charge, once.charge);
}
