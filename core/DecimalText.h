#pragma once
/// Numbers for machine-readable and vector outputs, written the same whatever the C locale says:
/// a point as the separator, never a comma (the windows set the user's locale, in which printf
/// would write "0,5").

#include <string>

#include "core/Numeric.h"

/// The shortest text that reads back as the same value ("nan", "inf", "-inf" for the others).
std::string ExactDecimal(Extended value);

/// As printf's %.*Lg writes it in the C locale: `significant` digits, trailing zeros dropped.
std::string GeneralDecimal(Extended value, int significant);

/// A JSON real: 21 significant digits, enough to give the 80-bit value back, and always with a
/// point or an exponent, so that a typed reader sees a real even for a whole number; null for a
/// value JSON cannot hold.
std::string JsonRealText(Extended value);
