/*
 * Formats Extended values through std::to_chars, with NaN and infinities answered before any
 * conversion; the JSON text is GeneralDecimal's, adjusted.
 */
#include "core/DecimalText.h"

#include <charconv>
#include <cmath>

std::string ExactDecimal(Extended value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so result.ptr marks where the text ends.
    return std::string(buffer, result.ptr);
}

std::string GeneralDecimal(Extended value, int significant) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[96];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, significant);
    return std::string(buffer, result.ptr);
}

std::string JsonRealText(Extended value) {
    if (!std::isfinite(value)) return "null";
    std::string text = GeneralDecimal(value, 21);
    // 5 arrives as "5" and becomes "5.0"; 1e21 arrives as "1e+21" and stays.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}
