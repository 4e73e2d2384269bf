#pragma once
/// Number types and the rounding rule shared by both programs.

#include <cfloat>
#include <cmath>
#include <cstdint>

/// All arithmetic of the simulations is carried out in the 80-bit x87 extended format.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the 80-bit x87 format (64-bit significand)");

/// Rounds to the nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
/// Relies on the default rounding mode, which the programs never change.
inline int64_t RoundHalfEven(Extended x) {
    return static_cast<int64_t>(std::nearbyintl(x));
}

/// The integer part of x (towards zero).
inline int64_t TruncToInt(Extended x) {
    return static_cast<int64_t>(x);
}
