#include "energy/thread_team.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How long a thread that ran out of blocks looks for the next pass before it
// sleeps: long enough to bridge the serial stretches between the passes of
// one evaluation, short enough to leave a busy machine alone. On 20,064
// atoms some stretches outlast 0.2 ms, and at that the team fell asleep and
// woke late so often that an MM3 minimisation ran 10 % slower; the threads
// yield while they look, so a busy machine keeps its cores.
constexpr std::chrono::microseconds SPIN_TIME{2000};

// Passes of more blocks run on the calling thread.
constexpr int MOST_BLOCKS = 256;

// The pass in progress, published as one word so that a thread always reads
// a pass number with its own counts of blocks and threads: the number
// (which only grows) above, the threads in the middle, the blocks below.
std::uint64_t pack(std::uint64_t pass, int threads, int blocks)
{
    return pass << 32 | static_cast<std::uint64_t>(threads) << 16 | static_cast<std::uint64_t>(blocks);
}
std::uint64_t pass_of(std::uint64_t word) { return word >> 32; }
int threads_of(std::uint64_t word) { return static_cast<int>(word >> 16 & 0xffff); }
int blocks_of(std::uint64_t word) { return static_cast<int>(word & 0xffff); }

thread_local bool inside_block = false;

class ThreadTeam {
public:
    ~ThreadTeam()
    {
        {
            std::lock_guard<std::mutex> lock(sleep_mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : threads)
            t.join();
    }

    // False when another thread's pass holds the team.
    bool run(int blocks, int workers, const std::function<void(int)>& block)
    {
        std::unique_lock<std::mutex> hold(pass_mutex, std::try_to_lock);
        if (!hold.owns_lock())
            return false;
        while (static_cast<int>(threads.size()) < workers - 1) {
            const int home = static_cast<int>(threads.size()) + 1;
            threads.emplace_back([this, home] { work(home); });
        }
        job.store(&block);
        done.store(0);
        const std::uint64_t word = pack(pass_of(state.load()) + 1, workers, blocks);
        state.store(word);
        wake_up();
        take_blocks(word, 0);
        while (done.load(std::memory_order_acquire) < blocks)
            std::this_thread::yield();
        job.store(nullptr);
        return true;
    }

    // Wakes the sleeping threads to look for a pass again: one is coming.
    void wake_up()
    {
        if (sleepers.load() == 0)
            return;
        {
            std::lock_guard<std::mutex> lock(sleep_mutex);
            ++alarms;
        }
        wake.notify_all();
    }

private:
    // Runs the block numbered home if it is still free, then any other
    // block of the pass nobody has taken yet: a thread that comes late finds
    // its block done by another, one that comes early does not wait for it.
    // A thread beyond the pass's count of threads takes none.
    void take_blocks(std::uint64_t word, int home)
    {
        const std::uint64_t pass = pass_of(word);
        const int blocks = blocks_of(word);
        if (home >= threads_of(word))
            return;
        for (int k = 0; k < blocks; ++k) {
            const int b = (home + k) % blocks;
            std::uint64_t seen = claimed[b].load();
            // A block is taken for a pass by raising its mark to that pass;
            // a thread still on an earlier pass finds every mark at or above
            // its own and takes nothing.
            if (seen >= pass || !claimed[b].compare_exchange_strong(seen, pass))
                continue;
            inside_block = true;
            (*job.load())(b);
            inside_block = false;
            done.fetch_add(1, std::memory_order_release);
        }
    }

    void work(int home)
    {
        std::uint64_t seen = pass_of(state.load());
        for (;;) {
            std::uint64_t word = state.load();
            const auto spin_end = std::chrono::steady_clock::now() + SPIN_TIME;
            while (pass_of(word) == seen && std::chrono::steady_clock::now() < spin_end) {
                std::this_thread::yield();
                word = state.load();
            }
            if (pass_of(word) == seen) {
                std::unique_lock<std::mutex> lock(sleep_mutex);
                const unsigned rung = alarms;
                sleepers.fetch_add(1);
                wake.wait(lock, [&] {
                    return stopping || pass_of(state.load()) != seen || alarms != rung;
                });
                sleepers.fetch_sub(1);
                if (stopping)
                    return;
                word = state.load();
                // Woken ahead of a pass: look for it again.
                if (pass_of(word) == seen)
                    continue;
            }
            seen = pass_of(word);
            take_blocks(word, home);
        }
    }

    std::mutex pass_mutex;  // held by the thread whose pass runs
    std::atomic<std::uint64_t> state{0};
    std::array<std::atomic<std::uint64_t>, MOST_BLOCKS> claimed{};
    std::atomic<int> done{0};
    std::atomic<const std::function<void(int)>*> job{nullptr};
    std::vector<std::thread> threads;

    std::mutex sleep_mutex;
    std::condition_variable wake;
    std::atomic<int> sleepers{0};
    unsigned alarms = 0;  // wake_up calls, under sleep_mutex
    bool stopping = false;
};

ThreadTeam& the_team()
{
    static ThreadTeam team;
    return team;
}

}  // namespace

void run_blocks(int blocks, const std::function<void(int)>& block) { run_blocks(blocks, blocks, block); }

void run_blocks(int blocks, int threads, const std::function<void(int)>& block)
{
    const int workers = std::min(threads, blocks);
    if (workers > 1 && blocks <= MOST_BLOCKS && !inside_block &&
        the_team().run(blocks, workers, block))
        return;
    for (int b = 0; b < blocks; ++b)
        block(b);
}

void wake_team()
{
    if (!inside_block)
        the_team().wake_up();
}
