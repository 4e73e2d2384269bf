/*
 * Takes a command of a command-line tool from its raw arguments to its exit status.
 * ParseCommandLine answers help and bad usage before any work starts; RunCommand then calls the
 * command, and the number parsers and path checks used inside it report bad input by throwing
 * UsageError, which RunCommand prints and maps to a status. Two process-wide values are shared:
 * the Ctrl-C count, raised in a signal handler and polled through Interrupted(), and the quiet
 * flag, which silences progress lines and notes but not errors. Ctrl-C is counted only once
 * InstallInterruptHandler has run, and a thread count takes effect only when Apply is called after
 * parsing.
 */
#include "cli/common/CliCommon.h"

#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <new>

#include "cli/common/OptionValues.h"
#include "cli/common/ParseErrors.h"
#include "core/BinaryIO.h"
#include "core/DecimalText.h"
#include "core/FlowLineTable.h"
#include "core/NumberText.h"
#include "core/Threads.h"

namespace cli {

namespace {
// Written in a signal handler and read by ordinary code, hence volatile sig_atomic_t.
volatile std::sig_atomic_t interruptCount = 0;

// Runs in signal context, so it only sets the counter or calls _exit, which unlike exit is allowed
// there and runs no destructors or atexit handlers.
void OnInterrupt(int) {
    if (interruptCount > 0) _exit(kExitInterrupted);  // the second Ctrl-C: at once
    interruptCount = 1;
}
}  // namespace

namespace {
/// "--option: what is wrong", or what is wrong alone when no option is named.
std::string AboutOption(const std::string& option, const std::string& problem) {
    return option.empty() ? problem : option + ": " + problem;
}

/// A message as the user should read it: the streams that `-` names are read and written through
/// their device files, which the user never typed.
std::string WithStreamNames(std::string message) {
    // The search resumes one byte into the inserted name, so a name must not itself contain the
    // device path, or the loop would not end.
    for (const auto& [device, name] :
         {std::pair{std::string(kStandardInputPath), "стандартный ввод"},
          std::pair{std::string(kStandardOutputPath), "стандартный вывод"}})
        for (size_t at = message.find(device); at != std::string::npos;
             at = message.find(device, at + 1))
            message.replace(at, device.size(), name);
    return message;
}
}  // namespace

Extended ParseReal(const std::string& text, const std::string& option) {
    Extended value;
    // value is uninitialised until the read succeeds, so it must not be used on the failing path.
    if (!numtext::TryReadReal(text, value))
        throw UsageError(AboutOption(option, NotANumberText(text)));
    return value;
}

double ParseDouble(const std::string& text, const std::string& option) {
    return static_cast<double>(ParseReal(text, option));
}

int ParseInteger(const std::string& text, const std::string& option) {
    int32_t value;
    if (!numtext::TryReadInteger(text, value))
        throw UsageError(AboutOption(option, NotAnIntegerText(text)));
    return value;
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", a trailing separator adds an empty last
// part, and an empty text gives one empty part. Callers can therefore rely on the count of parts.
std::vector<std::string> SplitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// One semicolon anywhere makes semicolons the separator, which frees the comma for decimals:
// "0,5;1;0,01;2" gives four parts, while "0,5,1,0,01,2" splits into six and is refused. The
// numbers are parsed from left to right, so the first bad one is the one reported.
std::array<double, 4> ParseFlowLineStart(const std::string& text) {
    const std::vector<std::string> parts =
        SplitText(text, text.find(';') != std::string::npos ? ';' : ',');
    if (parts.size() != 4)
        throw UsageError("--flowline: нужно X,Y,STEP,MAXLEN (или X;Y;STEP;MAXLEN), не '" + text +
                         "'");
    return {ParseDouble(parts[0], "--flowline"), ParseDouble(parts[1], "--flowline"),
            ParseDouble(parts[2], "--flowline"), ParseDouble(parts[3], "--flowline")};
}

// Takes the option before the text, the reverse of ParseInteger; both are strings, so the compiler
// would not notice a swap.
int ParsePictureSide(const std::string& option, const std::string& text) {
    const int side = ParseInteger(text, option);
    if (side < 1 || side > kMaxPictureSide)
        throw UsageError(option + ": сторона рисунка от 1 до " + std::to_string(kMaxPictureSide) +
                         " пикселей, не " + text);
    return side;
}

// Replaces character for character, so the length stays the same and "\r\n" becomes two newlines.
std::string AsLines(std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

void StderrReporter::ShowMessage(const std::string& text) {
    std::cerr << text << '\n';
}

// The zeroed sa_flags keep the handler installed after the first Ctrl-C, so that the second
// reaches it too. SA_RESTART is also unset, so a blocking system call may return early with EINTR.
void InstallInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool Interrupted() {
    return interruptCount > 0;
}

namespace {
bool quiet = false;
}  // namespace

void SetQuiet(bool on) {
    quiet = on;
}

bool Quiet() {
    return quiet;
}

// Descriptor 2 is standard error, the stream that Show writes to.
ProgressLine::ProgressLine() : tty_(isatty(2)) {}

// Off a terminal the 50th, 100th and so on are written, so a run of 49 lines shows nothing. On a
// terminal the three trailing spaces wipe the remains of a line up to three characters longer.
// Quiet calls are not counted, which also keeps Finish from writing a stray newline.
void ProgressLine::Show(const std::string& line) {
    if (quiet) return;
    ++shown_;
    if (tty_)
        std::cerr << '\r' << line << "   " << std::flush;
    else if (shown_ % 50 == 0)
        std::cerr << line << '\n';
}

void ProgressLine::Finish() const {
    if (tty_ && shown_ > 0) std::cerr << '\n';
}

// The share is measured from start: time 3 in a run from 2 to 4 gives 50 %. It is cut, not
// rounded, so 0.999 shows as 99, and a last step past the end is held at 100. The negated
// comparison also returns nothing for a NaN.
std::string RunShareText(double time, double start, double end) {
    if (!(end > start)) return "";
    const double share = std::clamp((time - start) / (end - start), 0.0, 1.0);
    return " из " + numtext::FormatFixed(end, 3, 7) + " сек. (" +
           std::to_string(static_cast<int>(100 * share)) + " %)";
}

// Uses the error_code overloads throughout, so a path that can't be examined does not throw here.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // equivalent compares the files themselves, so hard links match as well; it needs existing
    // files, hence the test before it.
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    // Where a file is still to be made: its absolute name (a relative name none of whose parts
    // exists would stay as written, "a.csv" against "./a.csv"), through the links that lead to
    // it (a link to a file not yet there is not followed by weakly_canonical).
    auto place = [&ec](fs::path p) {
        p = fs::absolute(p, ec);
        // The limit of 40 hops ends a cycle of links.
        for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
            const fs::path to = fs::read_symlink(p, ec);
            // A relative target counts from the link's own folder, not the working directory: /a/l
            // pointing to ../b/f becomes /a/../b/f.
            p = to.is_absolute() ? to : p.parent_path() / to;
        }
        return fs::weakly_canonical(p, ec);
    };
    return place(a) == place(b);
}

// The directory test has to come before the one for special files: a directory also exists without
// being a regular file, and a writable one would be accepted there.
void CheckOutputPlace(const std::string& option, const std::filesystem::path& output,
                      const std::vector<std::filesystem::path>& inputs) {
    namespace fs = std::filesystem;
    if (output.empty()) throw UsageError(option + ": нужно имя файла");
    std::error_code ec;
    if (fs::is_directory(output, ec))
        throw UsageError(option + ": это папка, а не файл: " + output.string());
    // Standard output, a pipe or a device is written where it is: it replaces no input, and
    // needs no place in its folder.
    const fs::file_status status = fs::status(output, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        if (access(output.c_str(), W_OK) != 0)
            throw UsageError(option + ": нельзя писать в " + output.string());
        return;
    }
    for (const fs::path& in : inputs) {
        if (in.empty()) continue;
        if (SameFile(output, in))
            throw UsageError(option + ": файл затер бы входной файл " + in.string() +
                             "; выберите другой");
    }
    // A bare name such as "out.csv" has an empty parent path, which is_directory would reject. The
    // permission tested is the folder's, even when the file already exists.
    const fs::path dir = output.has_parent_path() ? output.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec) || access(dir.c_str(), W_OK) != 0)
        throw UsageError(option + ": в папке " + dir.string() + " нельзя создать файл");
}

// The option keeps a reference to text_, so this object must outlive the parsing.
CLI::Option* ThreadCountOption::AddTo(CLI::App* command) {
    // The default as this process has it: OMP_NUM_THREADS when set, otherwise the cores.
    const int threads = omp_get_max_threads();
    // Checked when applied, with the range in its message.
    return command
        ->add_option(
            "--threads", text_,
            "threads to compute with, 1 … " + std::to_string(kMaxThreads) + " (default " +
                std::to_string(threads) +
                ": OMP_NUM_THREADS when set, otherwise the cores, fewer while other work keeps "
                "them busy)")
        ->type_name("INT");
}

void ThreadCountOption::Apply() const {
    if (text_.empty()) return;  // the runtime's own count: OMP_NUM_THREADS or the cores
    int32_t threads = 0;
    if (!numtext::TryReadInteger(text_, threads) || threads < 1 || threads > kMaxThreads)
        throw UsageError("--threads: от 1 до " + std::to_string(kMaxThreads) + " потоков, не '" +
                         text_ + "'");
    UseChosenThreadCount(threads);
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv,
                                    const std::string& program) {
    std::string names;
    bool known = false;
    // The filter that accepts everything yields all defined commands; without a filter, as further
    // down, only those given on the command line are returned.
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
        known |= argc > 1 && command->get_name() == argv[1];
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    if (argc == 1) {
        std::cerr << program << ": нужна команда; команды: " << names << " (подробнее: " << program
                  << " --help)\n";
        return kExitUsage;
    }
    if (argv[1][0] != '-' && !known) {
        std::cerr << program << ": неизвестная команда '" << argv[1] << "'; команды: " << names
                  << '\n';
        return kExitUsage;
    }
    // CLI11 reports a help request by throwing too. Success derives from ParseError, so its
    // handler must stay first, or --help would end as bad usage.
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);  // the help or the version, as asked
    } catch (const CLI::ParseError& e) {
        std::string command = program;
        for (const CLI::App* given : app.get_subcommands())
            command += " " + given->get_name();
        std::cerr << program << ": " << ParseErrorText(e) << " (подробнее: " << command
                  << " --help)\n";
        return kExitUsage;
    }
    // An option given an empty text ("--out ''") is a mistake, never "not given".
    for (const CLI::App* command : app.get_subcommands())
        for (const CLI::Option* option : command->get_options()) {
            if (option->get_type_size() == 0) continue;  // a flag
            for (const std::string& value : option->results())
                if (value.empty()) {
                    std::cerr << program << ": " << option->get_name()
                              << ": нужно значение, а не пустой текст\n";
                    return kExitUsage;
                }
        }
    return std::nullopt;
}

// A failure status from the command is kept even after Ctrl-C; only a success turns into the
// interrupted status. length_error, thrown when a container is asked for more than it can ever
// hold, is reported like exhausted memory. Both memory handlers must precede the general one.
int RunCommand(const std::string& program, const std::function<int()>& command) {
    try {
        const int status = command();
        if (status == kExitOk && Interrupted()) {
            std::cerr << program << ": прервано\n";
            return kExitInterrupted;
        }
        return status;
    } catch (const UsageError& e) {
        std::cerr << program << ": " << WithStreamNames(e.what()) << '\n';
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        std::cerr << program << ": для этой команды не хватает памяти\n";
        return kExitFailed;
    } catch (const std::length_error&) {
        std::cerr << program << ": для этой команды не хватает памяти\n";
        return kExitFailed;
    } catch (const std::exception& e) {
        std::cerr << program << ": " << WithStreamNames(e.what()) << '\n';
        return kExitFailed;
    }
}

std::ostream& ResultStream(bool standardOutputTaken) {
    // A stream without a buffer is in a failed state and drops what is written to it; static
    // because a reference to it is returned.
    static std::ostream nowhere(nullptr);
    if (!standardOutputTaken) return std::cout;
    return quiet ? nowhere : std::cerr;
}

void RefuseBesideDataOnStdout(const std::string& option, bool given, bool standardOutputTaken) {
    if (given && standardOutputTaken)
        throw UsageError(option +
                         ": стандартный вывод занят файлом (-); запишите файл в другое "
                         "место");
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    WriteFileAtomically(path,
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string PointCsv(Extended x, Extended y) {
    return GeneralDecimal(x, 15) + ',' + GeneralDecimal(y, 15);
}

// Rows go straight to standard output, not through ResultStream, and an empty line prints nothing.
// The table writer takes a set of lines, so the single line is wrapped in one.
void WriteFlowLine(const TRealPointArray& line, const std::string& csv) {
    if (!csv.empty()) {
        WriteTextFile(csv, FlowLinesCsv(TRealPointMatr{line}));
        return;
    }
    for (const TRealPoint& p : line)
        std::cout << PointCsv(p.X, p.Y) << '\n';
}

}  // namespace cli
