#include "cli/common/CliCommon.h"

#include <omp.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <new>

#include "core/BinaryIO.h"
#include "core/DecimalText.h"
#include "core/FlowLineTable.h"
#include "core/NumberText.h"
#include "core/Threads.h"

namespace cli {

namespace {
volatile std::sig_atomic_t interruptCount = 0;

void OnInterrupt(int) {
    if (interruptCount > 0) _exit(kExitInterrupted);  // the second Ctrl-C: at once
    interruptCount = 1;
}
}  // namespace

Extended ParseReal(const std::string& text) {
    try {
        return numtext::ReadReal(text);
    } catch (const numtext::NumberFormatError& e) {
        throw UsageError(e.what());
    }
}

double ParseDouble(const std::string& text) {
    return static_cast<double>(ParseReal(text));
}

int ParseInteger(const std::string& text) {
    try {
        return numtext::ReadInteger(text);
    } catch (const numtext::NumberFormatError& e) {
        throw UsageError(e.what());
    }
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::array<double, 4> ParseFlowLineStart(const std::string& text) {
    const std::vector<std::string> parts =
        SplitText(text, text.find(';') != std::string::npos ? ';' : ',');
    if (parts.size() != 4)
        throw UsageError("--flowline takes X,Y,STEP,MAXLEN (or X;Y;STEP;MAXLEN)");
    return {ParseDouble(parts[0]), ParseDouble(parts[1]), ParseDouble(parts[2]),
            ParseDouble(parts[3])};
}

int ParsePictureSide(const std::string& option, const std::string& text) {
    const int side = ParseInteger(text);
    if (side < 1 || side > kMaxPictureSide)
        throw UsageError(option + " takes 1 … " + std::to_string(kMaxPictureSide) + " pixels");
    return side;
}

std::string AsLines(std::string text) {
    for (char& c : text)
        if (c == '\r') c = '\n';
    return text;
}

void StderrReporter::ShowMessage(const std::string& text) {
    std::cerr << text << '\n';
}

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

ProgressLine::ProgressLine() : tty_(isatty(2)) {}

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

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    // Where a file is still to be made: its absolute name (a relative name none of whose parts
    // exists would stay as written, "a.csv" against "./a.csv"), through the links that lead to
    // it (a link to a file not yet there is not followed by weakly_canonical).
    auto place = [&ec](fs::path p) {
        p = fs::absolute(p, ec);
        for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
            const fs::path to = fs::read_symlink(p, ec);
            p = to.is_absolute() ? to : p.parent_path() / to;
        }
        return fs::weakly_canonical(p, ec);
    };
    return place(a) == place(b);
}

void CheckOutputPlace(const std::string& option, const std::filesystem::path& output,
                      const std::vector<std::filesystem::path>& inputs) {
    namespace fs = std::filesystem;
    if (output.empty()) throw UsageError(option + " needs a file name");
    std::error_code ec;
    if (fs::is_directory(output, ec))
        throw UsageError(option + " names a directory: " + output.string());
    for (const fs::path& in : inputs) {
        if (in.empty()) continue;
        if (SameFile(output, in))
            throw UsageError(option + " would overwrite the input " + in.string() +
                             "; choose another file");
    }
    const fs::path dir = output.has_parent_path() ? output.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec) || access(dir.c_str(), W_OK) != 0)
        throw UsageError(option + ": no file can be written in " + dir.string());
}

CLI::Option* ThreadCountOption::AddTo(CLI::App* command) {
    // The default as this process has it: OMP_NUM_THREADS when set, otherwise the cores.
    const int threads = omp_get_max_threads();
    return command->add_option(
        "--threads", text_,
        "threads to compute with, 1 … " + std::to_string(kMaxThreads) + " (default " +
            std::to_string(threads) +
            ": OMP_NUM_THREADS when set, otherwise the cores, fewer while other work keeps "
            "them busy)");
}

void ThreadCountOption::Apply() const {
    if (text_.empty()) return;  // the runtime's own count: OMP_NUM_THREADS or the cores
    int32_t threads = 0;
    if (!numtext::TryReadInteger(text_, threads) || threads < 1 || threads > kMaxThreads)
        throw UsageError("--threads takes 1 … " + std::to_string(kMaxThreads) + " threads, not '" +
                         text_ + "'");
    UseChosenThreadCount(threads);
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv,
                                    const std::string& program) {
    std::string names;
    bool known = false;
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
        known |= argc > 1 && command->get_name() == argv[1];
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    if (argc == 1) {
        std::cerr << program << ": a command is needed; the commands are " << names
                  << " (--help for more)\n";
        return kExitUsage;
    }
    if (argv[1][0] != '-' && !known) {
        std::cerr << program << ": unknown command '" << argv[1] << "'; the commands are " << names
                  << '\n';
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }
    // An option given an empty text ("--out ''") is a mistake, never "not given".
    for (const CLI::App* command : app.get_subcommands())
        for (const CLI::Option* option : command->get_options()) {
            if (option->get_type_size() == 0) continue;  // a flag
            for (const std::string& value : option->results())
                if (value.empty()) {
                    std::cerr << program << ": " << option->get_name()
                              << " needs a value, not an empty text\n";
                    return kExitUsage;
                }
        }
    return std::nullopt;
}

int RunCommand(const std::string& program, const std::function<int()>& command) {
    try {
        const int status = command();
        if (status == kExitOk && Interrupted()) {
            std::cerr << program << ": interrupted\n";
            return kExitInterrupted;
        }
        return status;
    } catch (const UsageError& e) {
        std::cerr << program << ": " << e.what() << '\n';
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        std::cerr << program << ": not enough memory for this command\n";
        return kExitFailed;
    } catch (const std::length_error&) {
        std::cerr << program << ": not enough memory for this command\n";
        return kExitFailed;
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << '\n';
        return kExitFailed;
    }
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    WriteFileAtomically(path,
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string PointCsv(Extended x, Extended y) {
    return GeneralDecimal(x, 15) + ',' + GeneralDecimal(y, 15);
}

void WriteFlowLine(const TRealPointArray& line, const std::string& csv) {
    if (!csv.empty()) {
        WriteTextFile(csv, FlowLinesCsv(TRealPointMatr{line}));
        return;
    }
    for (const TRealPoint& p : line)
        std::cout << PointCsv(p.X, p.Y) << '\n';
}

}  // namespace cli
