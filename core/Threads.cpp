#include "core/Threads.h"

#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

/// Whether the user set the environment variable (an empty value counts as not set).
bool UserSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

/// Whether the thread count is the user's: given to a command or in OMP_NUM_THREADS.
std::atomic<bool> countChosen{false};

/// How often the machine's load is looked at again: a step of a run takes a millisecond or more,
/// reading the load some microseconds.
constexpr std::chrono::milliseconds kLoadLookInterval{20};

/// The threads that are runnable on the machine now, the caller included (the fourth field of
/// /proc/loadavg); 0 when it cannot be read.
int RunnableThreads() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (!file) return 0;
    double load[3];
    int runnable = 0, total = 0;
    const bool read = std::fscanf(file, "%lf %lf %lf %d/%d", &load[0], &load[1], &load[2],
                                  &runnable, &total) == 5;
    std::fclose(file);
    return read ? runnable : 0;
}

}  // namespace

void UsePassiveWaitPolicy(char** argv) {
    if (UserSet("OMP_WAIT_POLICY")) return;
    if (setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
    execv("/proc/self/exe", argv);
    // Only reached when the restart failed: go on with the policy the runtime has.
}

void UseChosenThreadCount(int threads) {
    omp_set_num_threads(threads);
    countChosen = true;
}

int ThreadsForLoad(int wanted, int cores, int runnable) {
    const int others = std::max(runnable - 1, 0);
    // One thread more than the free cores still gains while it shares a core with one other
    // task; beyond that the threads hold each other up more than they bring.
    return std::clamp(cores - others + 1, 1, std::max(wanted, 1));
}

int ThreadsForNow() {
    const int wanted = omp_get_max_threads();
    static const bool environmentChose = UserSet("OMP_NUM_THREADS");
    if (wanted <= 1 || countChosen || environmentChose) return wanted;
    using Clock = std::chrono::steady_clock;
    static std::atomic<Clock::rep> lookedAt{0};
    static std::atomic<int> runnable{0};
    const Clock::rep now = Clock::now().time_since_epoch().count();
    if (lookedAt == 0 || now - lookedAt > Clock::duration(kLoadLookInterval).count()) {
        runnable = RunnableThreads();
        lookedAt = now;
    }
    return runnable > 0 ? ThreadsForLoad(wanted, omp_get_num_procs(), runnable) : wanted;
}

int WindowThreadCount(int cores) {
    return cores > 2 ? cores - 1 : cores < 1 ? 1 : cores;
}

void UseWindowThreads() {
    if (UserSet("OMP_NUM_THREADS")) return;
    omp_set_num_threads(WindowThreadCount(omp_get_num_procs()));
}
