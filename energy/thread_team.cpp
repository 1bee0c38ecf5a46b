#include "energy/thread_team.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How long a thread that ran out of blocks looks for the next pass before it
// sleeps: long enough to bridge the short serial stretches between the
// passes of one evaluation, short enough to leave a busy machine alone.
constexpr std::chrono::microseconds SPIN_TIME{200};

// The pass in progress, published as one word so that a thread can never
// take a block of one pass and run it as another's: the pass number in the
// high half, the blocks in the pass and the next block to take below.
struct Word {
    std::uint32_t pass;
    std::uint16_t blocks;
    std::uint16_t next;
};
std::uint64_t pack(Word w)
{
    return static_cast<std::uint64_t>(w.pass) << 32 | static_cast<std::uint64_t>(w.blocks) << 16 | w.next;
}
Word unpack(std::uint64_t v)
{
    return {static_cast<std::uint32_t>(v >> 32), static_cast<std::uint16_t>(v >> 16),
            static_cast<std::uint16_t>(v)};
}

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
    bool run(int blocks, const std::function<void(int)>& block)
    {
        std::unique_lock<std::mutex> hold(pass_mutex, std::try_to_lock);
        if (!hold.owns_lock())
            return false;
        while (static_cast<int>(threads.size()) < blocks - 1)
            threads.emplace_back([this] { work(); });
        job.store(&block);
        done.store(0);
        const std::uint32_t pass = unpack(state.load()).pass + 1;
        state.store(pack({pass, static_cast<std::uint16_t>(blocks), 0}));
        if (sleepers.load() > 0) {
            { std::lock_guard<std::mutex> lock(sleep_mutex); }
            wake.notify_all();
        }
        take_blocks(pass);
        while (done.load(std::memory_order_acquire) < blocks)
            std::this_thread::yield();
        job.store(nullptr);
        return true;
    }

private:
    // Runs blocks of the given pass until none is left to take.
    void take_blocks(std::uint32_t pass)
    {
        std::uint64_t v = state.load();
        for (;;) {
            Word w = unpack(v);
            if (w.pass != pass || w.next >= w.blocks)
                return;
            Word taken = w;
            ++taken.next;
            if (!state.compare_exchange_weak(v, pack(taken)))
                continue;
            // The pass cannot end before this block is done, so its job
            // is still the one published with it.
            inside_block = true;
            (*job.load())(w.next);
            inside_block = false;
            done.fetch_add(1, std::memory_order_release);
            v = state.load();
        }
    }

    void work()
    {
        std::uint32_t seen = unpack(state.load()).pass;
        for (;;) {
            std::uint32_t pass = unpack(state.load()).pass;
            const auto spin_end = std::chrono::steady_clock::now() + SPIN_TIME;
            while (pass == seen && std::chrono::steady_clock::now() < spin_end) {
                std::this_thread::yield();
                pass = unpack(state.load()).pass;
            }
            if (pass == seen) {
                std::unique_lock<std::mutex> lock(sleep_mutex);
                sleepers.fetch_add(1);
                wake.wait(lock, [&] { return stopping || unpack(state.load()).pass != seen; });
                sleepers.fetch_sub(1);
                if (stopping)
                    return;
                pass = unpack(state.load()).pass;
            }
            seen = pass;
            take_blocks(pass);
        }
    }

    std::mutex pass_mutex;  // held by the thread whose pass runs
    std::atomic<std::uint64_t> state{0};
    std::atomic<int> done{0};
    std::atomic<const std::function<void(int)>*> job{nullptr};
    std::vector<std::thread> threads;

    std::mutex sleep_mutex;
    std::condition_variable wake;
    std::atomic<int> sleepers{0};
    bool stopping = false;
};

}  // namespace

void run_blocks(int blocks, const std::function<void(int)>& block)
{
    static ThreadTeam team;
    if (blocks > 1 && blocks <= 0xffff && !inside_block && team.run(blocks, block))
        return;
    for (int b = 0; b < blocks; ++b)
        block(b);
}
