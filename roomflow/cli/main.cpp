// roomflow-cli: the room flow engine without a window, for batch runs, parameter studies and
// scripts. Results go to standard output, progress and messages to standard error.

#include <CLI/CLI.hpp>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>

#include <omp.h>

#include "cli/common/CliCommon.h"
#include "cli/common/CommandEngine.h"
#include "cli/common/FieldExport.h"
#include "cli/common/JsonText.h"
#include "cli/common/OptionValues.h"
#include "cli/common/RunAverage.h"
#include "cli/common/Tool.h"
#include "core/DecimalText.h"
#include "core/NumberText.h"
#include "core/Threads.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomField.h"
#include "roomflow/engine/RoomParameters.h"
#include "roomflow/engine/RoomPulsation.h"
#include "roomflow/engine/RoomTexts.h"

#ifdef ROOMFLOW_CLI_RENDER
#include "cli/common/PictureOutput.h"
#include "roomflow/engine/RoomScene.h"
#endif

namespace {

using cli::AsLines;
using cli::UsageError;
// Here ParseReal means cli::ParseDouble, which reads --dt and --max-time, while the cli function
// that is itself called ParseReal goes by ParseExtended below. Swapping the two changes the
// precision in which a number is read.
constexpr auto ParseReal = &cli::ParseDouble;
using cli::ParseInteger;
using CommandEngine = cli::CommandEngine<RoomEngine>;

constexpr auto ParseExtended = &cli::ParseReal;

/// "NAME=VALUE" settings checked as the configuration dialog checks its fields.
void ApplySettings(RoomEngine& engine, const std::vector<std::string>& settings) {
    // Works on a copy of the engine's present parameters: a setting that is not named keeps its
    // value, and a refused one throws before ApplyTo, so the engine is left as it was.
    RoomParameters params = RoomParameters::From(engine);
    for (const std::string& s : settings) {
        // Without a '=' eq is npos, and substr then takes the whole text as the name. A bare
        // "InflowSpeed" therefore still gets its own message, and eq + 1 is used only after npos
        // has been ruled out.
        const size_t eq = s.find('=');
        const std::string name = s.substr(0, eq);
        const RoomParameterField* field = FindRoomParameterField(name);
        if (eq == std::string::npos || !field) {
            if (name == "InflowSpeed")
                throw UsageError(
                    "--set: InflowSpeed следует из ExhaustSpeed, InflowWidth и ExhaustWidth и "
                    "не задается");
            throw UsageError("--set: неизвестный параметр " + s +
                             " (список параметров: --help команды)");
        }
        Extended value;
        if (!numtext::TryReadReal(s.substr(eq + 1), value))
            throw UsageError("--set: " + std::string(kParameterTextError) + " (" + s + ")");
        // Runs before the bounds are checked, so a setting is judged by the value that will be
        // stored and not by the text as typed.
        value = AsFieldPassesIt(value, kParameterDecimals);
        // The parameters are doubles: the bounds hold for the double that is stored (the
        // extended 0.0001 lies just below the double 0.0001 and must still pass).
        const double stored = static_cast<double>(value);
        if (stored < field->Minimum || stored > field->Maximum)
            throw UsageError("--set: " + std::string(kParameterValueError) + " (" + name +
                             " должен лежать в пределах " + numtext::FormatGeneral(field->Minimum) +
                             " … " + numtext::FormatGeneral(field->Maximum) + ")");
        // A name given twice keeps the last value, though each of them has to pass the bounds.
        // Both bounds themselves are allowed.
        params.*(field->Member) = stored;
    }
    // Checks the parameters as a set, after the last setting is in, so the order of the --set
    // options does not matter and an intermediate combination is not refused.
    if (!params.Valid()) throw UsageError("--set: " + std::string(kParameterValueError));
    params.ApplyTo(engine);
}

void ApplyBreakMask(RoomEngine& engine, const std::string& mask) {
    // The length test also keeps mask[k] below within the string. The first character belongs to
    // BreakPoints[0]: "1111110" switches off only BreakPoints[6].
    if (mask.size() != kBreakPointCount || mask.find_first_not_of("01") != std::string::npos)
        throw UsageError("--breaks: нужно семь знаков 0 или 1, по одному на точку отрыва, не '" +
                         mask + "'");
    for (int k = 0; k < kBreakPointCount; ++k)
        engine.BreakPoints[k].Enabled = mask[k] == '1';
}

// Splits at ';' and then at the one comma: "0.5,1;2,1.5" gives (0.5; 1) and (2; 1.5). A semicolon
// at the very end adds no item and is accepted, but an empty item between two semicolons has no
// comma and is refused.
TRealPointArray ParsePoints(const std::string& text) {
    TRealPointArray points;
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, ';')) {
        const size_t comma = item.find(',');
        // "1,1,1" is not read as (1; 1,1): a decimal comma would make the text ambiguous.
        if (comma == std::string::npos || item.find(',', comma + 1) != std::string::npos)
            throw UsageError("--pulse-points: нужно \"x,y;x,y;...\" с десятичной точкой, не '" +
                             item + "'");
        // Read straight into the extended format, as the window's grid does.
        points.push_back({ParseExtended(item.substr(0, comma), "--pulse-points"),
                          ParseExtended(item.substr(comma + 1), "--pulse-points")});
    }
    // The count is checked after parsing, so a malformed item is reported ahead of a list that is
    // too long.
    if (points.empty() || points.size() > 100)
        throw UsageError("--pulse-points: от 1 до 100 точек");
    return points;
}

// The numbers stay text because their defaults may depend on the loaded file, which CommandRun
// reads first. An option given as an empty string counts as not given.
struct RunOptions {
    // Empty when not given: a fresh run takes the window's initial fields, a run continuing a
    // file what the window proposes after loading it.
    std::string in, out, maxTime, dt, maxFree, breaks, pulsePoints, pulseFile;
    std::vector<std::string> settings;
    bool report = false, literal = false, force = false, json = false;
    cli::AverageOptions average;
};

/// The state and the information report's numbers as one JSON object: time, counts, the mean
/// velocities of the ten profiles and the circulation sums, in full precision.
std::string StateJson(const RoomEngine& e) {
    const RoomEngine::FlowStatistics stats = e.Statistics();
    std::vector<cli::JsonObject> profiles;
    for (const RoomEngine::FlowStatistics::Profile& p : stats.Profiles)
        profiles.push_back(cli::JsonObject().Add("X", p.X).Add("MeanU", p.MeanU));
    // FlowStatistics holds the attached and the free circulation separately; their total is formed
    // here.
    return cli::JsonObject()
        .Add("CurTime", Extended(e.CurTime))
        .Add("Dt", Extended(e.Dt))
        .Add("FreeVortexCount", e.FreeVortexCount)
        .Add("FixedVortexCount", e.FixedVortexCount)
        .Add("Profiles", profiles)
        .Add("AttachedCirculation", stats.AttachedCirculation)
        .Add("FreeCirculation", stats.FreeCirculation)
        .Add("TotalCirculation", stats.AttachedCirculation + stats.FreeCirculation)
        .Text();
}

// Works in a fixed order: set up the engine, check the output places, choose the run's numbers,
// run, then write. Whatever can be refused from the options and the loaded state is refused before
// the first time step, so a long run is not lost to a bad file name.
int CommandRun(const RunOptions& o) {
    if (!o.in.empty() && (!o.settings.empty() || !o.breaks.empty()))
        throw UsageError("--set и --breaks задают новую комнату: с --in их нельзя");
    CommandEngine command;
    RoomEngine& engine = *command;
    engine.LiteralPath = o.literal;
    command.Prepare(o.in);
    // The mask follows the settings, so nothing that applying the parameters does to the
    // separation records can undo it.
    if (o.in.empty()) {
        ApplySettings(engine, o.settings);
        if (!o.breaks.empty()) ApplyBreakMask(engine, o.breaks);
    }
    // The engine keeps the number of points apart from the array, so both are set together.
    // Without --pulse-file the name already in the engine stays in force.
    if (!o.pulsePoints.empty()) {
        engine.PulsePoints = ParsePoints(o.pulsePoints);
        engine.PulsePointCnt = static_cast<int32_t>(engine.PulsePoints.size());
        engine.UsePulsation = true;
        if (!o.pulseFile.empty()) engine.PulseFileName = o.pulseFile;
    } else if (!o.pulseFile.empty()) {
        throw UsageError("--pulse-file: нужен также --pulse-points");
    }
    // A file on standard output leaves no room there for the results.
    const bool dataOnStdout = cli::IsStandardOutput(o.out) ||
                              cli::IsStandardOutput(o.average.out) ||
                              (engine.UsePulsation && cli::IsStandardOutput(engine.PulseFileName));
    // StateJson is written straight to std::cout at the end, so it must not meet a file sent
    // there. The plain result lines need no such refusal, because they go through ResultStream.
    cli::RefuseBesideDataOnStdout("--json", o.json, dataOnStdout);
    // Every output place is checked before the run, and no output replaces an input or another
    // output.
    if (!o.out.empty()) cli::CheckOutputPlace("--out", o.out, {o.in});
    // Asks the engine and not the option, since PulseFileName has a value even when nothing is
    // recorded. The vortex file is saved after the run and would replace a pulsation file of the
    // same name.
    if (engine.UsePulsation) {
        cli::CheckOutputPlace("--pulse-file", engine.PulseFileName, {o.in});
        if (!o.out.empty() && cli::SameFile(engine.PulseFileName, o.out))
            throw UsageError("--pulse-file и --out: один и тот же файл; выберите два");
    }
    // The pulsation name is passed as empty when nothing is recorded; otherwise the engine's
    // default name would count as an output of this run.
    cli::RunAveraging averaging(o.average, kRoomAverageGrid, {o.in},
                                {o.out, engine.UsePulsation ? engine.PulseFileName : ""});
    // A file at 2.3 s with a step of 0.005 s is proposed an end time of 3 s and 140 steps, so a
    // maximum of 140, or 600 if it already holds 600 free vortices. Each option replaces only its
    // own value: a later --max-time does not raise the proposed maximum.
    const RunProposal proposed = o.in.empty() ? RunProposal{1, 1400, 0.005} : engine.ProposeRun();
    const double dt = o.dt.empty() ? proposed.Dt : ParseReal(o.dt, "--dt");
    const double maxTime =
        o.maxTime.empty() ? proposed.MaxTime : ParseReal(o.maxTime, "--max-time");
    const int maxFree =
        o.maxFree.empty() ? proposed.MaxFree : ParseInteger(o.maxFree, "--max-free");
    // A fresh run starts from no free vortices at time 0, whatever the engine holds. The same two
    // values go to CheckRunInput and to Run, so what is checked is what is run.
    const int freeCount = o.in.empty() ? 0 : engine.FreeVortexCount;
    const double startTime = o.in.empty() ? 0 : engine.CurTime;
    cli::RunProgress progress(engine, ElapsedTimeText);
    progress.Span(startTime, maxTime);
    // The callback refers to averaging and engine, which are both declared before progress and
    // live until the function returns.
    progress.AlsoAfterStep = [&] { averaging.AfterStep(engine.CurTime); };
    try {
        // Comes before averaging.Begin, so that the averaging is not set up with a time step or an
        // end time that the run would refuse.
        engine.CheckRunInput(maxFree, freeCount, dt, maxTime, startTime);
        averaging.Begin(RoomFlowRegion(engine), startTime, maxTime, dt, omp_get_max_threads());
        // Continue: a smaller maximum keeps the oldest free vortices, only when asked to.
        if (engine.VortexesDroppedBy(maxFree) > 0 && !o.force)
            throw UsageError(DroppedVortexesText(freeCount, maxFree) +
                             " Чтобы продолжить все же, укажите --force.");
        // Reached only if no vortex would be lost or --force was given. With 600 free vortices in
        // the file, --max-free 500 drops the newest 100.
        engine.Run(maxFree, freeCount, dt, maxTime, startTime);
    } catch (const InvalidInput& e) {
        throw UsageError(e.what());
    }
    progress.Finish();
    if (!o.out.empty()) engine.SaveVortexFile(o.out);
    // The title takes the time actually reached, which can differ from maxTime, for instance when
    // the run was stopped early.
    averaging.Finish(AveragedFieldTitle("Room flow", engine.CurTime));
    // Returns before the text output, so --report adds nothing beside --json.
    if (o.json) {
        std::cout << StateJson(engine) << '\n';
        return 0;
    }
    // When a file occupies standard output, the time, the vortex count and the report go to
    // standard error instead.
    std::ostream& results = cli::ResultStream(dataOnStdout);
    results << ElapsedTimeText(engine.CurTime) << '\n'
            << FreeVortexCountText(engine.FreeVortexCount) << '\n';
    if (o.report) results << AsLines(engine.InformationReport()) << '\n';
    return 0;
}

// An empty name reports the engine's initial state. The report separates its lines by carriage
// returns, so it passes through AsLines before it is printed.
int CommandInfo(const std::string& in, bool json) {
    CommandEngine engine;
    engine.Prepare(in);
    std::cout << (json ? StateJson(*engine) : AsLines(engine->InformationReport())) << '\n';
    return 0;
}

int CommandField(const cli::FieldOptions& o) {
    CommandEngine engine;
    engine.Prepare(o.in);
    return cli::FieldCommand(o,
                             "Room flow at " + numtext::FormatFixed(engine->CurTime, 3, 6) + " s",
                             RoomFlowRegion(*engine));
}

/// Every point's statistics as one JSON object: the sampling, and per point its place, the means
/// with their standard errors (batch means), the rms of the fluctuations and their integral time
/// scales (null where a component does not fluctuate).
std::string PulsationJson(const PulsationRecord& rec) {
    std::vector<cli::JsonObject> points;
    for (size_t k = 0; k < rec.Points.size(); ++k) {
        PulsationStats s = ComputePulsationStats(rec, static_cast<int>(k));
        // Completes the statistics already in s, so it has to follow ComputePulsationStats. The
        // rows and labels of CommandPulsation do without this step.
        AddPulsationSpread(rec, static_cast<int>(k), s);
        points.push_back(cli::JsonObject()
                             .Add("X", rec.Points[k].X)
                             .Add("Y", rec.Points[k].Y)
                             .Add("MeanU", Extended(s.MeanU))
                             .Add("MeanV", Extended(s.MeanV))
                             .Add("ErrorU", Extended(s.ErrorU))
                             .Add("ErrorV", Extended(s.ErrorV))
                             .Add("RmsU", Extended(s.RmsU))
                             .Add("RmsV", Extended(s.RmsV))
                             .Add("TimeScaleU", Extended(s.TimeScaleU))
                             .Add("TimeScaleV", Extended(s.TimeScaleV)));
    }
    return cli::JsonObject()
        .Add("T0", Extended(rec.T0))
        .Add("Dt", Extended(rec.Dt))
        .Add("Samples", rec.Samples)
        .Add("Points", points)
        .Text();
}

// Points are numbered from 1 on the command line and from 0 in the record: --point 3 reads
// Points[2].
int CommandPulsation(const std::string& file, int point, bool csv, bool json) {
    const PulsationRecord rec = ReadPulsationFile(file);
    RequireSamples(rec, file);
    // The JSON covers all points, so this branch returns before --point is checked or used.
    if (json) {
        if (csv) throw UsageError("--csv и --json: выберите одно");
        std::cout << PulsationJson(rec) << '\n';
        return 0;
    }
    if (point < 1 || point > static_cast<int>(rec.Points.size()))
        throw UsageError("--point: от 1 до " + std::to_string(rec.Points.size()));
    const PulsationStats stats = ComputePulsationStats(rec, point - 1);
    // The rows hold fluctuations about the mean, not velocities; the mean itself is not among the
    // columns. Times and both fluctuation arrays share the index m.
    if (csv) {
        std::cout << "t,du,dv\n";
        for (int m = 0; m < rec.Samples; ++m) {
            std::cout << GeneralDecimal(stats.Times[m], 15) << ','
                      << GeneralDecimal(stats.FluctuationU[m], 15) << ','
                      << GeneralDecimal(stats.FluctuationV[m], 15) << '\n';
        }
        return 0;
    }
    // Lists all points of the file, while the labels after them belong to the chosen one.
    for (size_t k = 0; k < rec.Points.size(); ++k)
        std::cout << PulsationPointText(static_cast<int>(k), rec.Points[k]) << '\n';
    for (const std::string& label : PulsationLabelTexts(stats))
        std::cout << label << '\n';
    return 0;
}

#ifdef ROOMFLOW_CLI_RENDER
// --- render: the main window's picture ---

/// The main window's starting picture (its view over the 690 x 409 drawing area, a pixel per free
/// vortex), and the margins its Fit leaves for the tick labels.
cli::PictureDefaults RoomPicture() {
    // RoomView counts the origin's row from the top, the defaults count it from the bottom, hence
    // the subtraction: an origin at row 389 would lie 20 pixels above the bottom.
    constexpr int kHeight = 409;
    const RoomView start;
    return {.Width = 690,
            .Height = kHeight,
            .Scale = start.Scale,
            .OriginX = start.OriginX,
            .OriginAboveBottom = kHeight - start.OriginY,
            .FitMargins = {40, 20, 20, 20},
            .VortexSize = 1};
}

int CommandRender(const cli::RenderOptions& o, char* argv0) {
    cli::PictureRequest picture(o, RoomPicture());
    CommandEngine command;
    RoomEngine& engine = *command;
    command.Prepare(o.in);
    // Needs the loaded state, whose velocity field the lines follow, and must come before the
    // drawing so that the lines are there to be drawn.
    cli::TraceFlowLines(engine, picture.FlowLineStarts());

    // One view serves both the speed map's samples and the drawing, so the colours lie under the
    // right places of the room.
    const auto view = picture.ViewAs<RoomView>(RoomFlowRegion(engine));
    RoomScene scene(engine);
    scene.VortexSize = picture.VortexSize();
    picture.UnderlaySpeedMap(scene, [&](int width, int height) {
        return SampleRoomSpeedMap(engine, view, width, height);
    });
    // The map is laid under the scene before this call draws it. DrawArea takes what to show, so
    // the two "no" flags are inverted; fixed vortices appear only on request.
    picture.Write(argv0, [&](Canvas& canvas) {
        scene.DrawArea(canvas, view, !o.noAxes, !o.noFree, o.fixed);
    });
    return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // An OpenMP runtime reads its wait policy when it starts, so this precedes option parsing and
    // all parallel work.
    UsePassiveWaitPolicy(argv);
    cli::Tool tool("roomflow-cli",
                   "roomflow-cli: separated flow near a slot exhaust in a room, without a window");

    // CLI11 keeps references to the option variables and fills them during Parse, so they must
    // live in main until the chosen command has used them.
    RunOptions run;
    CLI::App* cmdRun =
        tool.AddCommand("run", "run the vortex simulation (Start, or Continue with --in)");
    cli::TakesInputFile(cmdRun->add_option(
        "--in", run.in, "vortex file to continue from (- reads standard input)"));
    cli::TakesOutputFile(cmdRun->add_option(
        "--out", run.out,
        "write the vortex file here after the run (- writes standard output; the time and the "
        "vortex count then go to standard error)"));
    cli::TakesReal(
        cmdRun->add_option("--max-time", run.maxTime,
                           "end time, s (default 1; with --in the file's whole seconds plus 1)"));
    cli::TakesReal(
        cmdRun->add_option("--dt", run.dt, "time step, s (default 0.005; with --in the file's)"));
    cli::TakesInteger(cmdRun->add_option(
        "--max-free", run.maxFree,
        "maximum number of free vortices (default 1400; with --in the steps to the end time, at "
        "least the file's free vortices)"));
    cmdRun->add_flag("--force", run.force,
                     "continue with a maximum below the file's free vortices, dropping the newest");
    cmdRun
        ->add_option("--set", run.settings,
                     cli::ParameterListHelp(
                         "room parameter NAME=VALUE (repeatable; InflowSpeed follows from the "
                         "others), default the configuration dialog's:",
                         cli::TableHelp(RoomParameterFields(), RoomParameterFields().size())))
        ->type_name("NAME=VALUE");
    cmdRun
        ->add_option("--breaks", run.breaks,
                     "seven 0/1 characters: which separation points shed (default all)")
        ->type_name("MASK");
    cmdRun
        ->add_option("--pulse-points", run.pulsePoints,
                     "record pulsations at these points, m (decimal points; 1 … 100 points)")
        ->type_name("X,Y;X,Y...");
    cli::TakesOutputFile(
        cmdRun->add_option("--pulse-file", run.pulseFile,
                           "pulsation file (default pulsate.pls; - writes standard output)"));
    cmdRun->add_flag("--report", run.report, "print the information report after the run");
    cli::AddAverageOptions(cmdRun, run.average, "room", kRoomAverageGrid);
    CLI::Option* literal = cmdRun->add_flag("--literal", run.literal,
                                            "literal path: per-step elimination, one thread");
    // The literal path uses one thread, so a thread count beside it would have no effect; the two
    // options exclude each other.
    tool.AddThreads(cmdRun)->excludes(literal);
    cmdRun->add_flag("--json", run.json,
                     "print the state and the report's numbers as one JSON object");

    std::string infoIn;
    CLI::App* cmdInfo =
        tool.AddCommand("info", "information report of the initial or loaded state");
    cli::TakesInputFile(
        cmdInfo->add_option("--in", infoIn, "vortex file (- reads standard input)"));
    bool infoJson = false;
    cmdInfo->add_flag("--json", infoJson, "the report's numbers as one JSON object");

    cli::FieldOptions field;
    CLI::App* cmdField = cli::AddFieldCommand(tool, field, "room");
    tool.AddThreads(cmdField);

    cli::FlowLineOptions line;
    CLI::App* cmdLine = cli::AddFlowLineCommand(tool, line);

    std::string pulseFile;
    int pulsePoint = 1;
    bool pulseCsv = false, pulseJson = false;
    CLI::App* cmdPulse = tool.AddCommand("pulsation", "statistics of a pulsation file");
    cli::TakesInputFile(
        cmdPulse->add_option("FILE", pulseFile, "pulsation file (- reads standard input)"))
        ->required()
        ->type_name("");  // the positional's name says it already
    cli::TakesInteger(
        cmdPulse->add_option("--point", pulsePoint, "point number, from 1 (default 1)"));
    cmdPulse->add_flag("--csv", pulseCsv, "print t,du,dv rows (s, m/s) instead");
    cmdPulse->add_flag("--json", pulseJson,
                       "every point's means with their standard errors, rms and integral time "
                       "scales as one JSON object");

#ifdef ROOMFLOW_CLI_RENDER
    cli::RenderOptions render;
    // Takes the same RoomPicture that CommandRender uses, so the defaults given to the options and
    // those of the picture cannot drift apart.
    CLI::App* cmdRender = cli::AddRenderCommand(tool, render, RoomPicture(), "room");
#endif

    // A status means that the program ends here, as after a help request; without one a command is
    // carried out.
    if (const std::optional<int> status = tool.Parse(argc, argv)) return *status;
    // A CLI::App tests true when its command was given, which selects the branch. The flow-line
    // command needs no change to the engine, hence its empty callback. The last return is for a
    // call in which no command matched.
    return tool.Run([&] {
        if (*cmdRun) return CommandRun(run);
        if (*cmdInfo) return CommandInfo(infoIn, infoJson);
        if (*cmdField) return CommandField(field);
        if (*cmdLine) return cli::FlowLineCommand<RoomEngine>(line, [](RoomEngine&) {});
        if (*cmdPulse) return CommandPulsation(pulseFile, pulsePoint, pulseCsv, pulseJson);
#ifdef ROOMFLOW_CLI_RENDER
        if (*cmdRender) return CommandRender(render, argv[0]);
#endif
        return cli::kExitUsage;
    });
}
