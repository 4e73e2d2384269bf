// The portable Extended functions against correctly rounded references made with
// arbitrary-precision arithmetic (scripts/extended-math-tables), their special values, and the
// choice between them and the processor's.

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/ExtendedMath.h"

namespace {

/// The position of a finite Extended value on the line of all of them: neighbours differ by 1,
/// so the difference of two positions is their distance in units in the last place.
__int128 Ordinal(Extended v) {
    // An Extended here is the x87 80-bit format: eight bytes of significand, then two of sign and
    // exponent. Just those ten bytes are copied, because the rest of the object is padding with no
    // defined content.
    unsigned char bytes[10];
    std::memcpy(bytes, &v, sizeof bytes);
    uint64_t significand;
    uint16_t signAndExponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);
    // The low 15 bits are the exponent and the top bit is the sign. 128 bits are needed, since the
    // exponent shifted by 63 does not fit in 64. For example, 1.0 maps to 16383 * 2^63 and the
    // value just below it to 16382 * 2^63 + 2^63 - 1, which is one less.
    const __int128 exponent = signAndExponent & 0x7fff;
    // Normal numbers carry the leading bit explicitly; counted once per binade.
    const __int128 magnitude =
        exponent == 0 ? __int128(significand)
                      : (exponent << 63) + __int128(significand & 0x7fffffffffffffffull);
    // Negative values mirror the positive ones, so the positions run on through zero. Both zeros
    // land on 0 and count as equal here.
    return (signAndExponent & 0x8000) ? -magnitude : magnitude;
}

long long UlpDistance(Extended a, Extended b) {
    const __int128 d = Ordinal(a) - Ordinal(b);
    return static_cast<long long>(d < 0 ? -d : d);
}

// Keys are the names in the first column of the reference table, and each call takes its arguments
// in column order, so atan2 expects y before x. The final check of the reference test also walks
// this map, so a function added here needs rows in the table.
const std::map<std::string, std::function<Extended(const std::vector<Extended>&)>> kFunctions = {
    {"log", [](const auto& a) { return xmath::Log(a[0]); }},
    {"atan", [](const auto& a) { return xmath::Atan(a[0]); }},
    {"atan2", [](const auto& a) { return xmath::Atan2(a[0], a[1]); }},
    {"sin", [](const auto& a) { return xmath::Sin(a[0]); }},
    {"cos", [](const auto& a) { return xmath::Cos(a[0]); }},
    {"asin", [](const auto& a) { return xmath::Asin(a[0]); }},
    {"acos", [](const auto& a) { return xmath::Acos(a[0]); }},
};

}  // namespace

// Each row holds a function name, its arguments and the expected result last, separated by commas.
// The loop stops at the first row that is off by more than one unit, while the share of exact
// results is judged once all rows are read.
TEST(ExtendedMath, WithinOneUnitOfTheCorrectlyRoundedReferences) {
    std::ifstream in(EXTENDED_MATH_REFERENCE);
    ASSERT_TRUE(in) << EXTENDED_MATH_REFERENCE;
    std::map<std::string, int> rows, exact;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        std::string name, field;
        std::getline(fields, name, ',');
        std::vector<Extended> values;
        while (std::getline(fields, field, ','))
            values.push_back(std::strtold(field.c_str(), nullptr));  // hexadecimal: exact
        // An unknown name ends the test here, before the end iterator could be dereferenced below.
        const auto f = kFunctions.find(name);
        ASSERT_NE(f, kFunctions.end()) << line;
        // The last field is the reference. Once it is removed, what remains is the argument list,
        // whether the function takes one argument or two.
        const Extended expected = values.back();
        values.pop_back();
        const Extended got = f->second(values);
        ASSERT_LE(UlpDistance(got, expected), 1) << line << " gave " << static_cast<double>(got);
        ++rows[name];
        exact[name] += got == expected;
    }
    // Walking the functions rather than the counted rows makes a function without any rows fail,
    // because rows[name] then yields 0. With 800 rows the second check asks for at least 800 * 95
    // / 100 = 760 exact results.
    for (const auto& [name, f] : kFunctions) {
        EXPECT_GE(rows[name], 800) << name;  // the whole table was read
        // Most results are the correctly rounded value itself.
        EXPECT_GE(exact[name], rows[name] * 95 / 100) << name;
    }
}

TEST(ExtendedMath, SpecialValuesAndTheirFaultsFollowTheCLibrary) {
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    // pi/2, pi and 3pi/4 correctly rounded.
    const Extended halfPi = 0xc90fdaa22168c235p-63L, pi = 0xc90fdaa22168c235p-62L;
    const Extended threeQuartersPi = 0x96cbe3f9990e91a8p-62L;
    // The table is built before any flags are cleared, so faults raised while computing an
    // expected value, such as the library's sin(2^40), do not count against a case.
    const struct {
        const char* what;
        std::function<Extended()> call;
        Extended expected;
        int fault;  // the engines' fault flag the call must raise, 0 for none
    } cases[] = {
        {"log(1)", [] { return xmath::Log(1); }, 0, 0},
        {"log(+0)", [] { return xmath::Log(0.0L); }, -inf, FE_DIVBYZERO},
        {"log(-0)", [] { return xmath::Log(-0.0L); }, -inf, FE_DIVBYZERO},
        {"log(-1)", [] { return xmath::Log(-1); }, nan, FE_INVALID},
        {"log(inf)", [&] { return xmath::Log(inf); }, inf, 0},
        {"log(nan)", [&] { return xmath::Log(nan); }, nan, 0},
        {"atan(-0)", [] { return xmath::Atan(-0.0L); }, -0.0L, 0},
        {"atan(inf)", [&] { return xmath::Atan(inf); }, halfPi, 0},
        {"atan(-inf)", [&] { return xmath::Atan(-inf); }, -halfPi, 0},
        {"atan2(-0, +0)", [] { return xmath::Atan2(-0.0L, 0.0L); }, -0.0L, 0},
        {"atan2(+0, -0)", [] { return xmath::Atan2(0.0L, -0.0L); }, pi, 0},
        {"atan2(-0, -1)", [] { return xmath::Atan2(-0.0L, -1); }, -pi, 0},
        {"atan2(1, 0)", [] { return xmath::Atan2(1, 0); }, halfPi, 0},
        {"atan2(-inf, -inf)", [&] { return xmath::Atan2(-inf, -inf); }, -threeQuartersPi, 0},
        {"atan2(1, -inf)", [&] { return xmath::Atan2(1, -inf); }, pi, 0},
        {"atan2(nan, 1)", [&] { return xmath::Atan2(nan, 1); }, nan, 0},
        {"sin(-0)", [] { return xmath::Sin(-0.0L); }, -0.0L, 0},
        {"cos(-0)", [] { return xmath::Cos(-0.0L); }, 1, 0},
        {"sin(inf)", [&] { return xmath::Sin(inf); }, nan, FE_INVALID},
        {"cos(-inf)", [&] { return xmath::Cos(-inf); }, nan, FE_INVALID},
        {"sin(2^40)", [] { return xmath::Sin(0x1p40L); }, std::sin(0x1p40L), 0},
        {"asin(-1)", [] { return xmath::Asin(-1); }, -halfPi, 0},
        {"asin(-0)", [] { return xmath::Asin(-0.0L); }, -0.0L, 0},
        {"asin(1.5)", [] { return xmath::Asin(1.5L); }, nan, FE_INVALID},
        {"acos(1)", [] { return xmath::Acos(1); }, 0, 0},
        {"acos(-1)", [] { return xmath::Acos(-1); }, pi, 0},
        {"acos(0)", [] { return xmath::Acos(0); }, halfPi, 0},
        {"acos(-2)", [] { return xmath::Acos(-2); }, nan, FE_INVALID},
    };
    // Inexact and underflow are left out: nearly every rounded result raises inexact, so it says
    // nothing about a fault.
    const int engineFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // The flags are sticky, so without this a fault from one case would still be set in the
        // next.
        std::feclearexcept(FE_ALL_EXCEPT);
        const Extended got = cases[i].call();
        // Compared for equality, so a missing flag and an additional one both fail. The flags are
        // read before the result is examined.
        EXPECT_EQ(std::fetestexcept(engineFaults), cases[i].fault);
        // A NaN never equals itself and its bits are not prescribed, so just its kind is checked.
        // Other results must match in every bit, which tells -0 from +0.
        if (std::isnan(cases[i].expected)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_TRUE(SameBits(got, cases[i].expected)) << static_cast<double>(got);
        }
    }
    // The last case raises FE_INVALID, which would otherwise stay set for later tests in this
    // process.
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(ExtendedMath, TheClassicModelKeepsTheProcessorsFunctionsAndTheSoundModelItsOwn) {
    const Elementary processor = ElementaryFor(true), portable = ElementaryFor(false);
    EXPECT_FALSE(processor.Portable());
    EXPECT_TRUE(portable.Portable());
    for (const Extended x : {0.3L, 0.77L, 1.9L, 1234.5L, 0.000123L}) {
        SCOPED_TRACE(static_cast<double>(x));
        EXPECT_TRUE(SameBits(processor.Log(x), std::log(x)));
        EXPECT_TRUE(SameBits(processor.Atan(x), std::atan(x)));
        // A positive first and a negative second argument put the angle between pi/2 and pi, where
        // the plain arctangent of the quotient would be wrong.
        EXPECT_TRUE(SameBits(processor.Atan2(x, -0.4L), std::atan2(x, -0.4L)));
        EXPECT_TRUE(SameBits(processor.Cos(x), std::cos(x)));
        EXPECT_TRUE(SameBits(portable.Log(x), xmath::Log(x)));
        EXPECT_TRUE(SameBits(portable.Atan(x), xmath::Atan(x)));
        EXPECT_TRUE(SameBits(portable.Atan2(x, -0.4L), xmath::Atan2(x, -0.4L)));
        EXPECT_TRUE(SameBits(portable.Sin(x), xmath::Sin(x)));
        Extended s, c;
        portable.SinCos(x, s, c);
        EXPECT_TRUE(SameBits(s, xmath::Sin(x)));
        EXPECT_TRUE(SameBits(c, xmath::Cos(x)));
        // The processor's pair is held to the library's combined sincosl rather than to separate
        // sine and cosine calls.
        long double ls, lc;
        sincosl(x, &ls, &lc);
        processor.SinCos(x, s, c);
        EXPECT_TRUE(SameBits(s, ls));
        EXPECT_TRUE(SameBits(c, lc));
    }
    // Asin and Acos are tested apart from the loop, because 1.9 and 1234.5 lie outside their
    // domain of -1 to 1.
    const Extended y = 0.5L;
    EXPECT_TRUE(SameBits(processor.Asin(y), std::asin(y)));
    EXPECT_TRUE(SameBits(processor.Acos(y), std::acos(y)));
    EXPECT_TRUE(SameBits(portable.Asin(y), xmath::Asin(y)));
    EXPECT_TRUE(SameBits(portable.Acos(y), xmath::Acos(y)));
}
