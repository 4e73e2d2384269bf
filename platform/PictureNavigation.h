#pragma once
/// Moving around in a picture: panning by dragging, zooming about the picture's centre and
/// fitting the whole area into it.

#include <functional>

#include "core/Numeric.h"

class CanvasView;

/// The picture's view mapping: pixels per metre and the pixel of the world origin.
struct PictureView {
    Extended Scale = 1;
    int OriginX = 0;
    int OriginY = 0;
};

/// The room a fitted area leaves at the picture's edges for the axes' tick labels, pixels.
struct PictureMargins {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

/// Pans by dragging on the view: a press with any mouse button starts a drag, every move while
/// it lasts passes the movement since the last position to `pan` (dx to the right, dy down), and
/// the release ends it.
void ConnectPanDrag(CanvasView* view, std::function<void(int dx, int dy)> pan);

/// Zooming a picture `size` pixels across about its centre by `factor` (zoom in: more than 1):
/// where the origin goes, so that the point under the centre stays, rounded halves to even:
/// round(size/2 − (size/2 − origin)·factor).
int OriginZoomedIn(int origin, int size, Extended factor);
/// The same for zooming out by `factor`: round(size/2 − (size/2 − origin)/factor).
int OriginZoomedOut(int origin, int size, Extended factor);

/// The view that shows the box [minX, minX + width] x [minY, minY + height] (metres) as large as
/// it fits into a picture `pictureWidth` x `pictureHeight` pixels within `margins`, centred in
/// the direction it does not fill by its size in pixels as the drawing rounds it. The scale is a
/// double, as the scenes' views hold it.
PictureView FitView(Extended minX, Extended minY, Extended width, Extended height, int pictureWidth,
                    int pictureHeight, PictureMargins margins);
