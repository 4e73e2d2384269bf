#pragma once
/// What every command of both tools does with its engine: one engine per command with its
/// messages on standard error, set up as the window is at start-up or loaded from a vortex file;
/// the progress of a run on standard error with Ctrl-C as its Stop button; flow lines traced with
/// refusals as usage errors.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cli/common/CliCommon.h"
#include "cli/common/OptionValues.h"
#include "cli/common/Tool.h"
#include "core/RunControl.h"
#include "core/RunTexts.h"

namespace cli {

/// The engine of one command; its messages go to standard error.
template <class Engine>
class CommandEngine {
  public:
    CommandEngine() { engine_.Reporter = &reporter_; }
    CommandEngine(const CommandEngine&) = delete;
    CommandEngine& operator=(const CommandEngine&) = delete;

    Engine& operator*() { return engine_; }
    Engine* operator->() { return &engine_; }

    /// The engine as the window has it right after start-up, or loaded from `inFile` when one is
    /// named.
    void Prepare(const std::string& inFile) {
        engine_.BuildArea();
        if (!inFile.empty()) engine_.LoadVortexFile(inFile);
    }

  private:
    StderrReporter reporter_;  // outlives the engine that points to it
    Engine engine_;
};

/// The progress of a run on standard error: the time label (as `timeText` writes it) and the free
/// vortices after every step; Ctrl-C stops the run after its current step. It observes the engine
/// while it lives.
template <class Engine, class Time>
class RunProgress : public RunObserver {
  public:
    RunProgress(Engine& engine, std::string (*timeText)(Time))
        : engine_(engine), timeText_(timeText) {
        engine_.Observer = this;
    }
    ~RunProgress() override { engine_.Observer = nullptr; }
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    /// The run goes from `start` to `end`, s: the line then says how far it has come.
    void Span(double start, double end) {
        start_ = start;
        end_ = end;
    }

    void AfterStep() override {
        if (Interrupted()) engine_.StopFlag = true;
        if (AlsoAfterStep) AlsoAfterStep();
        line_.Show(timeText_(engine_.CurTime) + RunShareText(engine_.CurTime, start_, end_) + "  " +
                   FreeVortexCountText(engine_.FreeVortexCount));
    }
    /// What else the command does after every step (the averaging of the field).
    std::function<void()> AlsoAfterStep;
    /// Ends the progress line.
    void Finish() const { line_.Finish(); }

  private:
    Engine& engine_;
    std::string (*timeText_)(Time);
    double start_ = 0, end_ = 0;
    ProgressLine line_;
};

/// Traces the flow lines from their starts (X, Y, STEP, MAXLEN) through the engine's present
/// field; a start the engine refuses is a usage error.
template <class Engine>
void TraceFlowLines(Engine& engine, const std::vector<std::array<double, 4>>& starts) {
    try {
        for (const auto& [x, y, step, maxLen] : starts)
            engine.BuildFlowLine(x, y, step, maxLen);
    } catch (const InvalidInput& e) {
        throw UsageError(e.what());
    }
}

struct FlowLineOptions {
    std::string x, y, step, maxLength;  ///< the start, m, the step, m, and the most length, m
    std::string in;                     ///< vortex file
    std::string csv;                    ///< table file instead of the rows on standard output
};

/// Adds the flowline command and its options.
inline CLI::App* AddFlowLineCommand(Tool& tool, FlowLineOptions& o) {
    CLI::App* command = tool.AddCommand("flowline", "trace a flow line, print x,y per point");
    TakesReal(command->add_option("X", o.x, "x of the start, m"))->required();
    TakesReal(command->add_option("Y", o.y, "y of the start, m"))->required();
    TakesReal(command->add_option("STEP", o.step, "step along the line, m"))->required();
    TakesReal(command->add_option("MAXLEN", o.maxLength, "most length of the line, m"))->required();
    TakesInputFile(command->add_option("--in", o.in, "vortex file (- reads standard input)"));
    TakesOutputFile(command->add_option(
        "--csv", o.csv,
        "write the line as a table (line,point,x,y; m) to this file (- standard output)"));
    return command;
}

/// The flowline command: one line through the field of the engine, which `prepare` sets up
/// before the vortex file is loaded; its points as "x,y" rows, or the table in the --csv file.
template <class Engine, class Prepare>
int FlowLineCommand(const FlowLineOptions& o, const Prepare& prepare) {
    const std::array<double, 4> start = {ParseDouble(o.x, "X"), ParseDouble(o.y, "Y"),
                                         ParseDouble(o.step, "STEP"),
                                         ParseDouble(o.maxLength, "MAXLEN")};
    if (!o.csv.empty()) CheckOutputPlace("--csv", o.csv, {o.in});
    CommandEngine<Engine> engine;
    prepare(*engine);
    engine.Prepare(o.in);
    TraceFlowLines(*engine, {start});
    WriteFlowLine(engine->FlowLines.back(), o.csv);
    return kExitOk;
}

}  // namespace cli
