/*
 * Checks how numbers turn into text and back, by running tables of cases through the formatters,
 * the readers and RoundHalfEven. Written text uses a decimal comma and an exponent such as E-7,
 * while the readers take a comma or a dot. Reals and 32-bit integers are read in two ways, by a
 * call that throws NumberFormatError and by a Try call that returns false, and the reading tests
 * send their texts through both. Results are compared exactly, with no tolerance. The locale test
 * is the one that changes process-wide state, and it puts that state back at its end.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/Numeric.h"

using namespace numtext;

namespace {

// Expected reals are long double literals: the compiler rounds them correctly and independently
// of the library code under test.

struct FixedCase {
    // The literal's suffix matters here: without L the value is a double widened to Extended and
    // keeps the double's error. That is why 0.0015 gives "0,002" and 0.0015L gives "0,001" at the
    // same three decimals.
    Extended value;
    // Digits written after the comma, padded with zeros if the precision runs out first. Zero
    // drops the comma as well.
    int decimals;
    // Significant digits kept, from 1 to 18; the test of bad arguments shows 0 and 19 refused.
    int precision;
    const char* expected;
};

TEST(NumberText, FormatFixed) {
    const FixedCase cases[] = {
        {0.015L / 2.0L * 0.2L, 5, 6, "0,00150"},  // 0.00149999... just below the tie
        {0.25L, 3, 4, "0,250"},
        {1.0000000000000007, 3, 6, "1,000"},
        {1.0000000000000007, 3, 15, "1,000"},
        {std::sqrt(2.0 / 3.0), 5, 7, "0,81650"},
        {0, 6, 8, "0,000000"},
        {1.75L, 3, 4, "1,750"},
        {-1.5L, 1, 3, "-1,5"},
        {0.0015L, 4, 6, "0,0015"},
        {42, 0, 5, "42"},
        // Exact binary ties go to the even digit.
        {0.125L, 2, 15, "0,12"},
        {0.375L, 2, 15, "0,38"},
        {2.5L, 0, 15, "2"},
        {3.5L, 0, 15, "4"},
        {-2.5L, 0, 15, "-2"},
        // The binary value decides, not the decimal literal it came from.
        {0.00015, 4, 15, "0,0001"},   // double: 1.4999999999999998686e-4
        {0.00015L, 4, 15, "0,0002"},  // long double: 1.5000000000000000000172e-4
        {0.0015, 3, 15, "0,002"},     // double: 1.5000000000000000312e-3
        {0.0015L, 3, 15, "0,001"},    // long double: 1.4999999999999999999907e-3
        // Whichever of decimals and significant digits comes first rounds; zeros pad.
        {1.23456789L, 3, 15, "1,235"},
        {1.23456789L, 6, 3, "1,230000"},
        {12345.678L, 2, 5, "12346,00"},
        {0.0015L, 5, 2, "0,00150"},
        {0.000123456L, 8, 2, "0,00012000"},
        // Rounding carries into a new leading digit.
        {9.9996L, 3, 15, "10,000"},
        {9.9996L, 3, 4, "10,000"},
        {-9.9996L, 3, 4, "-10,000"},
        {99.96L, 0, 3, "100"},
        {0.99996L, 4, 15, "1,0000"},
        // Zero and values rounding to zero carry no sign.
        {-0.0001L, 3, 15, "0,000"},
        {-0.0L, 2, 5, "0,00"},
        {-0.0004L, 3, 1, "0,000"},
        {1e-30L, 3, 15, "0,000"},
        // More integer digits than precision: scientific.
        {123456.0L, 2, 4, "1,235E5"},
        {-123456.0L, 2, 4, "-1,235E5"},
        {99999.4L, 0, 5, "99999"},
        {99999.6L, 0, 5, "1E5"},  // rounds to 100000, six integer digits
        {1e20L, 2, 15, "1E20"},
        {1.5e25L, 3, 18, "1,5E25"},
        {100000000000000000.0L, 2, 18, "100000000000000000,00"},
    };
    for (const auto& c : cases) {
        // The failure message narrows the value to double, so the double and long double forms of
        // one literal can print alike there; decimals and precision help to tell the cases apart.
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.precision), c.expected)
            << "value " << static_cast<double>(c.value) << ", decimals " << c.decimals
            << ", precision " << c.precision;
    }
}

// The rows step just outside the accepted ranges: precision 0 and 19, and a negative number of
// decimals. Zero decimals is valid and is covered by FormatFixed above.
TEST(NumberText, FormatFixedRejectsBadArguments) {
    const struct {
        int decimals;
        int precision;
    } cases[] = {{2, 0}, {2, 19}, {-1, 5}};
    for (const auto& c : cases) {
        EXPECT_THROW(FormatFixed(1.0L, c.decimals, c.precision), std::invalid_argument)
            << "decimals " << c.decimals << ", precision " << c.precision;
    }
}

struct GeneralCase {
    Extended value;
    const char* expected;
};

// Fifteen significant digits are kept and trailing zeros dropped. Plain notation reaches down to
// 0.00001, and 0.000009 already becomes "9E-6". At the upper end 999999999999999.9 rounds to a one
// with fifteen zeros, sixteen integer digits, so it is written "1E15".
TEST(NumberText, FormatGeneral) {
    const GeneralCase cases[] = {
        {0.005, "0,005"},
        {0.1, "0,1"},  // the double's binary error lies beyond 15 digits
        {1, "1"},
        {-1, "-1"},
        {0, "0"},
        {-0.0L, "0"},
        {1e-7L, "1E-7"},
        {1.5e-7L, "1,5E-7"},
        {0.00001, "0,00001"},
        {0.000009, "9E-6"},
        {-0.000009L, "-9E-6"},
        {1e20L, "1E20"},
        {123456789012345678.0L, "1,23456789012346E17"},
        {123456789012345.0L, "123456789012345"},
        {999999999999999.9L, "1E15"},  // 15 digits round up to a sixteenth
        {1234.5L, "1234,5"},
        {-2.0L / 3.0L, "-0,666666666666667"},
        {0.000123456789012345678L, "0,000123456789012346"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value), c.expected) << static_cast<double>(c.value);
    }
}

// Texts are compared because NaN is not equal even to itself. FormatFixed must give the same
// words, whatever decimals and precision it is passed.
TEST(NumberText, NonFiniteValues) {
    const GeneralCase cases[] = {
        {std::numeric_limits<Extended>::quiet_NaN(), "NAN"},
        {std::numeric_limits<Extended>::infinity(), "INF"},
        {-std::numeric_limits<Extended>::infinity(), "-INF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value), c.expected);
        EXPECT_EQ(FormatFixed(c.value, 3, 6), c.expected);
    }
}

// The smallest int64_t has no positive counterpart in its own type, so a formatter that simply
// negated the value would overflow on the last row.
TEST(NumberText, FormatInteger) {
    const struct {
        int64_t value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {-42, "-42"},
        {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatInteger(c.value), c.expected);
}

TEST(NumberText, ReadReal) {
    const struct {
        const char* text;
        Extended expected;
    } cases[] = {
        {"0,005", 0.005L},
        {"0.005", 0.005L},
        {" 1,5 ", 1.5L},
        {"\t2,25\t", 2.25L},
        {"-2", -2.0L},
        {"+3", 3.0L},
        {"1,5E-3", 0.0015L},
        {"1e3", 1000.0L},
        {"1E+3", 1000.0L},
        {",5", 0.5L},
        {"5,", 5.0L},
        {"-0,1", -0.1L},
        {"0,1", 0.1L},  // the long double nearest to 0.1, not a widened double
        {"1,18973149535723176502e+4932", 1.18973149535723176502e+4932L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadReal(c.text), c.expected) << c.text;
        // No expected value in the table is zero, so a call that returned true without storing its
        // result would be noticed.
        Extended value = 0;
        EXPECT_TRUE(TryReadReal(c.text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
    // Minus zero compares equal to zero, so only the sign bit can show that the sign was kept.
    EXPECT_TRUE(std::signbit(ReadReal("-0")));
}

// Numbers beyond the range are refused at both ends: "1e5000" must not turn into infinity, nor
// "1e-5000" into zero.
TEST(NumberText, ReadRealRejects) {
    const char* const texts[] = {
        "",    "   ",   "abc", "1,2,3", "1.5x",   ",",       "E5",  "1e",
        "1e+", "1e5,5", "--1", "+-1",   "1 5",    "1,5.",    "- 1", "0x10",
        "inf", "nan",   ",e5", " abc ", "1e5000", "1e-5000",  // beyond the Extended range
    };
    for (const char* text : texts) {
        // A try block is used instead of EXPECT_THROW because the message is checked too. It
        // quotes the text as given, outer blanks included, although blanks around a valid number
        // are ignored.
        try {
            ReadReal(text);
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const NumberFormatError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid floating point value");
        }
        // 17 is a marker: a failed read must leave the caller's variable as it was.
        Extended value = 17;
        EXPECT_FALSE(TryReadReal(text, value)) << text;
        EXPECT_EQ(value, 17) << "changed on failure: " << text;
    }
}

// Leading zeros do not mean octal, so "007" is 7, and both ends of the int32_t range are still
// accepted.
TEST(NumberText, ReadInteger) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {" 12 ", 12},
        {"+3", 3},
        {"007", 7},
        {"-0", 0},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadInteger(c.text), c.expected) << c.text;
        int32_t value = 0;
        EXPECT_TRUE(TryReadInteger(c.text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

// 2147483648 and -2147483649 lie one step outside int32_t. The longest row of nines does not fit
// int64_t either, so parsing into a wider type and then checking the range is not enough by
// itself.
TEST(NumberText, ReadIntegerRejects) {
    const char* const texts[] = {
        "1,5", "12a", "",    "  ",  "99999999999", "2147483648", "-2147483649",
        "+-1", "-",   "1e3", "1 2", "0x1F",        " x ",        "99999999999999999999999",
    };
    for (const char* text : texts) {
        try {
            ReadInteger(text);
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const NumberFormatError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid integer value");
        }
        int32_t value = 17;
        EXPECT_FALSE(TryReadInteger(text, value)) << text;
        EXPECT_EQ(value, 17) << "changed on failure: " << text;
    }
}

// A number of up to 15 significant digits, read and written again, gives its own text back.
TEST(NumberText, GeneralTextRoundTrip) {
    // Each text must already be in the form FormatGeneral writes. "0,10" or "0.1" would read
    // correctly but come back as "0,1".
    const char* const texts[] = {
        "0,1",
        "123,456",
        "1E-7",
        "-2,5E20",
        "999999999999999",
        "0,00001",
        "9,87654321098765E-6",
        "3,14159265358979",
        "-1234567,89",
    };
    for (const char* text : texts)
        EXPECT_EQ(FormatGeneral(ReadReal(text)), text);
}

// Qt sets the process locale from the environment; with a Russian locale printf and strtod would
// use the comma themselves. Runs only where that locale is installed.
TEST(NumberText, IndependentOfProcessLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale leaves the locale unchanged, so skipping here needs no restore.
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) GTEST_SKIP() << "no ru_RU.UTF-8 locale";
    EXPECT_EQ(FormatFixed(1.5L, 2, 5), "1,50");
    EXPECT_EQ(FormatGeneral(-2.5e-7L), "-2,5E-7");
    EXPECT_EQ(ReadReal("1.25"), 1.25L);
    EXPECT_EQ(ReadReal("1,25"), 1.25L);
    // The EXPECT checks above do not leave the test when they fail, so this restore is still
    // reached and later tests keep their locale.
    std::setlocale(LC_ALL, saved.c_str());
}

// Ties go to the even neighbour: 1.5 and 2.5 both give 2, and -0.5 gives 0. 2.4999 and 2.5001 are
// not ties and go to the nearest integer.
TEST(NumberText, RoundHalfEven) {
    const struct {
        Extended value;
        int64_t expected;
    } cases[] = {
        {0.5L, 0},    {1.5L, 2},     {2.5L, 2},    {-0.5L, 0},  {-1.5L, -2},
        {2.4999L, 2}, {350.0L, 350}, {2.5001L, 3}, {-2.5L, -2}, {1e15L + 0.5L, 1000000000000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << static_cast<double>(c.value);
    }
}

}  // namespace
