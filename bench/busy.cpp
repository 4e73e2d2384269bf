// How the runs share a busy machine: the default shelter run and the default room run to 0.5 s,
// each on the fast path (all threads, and one thread) and on the literal path, timed alone and
// then beside two busy processes that this program starts and ends itself. It prints every time,
// the slow-down of each path under that load and whether the fast path kept within its targets: at
// most 3 times its time alone (a fair share of the cores would be 2 times) and never slower than
// the literal path beside the same load. The final states of all paths are compared bit for bit.
//
// Each path runs whole runs, the paths in turn, for several rounds; the median of each path's
// rounds counts (the busy processes do not leave the same share to every round).
//
// Usage: bench_busy [--rounds N]   (default 3)

#include <omp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/Threads.h"

namespace {

using bench::Clock;
using bench::Seconds;

/// Processes that keep a core busy each, from construction until destruction: the other work of
/// a machine that is not idle. They die with this program, also when it is killed.
class BusyProcesses {
  public:
    explicit BusyProcesses(int count) {
        for (int k = 0; k < count; ++k) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spins = 0;
                for (;;)
                    spins = spins + 1;
            }
            if (pid > 0) children_.push_back(pid);
        }
    }
    ~BusyProcesses() {
        for (pid_t pid : children_)
            kill(pid, SIGKILL);
        for (pid_t pid : children_)
            waitpid(pid, nullptr, 0);
    }
    int Count() const { return static_cast<int>(children_.size()); }

  private:
    std::vector<pid_t> children_;
};

/// The other work of the machine: two processes that never wait, against the two cores of the
/// development machine.
constexpr int kBusyProcesses = 2;

/// The three ways of computing a run.
enum class Path { Fast, FastOneThread, Literal };
constexpr Path kPaths[] = {Path::Fast, Path::FastOneThread, Path::Literal};

const char* PathName(Path p) {
    switch (p) {
        case Path::Fast:
            return "fast path";
        case Path::FastOneThread:
            return "fast, 1 thread";
        case Path::Literal:
            return "literal path";
    }
    return "";
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// The median seconds of each path, and whether all paths ended in the same state.
struct Timings {
    double seconds[3] = {};
    bool same = true;
    double Of(Path p) const { return seconds[static_cast<int>(p)]; }
};

/// The default run of each program to 0.5 s, as "Start" runs it on a fresh program.
void DefaultRun(RoomEngine& e) {
    e.BuildArea();
    e.Run(1400, 0, 0.005, 0.5, 0);
}
void DefaultRun(ShelterEngine& e) {
    e.Run(400, 0, 0.005L, 0.5L, 0);
}

/// `rounds` rounds of the three paths in turn on fresh engines.
template <class Engine>
Timings TimeRuns(int rounds, int threads) {
    std::vector<double> seconds[3];
    std::unique_ptr<Engine> first;
    Timings t;
    for (int round = 0; round < rounds; ++round)
        for (Path p : kPaths) {
            auto e = std::make_unique<Engine>();
            e->LiteralPath = p == Path::Literal;
            omp_set_num_threads(p == Path::Fast ? threads : 1);
            const auto t0 = Clock::now();
            DefaultRun(*e);
            seconds[static_cast<int>(p)].push_back(Seconds(t0));
            if (!first)
                first = std::move(e);
            else
                t.same &= bench::SameState(*first, *e);
        }
    omp_set_num_threads(threads);
    for (int k = 0; k < 3; ++k)
        t.seconds[k] = Median(seconds[k]);
    return t;
}

/// The load averages over 1, 5 and 15 minutes: whether "alone" was alone.
std::string LoadAverage() {
    double load[3] = {};
    if (getloadavg(load, 3) != 3) return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

void PrintTable(const char* name, const Timings& alone, const Timings& loaded, int busy) {
    std::printf("%s run to 0.5 s            alone    beside %d busy   slow-down\n", name, busy);
    for (Path p : kPaths)
        std::printf("  %-16s %12.3f s %12.3f s %10.2f\n", PathName(p), alone.Of(p), loaded.Of(p),
                    loaded.Of(p) / alone.Of(p));
    const double slowDown = loaded.Of(Path::Fast) / alone.Of(Path::Fast);
    const double againstLiteral = loaded.Of(Path::Literal) / loaded.Of(Path::Fast);
    std::printf(
        "  fast path under load: %.2f x its time alone (target at most 3) %s; %.1f x as fast as "
        "the literal path under the same load (target at least 1) %s; final states %s\n",
        slowDown, slowDown <= 3 ? "met" : "MISSED", againstLiteral,
        againstLiteral >= 1 ? "met" : "MISSED", alone.same && loaded.same ? "identical" : "DIFFER");
}

}  // namespace

int main(int argc, char** argv) {
    UsePassiveWaitPolicy(argv);  // as the programs run
    int rounds = 3;
    if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0) rounds = std::atoi(argv[2]);
    if (argc != 1 && argc != 3) rounds = 0;
    if (rounds < 1 || rounds > 100) {
        std::fprintf(stderr, "usage: bench_busy [--rounds N]   (N = 1 … 100, default 3)\n");
        return 2;
    }
    const int threads = omp_get_max_threads();
    const int cores = omp_get_num_procs();
    const char* policy = std::getenv("OMP_WAIT_POLICY");
    std::printf("threads: %d, cores: %d, OMP_WAIT_POLICY: %s, %d rounds, medians\n", threads, cores,
                policy ? policy : "(not set)", rounds);

    std::printf("load average at the start: %s\n", LoadAverage().c_str());
    const Timings shelterAlone = TimeRuns<ShelterEngine>(rounds, threads);
    const Timings roomAlone = TimeRuns<RoomEngine>(rounds, threads);
    Timings shelterLoaded, roomLoaded;
    int busy = 0;
    {
        const BusyProcesses load(kBusyProcesses);
        busy = load.Count();
        shelterLoaded = TimeRuns<ShelterEngine>(rounds, threads);
        roomLoaded = TimeRuns<RoomEngine>(rounds, threads);
    }
    std::printf("load average at the end (with the busy processes): %s\n", LoadAverage().c_str());
    PrintTable("shelter", shelterAlone, shelterLoaded, busy);
    PrintTable("room   ", roomAlone, roomLoaded, busy);
    const bool same = shelterAlone.same && shelterLoaded.same && roomAlone.same && roomLoaded.same;
    return same ? 0 : 1;
}
