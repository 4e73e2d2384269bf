#pragma once
/// Tick positions and label texts of the pulsation chart's axes. No Qt.

#include <string>
#include <vector>

/// Evenly spaced ticks that cover a data range.
struct AxisScale {
    double Min = 0, Max = 1, Step = 1;
    /// Min, Min + Step, ... up to Max.
    std::vector<double> Ticks() const;
};

/// A range from a multiple of a round step (1, 2 or 5 times a power of ten) below `low` to one
/// above `high`, with at most about `maxTicks` ticks. An empty or non-finite range becomes a
/// range of one unit around the value.
AxisScale NiceAxisScale(double low, double high, int maxTicks = 8);

/// The value with up to 5 decimals and no trailing zeros, at least one integer digit, thousands
/// grouped by a non-breaking space, decimal comma: 1234.5 -> "1 234,5", 0.000004 -> "0".
std::string AxisValueText(double value);
