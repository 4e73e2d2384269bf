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

/// Hands the tiles (I, J), I <= J < blocks, out to the threads as they become ready. A row of
/// tiles is walked left to right, by one thread at a time, and the tile (I, J) also waits for
/// (I - 1, J), which adds to the same sums. A thread takes the lowest row whose next tile is
/// ready, so that the rows others wait on come first, and it waits only when no tile is ready:
/// threads of different speeds do not hold each other up. The order of the tiles does not change
/// any sum, so the results are the same bit for bit on any number of threads.
class TileSchedule {
  public:
    explicit TileSchedule(int blocks) : blocks_(blocks), rows_(blocks) {}

    /// Calls work(I, J) for every tile, in an order that keeps those rules; on every thread.
    template <class Work>
    void Run(const Work& work) {
        for (;;) {
            // Read before looking for work: whatever happens after this read changes the count
            // and ends the wait below, so no tile that becomes ready is missed.
            const int seen = progress_.load(std::memory_order_acquire);
            if (finishedRows_.load(std::memory_order_acquire) == blocks_) return;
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
                    Announce();
                }
                rows_[I].claimed.store(false, std::memory_order_release);
                Announce();  // the row may have become ready again before it was let go
            }
            if (!worked) WaitForProgress(seen);
        }
    }

  private:
    /// How often a waiting thread looks again, giving its core away in between, before it
    /// sleeps: a tile is often ready within microseconds, and waking a sleeping thread costs
    /// more than that.
    static constexpr int kYieldsBeforeSleep = 32;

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

    /// Tells the waiting threads that a tile was done or a row let go.
    void Announce() {
        progress_.fetch_add(1, std::memory_order_release);
        progress_.notify_all();  // no system call when nobody sleeps
    }

    /// Waits until something was announced since `seen` was read: first giving the core away a
    /// few times, then asleep. A waiting thread never spins: on a busy machine the thread it waits
    /// for may need its core to go on.
    void WaitForProgress(int seen) {
        for (int k = 0; k < kYieldsBeforeSleep; ++k) {
            if (progress_.load(std::memory_order_acquire) != seen) return;
            std::this_thread::yield();
        }
        progress_.wait(seen, std::memory_order_acquire);
    }

    const int blocks_;
    std::vector<Row> rows_;
    std::atomic<int> finishedRows_{0};
    std::atomic<int> progress_{0};  // counts the tiles done and the rows let go
};
