#pragma once
/// The room's engine and scene as the main-window shell drives them.

#include "platform/WindowEngineOf.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomScene.h"

/// The room's view of a picture view: its scale is a double.
RoomView RoomViewOf(const PictureView& view);

class RoomWindowEngine : public WindowEngineOf<RoomEngine, RoomScene, double> {
  public:
    std::string ElapsedTimeLabel() const override;
    RunProposalTexts ProposalsAfterLoad() const override;
    FieldExportRegion ExportRegion() const override;
    NodeCounts AverageGrid() const override;
    SpeedMapLayer SampleSpeedMap(const PictureView& view, int width, int height) const override;
    void DrawMoving(Canvas& canvas) override;

  protected:
    void Draw(RoomScene& scene, Canvas& canvas, const PictureView& view,
              const DrawOptions& options) const override;
};
