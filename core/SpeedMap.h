#pragma once
/// The speed of the air as a colour picture: a layer drawn under the flow's own picture, with a
/// colour bar and its scale in m/s. The colours run through a perceptually uniform map (dark
/// blue-violet for still air to yellow for the fastest), so that equal steps of speed look like
/// equal steps of colour.

#include <functional>
#include <string>

#include "core/Canvas.h"
#include "core/VelocityGrid.h"

/// The colour of t in [0, 1] (values outside are clamped).
CanvasColor SpeedColor(double t);

/// The speed at the top of the colour scale: the 98th percentile of the speeds at the nodes in
/// the air, so that the few nodes next to a vortex core do not wash out the rest; 0 when no node
/// is in the air.
Extended SpeedScaleTop(const VelocityGridField& field);

/// Fills every pixel whose point lies in a grid cell with air at its corners with the colour of
/// the speed there (interpolated between the cell's corners, 0 at the bottom of the scale and
/// `top` at its top). The picture maps the point (x, y) to the pixel (OriginX + x*Scale,
/// OriginY - y*Scale). Pixels outside the grid or in solid parts are left as they are.
void DrawSpeedMap(Canvas& canvas, const VelocityGridField& field, Extended top, Extended Scale,
                  int OriginX, int OriginY);

/// The colour bar at the right edge of the picture, from 0 to `top` m/s, with its two labels.
void DrawSpeedBar(Canvas& canvas, Extended top);

/// A grid over the box (x0, y0) - (x1, y1) with nodes about `pixelsPerNode` pixels apart at the
/// given scale (at least 2 and at most 400 nodes along a side).
GridSpec SpeedMapGrid(Extended x0, Extended y0, Extended x1, Extended y1, Extended Scale,
                      int pixelsPerNode = 4);

/// The speed picture of a flow under one view: the field sampled over the part of the region
/// that the picture shows, the top of its colour scale and the view it was sampled for.
struct SpeedMapLayer {
    VelocityGridField Field;
    Extended Top = 0;
    Extended Scale = 0;
    int OriginX = 0, OriginY = 0;
    /// The colour map under its view, then the colour bar; nothing for an empty layer.
    void Draw(Canvas& canvas) const;
};

/// Samples the flow for the speed picture of a canvas of width x height pixels under the view
/// (Scale, OriginX, OriginY): nodes about four pixels apart over the part of the region's box
/// (x0, y0) - (x1, y1) that lies in sight. An empty layer when none of it is in sight.
SpeedMapLayer SampleSpeedMap(const FlowProbe& probe, Extended x0, Extended y0, Extended x1,
                             Extended y1, Extended Scale, int OriginX, int OriginY, int width,
                             int height, int threads);

/// The speed picture of a window, kept between full redraws: sampled again only when the view,
/// the picture's size or the flow (a number the window changes whenever the flow changes) is
/// not the one it was sampled for.
class SpeedMapCache {
  public:
    /// The layer for this view, size and flow; `sample` makes a new one when needed.
    const SpeedMapLayer& For(Extended Scale, int OriginX, int OriginY, int width, int height,
                             int flowGeneration, const std::function<SpeedMapLayer()>& sample);

  private:
    SpeedMapLayer layer_;
    int width_ = -1, height_ = -1, generation_ = -1;
};
