#include "core/Threads.h"

#include <omp.h>
#include <unistd.h>

#include <cstdlib>

namespace {

/// Whether the user set the environment variable (an empty value counts as not set).
bool UserSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

void UsePassiveWaitPolicy(char** argv) {
    if (UserSet("OMP_WAIT_POLICY")) return;
    if (setenv("OMP_WAIT_POLICY", "passive", 1) != 0) return;
    execv("/proc/self/exe", argv);
    // Only reached when the restart failed: go on with the policy the runtime has.
}

int WindowThreadCount(int cores) {
    return cores > 2 ? cores - 1 : cores < 1 ? 1 : cores;
}

void UseWindowThreads() {
    if (UserSet("OMP_NUM_THREADS")) return;
    omp_set_num_threads(WindowThreadCount(omp_get_num_procs()));
}
