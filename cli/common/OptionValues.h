#pragma once
/// The kinds of value the tools' options take: what their help calls them (FLOAT, INT, FILE …),
/// the check of each value while the command line is parsed (a refusal names the option), and
/// "-" for the standard streams where a file is read or written.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "core/Numeric.h"

namespace cli {

/// "-" as a file name: standard input where a file is read, standard output where one is written.
inline constexpr const char* kStandardStreamName = "-";
/// The names the loaders and writers are handed for "-": written in place, never replaced.
inline constexpr const char* kStandardInputPath = "/dev/stdin";
inline constexpr const char* kStandardOutputPath = "/dev/stdout";

/// "'abc' — не число", "'1.5' — не целое число": what is wrong with a value, for a message that
/// puts the option's name before it.
std::string NotANumberText(const std::string& text);
std::string NotAnIntegerText(const std::string& text);

/// A number, decimal comma or point (FLOAT).
CLI::Option* TakesReal(CLI::Option* option);
/// A whole number (INT).
CLI::Option* TakesInteger(CLI::Option* option);
/// A file read whole before anything is computed; "-" reads standard input.
CLI::Option* TakesInputFile(CLI::Option* option);
/// A file written after the work; "-" writes standard output.
CLI::Option* TakesOutputFile(CLI::Option* option);

/// Whether an output name (as the option stores it) is standard output.
bool IsStandardOutput(const std::string& path);

/// One parameter that --set takes, as its help lists it.
struct ParameterHelp {
    std::string Name, Unit, Range;
};

/// "0.0001 … 15", with decimal points.
std::string RangeText(Extended minimum, Extended maximum);

/// The first `count` fields of an engine's parameter table (each with a Name, a Unit, a Minimum
/// and a Maximum) as the --set help lists them.
template <class Table>
std::vector<ParameterHelp> TableHelp(const Table& table, size_t count) {
    std::vector<ParameterHelp> rows;
    for (size_t k = 0; k < count && k < table.size(); ++k)
        rows.push_back(
            {table[k].Name, table[k].Unit, RangeText(table[k].Minimum, table[k].Maximum)});
    return rows;
}

/// The help of a --set option: `lead`, then the parameters with their units and ranges,
/// "H (m, 0.0001 … 1), ExhaustSpeed (m/s, 0.0001 … 100), …" (a pure number without a unit).
std::string ParameterListHelp(const std::string& lead, const std::vector<ParameterHelp>& rows);

}  // namespace cli
