#pragma once
/// Number texts: how numbers are written for and read from the user.
///
/// Every text shown to the user uses the decimal comma. Reading accepts either the comma or the
/// point. Nothing here depends on the process locale (a Qt application sets it from the
/// environment, which would otherwise change what printf and strtod do with the separator).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Numeric.h"

namespace numtext {

/// The separator in every text shown to users.
inline constexpr char kDecimalSeparator = ',';

/// Thrown when a text cannot be read as a number.
class NumberFormatError : public std::runtime_error {
    using runtime_error::runtime_error;
};

/// Fixed notation: the value rounded once, at whichever comes first of `precision` significant
/// digits and `decimals` digits after the separator, and written with exactly `decimals` digits
/// after the separator (padded with zeros). When the integer part needs more than `precision`
/// digits, the value is written in scientific notation with up to `precision` significant digits.
/// Values that round to zero are written without a minus sign.
/// `precision` must be 1..18 and `decimals` must be >= 0, otherwise std::invalid_argument.
std::string FormatFixed(Extended value, int decimals, int precision);

/// General notation: up to 15 significant digits, no trailing zeros and no separator when nothing
/// follows it. Fixed notation when the value rounded to 15 significant digits is 0 or lies in
/// [0.00001, 10^15); scientific otherwise ("1,5E-7", "1E20").
std::string FormatGeneral(Extended value);

/// Plain decimal, '-' for negatives.
std::string FormatInteger(int64_t value);

/// Reads a real: optional surrounding blanks, optional sign, digits with a decimal comma or a
/// decimal point (at least one digit), optional exponent (E or e, optional sign, digits).
/// Returns the correctly rounded Extended. Values beyond the Extended range (overflow, and
/// underflow below the normal range) are rejected.
/// Throws NumberFormatError "'<text>' is not a valid floating point value".
Extended ReadReal(std::string_view text);

/// Reads an integer: optional surrounding blanks, optional sign, decimal digits, within int32.
/// Throws NumberFormatError "'<text>' is not a valid integer value".
int32_t ReadInteger(std::string_view text);

/// As ReadReal / ReadInteger, but return false instead of throwing; `value` is left unchanged
/// on failure.
bool TryReadReal(std::string_view text, Extended& value);
bool TryReadInteger(std::string_view text, int32_t& value);

}  // namespace numtext
