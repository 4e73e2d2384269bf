#pragma once
/// What the command-line tools share: reading numbers from options, the progress line, Ctrl-C,
/// exit statuses, and the checks that output never destroys input.

#include <CLI/CLI.hpp>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Numeric.h"
#include "core/Records.h"
#include "core/Reporter.h"

namespace cli {

/// Exit statuses of both tools.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;         ///< a command failed: a refused file, a failed run
inline constexpr int kExitUsage = 2;          ///< bad usage or invalid parameters
inline constexpr int kExitInterrupted = 130;  ///< stopped by Ctrl-C after what was asked was saved

/// Bad usage or invalid parameters: exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A number as the programs read it (decimal comma or point); otherwise UsageError naming
/// `option` when one is given ("--dt: 'abc' — не число").
Extended ParseReal(const std::string& text, const std::string& option = "");
double ParseDouble(const std::string& text, const std::string& option = "");
int ParseInteger(const std::string& text, const std::string& option = "");

/// The parts of `text` between separators (one part when there is none).
std::vector<std::string> SplitText(const std::string& text, char separator);

/// A flow line start "X,Y,STEP,MAXLEN"; with decimal commas the four numbers are separated by
/// semicolons instead. UsageError otherwise.
std::array<double, 4> ParseFlowLineStart(const std::string& text);

/// The largest picture side the render commands draw, pixels.
inline constexpr int kMaxPictureSide = 8192;

/// A picture side of 1 … kMaxPictureSide pixels given to `option`; UsageError otherwise.
int ParsePictureSide(const std::string& option, const std::string& text);

/// The text with its carriage-return line breaks as newlines.
std::string AsLines(std::string text);

/// Messages of an engine routine, on standard error.
class StderrReporter : public MessageReporter {
  public:
    void ShowMessage(const std::string& text) override;
};

/// Ctrl-C: the first asks the command to stop after its current step (Interrupted() turns
/// true), a second ends the process at once with status 130.
void InstallInterruptHandler();
bool Interrupted();

/// --quiet: no progress lines and no notes on standard error (errors are still written).
void SetQuiet(bool quiet);
bool Quiet();

/// The progress of a run on standard error: one line rewritten in place on a terminal, every
/// 50th line otherwise; nothing when quiet.
class ProgressLine {
  public:
    ProgressLine();
    void Show(const std::string& line);
    /// Ends the line on a terminal.
    void Finish() const;

  private:
    bool tty_;
    int shown_ = 0;
};

/// " из 2,000 сек. (25 %)": how far a run from `start` to `end` has come at `time`, s; nothing when
/// the span is empty.
std::string RunShareText(double time, double start, double end);

/// Whether two names name the same file (also through links), or would once created.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

/// Refuses, before any work, an output path that is empty, names a directory, is one of the
/// inputs (also through another name of the same file) or lies where no file can be created.
/// Standard output and other targets that are no regular file (a pipe, a device) only need to
/// be writable.
void CheckOutputPlace(const std::string& option, const std::filesystem::path& output,
                      const std::vector<std::filesystem::path>& inputs);

/// Where a command's text results go: standard output, or standard error as notes (nothing when
/// quiet) when a file of the command is written to standard output.
std::ostream& ResultStream(bool standardOutputTaken);

/// Refuses an option that prints to standard output (--json) when it is `given` while a file is
/// written there: the two would mix.
void RefuseBesideDataOnStdout(const std::string& option, bool given, bool standardOutputTaken);

/// Writes a text file as a whole (never half-written).
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

/// A point as "x,y" with 15 significant digits and a decimal point.
std::string PointCsv(Extended x, Extended y);

/// The output of the flowline command: the traced line's points as "x,y" rows on standard
/// output, or, when `csv` names a file, the line as a table with a header row written there.
void WriteFlowLine(const TRealPointArray& line, const std::string& csv);

/// The --threads option of the commands that compute: one object serves all of a tool's
/// commands, since only one of them runs.
class ThreadCountOption {
  public:
    /// Adds --threads N to the command.
    CLI::Option* AddTo(CLI::App* command);
    /// Sets how many threads the computations use: N when it was given, otherwise what
    /// OMP_NUM_THREADS says when it is set, otherwise one per core, fewer while other work keeps
    /// the cores busy (ThreadsForNow). UsageError for an N outside 1 … kMaxThreads.
    void Apply() const;

  private:
    std::string text_;
};

/// Parses the command line. Returns the exit status when the tool is to end at once: after the
/// help text (0), or for bad usage (2), an unknown command named as such.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv,
                                    const std::string& program);

/// Runs a command and turns its outcome into the exit status, with a one-line message on standard
/// error: UsageError gives 2, any other failure 1, a success after Ctrl-C 130.
int RunCommand(const std::string& program, const std::function<int()>& command);

}  // namespace cli
