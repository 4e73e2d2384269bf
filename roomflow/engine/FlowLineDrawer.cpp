/*
 * Converts each traced point to a pixel once and repeats the move or line on every canvas; MoveTo
 * also sets the pen that the LineTo calls after it rely on.
 */
#include "roomflow/engine/FlowLineDrawer.h"

#include <utility>

#include "roomflow/engine/RoomScene.h"

FlowLineDrawer::FlowLineDrawer(const RoomScene& scene, std::vector<Canvas*> canvases)
    : scene_(scene), canvases_(std::move(canvases)) {}

void FlowLineDrawer::MoveTo(TRealPoint p) {
    const PixelPoint px = scene_.ToPixel(p);
    for (Canvas* canvas : canvases_) {
        canvas->SetPen(kBlue, PenStyle::Solid);
        canvas->MoveTo(px.X, px.Y);
    }
}

void FlowLineDrawer::LineTo(TRealPoint p) {
    const PixelPoint px = scene_.ToPixel(p);
    for (Canvas* canvas : canvases_)
        canvas->LineTo(px.X, px.Y);
}
