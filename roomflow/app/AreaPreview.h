#pragma once
/// The configuration dialog's small picture of the room: outline, openings and the markers of the
/// chosen separation points. Draws on a Canvas; no Qt.

#include <array>

#include "core/Canvas.h"
#include "core/Numeric.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomParameters.h"

class AreaPreview {
  public:
    static constexpr double kInitialScale = 80;  ///< pixels per metre
    static constexpr int kMargin = 10;           ///< room origin: 10 pixels from left and bottom

    double Scale = kInitialScale;

    /// Clears the canvas to white with a black frame, draws the room of `p` and a red ring
    /// around the marker point of every checked separation point.
    void Draw(Canvas& canvas, const RoomParameters& p,
              const std::array<bool, kBreakPointCount>& checked) const;

    /// The pixel of the room point (x, y) on a canvas of the given height.
    PixelPoint ToPixel(Extended x, Extended y, int canvasHeight) const;

    /// The point that marks separation record `index` (0..6) in the preview, m.
    static std::array<Extended, 2> MarkerPoint(const RoomParameters& p, int index);
};
