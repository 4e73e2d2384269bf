/*
 * Builds the Russian result texts from numbers formatted by numtext and fixed wording. The
 * functions keep no state and share their formats: intervals use the same decimals as the single
 * values, and the drawn-off text wraps ShareIntervalText. Counts go through std::to_string
 * instead.
 */
#include "shelterflow/engine/DustTexts.h"

#include "core/NumberText.h"

namespace shelter {

std::string ParticleDtText(Extended ParticleDt) {
    // 1e-7 is the last place seven decimals can show, so a smaller step such as 4e-8 would be lost
    // in fixed notation.
    const std::string value = ParticleDt < 1e-7L ? numtext::FormatGeneral(ParticleDt)
                                                 : numtext::FormatFixed(ParticleDt, 7, 8);
    return "Шаг по времени: " + value + " c";
}

std::string ConcentrationText(Extended concentration) {
    return numtext::FormatFixed(concentration, 10, 12) + " кг/м3";
}

std::vector<std::string> CompositionRowTexts(int row, const TFraction& fraction) {
    // Bounds are stored in metres: 3e-5 becomes 30.0 micrometres.
    return {numtext::FormatInteger(row), numtext::FormatFixed(fraction.Lower * 1e6L, 1, 3),
            numtext::FormatFixed(fraction.Upper * 1e6L, 1, 3),
            numtext::FormatFixed(fraction.Share, 3, 4)};
}

}  // namespace shelter

namespace shelter {

std::string EscapedCountText(int64_t count) {
    return "Частиц выпало через приточные отверстия: " + std::to_string(count);
}

namespace {
/// "повтор", "повтора" or "повторов", as the count asks.
std::string RepeatsWord(int n) {
    const int lastTwo = n % 100, last = n % 10;
    // The teens must be tested before the last digit: 11 and 112 take "повторов", while 21 takes
    // "повтор" and 22 "повтора".
    if (lastTwo >= 11 && lastTwo <= 14) return "повторов";
    if (last == 1) return "повтор";
    if (last >= 2 && last <= 4) return "повтора";
    return "повторов";
}
}  // namespace

std::string ConcentrationIntervalText(Extended mean, Extended halfWidth, int replicas) {
    return numtext::FormatFixed(mean, 10, 12) + " ± " + numtext::FormatFixed(halfWidth, 10, 12) +
           " кг/м3 (95 %, " + std::to_string(replicas) + " " + RepeatsWord(replicas) + ")";
}

std::string ShareIntervalText(const SampleSummary& summary) {
    return numtext::FormatFixed(summary.Mean, 3, 4) + " ± " +
           numtext::FormatFixed(summary.HalfWidth95, 3, 4);
}

std::string DrawnOffFractionText(const SampleSummary& summary) {
    return "Доля отсосанных частиц: " + ShareIntervalText(summary);
}

std::string InFlightAfterDrainText(int64_t count, int64_t drainSteps) {
    return "Частиц осталось в полете: " + std::to_string(count) + " (расчет окончен после " +
           std::to_string(drainSteps) + " шагов)";
}

}  // namespace shelter
