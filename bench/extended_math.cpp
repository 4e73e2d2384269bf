// What the sound model's own Extended functions and random streams cost against the processor's
// transcendental instructions and the classic lagged sum: each function on arguments from the
// engines' ranges, and whole runs of the shelter (default, with the turning cylinder, and the
// default dust run) with the model's own functions and with the processor's, side by side.
//
// Whole runs alternate between the two, three rounds, and the best time of each is taken.
//
// Usage: bench_extended_math [--quick]   (--quick: 0.25 s of simulated time instead of 1 s)

#include <omp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/ExtendedMath.h"
#include "core/Philox.h"
#include "core/Threads.h"
#include "shelterflow/engine/DustRandom.h"
#include "shelterflow/engine/ShelterEngine.h"

namespace {

using bench::BestSeconds;
using bench::Clock;
using bench::Seconds;

/// Nanoseconds a call of f over the arguments, best of five passes.
double NanosecondsPerCall(const std::vector<Extended>& args, Extended (*f)(Extended)) {
    volatile Extended sink = 0;
    const double s = BestSeconds(5, [&] {
        Extended sum = 0;
        for (Extended x : args)
            sum += f(x);
        sink = sum;
    });
    (void)sink;
    return 1e9 * s / static_cast<double>(args.size());
}

Extended ProcessorLog(Extended x) {
    return std::log(x);
}
Extended ProcessorAtan(Extended x) {
    return std::atan(x);
}
Extended ProcessorSin(Extended x) {
    return std::sin(x);
}
Extended ProcessorAcos(Extended x) {
    return std::acos(x);
}

/// The shelter run to endTime with the model's own functions (which = 0) and the processor's
/// (which = 1), alternating, best of three; the engines keep their last runs' states.
void Runs(bool cylinder, Extended endTime, double (&seconds)[2],
          std::unique_ptr<ShelterEngine> (&engines)[2]) {
    seconds[0] = seconds[1] = 1e300;
    for (int round = 0; round < 3; ++round)
        for (int which : {0, 1}) {
            engines[which] = std::make_unique<ShelterEngine>();
            ShelterEngine& e = *engines[which];
            e.ProcessorFunctions = which == 1;
            if (cylinder) {
                e.AreaWithCylinder = true;
                e.WallRibs[kFG].Speed = -0.25L;
            }
            const auto t0 = Clock::now();
            e.Run(400, 0, 0.005L, endTime, 0);
            seconds[which] = std::min(seconds[which], Seconds(t0));
        }
}

}  // namespace

int main(int argc, char** argv) {
    UsePassiveWaitPolicy(argv);  // as the programs run
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const Extended endTime = quick ? 0.25L : 1.0L;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("threads: %d\n", omp_get_max_threads());

    // The element kernels take logarithms of distance ratios and arctangents of coordinate
    // ratios; the geometry takes sines, cosines and arc cosines of angles up to a turn.
    std::mt19937_64 g(1);
    std::uniform_real_distribution<double> ratio(-3.0, 3.0), positive(0.05, 20.0), angle(-6.3, 6.3),
        unit(-1.0, 1.0);
    const int n = 1 << 18;
    std::vector<Extended> logArgs(n), atanArgs(n), sinArgs(n), acosArgs(n);
    for (int i = 0; i < n; ++i) {
        logArgs[i] = positive(g), atanArgs[i] = ratio(g);
        sinArgs[i] = angle(g), acosArgs[i] = unit(g);
    }
    std::printf("ns per call (own, processor's, ratio):\n");
    const struct {
        const char* name;
        const std::vector<Extended>& args;
        Extended (*own)(Extended);
        Extended (*processor)(Extended);
    } functions[] = {{"log", logArgs, xmath::Log, ProcessorLog},
                     {"atan", atanArgs, xmath::Atan, ProcessorAtan},
                     {"sin", sinArgs, xmath::Sin, ProcessorSin},
                     {"acos", acosArgs, xmath::Acos, ProcessorAcos}};
    for (const auto& f : functions) {
        const double own = NanosecondsPerCall(f.args, f.own);
        const double processor = NanosecondsPerCall(f.args, f.processor);
        std::printf("  %-5s %7.1f %7.1f %6.2f\n", f.name, own, processor, own / processor);
    }

    // The uniform values of the dust: the Philox stream against the lagged sum.
    {
        TUniformRandom lagged, stream;
        stream.StartStream(1);
        volatile double sink = 0;
        const int draws = 1 << 22;
        const double sLagged = BestSeconds(3, [&] {
            double s = 0;
            for (int i = 0; i < draws; ++i)
                s += lagged.NextValue();
            sink = s;
        });
        const double sStream = BestSeconds(3, [&] {
            double s = 0;
            for (int i = 0; i < draws; ++i)
                s += stream.NextValue();
            sink = s;
        });
        (void)sink;
        std::printf("uniform values: Philox stream %.1f ns, lagged sum %.1f ns, ratio %.2f\n",
                    1e9 * sStream / draws, 1e9 * sLagged / draws, sStream / sLagged);
    }

    std::printf("whole runs to %.2f s (own functions, processor's, ratio):\n",
                static_cast<double>(endTime));
    std::unique_ptr<ShelterEngine> engines[2];
    for (bool cylinder : {false, true}) {
        double t[2];
        Runs(cylinder, endTime, t, engines);
        std::printf("  %-24s %8.3f s %8.3f s %6.2f\n", cylinder ? "cylinder run" : "default run",
                    t[0], t[1], t[0] / t[1]);
    }
    // The default dust run on the default flow (frozen), own against processor's functions.
    {
        ShelterEngine field;
        field.Run(400, 0, 0.005L, endTime, 0);
        const std::vector<uint8_t> file = field.VortexFileBytes();
        double t[2] = {1e300, 1e300};
        for (int round = 0; round < 3; ++round)
            for (int which : {0, 1}) {
                ShelterEngine e;
                e.BuildArea();
                e.LoadVortexBytes(file);
                e.ProcessorFunctions = which == 1;
                const auto t0 = Clock::now();
                e.RunConcentration(10, 10, false);
                t[which] = std::min(t[which], Seconds(t0));
            }
        std::printf("  %-24s %8.3f s %8.3f s %6.2f\n", "default dust run", t[0], t[1], t[0] / t[1]);
    }
    return 0;
}
