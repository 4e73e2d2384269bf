#pragma once
/// Elementary functions of Extended arguments built from the basic operations alone (+, -, *, /,
/// square root, exact scaling), which IEEE arithmetic rounds the same way on every processor. The
/// processor's own transcendental instructions (fpatan, fyl2x) round their last bit differently
/// from one maker to another, and a chaotic flow carries one such bit into visible differences;
/// with these functions the same run gives the same bits on every x86-64 machine.
///
/// Each result lies within one unit in the last place of the correctly rounded value (tested
/// against arbitrary-precision references over the ranges below). Special values follow the C
/// library: NaN in, NaN out; log(0) = -inf with a division-by-zero fault, log of a negative
/// number, sin and cos of an infinity and asin, acos beyond [-1, 1] give NaN with an invalid
/// operation fault, so that the engines' fault checks see what they saw before.

#include <cmath>

#include "core/Numeric.h"

namespace xmath {

Extended Log(Extended x);
Extended Atan(Extended x);
Extended Atan2(Extended y, Extended x);
/// The argument is reduced by pi/2 in four pieces: within one unit for |x| < 2^20 (tested), and
/// losing accuracy gradually beyond (the engines' angles stay below 10).
Extended Sin(Extended x);
Extended Cos(Extended x);
void SinCos(Extended x, Extended& s, Extended& c);
Extended Asin(Extended x);
Extended Acos(Extended x);

}  // namespace xmath

/// Which elementary functions a model computes with: the portable ones above (the sound model:
/// the same bits everywhere) or the C library's, which use the processor's instructions (the
/// classic model: what a literal Extended program computes on the machine that runs it).
enum class ElementaryFunctions : unsigned char { Portable, Processor };

/// The chosen model's functions, one call each.
struct Elementary {
    ElementaryFunctions Kind = ElementaryFunctions::Portable;

    bool Portable() const { return Kind == ElementaryFunctions::Portable; }
    Extended Log(Extended x) const { return Portable() ? xmath::Log(x) : std::log(x); }
    Extended Atan(Extended x) const { return Portable() ? xmath::Atan(x) : std::atan(x); }
    Extended Atan2(Extended y, Extended x) const {
        return Portable() ? xmath::Atan2(y, x) : std::atan2(y, x);
    }
    Extended Sin(Extended x) const { return Portable() ? xmath::Sin(x) : std::sin(x); }
    Extended Cos(Extended x) const { return Portable() ? xmath::Cos(x) : std::cos(x); }
    void SinCos(Extended x, Extended& s, Extended& c) const;
    Extended Asin(Extended x) const { return Portable() ? xmath::Asin(x) : std::asin(x); }
    Extended Acos(Extended x) const { return Portable() ? xmath::Acos(x) : std::acos(x); }
};

/// The functions of a model: the classic one keeps the processor's.
inline Elementary ElementaryFor(bool classicModel) {
    return {classicModel ? ElementaryFunctions::Processor : ElementaryFunctions::Portable};
}
