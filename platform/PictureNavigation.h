#pragma once
/// Moving around in a picture: panning by dragging and zooming about the picture's centre.

#include <functional>

#include "core/Numeric.h"

class CanvasView;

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
