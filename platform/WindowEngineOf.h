#pragma once
/// The part of a WindowEngine that both engines answer alike: they keep their run state, flow
/// lines and files under the same names, so one template serves them. A program derives from it
/// and adds what is its own: how its scene draws, its time label, its proposals after a load and
/// its export region.

#include <utility>

#include "core/NumberText.h"
#include "platform/NumberFields.h"
#include "platform/WindowEngine.h"

/// `Engine` and `Scene` are a program's engine and scene; `Real` is the precision its run takes
/// the time step and the times in (the fields are read in the extended format and rounded to it).
template <class Engine, class Scene, class Real>
class WindowEngineOf : public WindowEngine {
  public:
    Engine TheEngine;
    Scene TheScene{TheEngine};

    void Attach(RunObserver* observer, MessageReporter* reporter) override {
        TheEngine.Observer = observer;
        TheEngine.Reporter = reporter;
    }
    void BuildArea() override { TheEngine.BuildArea(); }
    void ResetRun() override {
        TheEngine.FreeVortexCount = 0;
        TheEngine.CurTime = 0;
        TheEngine.BuildArea();
    }
    int32_t FreeVortexCount() const override { return TheEngine.FreeVortexCount; }
    double CurrentTime() const override { return static_cast<double>(TheEngine.CurTime); }
    const std::string& StatusText() const override { return TheEngine.StatusText; }

    PlannedRun PlanRun(const RunFields& fields, bool continuing) override {
        const Real dt = static_cast<Real>(ReadExtendedField(fields.Dt));
        const Real maxTime = static_cast<Real>(ReadExtendedField(fields.MaxTime));
        const int maxFree = ReadIntegerField(fields.MaxFreeVortex);
        const int freeCount = continuing ? TheEngine.FreeVortexCount : 0;
        const Real startTime = continuing ? TheEngine.CurTime : 0;
        TheEngine.CheckRunInput(maxFree, freeCount, dt, maxTime, startTime);
        PlannedRun run;
        run.MaxFree = maxFree;
        run.FreeCount = freeCount;
        run.Dropped = continuing ? TheEngine.VortexesDroppedBy(maxFree) : 0;
        run.Start = static_cast<double>(startTime);
        run.End = static_cast<double>(maxTime);
        run.Dt = static_cast<double>(dt);
        run.Go = [this, maxFree, freeCount, dt, maxTime, startTime] {
            TheEngine.Run(maxFree, freeCount, dt, maxTime, startTime);
        };
        return run;
    }
    void StopRun() override { TheEngine.StopFlag = true; }

    void BuildFlowLine(double x, double y, double step, double maxLen,
                       FlowLineSink* sink) override {
        TheEngine.BuildFlowLine(x, y, step, maxLen, sink);
    }
    void EraseFlowLines() override { TheEngine.EraseFlowLines(); }
    const TRealPointMatr& FlowLines() const override { return TheEngine.FlowLines; }
    void LoadVortexFile(const std::filesystem::path& file) override {
        TheEngine.LoadVortexFile(file);
    }
    void SaveVortexFile(const std::filesystem::path& file) const override {
        TheEngine.SaveVortexFile(file);
    }

    const WorldToPixel& Mapping() const override { return TheScene; }
    void SetVortexSize(int size) override { TheScene.VortexSize = size; }
    void DrawArea(Canvas& canvas, const PictureView& view, const DrawOptions& options,
                  std::function<void(Canvas&)> underlay) override {
        TheScene.Underlay = std::move(underlay);
        Draw(TheScene, canvas, view, options);
    }
    void DrawCopy(Canvas& canvas, const PictureView& view,
                  const DrawOptions& options) const override {
        Scene copy(TheEngine);
        copy.VortexSize = TheScene.VortexSize;
        copy.Underlay = TheScene.Underlay;
        Draw(copy, canvas, view, options);
    }

  protected:
    /// The full picture of the present state by `scene`.
    virtual void Draw(Scene& scene, Canvas& canvas, const PictureView& view,
                      const DrawOptions& options) const = 0;

    /// The field export's region over the engine's own grids and probe; `name` begins the VTK
    /// title ("Room flow").
    template <class ByCounts, class ByStep, class Probe>
    FieldExportRegion RegionOf(ByCounts byCounts, ByStep byStep, Probe probe,
                               const std::string& name) const {
        FieldExportRegion region;
        region.GridByCounts = [this, byCounts](int64_t nx, int64_t ny) {
            return byCounts(TheEngine, nx, ny);
        };
        region.GridByStep = [this, byStep](Extended step) { return byStep(TheEngine, step); };
        region.Probe = probe(TheEngine);
        region.Title = name + " at " + numtext::FormatFixed(TheEngine.CurTime, 3, 6) + " s";
        region.AveragedTitle = AveragedFieldTitle(name, TheEngine.CurTime);
        return region;
    }
};
