#pragma once
/// Texts of the concentration run and its results, shared by the window and the command-line
/// tool.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Records.h"
#include "core/SampleStatistics.h"

namespace shelter {

/// "Шаг по времени: 0,0007004 c": general notation below 1e-7, fixed with 7 decimals otherwise.
std::string ParticleDtText(Extended ParticleDt);

/// A concentration as the result window shows it: "0,0000300000 кг/м3".
std::string ConcentrationText(Extended concentration);

/// The cells of one composition row of the result window: number, lower and upper bound in
/// micrometres, share.
std::vector<std::string> CompositionRowTexts(int row, const TFraction& fraction);

}  // namespace shelter

namespace shelter {

/// "Частиц выпало через приточные отверстия: 3": dust that left where air comes in.
std::string EscapedCountText(int64_t count);

/// A concentration with the half-width of its 95 % interval over `replicas` repeated runs:
/// "0,0000103000 ± 0,0000006000 кг/м3 (95 %, 20 повторов)".
std::string ConcentrationIntervalText(Extended mean, Extended halfWidth, int replicas);

/// A share or fraction over repeated runs with the half-width of its 95 % interval:
/// "0,550 ± 0,031".
std::string ShareIntervalText(const SampleSummary& summary);

/// "Доля отсосанных частиц: 0,550 ± 0,031": the part of the released dust drawn off.
std::string DrawnOffFractionText(const SampleSummary& summary);

/// "Частиц осталось в полете: 2 (расчет окончен после 20000 шагов)": what a run that reached its
/// drain bound left in the air.
std::string InFlightAfterDrainText(int64_t count, int64_t drainSteps);

}  // namespace shelter
