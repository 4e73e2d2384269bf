#pragma once
/// A program's engine and picture as the main-window shell (ProgramWindow) drives them: the run
/// of the vortex structure, flow lines, files, the field export and the drawing. Each program
/// implements it over its engine and scene (see WindowEngineOf); the shell never names either.

#include <QLineEdit>
#include <filesystem>
#include <functional>
#include <string>

#include "core/Canvas.h"
#include "core/Numeric.h"
#include "core/Records.h"
#include "core/Reporter.h"
#include "core/RunControl.h"
#include "core/SceneDrawing.h"
#include "core/SpeedMap.h"
#include "platform/PictureNavigation.h"
#include "platform/ResultExport.h"

/// What the picture shows, as the window's drawing toggles say.
struct DrawOptions {
    bool Axes = true;
    bool FreeVortexes = true;
    bool FixedVortexes = false;
    bool SpeedMap = false;
};

/// The three fields a vortex run reads.
struct RunFields {
    const QLineEdit* MaxFreeVortex = nullptr;
    const QLineEdit* MaxTime = nullptr;
    const QLineEdit* Dt = nullptr;
};

/// A vortex run read from the fields and checked by the engine, not started yet.
struct PlannedRun {
    int MaxFree = 0;
    int FreeCount = 0;                  ///< the free vortices the run starts with
    int32_t Dropped = 0;                ///< the newest free vortices a smaller maximum would drop
    double Start = 0, End = 0, Dt = 0;  ///< the run's start and end time and its step, s
    std::function<void()> Go;           ///< runs it, with the values read
};

/// What the next Continue is proposed after a load, as the run fields' texts.
struct RunProposalTexts {
    std::string MaxTime, MaxFreeVortex, Dt;
};

class WindowEngine {
  public:
    virtual ~WindowEngine() = default;

    /// The window that hears the run's steps and shows the engine's messages.
    virtual void Attach(RunObserver* observer, MessageReporter* reporter) = 0;
    virtual void BuildArea() = 0;
    /// Forgets the run (no free vortex, time 0) and builds the area again.
    virtual void ResetRun() = 0;

    // --- State, as the labels and the status bar show it ---
    virtual std::string ElapsedTimeLabel() const = 0;
    /// The flow's time, s.
    virtual double CurrentTime() const = 0;
    virtual int32_t FreeVortexCount() const = 0;
    virtual const std::string& StatusText() const = 0;

    // --- The vortex run ---
    /// Reads the fields (time step, end time, maximum, in this order) and lets the engine check
    /// them; throws on a refusal, changing nothing.
    virtual PlannedRun PlanRun(const RunFields& fields, bool continuing) = 0;
    /// Ends the vortex run after its current step.
    virtual void StopRun() = 0;
    /// Ends every run of the program after its current step (the window is closing).
    virtual void StopAllRuns() { StopRun(); }

    // --- Flow lines, files, results ---
    virtual void BuildFlowLine(double x, double y, double step, double maxLen,
                               FlowLineSink* sink) = 0;
    virtual void EraseFlowLines() = 0;
    virtual const TRealPointMatr& FlowLines() const = 0;
    virtual void LoadVortexFile(const std::filesystem::path& file) = 0;
    virtual void SaveVortexFile(const std::filesystem::path& file) const = 0;
    virtual RunProposalTexts ProposalsAfterLoad() const = 0;
    virtual FieldExportRegion ExportRegion() const = 0;
    /// The grid of the field's time averages over the export region.
    virtual NodeCounts AverageGrid() const = 0;

    // --- The picture ---
    /// The pixel mapping of the last full redraw, for the flow lines drawn onto it.
    virtual const WorldToPixel& Mapping() const = 0;
    virtual void SetVortexSize(int size) = 0;
    virtual SpeedMapLayer SampleSpeedMap(const PictureView& view, int width, int height) const = 0;
    /// Full redraw of the window's picture; the moving parts are redrawn on it after each step.
    virtual void DrawArea(Canvas& canvas, const PictureView& view, const DrawOptions& options,
                          std::function<void(Canvas&)> underlay) = 0;
    /// The same picture drawn afresh on another canvas (a vector copy); the window's own
    /// picture state is left as it is.
    virtual void DrawCopy(Canvas& canvas, const PictureView& view,
                          const DrawOptions& options) const = 0;
    /// After a step: the moving part of the picture.
    virtual void DrawMoving(Canvas& canvas) = 0;
};
