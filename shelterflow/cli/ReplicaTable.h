#pragma once
/// Replicas of the concentration run computed in blocks apart, gathered again: a parameter
/// study's table (scripts/sweep over `conc --replicas K --first-replica N --json` for several N,
/// on one machine or several) holds in every row one block, each replica in the columns
/// Runs.<k>.<name>.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shelterflow/engine/DustReplicas.h"

/// Replicas gathered from one table or several, each replica once.
class ReplicaTables {
  public:
    /// Adds the replicas of every row of the CSV text; `source` names it in the messages.
    /// cli::UsageError for a replica given twice (here or in a table added before), a cell that is
    /// not a number, or a composition other than the tables' before.
    void Add(const std::string& text, const std::string& source);
    /// The replicas in order of replica; cli::UsageError when there is none or when they disagree
    /// on the number of fractions.
    std::vector<shelter::ReplicaResult> Results() const;
    /// The bounds of the composition's fractions (empty when no table gave them).
    const shelter::TFractionArray& Fractions() const { return fractions_; }

  private:
    std::map<uint64_t, shelter::ReplicaResult> byReplica_;
    shelter::TFractionArray fractions_;
};
