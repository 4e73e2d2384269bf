#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/Threads.h"
#include "core/TileSchedule.h"

namespace {

/// The order in which a schedule's threads did the tiles: for each tile (I, J), I <= J, the
/// number of tiles finished before it, and how often it was done.
struct TileLog {
    explicit TileLog(int blocks)
        : blocks(blocks), order(blocks * blocks, -1), visits(blocks * blocks) {}
    int blocks;
    std::vector<int> order;
    std::vector<std::atomic<int>> visits;
    std::atomic<int> finished{0};
    int& Order(int I, int J) { return order[I * blocks + J]; }
};

/// Runs a schedule of `blocks` blocks on `threads` threads; the tiles of row `slowRow` take a
/// millisecond each, so that the other threads run out of ready tiles and must wait.
void RunLogged(TileLog& log, int threads, int slowRow) {
    TileSchedule schedule(log.blocks);
#pragma omp parallel num_threads(threads)
    schedule.Run([&](int I, int J) {
        if (I == slowRow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        log.visits[I * log.blocks + J].fetch_add(1);
        log.Order(I, J) = log.finished.fetch_add(1);
    });
}

}  // namespace

TEST(TileSchedule, EveryTileOnceAfterTheTilesThatAddToTheSameSums) {
    // More threads than cores, and slow rows at the top and in the middle: threads must wait for
    // tiles, asleep or yielding, and wake when they are ready.
    const struct {
        int blocks, threads, slowRow;
    } cases[] = {{1, 2, -1}, {2, 3, 0},   {7, 1, -1}, {7, 2, 0},
                 {12, 3, 5}, {40, 2, -1}, {40, 3, 0}, {25, 8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.blocks << " blocks, " << c.threads << " threads, slow row " << c.slowRow);
        TileLog log(c.blocks);
        RunLogged(log, c.threads, c.slowRow);
        EXPECT_EQ(log.finished.load(), c.blocks * (c.blocks + 1) / 2);
        for (int I = 0; I < c.blocks; ++I)
            for (int J = 0; J < c.blocks; ++J) {
                const int visits = log.visits[I * c.blocks + J].load();
                ASSERT_EQ(visits, I <= J ? 1 : 0) << "tile " << I << ", " << J;
                if (J < I) continue;
                // (I, J) adds to the sums of block J after (I, J - 1) in its row and after
                // (I - 1, J), the tile of the row above that adds to the same sums.
                if (J > I) {
                    EXPECT_GT(log.Order(I, J), log.Order(I, J - 1)) << I << ", " << J;
                }
                if (I > 0) {
                    EXPECT_GT(log.Order(I, J), log.Order(I - 1, J)) << I << ", " << J;
                }
            }
    }
}

TEST(ThreadsForLoad, NoMoreThreadsThanTheFreeCoresPlusOne) {
    const struct {
        int wanted, cores, runnable, threads;
    } cases[] = {
        {2, 2, 1, 2},  // idle: the caller alone is runnable
        {2, 2, 2, 2},  // one other thread: one of ours shares its core
        {2, 2, 3, 1},  // two busy processes take both cores
        {2, 2, 9, 1},  // never fewer than one
        {8, 8, 4, 6},  // three others on eight cores
        {2, 8, 1, 2},  // never more than wanted
        {3, 2, 2, 2},  // one other on two cores: two of three
        {2, 2, 0, 2},  // nothing runnable read: as idle
        {0, 2, 1, 1},  // at least one
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThreadsForLoad(c.wanted, c.cores, c.runnable), c.threads)
            << c.wanted << " wanted, " << c.cores << " cores, " << c.runnable << " runnable";
}

TEST(WindowThreadCount, LeavesACoreToTheDesktopOnlyWhenThereAreMoreThanTwo) {
    const struct {
        int cores, threads;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {16, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(WindowThreadCount(c.cores), c.threads) << c.cores << " cores";
}
