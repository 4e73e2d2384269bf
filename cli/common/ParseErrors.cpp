/*
 * Translates the argument library's English refusals into Russian. The type of the error picks a
 * helper, which matches the message against the sentences known for that type and moves the
 * option's name to the front. A helper returns an empty string when nothing matches, and
 * ParseErrorText then shows the English text after a Russian lead. The patterns follow the
 * library's exact wording, so a changed sentence there ends in that fallback rather than in an
 * error.
 */
#include "cli/common/ParseErrors.h"

#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace cli {

namespace {

/// One of the library's sentences and its translation, `$1` … for the parts the pattern takes.
struct Sentence {
    // Has to cover the message from its first character to its last, since it is used with
    // regex_match.
    std::regex english;
    const char* russian;
};

/// The sentence that matches the whole text, translated; nothing when none does.
std::optional<std::string> Translated(const std::string& text, const std::vector<Sentence>& all) {
    // The first match wins, so a broad pattern belongs after the narrower ones of its list.
    for (const Sentence& s : all)
        if (std::regex_match(text, s.english))
            return std::regex_replace(text, s.english, s.russian);
    return std::nullopt;
}

std::string RequiredText(const std::string& text) {
    // Compared before the general pattern, which would also match and name "A subcommand" as a
    // missing parameter.
    if (text == "A subcommand is required") return "нужна команда (--help для списка)";
    // Static, here and in the other helpers, so that the patterns are compiled once, on the first
    // such error.
    static const std::vector<Sentence> sentences = {
        {std::regex("(.+) is required"), "$1: обязательный параметр не задан"},
    };
    return Translated(text, sentences).value_or("");
}

// Wrong numbers of values. "Expected exactly 2 arguments to --size, got 1" becomes "--size:
// значений нужно ровно 2, дано 1": the parts are numbered as they stand in the English text and
// reordered by the translation.
std::string CountText(const std::string& text) {
    static const std::vector<Sentence> sentences = {
        {std::regex("Expected exactly (\\d+) arguments to (.+), got (\\d+)"),
         "$2: значений нужно ровно $1, дано $3"},
        {std::regex("Expected at least (\\d+) arguments to (.+), got (\\d+)"),
         "$2: значений нужно не меньше $1, дано $3"},
        {std::regex("(.+): At least (\\d+) required but received (\\d+)"),
         "$1: значений нужно не меньше $2, дано $3"},
        {std::regex("(.+): At Most (\\d+) required but received (\\d+)"),
         "$1: значений можно не больше $2, дано $3"},
        {std::regex("(.+): \\d+ required (.+) missing"), "$1: нет значения ($2)"},
        {std::regex("(.+) was given a disallowed flag override"), "$1: флаг не принимает значения"},
    };
    return Translated(text, sentences).value_or("");
}

// Values that could not be converted. "Could not convert: --n = abc" gives "--n: 'abc' —
// недопустимое значение"; the value may be empty, hence `(.*)` there and `(.+)` for the name.
std::string ConversionText(const std::string& text) {
    static const std::vector<Sentence> sentences = {
        {std::regex("The value (.*) is not an allowed value for (.+)"),
         "$2: '$1' — недопустимое значение"},
        {std::regex("Could not convert: (.+) = (.*)"), "$1: '$2' — недопустимое значение"},
        {std::regex("(.+): too many inputs for a flag"), "$1: флаг не принимает значения"},
        {std::regex("(.+): Should be true/false or a number"), "$1: флаг не принимает значения"},
    };
    return Translated(text, sentences).value_or("");
}

std::string ExtrasText(const std::string& text) {
    static const std::regex sentence("The following arguments? (?:was|were) not expected: (.+)");
    std::smatch parts;
    if (!std::regex_match(text, parts, sentence)) return "";
    // The library lists them last first: in the order given, they are found on the line.
    std::vector<std::string> given;
    // The list is split at blanks, and putting each word in front turns "c b a" back into "a b c".
    std::istringstream listed(parts[1].str());
    for (std::string word; listed >> word;)
        given.insert(given.begin(), word);
    std::string words;
    for (const std::string& word : given)
        words += (words.empty() ? "" : " ") + word;
    // A word with a dash is an option this command does not know; any other a value too many.
    if (words[0] == '-' && words.find(' ') == std::string::npos)
        return words + ": неизвестный параметр";
    // Several words are reported together even when the first has a dash: "--foo 3" gives "лишние
    // аргументы: --foo 3".
    return (words.find(' ') == std::string::npos ? "лишний аргумент " : "лишние аргументы: ") +
           words;
}

// Options that clash or depend on each other: "--fit excludes --scale" becomes "--fit: нельзя
// вместе с --scale".
std::string ExclusionText(const std::string& text) {
    static const std::vector<Sentence> sentences = {
        {std::regex("(.+) excludes (.+)"), "$1: нельзя вместе с $2"},
        {std::regex("(.+) requires (.+)"), "$1: нужен также $2"},
    };
    return Translated(text, sentences).value_or("");
}

}  // namespace

// A new kind of error needs a branch here; without one it keeps its English text after the lead.
std::string ParseErrorText(const CLI::ParseError& error) {
    const std::string text = error.what();
    std::string russian;
    if (dynamic_cast<const CLI::RequiredError*>(&error))
        russian = RequiredText(text);
    else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
        russian = CountText(text);
    else if (dynamic_cast<const CLI::ConversionError*>(&error))
        russian = ConversionText(text);
    else if (dynamic_cast<const CLI::ExtrasError*>(&error))
        russian = ExtrasText(text);
    else if (dynamic_cast<const CLI::ExcludesError*>(&error) ||
             dynamic_cast<const CLI::RequiresError*>(&error))
        russian = ExclusionText(text);
    else if (dynamic_cast<const CLI::ValidationError*>(&error))
        russian = text;  // "--dt: " and the tool's own check's words
    return russian.empty() ? "ошибка в командной строке: " + text : russian;
}

}  // namespace cli
