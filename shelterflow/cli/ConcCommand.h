#pragma once
/// The concentration run of shelterflow-cli: options, the run with its progress, the results as
/// the result window shows them or as JSON, and the particle records.

#include <cstdint>
#include <string>
#include <vector>

#include "shelterflow/engine/DustReplicas.h"
#include "shelterflow/engine/ShelterEngine.h"

inline constexpr int64_t kDefaultDrainLimit = shelter::kDefaultDrainLimit;
inline constexpr double kDefaultDrainTime = static_cast<double>(shelter::kDefaultDrainTime);

struct ConcOptions {
    int particles = 10;  ///< released at each moment
    int moments = 10;    ///< release moments
    bool move = false;   ///< vortices keep moving
    bool json = false;
    std::string fractions;  ///< "lower,upper,share;..." in micrometres
    std::string records;    ///< CSV file of the particles' fates
    /// Most drain steps (-1: not given, then kDefaultDrainLimit in the classic model and no
    /// bound in steps in the sound one).
    int64_t drainLimit = -1;
    std::string drainTime;  ///< the sound model's bound in seconds (empty: the default)
    std::vector<std::string> dustSettings;  ///< NAME=VALUE of the dust parameters
    int replicas = 0;                       ///< repeated runs with their spread (0: one run)
    std::string untilCi;     ///< percent: replicas added until the interval is this narrow
    int maxReplicas = 1000;  ///< the bound of --until-ci
    /// The number of the first replica: blocks computed apart (on several machines) together
    /// are the replicas of one run.
    int64_t firstReplica = 0;
};

/// Whether a --set names a dust parameter.
bool IsDustSetting(const std::string& setting);

/// Puts the dust parameters, the composition and the drain bounds of the options into the dust
/// model of the sound or the classic model; cli::UsageError for anything the run could not work
/// with, before anything is computed.
void ApplyDustOptions(shelter::DustTransport& dust, const ConcOptions& options, bool classic);

/// Runs the concentration run on the engine's present flow and prints the results; returns the
/// exit status.
int RunConcentrationCommand(ShelterEngine& engine, const ConcOptions& options);

/// Prints the replicas' spread and each replica (as text or one JSON object); `fractions` gives
/// the composition's bounds. Returns the exit status.
int PrintReplicas(const std::vector<shelter::ReplicaResult>& replicas,
                  const shelter::TFractionArray& fractions, bool json, bool stopped);
