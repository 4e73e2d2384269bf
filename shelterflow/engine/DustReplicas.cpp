/*
 * Repeats the concentration run many times in parallel and condenses the outcomes into statistics.
 * RunDustReplicas copies the engine's flow once, then gives each replica its own DustTransport, so
 * the threads meet only in the frozen flow, the stop flag, the refusal message, the first fault
 * and the result slots. Faults and refusals are held until the loop has ended, then rethrown or
 * reported by the calling thread. SummariseReplicas works on the finished list afterwards.
 */
#include "shelterflow/engine/DustReplicas.h"

#include <exception>
#include <mutex>
#include <optional>

namespace shelter {
namespace {

/// The engine's flow as it stands, taken once and handed to every particle step: the replicas
/// only read it, from as many threads as run them.
class FrozenCarrier : public DustCarrier {
  public:
    FrozenCarrier(ParticleSurroundings world, int32_t freeVortexes)
        : world_(std::move(world)), freeVortexes_(freeVortexes) {}
    ParticleSurroundings Surroundings() override { return world_; }
    // A frozen flow cannot advance, so asking for vortex steps is a programming error; the throw
    // ends up in the loop's catch like any other fault.
    void BeginVortexSteps(Extended) override {
        throw std::logic_error("replicas run on a frozen flow");
    }
    void VortexStep() override {}
    void EndVortexSteps() override {}
    int32_t FreeVortexCount() const override { return freeVortexes_; }

  private:
    ParticleSurroundings world_;
    int32_t freeVortexes_;
};

/// Ends a replica at its next look when the set is stopped from outside.
class StopWatch : public ConcentrationObserver {
  public:
    StopWatch(DustTransport& dust, const std::atomic<bool>* stop) : dust_(dust), stop_(stop) {}
    void AfterInjection(int32_t) override { Look(); }
    void AfterDrainSteps() override { Look(); }
    bool Stopped() const { return stopped_; }

  private:
    void Look() {
        // Remembers that the stop came from here, so that the caller can tell a replica cut short
        // from one that ran to its end. Without a stop flag the replica is never interrupted.
        if (stop_ && stop_->load()) dust_.ConcStopFlag = stopped_ = true;
    }
    DustTransport& dust_;
    const std::atomic<bool>* stop_;
    bool stopped_ = false;
};

/// Keeps the first message of any replica: all replicas refuse alike, so one says it for all.
class FirstMessage : public MessageReporter {
  public:
    void ShowMessage(const std::string& text) override {
        std::lock_guard lock(mutex_);
        if (!text_) text_ = text;
    }
    // Reads without the lock, so call it only once the parallel loop has ended.
    const std::optional<std::string>& Text() const { return text_; }

  private:
    std::mutex mutex_;
    std::optional<std::string> text_;
};

}  // namespace

ReplicaSummary SummariseReplicas(const std::vector<ReplicaResult>& results) {
    // Gathers one quantity over the replicas, picked out by the function passed in, and hands the
    // values to Summarise as doubles.
    auto summary = [&](auto value) {
        std::vector<double> values;
        for (const ReplicaResult& r : results)
            values.push_back(static_cast<double>(value(r)));
        return Summarise(values);
    };
    ReplicaSummary s;
    s.OutConcentration = summary([](const ReplicaResult& r) { return r.OutConcentration; });
    s.InConcentration = summary([](const ReplicaResult& r) { return r.InConcentration; });
    s.DrawnOffFraction = summary([](const ReplicaResult& r) { return r.DrawnOffFraction(); });
    // The first result sets the number of fractions, so every result must have at least as many
    // shares; no results give no share summaries.
    const size_t fractions = results.empty() ? 0 : results.front().Shares.size();
    for (size_t j = 0; j < fractions; ++j)
        s.Shares.push_back(summary([j](const ReplicaResult& r) { return r.Shares[j]; }));
    return s;
}

bool RunDustReplicas(const ShelterEngine& engine, uint64_t first, int count,
                     const ReplicaRun& settings, std::vector<ReplicaResult>& results) {
    results.clear();
    if (count <= 0) return true;
    FrozenCarrier air(engine.ParticleWorld(), engine.FreeVortexCount);
    FirstMessage refusal;
    // One slot per replica: each thread writes only its own, which needs no lock and keeps replica
    // order whatever order they finish in.
    std::vector<std::optional<ReplicaResult>> done(static_cast<size_t>(count));
    std::exception_ptr fault;
    std::mutex finishedMutex;

    // One replica a thread at a time, taken in order as threads come free.
#pragma omp parallel for schedule(dynamic, 1) num_threads(std::max(1, settings.threads))
    for (int r = 0; r < count; ++r) {
        // An exception must not leave an OpenMP loop body, or the program would terminate; it is
        // caught here and carried out in `fault`.
        try {
            DustTransport dust;
            dust.Properties = engine.Dust.Properties;
            dust.DrainLimit = engine.Dust.DrainLimit;
            dust.DrainTime = engine.Dust.DrainTime;
            dust.LiteralPath = engine.LiteralPath;
            dust.ClassicModel = engine.ClassicModel;
            dust.Functions = engine.Functions();
            // The parallelism is across replicas, so each one computes on a single thread.
            dust.Threads = 1;
            dust.Replica = first + static_cast<uint64_t>(r);
            StopWatch watch(dust, settings.stop);
            // A refused or stopped replica leaves its slot empty; a stopped one is dropped even if
            // the run returned true.
            if (!dust.RunConcentration(air, settings.NumParticle, settings.NumIteration, false,
                                       &refusal, &watch) ||
                watch.Stopped())
                continue;
            ReplicaResult result;
            result.Replica = dust.Replica;
            result.OutConcentration = dust.OutConcentration;
            result.InConcentration = dust.InConcentration;
            // Widened before multiplying: 100000 particles in 100000 iterations make 10^10, beyond
            // 32 bits.
            result.Released = int64_t(settings.NumParticle) * settings.NumIteration;
            for (const int32_t c : dust.OutCounts)
                result.DrawnOff += c;
            result.Escaped = dust.EscapedCount;
            result.InFlight = dust.ParticleCount;
            for (const TFraction& f : dust.OutComposition)
                result.Shares.push_back(f.Share);
            if (settings.finished) {
                // Serialises the callback, which sees the result before it is moved into its slot.
                // If the callback throws, the lock is released before the catch below takes it
                // again.
                std::lock_guard lock(finishedMutex);
                settings.finished(result);
            }
            done[static_cast<size_t>(r)] = std::move(result);
        } catch (...) {
            std::lock_guard lock(finishedMutex);
            if (!fault) fault = std::current_exception();
        }
    }
    // A fault outranks a refusal, and `results` is then still empty.
    if (fault) std::rethrow_exception(fault);
    if (refusal.Text()) {
        if (engine.Reporter) engine.Reporter->ShowMessage(*refusal.Text());
        return false;
    }
    // Closes the gaps of stopped replicas: with first 5 and count 4, stopping replica 6 leaves 5,
    // 7, 8.
    for (std::optional<ReplicaResult>& result : done)
        if (result) results.push_back(std::move(*result));
    return true;
}

}  // namespace shelter
