/*
 * Answers the window shell's requests for the room by forwarding them to TheEngine, TheScene and
 * the room's text and grid functions. It keeps no results of its own, so each answer reflects the
 * engine at the time of the call.
 */
#include "roomflow/app/RoomWindowEngine.h"

#include "core/NumberText.h"
#include "roomflow/engine/RoomField.h"
#include "roomflow/engine/RoomTexts.h"

// Drawing and the speed map both convert their view here, so the colours and the outline share one
// scale and origin.
RoomView RoomViewOf(const PictureView& view) {
    return {static_cast<double>(view.Scale), view.OriginX, view.OriginY};
}

std::string RoomWindowEngine::ElapsedTimeLabel() const {
    return ElapsedTimeText(TheEngine.CurTime);
}

// The engine is asked once, so that the three texts belong to the same proposal.
RunProposalTexts RoomWindowEngine::ProposalsAfterLoad() const {
    const RunProposal next = TheEngine.ProposeRun();
    return {numtext::FormatGeneral(next.MaxTime), numtext::FormatInteger(next.MaxFree),
            numtext::FormatGeneral(next.Dt)};
}

FieldExportRegion RoomWindowEngine::ExportRegion() const {
    return RegionOf(RoomGridByCounts, RoomGridByStep, RoomFlowProbe, "Room flow");
}

NodeCounts RoomWindowEngine::AverageGrid() const {
    return kRoomAverageGrid;
}

SpeedMapLayer RoomWindowEngine::SampleSpeedMap(const PictureView& view, int width,
                                               int height) const {
    return SampleRoomSpeedMap(TheEngine, RoomViewOf(view), width, height);
}

void RoomWindowEngine::DrawMoving(Canvas& canvas) {
    TheScene.DrawFreeVortexes(canvas);
}

// Draws the scene it is given, which need not be TheScene. Only three switches are passed on; the
// speed map is sampled separately by SampleSpeedMap.
void RoomWindowEngine::Draw(RoomScene& scene, Canvas& canvas, const PictureView& view,
                            const DrawOptions& options) const {
    scene.DrawArea(canvas, RoomViewOf(view), options.Axes, options.FreeVortexes,
                   options.FixedVortexes);
}
