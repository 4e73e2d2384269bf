/*
 * Gives the command line's options their value kinds: numbers are checked while the line is parsed
 * but stay stored as typed, and "-" is replaced by the path of a standard stream. Code that reads
 * a file option therefore sees the stream's path, which is what IsStandardOutput compares with.
 * The same unit also formats the parameter list in the help.
 */
#include "cli/common/OptionValues.h"

#include <algorithm>
#include <charconv>

#include "core/DecimalText.h"
#include "core/NumberText.h"

namespace cli {

namespace {

/// Blanks around a value are no mistake (a pasted "0,5 "), a sign and digits only in between.
bool IsWholeNumber(const std::string& text) {
    size_t from = text.find_first_not_of(" \t");
    const size_t to = text.find_last_not_of(" \t");
    // Empty or all-blank text ends here, before `to`, which is then npos as well, is used.
    if (from == std::string::npos) return false;
    // from_chars takes a minus but no plus, so one plus is stepped over. "+5" is read as 5; "+-5"
    // keeps its plus and is refused.
    if (text[from] == '+' && from + 1 < text.size() && text[from + 1] != '-') ++from;
    int64_t value = 0;
    const char* end = text.data() + to + 1;
    const auto [at, error] = std::from_chars(text.data() + from, end, value);
    // Both tests are needed: "1.5" is read without error but stops at the point, and a number
    // beyond 64 bits reaches the end with an error.
    return error == std::errc() && at == end;
}

/// The standard stream for "-", any other name as it is.
CLI::Option* StandardStreamFor(CLI::Option* option, const char* path) {
    // A transform rewrites the stored value, where a check could only refuse it; the empty string
    // returned tells the library that the value is accepted.
    return option->type_name("FILE")->transform(CLI::Validator(
                                                    [path](std::string& name) {
                                                        if (name == kStandardStreamName)
                                                            name = path;
                                                        return std::string();
                                                    },
                                                    ""),
                                                "");
}

}  // namespace

std::string NotANumberText(const std::string& text) {
    return "'" + text + "' — не число";
}

std::string NotAnIntegerText(const std::string& text) {
    return "'" + text + "' — не целое число";
}

CLI::Option* TakesReal(CLI::Option* option) {
    return option->type_name("FLOAT")->check(CLI::Validator(
        [](const std::string& text) {
            Extended value;
            return numtext::TryReadReal(text, value) ? std::string() : NotANumberText(text);
        },
        ""));
}

CLI::Option* TakesInteger(CLI::Option* option) {
    return option->type_name("INT")->check(CLI::Validator(
        [](const std::string& text) {
            return IsWholeNumber(text) ? std::string() : NotAnIntegerText(text);
        },
        ""));
}

CLI::Option* TakesInputFile(CLI::Option* option) {
    return StandardStreamFor(option, kStandardInputPath);
}

CLI::Option* TakesOutputFile(CLI::Option* option) {
    return StandardStreamFor(option, kStandardOutputPath);
}

bool IsStandardOutput(const std::string& path) {
    return path == kStandardOutputPath;
}

std::string RangeText(Extended minimum, Extended maximum) {
    return GeneralDecimal(minimum, 15) + " … " + GeneralDecimal(maximum, 15);
}

std::string ParameterListHelp(const std::string& lead, const std::vector<ParameterHelp>& rows) {
    // A few to a line: the terminal shows short lines, and the manual page, which joins them,
    // still reads one list.
    constexpr size_t kLineWidth = 72;
    std::string text = lead, line;
    for (size_t k = 0; k < rows.size(); ++k) {
        const ParameterHelp& row = rows[k];
        // An entry reads "H (m, 0.0001 … 1),"; without a unit only the range stands in the
        // brackets, and the last entry has no comma.
        const std::string entry = row.Name + " (" + (row.Unit.empty() ? "" : row.Unit + ", ") +
                                  row.Range + ")" + (k + 1 < rows.size() ? "," : "");
        // The 1 is the blank that joins the entry to the line. Sizes are in bytes, so the "…"
        // counts as three in UTF-8. An entry longer than the width is not broken but gets a line
        // to itself.
        if (!line.empty() && line.size() + 1 + entry.size() > kLineWidth) {
            text += "\n" + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + entry;
    }
    // The loop writes a line only when the next entry does not fit, so the last one is still
    // waiting here.
    return text + "\n" + line;
}

}  // namespace cli
