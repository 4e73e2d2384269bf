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

/// The unit an axis is labelled in: the base unit, or a millionth or a milliardth of it when
/// ticks that close would read alike with five decimals.
struct AxisUnit {
    double Factor = 1;  ///< axis values are multiplied by it for their labels
    std::string Name;   ///< "м/с", "мкм/с", "нм/с" for base "м/с"
};

/// The unit for ticks `step` apart: the base unit while five decimals tell the ticks apart
/// (step at least 1e-5), the micro unit down to a step of 1e-8 (labels 0,01 apart), the nano
/// unit below.
AxisUnit ChooseAxisUnit(double step, const std::string& baseUnit);

/// The value with up to 5 decimals and no trailing zeros, at least one integer digit, thousands
/// grouped by a non-breaking space, decimal comma: 1234.5 -> "1 234,5", 0.000004 -> "0".
std::string AxisValueText(double value);
