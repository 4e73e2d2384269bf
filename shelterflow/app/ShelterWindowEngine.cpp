/*
 * Forwards the window shell's requests to TheEngine and TheScene, turning engine values into label
 * texts and picture views into ShelterView on the way. Dust particles live in the engine, so
 * loading a file and stopping also act on TheEngine.Dust. Full drawing goes through Draw, while
 * DrawMoving and RepaintMoving renew the moving part.
 */
#include "shelterflow/app/ShelterWindowEngine.h"

#include "core/NumberText.h"
#include "core/RunTexts.h"
#include "shelterflow/engine/ShelterField.h"

namespace {

/// The elapsed time with at most 6 significant digits, as the shelter's labels show it.
constexpr int kElapsedTimeDigits = 6;

}  // namespace

ShelterView ShelterViewOf(const PictureView& view) {
    return {view.Scale, view.OriginX, view.OriginY};
}

std::string ShelterWindowEngine::ElapsedTimeLabel() const {
    return ::ElapsedTimeLabel(TheEngine.CurTime, kElapsedTimeDigits);
}

// Raises the flags and returns without waiting, so a run may still be finishing its step
// afterwards.
void ShelterWindowEngine::StopAllRuns() {
    TheEngine.StopFlag = true;
    TheEngine.Dust.ConcStopFlag = true;
    ReplicaStop = true;
}

// The load comes first: when it throws, ClearParticles is not reached and the present dust
// survives.
void ShelterWindowEngine::LoadVortexFile(const std::filesystem::path& file) {
    TheEngine.LoadVortexFile(file);
    ClearParticles();
}

// The count and both vectors must change together, because readers index Particles and
// ParticleMoments by numbers below ParticleCount.
void ShelterWindowEngine::ClearParticles() {
    TheEngine.Dust.ParticleCount = 0;
    TheEngine.Dust.Particles.clear();
    TheEngine.Dust.ParticleMoments.clear();
}

RunProposalTexts ShelterWindowEngine::ProposalsAfterLoad() const {
    const ShelterEngine::LoadProposals next = TheEngine.ProposalsAfterLoad();
    return {numtext::FormatInteger(next.MaxTime), numtext::FormatInteger(next.MaxFreeVortex),
            numtext::FormatGeneral(TheEngine.Dt)};
}

FieldExportRegion ShelterWindowEngine::ExportRegion() const {
    return RegionOf(ShelterGridByCounts, ShelterGridByStep, ShelterFlowProbe, "Shelter flow");
}

NodeCounts ShelterWindowEngine::AverageGrid() const {
    return kShelterAverageGrid;
}

SpeedMapLayer ShelterWindowEngine::SampleSpeedMap(const PictureView& view, int width,
                                                  int height) const {
    return SampleShelterSpeedMap(TheEngine, ShelterViewOf(view), width, height);
}

void ShelterWindowEngine::DrawMoving(Canvas& canvas) {
    RepaintMoving(canvas, false);
}

void ShelterWindowEngine::RepaintMoving(Canvas& canvas, bool withParticles) const {
    TheScene.RepaintMoving(canvas, withParticles);
    TheScene.DrawFlowLines(canvas);
}

void ShelterWindowEngine::Draw(ShelterScene& scene, Canvas& canvas, const PictureView& view,
                               const DrawOptions& options) const {
    // The area goes first, so that the particles lie on top of it.
    scene.DrawArea(canvas, ShelterViewOf(view), options.Axes, options.FixedVortexes,
                   options.FreeVortexes);
    scene.DrawParticles(canvas);
}
