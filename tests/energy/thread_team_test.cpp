// The energy threads' team: every block of a pass runs once, passes nested
// in a block or started from several threads at once finish on the calling
// thread, the team survives many short passes in a row, and waking it ahead
// of a pass loses none.

#include "energy/thread_team.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

std::vector<int> count_blocks(int blocks)
{
    std::vector<std::atomic<int>> runs(blocks);
    run_blocks(blocks, [&](int b) { runs[b].fetch_add(1); });
    std::vector<int> out;
    for (auto& r : runs)
        out.push_back(r.load());
    return out;
}

}  // namespace

TEST(ThreadTeam, EveryBlockRunsOnceWhateverTheCount)
{
    for (int blocks : {0, 1, 2, 3, 8, 17, 64})
        for (int pass = 0; pass < 200; ++pass)
            ASSERT_EQ(count_blocks(blocks), std::vector<int>(blocks, 1))
                << blocks << " blocks, pass " << pass;
}

TEST(ThreadTeam, PassWithinABlockRunsOnItsThread)
{
    std::vector<std::atomic<int>> inner(4 * 5);
    run_blocks(4, [&](int b) {
        const std::thread::id outer = std::this_thread::get_id();
        run_blocks(5, [&](int c) {
            EXPECT_EQ(std::this_thread::get_id(), outer);
            inner[b * 5 + c].fetch_add(1);
        });
    });
    for (auto& r : inner)
        EXPECT_EQ(r.load(), 1);
}

TEST(ThreadTeam, PassesFromSeveralThreadsAtOnceAllFinish)
{
    constexpr int CALLERS = 4;
    constexpr int PASSES = 300;
    std::vector<long long> sums(CALLERS, 0);
    std::vector<std::thread> callers;
    for (int c = 0; c < CALLERS; ++c)
        callers.emplace_back([&, c] {
            for (int p = 0; p < PASSES; ++p) {
                std::vector<long long> part(6, 0);
                run_blocks(6, [&](int b) { part[b] = b + 1; });
                for (long long v : part)
                    sums[c] += v;
            }
        });
    for (std::thread& t : callers)
        t.join();
    for (long long s : sums)
        EXPECT_EQ(s, 21LL * PASSES);
}

// Threads woken ahead of a pass, asleep or not, from the calling thread, from
// other threads and from within a block, neither lose a pass nor run a block
// twice.
TEST(ThreadTeam, WakingTheTeamAheadLosesNoPass)
{
    std::vector<std::thread> wakers;
    std::atomic<bool> done{false};
    for (int w = 0; w < 2; ++w)
        wakers.emplace_back([&] {
            while (!done.load())
                wake_team();
        });
    for (int pass = 0; pass < 40; ++pass) {
        // Long enough for the threads to fall asleep between some passes.
        if (pass % 8 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        wake_team();
        std::vector<std::atomic<int>> runs(8);
        run_blocks(8, [&](int b) {
            wake_team();
            runs[b].fetch_add(1);
        });
        for (auto& r : runs)
            ASSERT_EQ(r.load(), 1) << "pass " << pass;
    }
    done = true;
    for (std::thread& t : wakers)
        t.join();
}
