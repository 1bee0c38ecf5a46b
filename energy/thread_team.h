#ifndef QUARVEX_THREAD_TEAM_H
#define QUARVEX_THREAD_TEAM_H

// The threads that run the energy loops. A pass is cut into a fixed number
// of blocks, each with its own share of the sums; the calling thread and the
// team's threads take the blocks as they come free. What a block adds
// depends only on its number, never on the thread that ran it, so a pass
// gives the same sums however the threads were scheduled, and even when it
// runs on the calling thread alone.
//
// Threads that find no work spin only briefly and then sleep, so that on a
// machine busy with other work they give their cores away instead of
// spinning against the threads that still have blocks to finish.
//
// Why not OpenMP: its threads wait for the next region by spinning, and
// with other jobs on the cores a pass waits until every one is scheduled.
// On the passes of bench/bench_thread_team.cpp, 8 threads on 8 cores at a
// load of 13, a run took 5.8 ms here and 391 ms under OpenMP (68 times as
// long); on one thread the two take alike (11 and 9 ms, within the noise).

#include <functional>

// block(b) for b = 0 .. blocks-1, spread over the team; returns when every
// block is done. A pass started from within a block, or while another
// thread's pass holds the team, runs its blocks on the calling thread.
void run_blocks(int blocks, const std::function<void(int)>& block);
// The same on at most `threads` threads, the calling one included: one
// thread runs the blocks in order.
void run_blocks(int blocks, int threads, const std::function<void(int)>& block);
// Wakes the team's sleeping threads ahead of a pass the caller is about to
// start, so that they come while it finishes its own serial work.
void wake_team();

#endif
