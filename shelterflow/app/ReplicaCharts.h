#pragma once
/// The spread of repeated concentration runs as the result window draws it: the histogram of the
/// replicas' output concentrations, and the composition of the dust drawn off with the 95 %
/// intervals of its shares as error bars.

#include <vector>

#include "shelterflow/engine/DustReplicas.h"

class QChart;

namespace replica_charts {

/// A chart with the window's look (white, no animation, legend hidden), empty.
QChart* NewChart(const char* title);

/// Fills `chart` afresh with the histogram of the replicas' output concentrations: about the
/// square root of their count of equal bins (3 to 15) over their range, the concentrations
/// in units of a power of ten that the axis names.
void ShowConcentrationHistogram(QChart& chart, const std::vector<shelter::ReplicaResult>& results);

/// Fills `chart` afresh with the mean share of each fraction as a bar and its 95 % interval as
/// an error bar over it.
void ShowComposition(QChart& chart, const std::vector<SampleSummary>& shares);

}  // namespace replica_charts
