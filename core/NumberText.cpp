#include "core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

// std::to_chars / std::from_chars are used instead of printf / strtold: they behave as in the C
// locale whatever the process locale is, and for Extended they round exactly like glibc's
// printf ("%.*Le" / "%.*Lf": correct rounding of the binary value, ties to even) and strtold.

namespace numtext {
namespace {

constexpr int kGeneralDigits = 15;

/// The value written by std::to_chars with `digits` digits after the point, in fixed or
/// scientific form ("-12.50", "1.250e+05").
std::string ToChars(Extended value, std::chars_format format, int digits) {
    // Fixed form: at most 4933 integer digits for Extended; callers keep it far below that.
    std::string text(static_cast<size_t>(digits) + 64, '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, format, digits);
    if (result.ec != std::errc()) throw std::logic_error("numtext: number buffer too small");
    text.resize(static_cast<size_t>(result.ptr - text.data()));
    return text;
}

/// The decimal exponent of the value rounded to `significant` digits (so 9.9996 to 4 digits gives
/// 1, because it is written 10.00). The value must be finite and non-zero.
int RoundedExponent(Extended value, int significant) {
    const std::string text = ToChars(value, std::chars_format::scientific, significant - 1);
    const size_t e = text.find('e');
    return std::stoi(text.substr(e + 1));  // "+05" / "-07"
}

/// "-0.000" -> "0.000": a value that rounds to zero is shown without a sign.
void DropSignOfZero(std::string& text) {
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos) {
        text.erase(0, 1);
    }
}

/// Removes trailing zeros after the point, then the point itself when nothing follows it.
void TrimFraction(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
}

void UseDecimalComma(std::string& text) {
    std::replace(text.begin(), text.end(), '.', kDecimalSeparator);
}

/// Scientific notation with up to `significant` digits: "-1,235E5", "1E-7".
std::string Scientific(Extended value, int significant) {
    std::string text = ToChars(value, std::chars_format::scientific, significant - 1);
    const size_t e = text.find('e');
    const int exponent = std::stoi(text.substr(e + 1));
    text.erase(e);
    TrimFraction(text);
    UseDecimalComma(text);
    return text + 'E' + std::to_string(exponent);
}

/// "NAN", "INF", "-INF"; empty for finite values.
std::string NonFinite(Extended value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    return {};
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Skips the digits at `pos`; returns how many there were.
size_t SkipDigits(std::string_view text, size_t& pos) {
    const size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos - start;
}

}  // namespace

std::string FormatFixed(Extended value, int decimals, int precision) {
    if (precision < 1 || precision > 18 || decimals < 0) {
        throw std::invalid_argument("numtext::FormatFixed: precision must be 1..18, decimals >= 0");
    }
    if (std::string text = NonFinite(value); !text.empty()) return text;

    // Rounding at the precision-th significant digit means rounding to (precision - 1 - exponent)
    // places; the exponent is taken after that rounding so that a carry into a new leading digit
    // counts for the integer part. (Rounding one place coarser after such a carry gives the same
    // power of ten, so the single rounding below is still right.)
    int places = decimals;
    if (value != 0) {
        const int exponent = RoundedExponent(value, precision);
        if (exponent + 1 > precision) return Scientific(value, precision);
        places = std::min(decimals, precision - 1 - exponent);
    }

    std::string text = ToChars(value, std::chars_format::fixed, places);
    DropSignOfZero(text);
    if (decimals > 0) {
        if (places == 0) text += '.';
        text.append(static_cast<size_t>(decimals - places), '0');
    }
    UseDecimalComma(text);
    return text;
}

std::string FormatGeneral(Extended value) {
    if (std::string text = NonFinite(value); !text.empty()) return text;
    if (value == 0) return "0";

    // The choice of notation goes by the value as shown, i.e. rounded to 15 digits.
    const int exponent = RoundedExponent(value, kGeneralDigits);
    if (exponent < -5 || exponent >= kGeneralDigits) return Scientific(value, kGeneralDigits);

    std::string text =
        ToChars(value, std::chars_format::fixed, std::max(0, kGeneralDigits - 1 - exponent));
    TrimFraction(text);
    UseDecimalComma(text);
    return text;
}

std::string FormatInteger(int64_t value) {
    return std::to_string(value);
}

bool TryReadReal(std::string_view text, Extended& value) {
    const std::string_view s = Trim(text);

    // Check the form and build a copy with '.' and without a leading '+' for from_chars.
    std::string normal;
    size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
    size_t digits = SkipDigits(s, pos);
    if (pos < s.size() && (s[pos] == ',' || s[pos] == '.')) {
        normal = std::string(s.substr(0, pos)) + '.';
        const size_t fractionStart = ++pos;
        digits += SkipDigits(s, pos);
        normal += s.substr(fractionStart, pos - fractionStart);
    } else {
        normal = std::string(s.substr(0, pos));
    }
    if (digits == 0) return false;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        const size_t exponentStart = pos++;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
        if (SkipDigits(s, pos) == 0) return false;
        normal += s.substr(exponentStart, pos - exponentStart);
    }
    if (pos != s.size()) return false;
    if (normal.front() == '+') normal.erase(0, 1);

    Extended result = 0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), result,
                                           std::chars_format::general);
    if (ec != std::errc() || end != normal.data() + normal.size()) return false;
    value = result;
    return true;
}

bool TryReadInteger(std::string_view text, int32_t& value) {
    std::string_view s = Trim(text);
    const bool negative = !s.empty() && s.front() == '-';
    if (negative || (!s.empty() && s.front() == '+')) s.remove_prefix(1);
    if (s.empty() || !std::all_of(s.begin(), s.end(), IsDigit)) return false;

    // Read the magnitude as 64 bits so that -2147483648 needs no extra handling; longer digit
    // strings fail as out of range.
    int64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    const int64_t result = negative ? -magnitude : magnitude;
    if (result < INT32_MIN || result > INT32_MAX) return false;
    value = static_cast<int32_t>(result);
    return true;
}

Extended ReadReal(std::string_view text) {
    Extended value = 0;
    if (!TryReadReal(text, value)) {
        throw NumberFormatError("'" + std::string(text) + "' is not a valid floating point value");
    }
    return value;
}

int32_t ReadInteger(std::string_view text) {
    int32_t value = 0;
    if (!TryReadInteger(text, value)) {
        throw NumberFormatError("'" + std::string(text) + "' is not a valid integer value");
    }
    return value;
}

}  // namespace numtext
