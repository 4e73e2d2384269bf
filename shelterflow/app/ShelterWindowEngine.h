#pragma once
/// The shelter's engine and scene as the main-window shell drives them; the dust in the picture
/// is theirs too.

#include <atomic>

#include "platform/WindowEngineOf.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "shelterflow/engine/ShelterScene.h"

ShelterView ShelterViewOf(const PictureView& view);

class ShelterWindowEngine : public WindowEngineOf<ShelterEngine, ShelterScene, Extended> {
  public:
    std::string ElapsedTimeLabel() const override;
    /// The dust run too, and its replicas.
    void StopAllRuns() override;
    /// A refused file throws and leaves everything as it was, particles included; a loaded one
    /// has no dust in it.
    void LoadVortexFile(const std::filesystem::path& file) override;
    RunProposalTexts ProposalsAfterLoad() const override;
    FieldExportRegion ExportRegion() const override;
    NodeCounts AverageGrid() const override;
    SpeedMapLayer SampleSpeedMap(const PictureView& view, int width, int height) const override;
    void DrawMoving(Canvas& canvas) override;
    /// The per-step repaint of either run: the scene's moving part (and the particles when
    /// asked), then the flow lines again, which the interior's erasing has wiped.
    void RepaintMoving(Canvas& canvas, bool withParticles) const;
    /// Takes the particles of a concentration run out of the flow (and the picture).
    void ClearParticles();

    /// Set to end the dust's replicas after their present steps.
    std::atomic<bool> ReplicaStop = false;

  protected:
    void Draw(ShelterScene& scene, Canvas& canvas, const PictureView& view,
              const DrawOptions& options) const override;
};
