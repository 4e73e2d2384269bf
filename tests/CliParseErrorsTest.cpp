#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "cli/common/OptionValues.h"
#include "cli/common/ParseErrors.h"

namespace {

/// A command with one option of each kind the tools use, as the tools add them.
struct Command {
    CLI::App app;
    std::string png, dt, threads, x, y, in;
    int particles = 0;
    bool literal = false;
    std::vector<std::string> start;

    Command() {
        CLI::App* run = app.add_subcommand("run");
        run->add_option("--png", png)->required();
        cli::TakesReal(run->add_option("--dt", dt));
        cli::TakesInteger(run->add_option("--particles", particles));
        CLI::Option* lit = run->add_flag("--literal", literal);
        run->add_option("--threads", threads)->excludes(lit);
        cli::TakesReal(run->add_option("X", x))->required();
        cli::TakesReal(run->add_option("Y", y));
        run->add_option("--start", start)->expected(4);
        cli::TakesInputFile(run->add_option("--in", in));
    }

    /// The message of the refusal of `args` after "run", or "" when they are taken.
    std::string Refusal(std::vector<std::string> args) {
        args.insert(args.begin(), "run");
        std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
        try {
            app.parse(args);
        } catch (const CLI::ParseError& e) {
            return cli::ParseErrorText(e);
        }
        return "";
    }
};

}  // namespace

// Every kind of refusal the argument library makes of the tools' command lines comes out in
// Russian with the option named first; none keeps an English word of the library's.
TEST(ParseErrorText, NamesTheOptionInRussian) {
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"1"}, "--png: обязательный параметр не задан"},
        {{"--png", "p"}, "X: обязательный параметр не задан"},
        {{"--png", "p", "1", "--dt", "abc"}, "--dt: 'abc' — не число"},
        {{"--png", "p", "1", "--dt", "0,5x"}, "--dt: '0,5x' — не число"},
        {{"--png", "p", "1", "--particles", "1.5"}, "--particles: '1.5' — не целое число"},
        {{"--png", "p", "1", "--particles", "+-5"}, "--particles: '+-5' — не целое число"},
        {{"--png", "p", "abc"}, "X: 'abc' — не число"},
        {{"--png", "p", "1", "--foo"}, "--foo: неизвестный параметр"},
        {{"--png", "p", "1", "2", "3"}, "лишний аргумент 3"},
        {{"--png", "p", "1", "2", "3", "4"}, "лишние аргументы: 3 4"},
        {{"--png", "p", "1", "--dt", "1", "--dt", "2"}, "--dt: значений можно не больше 1, дано 2"},
        {{"--png", "p", "1", "--dt"}, "--dt: нет значения (FLOAT)"},
        {{"--png", "p", "1", "--start", "1", "2"}, "--start: значений нужно не меньше 4, дано 2"},
        {{"--png", "p", "1", "--literal", "--threads", "2"},
         "--literal: нельзя вместе с --threads"},
        {{"--png", "p", "1", "--literal=maybe"}, "--literal: 'maybe' — недопустимое значение"},
    };
    for (const auto& c : cases) {
        Command command;
        EXPECT_EQ(command.Refusal(c.args), c.expected) << c.args.back();
    }
}

TEST(ParseErrorText, TakesWhatIsRight) {
    Command command;
    EXPECT_EQ(command.Refusal({"--png", "p", "--dt", " 0,5 ", "--particles", "12", "1", "2"}), "");
    EXPECT_EQ(command.dt, " 0,5 ");
    EXPECT_EQ(command.particles, 12);
}

// "-" names the standard streams; any other name, "./-" among them, stays as given.
TEST(StandardStreams, DashIsTheStreamOfTheOption) {
    for (const auto& [given, read, written] : std::vector<std::array<std::string, 3>>{
             {"-", cli::kStandardInputPath, cli::kStandardOutputPath},
             {"a.evt", "a.evt", "a.evt"},
             {"./-", "./-", "./-"}}) {
        CLI::App app;
        std::string in, out;
        cli::TakesInputFile(app.add_option("--in", in));
        cli::TakesOutputFile(app.add_option("--out", out));
        app.parse(std::vector<std::string>{given, "--out", given, "--in"});
        EXPECT_EQ(in, read) << given;
        EXPECT_EQ(out, written) << given;
        EXPECT_EQ(cli::IsStandardOutput(out), given == "-") << given;
    }
}
