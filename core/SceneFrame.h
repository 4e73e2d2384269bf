#pragma once
/// What the pictures of both programs are around what they draw: the view of the last full redraw
/// and the pixel mapping under it, the underlay laid under a full redraw (the speed picture), the
/// full redraw's background and axes, and the free vortex marks over the erased interior.

#include <functional>
#include <span>

#include "core/Canvas.h"
#include "core/SceneDrawing.h"

template <class ViewT>
class SceneFrame : public WorldToPixel {
  public:
    /// Size of the free vortex marks, 1..3: a single pixel, a 3x3 or a 4x4 circle. Any other
    /// value draws no free vortex (the interior is still erased).
    int VortexSize;
    /// Drawn at a full redraw right after the white background, under everything else (the
    /// speed picture); nothing when empty.
    std::function<void(Canvas&)> Underlay;

    /// The pixel of a world point under the last view: (OriginX + round(x*Scale),
    /// OriginY - round(y*Scale)), rounding halves to even; y grows upwards in the world and
    /// downwards on the screen.
    PixelPoint ToPixel(TRealPoint p) const override { return Mapping().ToPixel(p); }
    const ViewT& View() const { return view_; }

  protected:
    explicit SceneFrame(int vortexSize) : VortexSize(vortexSize) {}

    /// The last view as the shared drawing takes it.
    PixelMapping Mapping() const { return {view_.Scale, view_.OriginX, view_.OriginY}; }

    /// A full redraw under `view`: the white picture with its frame, the underlay, the axes when
    /// asked (ticks after `tickBase`), then the scene's own parts (`rest`).
    template <class Rest>
    void FullRedraw(Canvas& canvas, const ViewT& view, bool drawAxes, Extended tickBase,
                    Rest&& rest) {
        view_ = view;
        fullRedraw_ = true;
        DrawBackground(canvas);
        if (Underlay) Underlay(canvas);
        if (drawAxes) DrawAxes(canvas, Mapping(), tickBase);
        rest();
        fullRedraw_ = false;
    }

    /// Erases the interior (the polygon), then draws the free vortices' marks in red.
    template <class Polygon, class Vortex>
    void DrawFreeMarks(Canvas& canvas, const Polygon& interior,
                       std::span<const Vortex> free) const {
        canvas.SetBrush(kWhite);
        canvas.SetPen(kWhite, PenStyle::Solid);
        // At a full redraw with an underlay the interior holds it already, with the walls drawn
        // over it: erasing would wipe both. The repaints of a run erase it as always (the
        // underlay belongs to the flow of the last full redraw).
        if (!(fullRedraw_ && Underlay)) canvas.Polygon(interior);
        canvas.SetPen(kRed, PenStyle::Solid);
        for (const Vortex& v : free)
            DrawVortexMark(canvas, ToPixel(v.P), VortexSize);
    }

    ViewT view_;
    bool fullRedraw_ = false;  // a full redraw is under way
};
