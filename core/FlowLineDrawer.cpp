/*
 * Converts each world point to pixels once and repeats the call on every canvas.
 */
#include "core/FlowLineDrawer.h"

#include <utility>

FlowLineDrawer::FlowLineDrawer(const WorldToPixel& mapping, std::vector<Canvas*> canvases)
    : mapping_(mapping), canvases_(std::move(canvases)) {}

void FlowLineDrawer::MoveTo(TRealPoint p) {
    const PixelPoint px = mapping_.ToPixel(p);
    for (Canvas* canvas : canvases_) {
        canvas->SetPen(kBlue, PenStyle::Solid);
        canvas->MoveTo(px.X, px.Y);
    }
}

void FlowLineDrawer::LineTo(TRealPoint p) {
    const PixelPoint px = mapping_.ToPixel(p);
    // Only the end point is passed; the pen was set in MoveTo, which must come first.
    for (Canvas* canvas : canvases_)
        canvas->LineTo(px.X, px.Y);
}
