#pragma once
/// The argument library's refusals in the tools' own language: each kind of parse error turned
/// into a Russian line that names the option first ("--png: обязательный параметр не задан").

#include <CLI/CLI.hpp>
#include <string>

namespace cli {

/// The message of a refused command line, without the program's prefix. The library's English
/// text is taken apart by the error's type; a kind this code does not know keeps its text after
/// a Russian lead.
std::string ParseErrorText(const CLI::ParseError& error);

}  // namespace cli
