/*
 * Chooses round tick positions for a chart axis and turns tick values into label text.
 * NiceAxisScale fixes the step and widens both ends to multiples of it, and Ticks walks that
 * range. ChooseAxisUnit picks a factor from the step; the caller multiplies a tick by it before
 * AxisValueText formats the result.
 */
#include "roomflow/app/AxisScale.h"

#include <cmath>

#include "core/NumberText.h"

std::vector<double> AxisScale::Ticks() const {
    std::vector<double> ticks;
    // The quotient is rounded because it can fall just under a whole number, and truncating would
    // then lose the last tick. Each tick is computed from Min, so rounding errors do not add up
    // along the axis.
    const long count = std::lround((Max - Min) / Step);
    for (long i = 0; i <= count; ++i)
        ticks.push_back(Min + static_cast<double>(i) * Step);
    return ticks;
}

AxisScale NiceAxisScale(double low, double high, int maxTicks) {
    if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0;
    if (high < low) std::swap(low, high);
    // A range without usable width is opened by half a unit each way, so 3..3 becomes 2.5..3.5; a
    // zero width would otherwise reach log10 below.
    if (high - low <= std::fabs(high) * 1e-12) {
        low -= 0.5;
        high += 0.5;
    }
    // For 0..10 with 8 ticks, rough is 10 / 7 = 1.43 and power is 1; factor 1 is too small, so the
    // step becomes 2 and the ticks run 0, 2, ... 10. If not even factor 5 reaches rough, the step
    // stays at 10 * power.
    const double rough = (high - low) / std::max(1, maxTicks - 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough) {
            step = factor * power;
            break;
        }
    // The small allowance keeps a bound that is already a multiple of the step where it is.
    AxisScale scale;
    scale.Step = step;
    scale.Min = std::floor(low / step + 1e-9) * step;
    scale.Max = std::ceil(high / step - 1e-9) * step;
    return scale;
}

AxisUnit ChooseAxisUnit(double step, const std::string& baseUnit) {
    // Written as a negation so that a step that is not a number also keeps the base unit.
    if (!(step < 1e-5)) return {1, baseUnit};
    if (step >= 1e-8) return {1e6, "мк" + baseUnit};
    return {1e9, "н" + baseUnit};
}

std::string AxisValueText(double value) {
    std::string text = numtext::FormatFixed(value, 5, 18);
    const size_t comma = text.find(numtext::kDecimalSeparator);
    // Text with an exponent is left alone, since its trailing zeros belong to the exponent.
    // Otherwise "2,50000" becomes "2,5", and "3,00000" loses its separator too and becomes "3".
    if (comma != std::string::npos && text.find('E') == std::string::npos) {
        size_t end = text.size();
        while (end > comma + 1 && text[end - 1] == '0')
            --end;
        if (end == comma + 1) end = comma;
        text.resize(end);
    }
    // The sign is kept out of the grouping, so "-123" gets no space after the minus. Working from
    // the right keeps the remaining offsets valid: for "1234567" the spaces go in at 4 and then at
    // 1.
    const size_t digitsBegin = text.starts_with('-') ? 1 : 0;
    size_t digitsEnd = text.find_first_not_of("0123456789", digitsBegin);
    if (digitsEnd == std::string::npos) digitsEnd = text.size();
    // "\u00a0" between groups of three integer digits, from the right.
    for (size_t at = digitsEnd; at > digitsBegin + 3; at -= 3)
        text.insert(at - 3, "\u00a0");
    return text;
}
