// shelterflow-cli: the shelter flow engine without a window, for batch runs, parameter studies
// and scripts. Results go to standard output, progress and messages to standard error.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iostream>

#include <omp.h>

#include "cli/common/CliCommon.h"
#include "cli/common/CommandEngine.h"
#include "cli/common/FieldExport.h"
#include "cli/common/JsonText.h"
#include "cli/common/OptionValues.h"
#include "cli/common/RunAverage.h"
#include "cli/common/Tool.h"
#include "core/BinaryIO.h"
#include "core/NumberText.h"
#include "core/RunTexts.h"
#include "core/Threads.h"
#include "shelterflow/cli/ConcCommand.h"
#include "shelterflow/cli/ReplicaTable.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "shelterflow/engine/ShelterField.h"
#include "shelterflow/engine/ShelterParameters.h"

#ifdef SHELTERFLOW_CLI_RENDER
#include "cli/common/PictureOutput.h"
#include "shelterflow/engine/ShelterScene.h"
#endif

namespace {

using cli::UsageError;

constexpr const char* kProgram = "shelterflow-cli";

// One text for the five commands that offer the option: run, info, the flow line command, conc and
// field.
constexpr const char* kClassicHelp =
    "the classic model, for comparison: the run's first boundary matrix kept while the cylinder "
    "turns, the original impact and separation rules (the default keeps the boundary condition "
    "and mends them)";

/// The time label as the main window writes it.
std::string ElapsedTimeText(Extended curTime) {
    return ElapsedTimeLabel(curTime, 6);
}

/// The engine of a command, in the model asked for (every command that computes takes
/// --classic) and on the literal path when asked.
class CommandEngine : public cli::CommandEngine<ShelterEngine> {
  public:
    // The model and the path are set as the engine is made, so they hold before a command loads a
    // file, configures the shelter or runs it.
    explicit CommandEngine(bool classic, bool literal = false) {
        (*this)->ClassicModel = classic;
        (*this)->LiteralPath = literal;
    }
};

/// The separation choices as the configuration dialog lists them.
const char* const kBreakNames[kShelterBreakPointCount] = {
    "Отрыв с точки A",    "Отрыв с точки B",    "Отрыв с точки C",    "Отрыв с точки D",
    "Отрыв с точки E",    "Отрыв с точки F",    "Отрыв с точки G",    "Отрыв с точки H",
    "Отрыв с отрезка AB", "Отрыв с отрезка BC", "Отрыв с отрезка CD", "Отрыв с отрезка DE",
    "Отрыв с отрезка EF", "Отрыв с отрезка FG", "Отрыв с отрезка GH", "Отрыв с отрезка HA",
};

// What run and conc were asked for, and for render the shelter alone. Numbers stay as typed,
// because an empty text means "not given" and the default is known only later: it depends on the
// model and on whether a file is continued.
struct RunOptions {
    std::string in, out, maxTime, dt, maxFree, breaks, hPrevious;
    std::vector<std::string> settings;
    bool cylinder = false, literal = false, outGiven = false, json = false, classic = false;
    bool runOptionGiven = false;  ///< conc: an option that asks for a run before the dust
    cli::AverageOptions average;  ///< run: the field averaged over the run
};

/// The dialog's field of the shedding distance, set by its own option.
const ShelterParameterField& HPreviousField() {
    // The row is found by name, so the option has the same limits as the dialog's field. A missing
    // row would be a mistake in the program's table, not in the user's input, hence logic_error.
    if (const ShelterParameterField* f = FindParameterField(ShelterParameterFields(), "HPrevious"))
        return *f;
    throw std::logic_error("no HPrevious field");
}

/// A value as the dialog's field passes it on: read, then rounded to its 5 decimals, within the
/// field's range.
Extended FieldValue(const ShelterParameterField& field, const std::string& text,
                    const std::string& option) {
    Extended value;
    if (!numtext::TryReadReal(text, value))
        throw UsageError(option + ": Ошибка при вводе параметров");
    // Rounded before the range is tested, so the limits apply to the value that is used: with a
    // maximum of 1, an input of 1.000001 becomes 1 and passes.
    value = AsFieldPassesIt(value, kShelterParameterDecimals);
    // Written as a negation so that a value that is not a number, for which both comparisons are
    // false, is refused too.
    if (!(value >= field.Minimum && value <= field.Maximum))
        throw UsageError(option + ": " + kShelterGeometryError + " " + field.Name +
                         " должен лежать в пределах " + numtext::FormatGeneral(field.Minimum) +
                         " … " + numtext::FormatGeneral(field.Maximum));
    return value;
}

// Character k switches choice k, in the order of kBreakNames: 1000000010000000 enables entry 0
// (point A) and entry 8 (segment AB). The length is tested first, so the loop cannot read past the
// text.
std::array<bool, kShelterBreakPointCount> BreakMask(const std::string& mask) {
    if (mask.size() != kShelterBreakPointCount || mask.find_first_not_of("01") != std::string::npos)
        throw UsageError(
            "--breaks: нужно шестнадцать знаков 0 или 1, по одному на вариант отрыва A … H, "
            "AB … HA, не '" +
            mask + "'");
    std::array<bool, kShelterBreakPointCount> flags{};
    for (int k = 0; k < kShelterBreakPointCount; ++k)
        flags[k] = mask[k] == '1';
    return flags;
}

/// The options that gave the shelter its shape and flows, as typed, for a refusal of the shelter
/// they make together (the flow balance, the geometry): "--cylinder --set GHSpeed=2".
std::string ShapingOptions(const RunOptions& o) {
    // The settings follow in the order typed, each with its own --set, so that the line can be
    // compared with the command given.
    std::string text = o.cylinder ? "--cylinder" : "";
    for (const std::string& s : o.settings)
        text += (text.empty() ? "--set " : " --set ") + s;
    if (!o.hPrevious.empty()) text += (text.empty() ? "" : " ") + ("--h-previous " + o.hPrevious);
    return text.empty() ? "--set" : text;
}

/// The dialog's message box text as one line of a message.
std::string OnOneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

/// A fresh shelter configured as the dialog would take it: the settings, the cylinder, the
/// separation choices and the shedding distance, with the dialog's derived lengths and checks.
void Configure(ShelterEngine& engine, const RunOptions& o) {
    // Without a setting or the cylinder, the values are not rounded and BuildArea is not called.
    // Only the separation flags and the shedding distance are written, straight into the engine.
    if (o.settings.empty() && !o.cylinder) {
        // Nothing of the shelter changes: its segments stay exactly as they are.
        if (!o.breaks.empty()) {
            // The whole mask is checked before the first flag changes, so a refused mask leaves
            // the engine's choices as they were.
            const auto flags = BreakMask(o.breaks);
            for (int k = 0; k < kShelterBreakPointCount; ++k)
                engine.BreakPoints[k].Enabled = flags[k];
        }
        if (!o.hPrevious.empty())
            engine.HPrevious = FieldValue(HPreviousField(), o.hPrevious, "--h-previous");
        return;
    }
    // The dialog shows every value in its field, and the derived lengths too, and takes back
    // what it shows.
    ShelterParameters p = ShelterParameters::From(engine);
    // Rounds the values no option touches. Those given below are rounded by FieldValue as they are
    // read.
    p.RoundAsFields();
    // The option can add the cylinder but not take it away from a shelter that has one.
    p.AreaWithCylinder = p.AreaWithCylinder || o.cylinder;
    for (const std::string& s : o.settings) {
        // GHSpeed=2 splits into the name GHSpeed and the value 2. Without an equals sign eq is
        // npos and substr gives the whole text. That case must be refused before eq + 1 is used,
        // since npos + 1 wraps round to 0.
        const size_t eq = s.find('=');
        const ShelterParameterField* field = FindShelterParameterField(s.substr(0, eq));
        if (eq == std::string::npos || !field)
            throw UsageError("--set: неизвестный параметр " + s +
                             " (список параметров: --help команды)");
        // Settings are applied in the order given, so the last one of the same name counts.
        field->Value(p) = FieldValue(*field, s.substr(eq + 1), "--set " + s);
    }
    // Read after the settings, so that the field's own option has the last word.
    if (!o.hPrevious.empty())
        p.HPrevious = FieldValue(HPreviousField(), o.hPrevious, "--h-previous");
    if (!o.breaks.empty()) p.Breaks = BreakMask(o.breaks);
    // The lengths are derived once every given value is in place. The rounding after it brings the
    // derived ones to the dialog's decimals as well, and Refusal then judges exactly what would be
    // applied.
    p.DeriveLengths();
    p.RoundAsFields();
    const std::string refusal = p.Refusal();
    // Thrown before ApplyTo, so a refused shelter does not reach the engine. The message names all
    // shaping options, since the fault may lie in their combination and not in a single value.
    if (!refusal.empty()) throw UsageError(ShapingOptions(o) + ": " + OnOneLine(refusal));
    p.ApplyTo(engine);
    // Free vortices and the time belong to a flow in the former shape, so both go back to zero
    // before the new area is built.
    engine.FreeVortexCount = 0;
    engine.CurTime = 0;
    try {
        engine.BuildArea();
    } catch (const InvalidInput& e) {
        // Geometry the engine rejects came from the options, so it is passed on as an error of
        // usage with the engine's own text.
        throw UsageError(e.what());
    }
}

/// Builds the vortex structure as `run` does: a fresh shelter configured by the options and run
/// from time zero (Start), or the file of --in loaded and continued with what the load proposes.
/// The progress goes to standard error.
void ComputeField(CommandEngine& command, const RunOptions& o,
                  cli::RunAveraging* averaging = nullptr) {
    // Run and conc share this function. The order matters: the engine is prepared, then
    // configured, and only then are the time step, the end and the vortex limit settled, because a
    // loaded file proposes its own.
    ShelterEngine& engine = *command;
    const bool fresh = o.in.empty();
    // Refused before the file is read. Ignoring these options instead would give results for a
    // shelter other than the one asked for.
    if (!fresh && (!o.settings.empty() || !o.breaks.empty() || o.cylinder))
        throw UsageError("--set, --breaks и --cylinder задают новое укрытие: с --in их нельзя");
    command.Prepare(o.in);
    if (fresh) Configure(engine, o);
    // The shedding distance is not in a vortex file: it can be given for a continued run.
    if (!fresh && !o.hPrevious.empty())
        engine.HPrevious = FieldValue(HPreviousField(), o.hPrevious, "--h-previous");

    // Start as on a fresh program, or Continue with what the load proposes.
    Extended dt = 0.005L, maxTime = 1;
    // The default limit differs between the two models. It holds for a fresh run, while a loaded
    // file replaces it below.
    int64_t maxFree = o.classic ? kClassicDefaultMaxFree : kSoundDefaultMaxFree;
    if (!fresh) {
        const ShelterEngine::LoadProposals proposals = engine.ProposalsAfterLoad();
        dt = engine.Dt;
        maxTime = static_cast<Extended>(proposals.MaxTime);
        maxFree = proposals.MaxFreeVortex;
    }
    // Options come last and win over both the defaults and the file's proposals. With --in and
    // --dt 0.001, the step is 0.001 while the end time and the vortex limit are still those the
    // load proposes.
    if (!o.dt.empty()) dt = cli::ParseReal(o.dt, "--dt");
    if (!o.maxTime.empty()) maxTime = cli::ParseReal(o.maxTime, "--max-time");
    if (!o.maxFree.empty()) maxFree = cli::ParseInteger(o.maxFree, "--max-free");
    // Tested while still a 64-bit number: the conversions to int and int32_t below rely on this
    // range.
    if (maxFree < 0 || maxFree > kMaxShelterFreeVortexes)
        throw UsageError("--max-free: от 0 до " + std::to_string(kMaxShelterFreeVortexes));

    // Made after the engine is configured or loaded and before Run, since it has to follow the
    // steps from the first one.
    cli::RunProgress progress(engine, ElapsedTimeText);
    progress.Span(fresh ? 0.0 : double(engine.CurTime), double(maxTime));
    // Called with the engine's time after a step. Only run passes an averaging; for conc the
    // pointer is null and the hook stays unset.
    if (averaging) progress.AlsoAfterStep = [&] { averaging->AfterStep(double(engine.CurTime)); };
    try {
        // Begins once the shelter is final, because the region to average over is taken from the
        // engine. It lies inside the try block, so an InvalidInput from it is reported like one
        // from the run.
        if (averaging)
            averaging->Begin(ShelterFlowRegion(engine), fresh ? 0.0 : double(engine.CurTime),
                             double(maxTime), double(dt), omp_get_max_threads());
        if (fresh) {
            // No free vortices and time zero: a fresh run starts from the bare shelter.
            engine.Run(static_cast<int>(maxFree), 0, dt, maxTime, 0);
        } else {
            // Continue: a smaller maximum keeps the oldest free vortices.
            if (maxFree < engine.FreeVortexCount)
                engine.FreeVortexCount = static_cast<int32_t>(maxFree);
            // Goes on from the loaded time with the free vortices that remain. A file with 1500 of
            // them and --max-free 1000 continues with 1000, as the count was cut just above.
            engine.Run(static_cast<int>(maxFree), engine.FreeVortexCount, dt, maxTime,
                       engine.CurTime);
        }
    } catch (const InvalidInput& e) {
        throw UsageError(e.what());
    }
    // Ends the progress display before the note below is written to the same stream.
    progress.Finish();
    // Withheld births mean that the vortex limit shaped the result, so this is told even after a
    // successful run, unless messages are turned off. Standard error keeps it out of the results.
    if (engine.BlockedBirths > 0 && !cli::Quiet())
        std::cerr << BlockedBirthsText(engine.MaxFreeVortex, engine.BlockedBirths) << '\n';
}

/// The state of the vortex structure as one JSON object: time, counts, angle, the separation
/// choices and the circulation sums.
std::string StateJson(const ShelterEngine& e) {
    // Vortexes holds the attached vortices first and the free ones from index FixedVortexCount on,
    // hence the offset in the second loop. Each sum is 0 when there are none of its kind.
    Extended attached = 0, free = 0;
    for (int i = 0; i < e.FixedVortexCount; ++i)
        attached += e.Vortexes[i].Gamma;
    for (int i = 0; i < e.FreeVortexCount; ++i)
        free += e.Vortexes[e.FixedVortexCount + i].Gamma;
    const ShelterEngine::BoundaryCheck boundary = e.BoundaryResidual();
    std::vector<cli::JsonObject> breaks;
    for (const shelter::TBreakPoint& b : e.BreakPoints) {
        cli::JsonObject o;
        // Kind decides which keys follow: Index for kind 0, RangeFrom and RangeTo for the others.
        // A reader of the JSON must look at Kind first.
        o.Add("Kind", int64_t(b.Kind)).Add("Enabled", b.Enabled);
        if (b.Kind == 0)
            o.Add("Index", b.Index);
        else
            o.Add("RangeFrom", b.RangeFrom).Add("RangeTo", b.RangeTo);
        breaks.push_back(o);
    }
    // Unknowns is the number of attached vortices plus the cylinder's elements plus one: 100 and
    // 40 give 141. CommandInfo prints the same sum, so the two must change together.
    return cli::JsonObject()
        .Add("CurTime", e.CurTime)
        .Add("Dt", e.Dt)
        .Add("FreeVortexCount", e.FreeVortexCount)
        .Add("FixedVortexCount", e.FixedVortexCount)
        .Add("EdgeElementCount", e.EdgeElementCount)
        .Add("Unknowns", int64_t(e.FixedVortexCount) + e.EdgeElementCount + 1)
        .Add("AreaWithCylinder", e.AreaWithCylinder)
        .Add("CylinderAngle", e.CylinderAngle)
        .Add("AttachedCirculation", attached)
        .Add("FreeCirculation", free)
        .Add("BoundaryResidual", boundary.Residual)
        .Add("BoundaryConstant", boundary.Constant)
        .Add("Model", e.ClassicModel ? "classic" : "sound")
        .Add("MaxFreeVortex", e.MaxFreeVortex)
        .Add("BlockedBirths", e.BlockedBirths)
        .Add("BreakPoints", breaks)
        .Text();
}

int CommandRun(const RunOptions& o) {
    // A file on standard output leaves no room there for the results.
    const bool dataOnStdout = cli::IsStandardOutput(o.out) || cli::IsStandardOutput(o.average.out);
    // Two things written to standard output would mix, so --json is refused when the vortex file
    // or the average goes there.
    cli::RefuseBesideDataOnStdout("--json", o.json, dataOnStdout);
    // Checked before the engine is made, so that an unusable place is reported at once and not
    // after a long run.
    if (o.outGiven) cli::CheckOutputPlace("--out", o.out, {o.in});
    // Made before the run, handed to ComputeField, which begins it and feeds it step by step, and
    // finished after the run. The three calls must keep this order.
    cli::RunAveraging averaging(o.average, kShelterAverageGrid, {o.in}, {o.out});
    CommandEngine command(o.classic, o.literal);
    ShelterEngine& engine = *command;
    ComputeField(command, o, &averaging);
    // Written only after ComputeField has returned; an error during the run leaves by exception,
    // and this save is not reached.
    if (o.outGiven) engine.SaveVortexFile(o.out);
    averaging.Finish(AveragedFieldTitle("Shelter flow", engine.CurTime));
    // The JSON can go straight to standard output because the refusal above rules out data there.
    // The plain text may meet data, so ResultStream picks its stream.
    if (o.json)
        std::cout << StateJson(engine) << '\n';
    else
        cli::ResultStream(dataOnStdout) << ElapsedTimeText(engine.CurTime) << '\n'
                                        << FreeVortexCountText(engine.FreeVortexCount) << '\n';
    return cli::kExitOk;
}

/// The concentration run: the field from --in as it was saved, or computed as `run` does; then
/// the dust released, carried and counted.
int CommandConc(RunOptions o, ConcOptions c) {
    // --set names either a shelter parameter or a dust parameter.
    std::vector<std::string> shelterSettings;
    // Sorts the settings into two lists, keeping their order. Both option structures are copies,
    // so the caller's stay as parsed.
    for (const std::string& s : o.settings) {
        if (IsDustSetting(s))
            c.dustSettings.push_back(s);
        else
            shelterSettings.push_back(s);
    }
    // ComputeField must see shelter parameters only: Configure would refuse a dust name as
    // unknown, and beside --in any setting left here would be refused.
    o.settings = shelterSettings;
    CommandEngine command(o.classic, o.literal);
    ApplyDustOptions(command->Dust, c, o.classic);  // refused before any work is done
    // Also before the flow is computed, which may take far longer than the check.
    if (!c.records.empty()) cli::CheckOutputPlace("--records", c.records, {o.in});
    // Without a file the flow is computed from a fresh shelter. A file with a run option is first
    // continued: --in with --max-time 2 runs on to 2 s. A file alone, or with dust options only,
    // is taken as it was saved, without a step.
    if (o.in.empty() || o.runOptionGiven) {
        ComputeField(command, o);
    } else {
        command.Prepare(o.in);
    }
    return RunConcentrationCommand(*command, c);
}

/// The replicas of one or more sweep tables together, as one run of them would report them.
int CommandReplicas(const std::vector<std::string>& paths, bool json) {
    // One collection for all files, so a replica number that occurs in two of them is refused just
    // like one repeated within a file.
    ReplicaTables tables;
    for (const std::string& path : paths) {
        // Read whole, since the CSV reader works on one text and a quoted cell may run over
        // several lines. The path goes along to name the table in messages.
        const ByteBuffer bytes = ReadWholeFile(path);
        tables.Add(std::string(bytes.begin(), bytes.end()), path);
    }
    // Results throws when no replica was found or their fractions differ in number, so nothing is
    // printed for such tables.
    return PrintReplicas(tables.Results(), tables.Fractions(), json, false);
}

// Takes no step: it prepares the engine and describes the state it finds there. With --json the
// object is the one run prints, so scripts can read both alike.
int CommandInfo(const std::string& in, bool json, bool classic) {
    CommandEngine command(classic);
    command.Prepare(in);
    const ShelterEngine& engine = *command;
    if (json) {
        std::cout << StateJson(engine) << '\n';
        return cli::kExitOk;
    }
    // The same sum as Unknowns in StateJson.
    const int unknowns = engine.FixedVortexCount + engine.EdgeElementCount + 1;
    std::cout << "Присоединенных вихрей: " << engine.FixedVortexCount << '\n'
              << FreeVortexCountText(engine.FreeVortexCount) << '\n'
              << "Элементов цилиндра: " << engine.EdgeElementCount << '\n'
              << "Неизвестных: " << unknowns << '\n'
              << ElapsedTimeText(engine.CurTime) << '\n'
              << "Угол поворота цилиндра: " << numtext::FormatFixed(engine.CylinderAngle, 6, 18)
              << " рад\n"
              << "Точки отрыва:\n";
    // The entries of BreakPoints and kBreakNames correspond by index, and that index is also the
    // character's place in the --breaks mask. A blank before numbers below 10 keeps the columns in
    // line.
    for (int k = 0; k < kShelterBreakPointCount; ++k) {
        const shelter::TBreakPoint& b = engine.BreakPoints[k];
        std::cout << (k < 10 ? " " : "") << k << "  " << kBreakNames[k] << "  "
                  << (b.Enabled ? "используется" : "не используется") << "  ";
        // Kind 0 sheds from one given vortex. The other kinds search a range of points, so Index
        // has a meaning only in the first case.
        if (b.Kind == 0)
            std::cout << "вихрь " << b.Index << '\n';
        else
            std::cout << "поиск по точкам " << b.RangeFrom << " … " << b.RangeTo << '\n';
    }
    return cli::kExitOk;
}

// Samples the flow as loaded and takes no time step. The title carries the engine's time, so it
// can be written only after Prepare.
int CommandField(const cli::FieldOptions& o, bool classic) {
    CommandEngine engine(classic);
    engine.Prepare(o.in);
    return cli::FieldCommand(
        o, "Shelter flow at " + numtext::FormatFixed(engine->CurTime, 3, 6) + " s",
        ShelterFlowRegion(*engine));
}

#ifdef SHELTERFLOW_CLI_RENDER
// --- render: the main window's picture ---

/// The main window's starting picture (its view, free vortices as 4 x 4 circles), and the margins
/// its Fit leaves for the tick labels.
cli::PictureDefaults ShelterPicture() {
    // Taken from the main window's own starting view, so both begin alike. OriginY changes its
    // sign because the picture wants the height of the origin above the lower edge.
    const ShelterView start = InitialShelterView(0);
    return {.Width = kShelterPictureWidth,
            .Height = kShelterPictureHeight,
            .Scale = start.Scale,
            .OriginX = start.OriginX,
            .OriginAboveBottom = -start.OriginY,
            .FitMargins = {30, 20, 20, 30},
            .VortexSize = 3};
}

/// The picture of the initial, configured or loaded shelter, with the asked flow lines traced
/// through its present field.
int CommandRender(const cli::RenderOptions& o, const RunOptions& configuration, char* argv0) {
    cli::PictureRequest picture(o, ShelterPicture());
    // A loaded file brings its own shelter, so options that shape a new one are refused before any
    // file is read.
    if (!o.in.empty() && (!configuration.settings.empty() || configuration.cylinder))
        throw UsageError("--set и --cylinder задают новое укрытие: с --in их нельзя");

    // The render command has no --classic option, so its engine is made with the flag off.
    CommandEngine command(false);
    ShelterEngine& engine = *command;
    command.Prepare(o.in);
    // Only --set and --cylinder can be filled in for this command. With neither given, Configure
    // returns early and the initial shelter is drawn unchanged.
    if (o.in.empty()) Configure(engine, configuration);
    // Traced after the shelter is final, because the lines follow the engine's present field, and
    // before anything is drawn.
    cli::TraceFlowLines(engine, picture.FlowLineStarts());

    // Computed from the region of the finished shelter, since --set may have changed its size.
    const auto view = picture.ViewAs<ShelterView>(ShelterFlowRegion(engine));
    ShelterScene scene(engine);
    scene.VortexSize = picture.VortexSize();
    // The map is sampled with the same view as the drawing below, so that colours and walls lie
    // over each other. The size is handed in by the caller of the lambda.
    picture.UnderlaySpeedMap(scene, [&](int width, int height) {
        return SampleShelterSpeedMap(engine, view, width, height);
    });
    picture.Write(argv0, [&](Canvas& canvas) {
        // The options name what to leave out and DrawArea takes what to show, hence the negations.
        // The particles come second and so lie on top of the area.
        scene.DrawArea(canvas, view, !o.noAxes, o.fixed, !o.noFree);
        scene.DrawParticles(canvas);
    });
    return cli::kExitOk;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // Comes first, before the parser and any parallel work: how OpenMP's threads wait has to be
    // settled before they are started.
    UsePassiveWaitPolicy(argv);
    cli::Tool tool(kProgram,
                   "shelterflow-cli: the air flow in an aspiration shelter, without a window");

    // One model for whichever command runs.
    bool classic = false;
    // The help below leaves out the last five rows. A new field to be set by name belongs before
    // them, and the 5 must follow when the tail of the table changes.
    const auto& table = ShelterParameterFields();
    // The fields set by name come first in the table; the rest are derived or set otherwise.
    const std::vector<cli::ParameterHelp> shelterParameters =
        cli::TableHelp(table, table.size() - 5);
    // Shared by run and render, whose --set takes the same names.
    const std::string setHelp = cli::ParameterListHelp(
        "shelter parameter NAME=VALUE (repeatable), default the configuration dialog's:",
        shelterParameters);

    // The parser keeps references to the variables bound below and fills them during Parse. They
    // must therefore live as long as the tool, and hold only defaults until then.
    RunOptions run;
    CLI::App* cmdRun =
        tool.AddCommand("run", "run the vortex simulation (Start, or Continue with --in)");
    cli::TakesInputFile(cmdRun->add_option(
        "--in", run.in, "vortex file to continue from (- reads standard input)"));
    // The pointer is kept so that it can be asked after parsing whether the option was given at
    // all.
    CLI::Option* outOption = cli::TakesOutputFile(cmdRun->add_option(
        "--out", run.out,
        "write the vortex file here after the run (- writes standard output; the time and the "
        "vortex count then go to standard error)"));
    cli::TakesReal(cmdRun->add_option("--max-time", run.maxTime,
                                      "end time, s (default 1, or what loading --in proposes)"));
    cli::TakesReal(
        cmdRun->add_option("--dt", run.dt, "time step, s (default 0.005, or the step of --in)"));
    cli::TakesInteger(cmdRun->add_option(
        "--max-free", run.maxFree,
        "maximum number of free vortices (default 2000, 400 with --classic, or what --in "
        "proposes); a note says how many births it withheld"));
    cmdRun->add_flag("--cylinder", run.cylinder, "the shelter contains the rotating cylinder");
    cmdRun->add_option("--set", run.settings, setHelp)->type_name("NAME=VALUE");
    cmdRun
        ->add_option("--breaks", run.breaks,
                     "sixteen 0/1 characters: which separation choices shed, A … H, AB … HA "
                     "(default the dialog's)")
        ->type_name("MASK");
    // The range in the help is read from the field's table row, so it follows the limits that
    // FieldValue enforces.
    cli::TakesReal(
        cmdRun->add_option("--h-previous", run.hPrevious,
                           "distance the newest vortex must have gone before the next, m (" +
                               cli::RangeText(HPreviousField().Minimum, HPreviousField().Maximum) +
                               ", default the dialog's)"));
    // Kept for the next statement: the literal path uses one thread, so the parser refuses it
    // together with a thread count.
    CLI::Option* literal = cmdRun->add_flag("--literal", run.literal,
                                            "literal path: per-step elimination, one thread");
    tool.AddThreads(cmdRun)->excludes(literal);
    cmdRun->add_flag("--json", run.json, "print the state after the run as one JSON object");
    cli::AddAverageOptions(cmdRun, run.average, "shelter", kShelterAverageGrid);
    // Every --classic flag writes the same variable. Only one command runs, so they cannot disturb
    // each other.
    cmdRun->add_flag("--classic", classic, kClassicHelp);

    std::string infoIn;
    CLI::App* cmdInfo = tool.AddCommand("info", "counts, separation choices, time and angle");
    cli::TakesInputFile(
        cmdInfo->add_option("--in", infoIn, "vortex file (- reads standard input)"));
    bool infoJson = false;
    cmdInfo->add_flag("--json", infoJson, "print the state as one JSON object");
    cmdInfo->add_flag("--classic", classic, kClassicHelp);

    cli::FlowLineOptions line;
    CLI::App* cmdLine = cli::AddFlowLineCommand(tool, line);
    cmdLine->add_flag("--classic", classic, kClassicHelp);

    RunOptions concRun;
    ConcOptions conc;
    CLI::App* cmdConc = tool.AddCommand(
        "conc", "the concentration run: dust through the shelter, output concentration");
    cli::TakesInputFile(cmdConc->add_option(
        "--in", concRun.in, "vortex file to take the flow from (- reads standard input)"));
    // The options that make conc compute a flow even when --in is given; they are counted after
    // parsing. A new option that shapes the run has to be listed here, or it would go unheeded
    // beside --in. --set is missing because it may name a dust parameter, and is examined
    // separately.
    std::vector<CLI::Option*> concRunOptions = {
        cli::TakesReal(cmdConc->add_option("--max-time", concRun.maxTime,
                                           "compute the flow first: end time, s (default 1)")),
        cli::TakesReal(cmdConc->add_option("--dt", concRun.dt,
                                           "compute the flow first: time step, s (default 0.005)")),
        cli::TakesInteger(cmdConc->add_option(
            "--max-free", concRun.maxFree,
            "compute the flow first: maximum number of free vortices (default 2000, 400 with "
            "--classic)")),
        cmdConc->add_flag("--cylinder", concRun.cylinder, "the shelter contains the cylinder"),
        cmdConc->add_option("--breaks", concRun.breaks, "separation choices, as for run")
            ->type_name("MASK"),
        cli::TakesReal(cmdConc->add_option("--h-previous", concRun.hPrevious,
                                           "shedding distance, m, as for run")),
    };
    // A copy of the shelter's rows with the dust rows appended, so the list that run uses stays as
    // it is.
    std::vector<cli::ParameterHelp> concParameters = shelterParameters;
    for (const shelter::DustParameterField& f : shelter::DustParameterFields())
        concParameters.push_back({f.Name, f.Unit, f.ZeroAllowed ? ">= 0" : "> 0"});
    // "The last six" is fixed text while the rows come from the dust table, so it has to be
    // changed when that table grows or shrinks.
    cmdConc
        ->add_option("--set", concRun.settings,
                     cli::ParameterListHelp("NAME=VALUE (repeatable): a shelter parameter as for "
                                            "run, or a dust parameter (the last six), default "
                                            "the dialogs':",
                                            concParameters))
        ->type_name("NAME=VALUE");
    CLI::Option* concLiteral = cmdConc->add_flag("--literal", concRun.literal,
                                                 "literal path: one thread, one sum at a time");
    tool.AddThreads(cmdConc)->excludes(concLiteral);
    cli::TakesInteger(cmdConc->add_option("--particles", conc.particles,
                                          "particles released at each moment, 2 … 20000 "
                                          "(default 10)"));
    cli::TakesInteger(cmdConc->add_option("--moments", conc.moments,
                                          "number of release moments, 2 … 20000 (default 10)"));
    cmdConc->add_flag("--move", conc.move, "the vortices keep moving during the dust run");
    cmdConc
        ->add_option("--fractions", conc.fractions,
                     "composition: lower and upper bound, micrometres, and share of each fraction "
                     "(default the dialog's)")
        ->type_name("LOW,UP,SHARE;...");
    // Without the option the value stays at -1, which lets ApplyDustOptions tell "not given" from
    // a limit and choose by model.
    cli::TakesInteger(cmdConc->add_option(
        "--drain-limit", conc.drainLimit,
        "most steps after the last release (default: none beside --drain-time; the classic "
        "model's only bound, default " +
            std::to_string(kDefaultDrainLimit) + ")"));
    cmdConc
        ->add_option("--drain-time", conc.drainTime,
                     "most time after the last release, s (default " +
                         std::to_string(static_cast<int>(kDefaultDrainTime)) +
                         "; not with --classic): the particle step follows the input "
                         "concentration, so the bound is in time")
        ->type_name("SECONDS");
    cli::TakesOutputFile(cmdConc->add_option(
        "--records", conc.records,
        "CSV file: one row per particle (diameter in micrometres, time in s, place in m); - "
        "writes standard output, the results then go to standard error"));
    cmdConc->add_flag("--json", conc.json, "print the results as one JSON object");
    cli::TakesInteger(cmdConc->add_option(
        "--replicas", conc.replicas,
        "repeat the run K times on the frozen flow, each drawing its own diameters (replica 0 "
        "is the single run), and report the mean, spread and 95 % interval of the results "
        "(default 0: one run)"));
    cli::TakesReal(cmdConc->add_option(
        "--until-ci", conc.untilCi,
        "add replicas until the 95 % interval of the output concentration is within P % of its "
        "mean (at least --replicas, default 10)"));
    cli::TakesInteger(cmdConc->add_option("--max-replicas", conc.maxReplicas,
                                          "most replicas --until-ci runs (default 1000)"));
    // With --replicas 100, one machine starting at 0 and another at 100 compute replicas 0 to 99
    // and 100 to 199. Blocks that overlap are refused when the replicas command gathers them.
    cli::TakesInteger(cmdConc->add_option(
        "--first-replica", conc.firstReplica,
        "number the replicas from N (default 0): blocks run apart, e.g. on several machines "
        "through scripts/sweep, are the replicas of one run; the replicas command gathers them"));
    cmdConc->add_flag("--classic", classic, kClassicHelp);

    std::vector<std::string> replicaTables;
    bool replicasJson = false;
    CLI::App* cmdReplicas = tool.AddCommand(
        "replicas",
        "the spread of concentration-run replicas computed in blocks: reads the tables "
        "scripts/sweep gathered from conc --replicas K --first-replica N --json");
    // Required, so CommandReplicas gets at least one path.
    cli::TakesInputFile(
        cmdReplicas->add_option("TABLE", replicaTables, "CSV tables of scripts/sweep")->required());
    cmdReplicas->add_flag("--json", replicasJson, "print the results as one JSON object");

    cli::FieldOptions field;
    CLI::App* cmdField = cli::AddFieldCommand(tool, field, "shelter");
    cmdField->add_flag("--classic", classic, kClassicHelp);
    tool.AddThreads(cmdField);

#ifdef SHELTERFLOW_CLI_RENDER
    cli::RenderOptions render;
    // Only its cylinder and settings are bound to options; the rest stays at its defaults.
    RunOptions renderShelter;
    CLI::App* cmdRender = cli::AddRenderCommand(tool, render, ShelterPicture(), "shelter");
    cmdRender->add_flag("--cylinder", renderShelter.cylinder, "the shelter contains the cylinder");
    cmdRender->add_option("--set", renderShelter.settings, setHelp + "\nNot with --in.")
        ->type_name("NAME=VALUE");
#endif

    // A status means the program ends here with it. The test asks whether there is a value, so a
    // status of 0 ends it as well.
    if (const std::optional<int> status = tool.Parse(argc, argv)) return *status;
    // Counts the option itself, so it is noticed even when its text is empty.
    run.outGiven = outOption->count() > 0;
    // Copied only now, because the shared flag has its final value after parsing.
    run.classic = concRun.classic = classic;
    for (const CLI::Option* option : concRunOptions)
        if (option->count() > 0) concRun.runOptionGiven = true;
    // Any name that is not a dust parameter asks for a run. So --in with --set GHSpeed=2 reaches
    // ComputeField, which refuses the pair, where otherwise the setting would be dropped silently.
    // Dust settings alone leave the saved flow as it is.
    for (const std::string& s : concRun.settings)
        if (!IsDustSetting(s)) concRun.runOptionGiven = true;
    // A command's CLI::App tests true when that command was given on the command line, so the
    // first match is the one asked for. Its return value becomes the exit status.
    return tool.Run([&] {
        if (*cmdRun) return CommandRun(run);
        if (*cmdInfo) return CommandInfo(infoIn, infoJson, classic);
        // This command is handed no engine from here, so the model reaches it through the
        // callback.
        if (*cmdLine)
            return cli::FlowLineCommand<ShelterEngine>(
                line, [&](ShelterEngine& e) { e.ClassicModel = classic; });
        if (*cmdConc) return CommandConc(concRun, conc);
        if (*cmdReplicas) return CommandReplicas(replicaTables, replicasJson);
        if (*cmdField) return CommandField(field, classic);
#ifdef SHELTERFLOW_CLI_RENDER
        if (*cmdRender) return CommandRender(render, renderShelter, argv[0]);
#endif
        // Reached when none of the commands above was given.
        return cli::kExitUsage;
    });
}
