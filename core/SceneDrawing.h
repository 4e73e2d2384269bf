#pragma once
/// What the room and the shelter pictures draw alike: the world-to-pixel mapping, the white
/// background, the coordinate axes with their ticks and labels, the vortex marks and the stored
/// flow lines. Drawn on the abstract Canvas (no GUI toolkit here).

#include <cstdint>
#include <span>

#include "core/Canvas.h"
#include "core/Records.h"

/// Maps a world point to the pixel where a picture draws it.
class WorldToPixel {
  public:
    virtual ~WorldToPixel() = default;
    virtual PixelPoint ToPixel(TRealPoint p) const = 0;
};

/// A view: pixels per metre and the pixel of the world origin. A world point (x, y) is drawn at
/// (OriginX + round(x*Scale), OriginY - round(y*Scale)), rounding halves to even in the extended
/// format; y grows upwards in the world and downwards on the screen.
struct PixelMapping {
    Extended Scale = 1;
    int OriginX = 0;
    int OriginY = 0;

    /// round(v*Scale), halves to even, held within +-2^40 (NaN goes to the lower bound) so that
    /// a point far away cannot overflow the integer arithmetic of the drawing.
    int64_t Scaled(Extended v) const;
    PixelPoint ToPixel(TRealPoint p) const;
    /// The pixel of p moved by `shift` pixels (x right, y up) before rounding:
    /// (OriginX + round(x*Scale + shift.X), OriginY - round(y*Scale + shift.Y)).
    PixelPoint ToPixel(TRealPoint p, TRealPoint shift) const;
};

/// A pixel coordinate held within +-2^28, far outside any picture, but still beyond every stop
/// rule of the tick loops.
int ClampedPixel(int64_t v);

/// Tick spacing in metres for a scale (pixels per metre): round(base/scale)/10, at least 0.1
/// (also when the scale is not a positive number). The quotient is rounded halves-to-even
/// without going through an integer, since tiny scales make it huge.
Extended TickSpacing(Extended base, Extended scale);

/// Solid black pen, white brush, a rectangle over the whole picture: white with a black frame.
void DrawBackground(Canvas& canvas);

/// Teal dashed axes through the origin over the whole picture, then solid teal ticks every
/// TickSpacing(tickBase, Scale) metres with their values (one decimal) written in black:
/// x ticks from the origin rightwards up to one past the right edge and leftwards while at least
/// 10 pixels from the left edge, label at (x - 5, OriginY + 3); y ticks while at least 10 pixels
/// from the top and from the bottom, label at (OriginX - 24, y - 5).
void DrawAxes(Canvas& canvas, const PixelMapping& view, Extended tickBase);

/// A free vortex mark: size 1 a single red pixel, 2 a 3x3 and 3 a 4x4 circle with the present
/// pen and brush; any other size draws nothing.
void DrawVortexMark(Canvas& canvas, PixelPoint p, int size);

/// The 4x4 circle that marks attached vortices and particles: box (x-2, y-2, x+2, y+2).
void DrawSmallCircle(Canvas& canvas, PixelPoint p);

/// Blue solid polylines through the stored points of every flow line.
void DrawFlowLines(Canvas& canvas, const WorldToPixel& mapping,
                   std::span<const TRealPointArray> lines);
