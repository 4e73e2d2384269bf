// Numbers in machine-readable and vector outputs are written with a point whatever the C locale
// says: the windows run in the user's locale, where printf writes a decimal comma.

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <regex>
#include <string>

#include "core/DecimalText.h"
#include "core/SvgCanvas.h"

namespace {

/// Switches the C locale to Russian for the test's lifetime, as the windows' toolkit does.
class RussianLocale {
  public:
    RussianLocale() : before_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
    }
    ~RussianLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    bool Active() const { return active_; }

  private:
    std::string before_;
    bool active_ = false;
};

/// Reads the whole text back as a real with a decimal point, strictly, whatever the locale.
bool ReadsBackAs(const std::string& text, long double expected) {
    const std::regex number(R"(-?[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?)");
    if (!std::regex_match(text, number)) return false;
    long double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && value == expected;
}

}  // namespace

TEST(DecimalText, PointsWhateverTheLocale) {
    RussianLocale russian;
    ASSERT_TRUE(russian.Active()) << "the ru_RU.UTF-8 locale is missing (scripts/setup makes it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");  // the locale really writes a comma

    struct Case {
        long double value;
        std::string general6, json;
    };
    const Case cases[] = {
        {0.5L, "0.5", "0.5"},
        {0, "0", "0.0"},
        {-3, "-3", "-3.0"},
        {1e-5L, "1e-05", "9.99999999999999999995e-06"},
        {123456789, "1.23457e+08", "123456789.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(GeneralDecimal(c.value, 6), c.general6);
        EXPECT_EQ(JsonRealText(c.value), c.json);
        EXPECT_TRUE(ReadsBackAs(JsonRealText(c.value), c.value)) << JsonRealText(c.value);
        EXPECT_TRUE(ReadsBackAs(ExactDecimal(c.value), c.value)) << ExactDecimal(c.value);
    }
    EXPECT_EQ(JsonRealText(std::numeric_limits<long double>::infinity()), "null");
}

TEST(DecimalText, SvgNumbersReadBackInTheRussianLocale) {
    RussianLocale russian;
    ASSERT_TRUE(russian.Active());
    SvgCanvas svg(64, 48);
    svg.SetPen(kBlack);
    svg.MoveTo(0, 45);
    svg.LineTo(63, 45);
    svg.Ellipse(8, 8, 13, 12);
    const std::string doc = svg.Document();
    // Every numeric attribute value is a number with a point.
    const std::regex attribute(R"re(\b(x1|y1|x2|y2|cx|cy|rx|ry|x|y|width|height)="([^"]*)")re");
    int numbers = 0;
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), attribute);
         it != std::sregex_iterator(); ++it, ++numbers) {
        const std::string value = (*it)[2];
        EXPECT_TRUE(std::regex_match(value, std::regex(R"(-?[0-9]+(\.[0-9]+)?)")))
            << (*it)[1] << "=" << value;
    }
    EXPECT_GE(numbers, 8);
    EXPECT_EQ(doc.find("0,5"), std::string::npos);
}
