// The incomplete factor's solves taken by atoms: the same as the plain
// row-by-row solves up to rounding, and refused where the rows do not come
// in atoms' blocks.

#include "compute/block_solve.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// An upper factor of atoms * 3 rows: each atom coupled to `partners` later
// atoms (those that exist), a block's entries each kept with probability
// `kept`; rows stored in shuffled order when `shuffled`, with room between
// them.
struct Factor {
    SparseHessian s;
    std::vector<double> value, diag;
    int n = 0;
};

Factor random_factor(int atoms, int partners, double kept, bool shuffled, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-0.3, 0.3), pick(0.0, 1.0);
    Factor f;
    f.n = 3 * atoms;
    for (int i = 0; i < f.n; ++i) {
        f.diag.push_back(0.5 + pick(rng));
        f.s.hdiag.push_back(1.0 / f.diag.back());
        std::vector<int> columns;
        for (int j = i + 1; j < 3 * (i / 3 + 1); ++j)
            columns.push_back(j);
        for (int p = 1; p <= partners; ++p) {
            const int b = (i / 3 + p * p) % atoms;
            if (b <= i / 3)
                continue;
            for (int c = 0; c < 3; ++c)
                if (pick(rng) < kept)
                    columns.push_back(3 * b + c);
        }
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        if (shuffled)
            std::shuffle(columns.begin(), columns.end(), rng);
        f.s.hinit.push_back(static_cast<int>(f.s.h.size()));
        for (int j : columns) {
            f.s.hindex.push_back(j);
            f.s.h.push_back(0.0);
            f.value.push_back(u(rng));
        }
        f.s.hstop.push_back(static_cast<int>(f.s.h.size()));
        // Room the rows do not use.
        f.s.hindex.push_back(-1);
        f.s.h.push_back(0.0);
        f.value.push_back(1e300);
    }
    return f;
}

// The plain solves, one row at a time.
std::vector<double> plain_solve(const Factor& f, std::vector<double> z)
{
    const SparseHessian& s = f.s;
    for (int i = 0; i < f.n; ++i) {
        z[i] *= f.diag[i];
        for (int e = s.hinit[i]; e < s.hstop[i]; ++e)
            z[s.hindex[e]] -= f.value[e] * z[i];
    }
    for (int i = f.n - 1; i >= 0; --i) {
        z[i] /= f.diag[i];
        for (int e = s.hinit[i]; e < s.hstop[i]; ++e)
            z[i] -= f.value[e] * z[s.hindex[e]];
        z[i] *= f.diag[i];
    }
    return z;
}

struct Case {
    std::string name;
    int atoms, partners;
    double kept;
    bool shuffled;
};

class BlockSolves : public testing::TestWithParam<Case> {};

TEST_P(BlockSolves, MatchThePlainSolves)
{
    const Case& c = GetParam();
    const Factor f = random_factor(c.atoms, c.partners, c.kept, c.shuffled, 7);
    BlockSolve blocks;
    ASSERT_TRUE(blocks.build(f.s, f.value, f.diag, f.n));
    std::vector<double> r(f.n + 5, 42.0);
    for (int i = 0; i < f.n; ++i)
        r[i] = std::sin(0.37 * i) + 0.1;
    const std::vector<double> plain = plain_solve(f, r);
    std::vector<double> z = r;
    blocks.solve(z);
    double largest = 0.0;
    for (int i = 0; i < f.n; ++i)
        largest = std::max(largest, std::fabs(plain[i]));
    for (int i = 0; i < f.n; ++i)
        ASSERT_NEAR(z[i], plain[i], 1e-13 * largest) << c.name << ", variable " << i;
    EXPECT_EQ(std::vector<double>(z.begin() + f.n, z.end()), std::vector<double>(5, 42.0))
        << "the room beyond the variables is left alone";
}

INSTANTIATE_TEST_SUITE_P(
    Factors, BlockSolves,
    testing::Values(Case{"WholeBlocks", 200, 6, 1.0, false},
                    Case{"ShuffledRows", 200, 6, 1.0, true},
                    Case{"SomeEntriesMissing", 200, 6, 0.9, false},
                    Case{"OneAtom", 1, 0, 1.0, false},
                    Case{"NoCouplings", 50, 0, 1.0, false}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(BlockSolve, RefusesRowsThatAreNotAtomsBlocks)
{
    BlockSolve blocks;
    Factor f = random_factor(30, 4, 1.0, false, 3);
    EXPECT_FALSE(blocks.build(f.s, f.value, f.diag, f.n - 1)) << "not a whole number of atoms";
    EXPECT_FALSE(blocks.ready());
    const Factor sparse = random_factor(30, 6, 0.3, false, 3);
    EXPECT_FALSE(blocks.build(sparse.s, sparse.value, sparse.diag, sparse.n))
        << "blocks mostly zeros";
    ASSERT_TRUE(blocks.build(f.s, f.value, f.diag, f.n));
    // An entry left of its row's atom is not an upper factor's.
    f.s.hindex[f.s.hinit[9]] = 0;
    EXPECT_FALSE(blocks.build(f.s, f.value, f.diag, f.n));
    EXPECT_FALSE(blocks.ready()) << "a refused build holds nothing";
}

}  // namespace
