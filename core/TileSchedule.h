#pragma once
/// The order in which the pairwise velocity sums visit their tiles, shared by both programs.
///
/// The free vortices are cut into blocks and the pairs of blocks (I, J), I <= J, are visited so
/// that every block's sums receive the blocks in order: block J receives I = 0, 1, ... J-1 through
/// the tiles (I, J), then itself, then J + 1, ... through the tiles (J, J'). So the tile (I, J)
/// must follow (I, J-1) and (I-1, J), and no more.

#include <atomic>
#include <thread>
#include <vector>

/// Tells the processor that this thread is spinning, waiting for another.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

/// Hands the tiles (I, J), I <= J < blocks, out to the threads as they become ready. A row of
/// tiles is walked left to right, by one thread at a time, and the tile (I, J) also waits for
/// (I - 1, J), which adds to the same sums. A thread takes the lowest row whose next tile is
/// ready, so that the rows others wait on come first, and it waits only when no tile is ready:
/// threads of different speeds do not hold each other up.
class TileSchedule {
  public:
    explicit TileSchedule(int blocks) : blocks_(blocks), rows_(blocks) {}

    /// Calls work(I, J) for every tile, in an order that keeps those rules; on every thread.
    template <class Work>
    void Run(const Work& work) {
        int idle = 0;
        while (finishedRows_.load(std::memory_order_acquire) < blocks_) {
            bool worked = false;
            for (int I = 0; I < blocks_ && !worked; ++I) {
                if (!Ready(I) || !Claim(I)) continue;
                worked = true;
                while (Ready(I)) {
                    Row& row = rows_[I];
                    const int done = row.done.load(std::memory_order_relaxed);
                    work(I, I + done);
                    row.done.store(done + 1, std::memory_order_release);
                    if (I + done + 1 == blocks_)
                        finishedRows_.fetch_add(1, std::memory_order_release);
                }
                rows_[I].claimed.store(false, std::memory_order_release);
            }
            // A thread that waits long gives its core away: on a busy host the thread it waits
            // for may need that core to go on.
            if (worked)
                idle = 0;
            else if (++idle % kSpinsBeforeYield == 0)
                std::this_thread::yield();
            else
                CpuRelax();
        }
    }

  private:
    static constexpr int kSpinsBeforeYield = 64;

    struct Row {
        std::atomic<int> done{0};  // tiles (I, I) .. (I, I + done - 1) are done
        std::atomic<bool> claimed{false};
    };

    bool Ready(int I) const {
        const int J = I + rows_[I].done.load(std::memory_order_acquire);
        if (J >= blocks_) return false;
        return I == 0 || rows_[I - 1].done.load(std::memory_order_acquire) > J - (I - 1);
    }

    bool Claim(int I) {
        bool expected = false;
        return rows_[I].claimed.compare_exchange_strong(expected, true, std::memory_order_acquire);
    }

    const int blocks_;
    std::vector<Row> rows_;
    std::atomic<int> finishedRows_{0};
};
