#pragma once
/// Replicas of the concentration run: the same release into the same frozen flow, each drawing
/// its particle diameters from its own part of the random sequence, so that the spread of the
/// results shows how far one run's output concentration can be trusted.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/SampleStatistics.h"
#include "shelterflow/engine/ShelterEngine.h"

namespace shelter {

/// What one replica gave.
struct ReplicaResult {
    uint64_t Replica = 0;
    Extended OutConcentration = 0;  ///< kg/m3
    Extended InConcentration = 0;   ///< kg/m3, as injected
    int64_t Released = 0;           ///< particles released
    int64_t DrawnOff = 0;           ///< counted out through the suction openings
    int64_t Escaped = 0;            ///< fallen out through inflow openings
    int64_t InFlight = 0;           ///< left in the air when the run ended at its drain bound
    std::vector<Extended> Shares;   ///< the composition of the dust drawn off, by fraction
    Extended DrawnOffFraction() const {
        return Released > 0 ? static_cast<Extended>(DrawnOff) / Released : 0;
    }
};

/// The replicas' spread: each quantity's mean, standard deviation and 95 % interval.
struct ReplicaSummary {
    SampleSummary OutConcentration, InConcentration, DrawnOffFraction;
    std::vector<SampleSummary> Shares;  ///< by fraction
};
ReplicaSummary SummariseReplicas(const std::vector<ReplicaResult>& results);

/// Settings of a set of replicas.
struct ReplicaRun {
    int32_t NumParticle = 10;
    int32_t NumIteration = 10;
    int threads = 1;  ///< replicas run side by side, each on one thread
    /// Set from outside to end the replicas not yet finished after their present step.
    const std::atomic<bool>* stop = nullptr;
    /// Told of every finished replica, from the thread that ran it, one at a time.
    std::function<void(const ReplicaResult&)> finished;
};

/// Runs replicas first, first + 1, ..., first + count - 1 of the concentration run on the
/// engine's present, frozen vortex structure with its dust properties and drain bound (the
/// engine is only read). Replica 0 gives today's single run bit for bit, and every replica the
/// same result on any number of threads. Results come in order of replica. Returns false, with
/// the message to the engine's reporter, when the run cannot start (as RunConcentration); throws
/// ArithmeticFault on a floating-point fault of any replica. A stopped set returns the replicas
/// that finished.
bool RunDustReplicas(const ShelterEngine& engine, uint64_t first, int count,
                     const ReplicaRun& settings, std::vector<ReplicaResult>& results);

}  // namespace shelter
