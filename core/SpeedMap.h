#pragma once
/// The speed of the air as a colour picture: a layer drawn under the flow's own picture, with a
/// colour bar and its scale in m/s. The colours run through a perceptually uniform map (dark
/// blue-violet for still air to yellow for the fastest), so that equal steps of speed look like
/// equal steps of colour.

#include <functional>
#include <string>
#include <vector>

#include "core/Canvas.h"
#include "core/TimeAverage.h"
#include "core/VelocityGrid.h"

/// The colour of t in [0, 1] (values outside are clamped).
CanvasColor SpeedColor(double t);

/// A quantity at the nodes of a grid, as the colour map shows it: Values[j * NX + i] belongs to
/// Grid.Node(i, j) and is NaN where there is none (in solid parts, or where it is not defined).
struct NodeValues {
    GridSpec Grid;
    std::vector<Extended> Values;
};

/// The speeds of a sampled field; NaN at the nodes outside the air.
NodeValues SpeedsOf(const VelocityGridField& field);

/// The value at the top of the colour scale: the 98th percentile of the values that exist, so
/// that the few nodes next to a vortex core do not wash out the rest; 0 when none exists.
Extended ScaleTop(const NodeValues& values);
/// The same of the speeds of a sampled field.
Extended SpeedScaleTop(const VelocityGridField& field);

/// Fills every pixel whose point lies in a grid cell with values at all its corners with the
/// colour of the value there (interpolated between the cell's corners, 0 at the bottom of the
/// scale and `top` at its top). The picture maps the point (x, y) to the pixel
/// (OriginX + x*Scale, OriginY - y*Scale). Pixels outside the grid or in solid parts are left as
/// they are.
void DrawSpeedMap(Canvas& canvas, const NodeValues& values, Extended top, Extended Scale,
                  int OriginX, int OriginY);
/// The same of the speeds of a sampled field.
void DrawSpeedMap(Canvas& canvas, const VelocityGridField& field, Extended top, Extended Scale,
                  int OriginX, int OriginY);

/// The colour bar at the right edge of the picture, from 0 to `top` in `unit`, with its two
/// labels, and under them the name of the quantity when one is given.
void DrawSpeedBar(Canvas& canvas, Extended top, const std::string& unit = "м/с",
                  const std::string& caption = {});

/// A grid over the box (x0, y0) - (x1, y1) with nodes about `pixelsPerNode` pixels apart at the
/// given scale (at least 2 and at most 400 nodes along a side).
GridSpec SpeedMapGrid(Extended x0, Extended y0, Extended x1, Extended y1, Extended Scale,
                      int pixelsPerNode = 4);

/// The colour picture of a quantity of the flow under one view: its values at the nodes (for
/// the speed, the field sampled over the part of the region that the picture shows), the top of
/// its colour scale, the view it was made for and what the colour bar calls it.
struct SpeedMapLayer {
    NodeValues Field;
    Extended Top = 0;
    Extended Scale = 0;
    int OriginX = 0, OriginY = 0;
    std::string Unit = "м/с";
    std::string Caption;  ///< the quantity's name under the colour bar; none when empty
    /// The colour map under its view, then the colour bar; nothing for an empty layer.
    void Draw(Canvas& canvas) const;
};

/// Samples the flow for the speed picture of a canvas of width x height pixels under the view
/// (Scale, OriginX, OriginY): nodes about four pixels apart over the part of the region's box
/// (x0, y0) - (x1, y1) that lies in sight. An empty layer when none of it is in sight.
SpeedMapLayer SampleSpeedMap(const FlowProbe& probe, Extended x0, Extended y0, Extended x1,
                             Extended y1, Extended Scale, int OriginX, int OriginY, int width,
                             int height, int threads);

/// What the speed layer shows: the speed at the present moment, or from the time averages the
/// mean speed or the turbulence intensity.
enum class SpeedLayerKind { Instantaneous, MeanSpeed, Intensity };

/// The quantity's name under the colour bar: "скорость", "средняя скорость", "интенсивность".
std::string SpeedLayerCaption(SpeedLayerKind kind);

/// The layer of the time averages under the view (Scale, OriginX, OriginY): the mean speed in
/// m/s, or the turbulence intensity in percent; empty without samples. (An instantaneous kind
/// gives an empty layer: the present speed is sampled, see SampleSpeedMap.)
SpeedMapLayer AveragedMapLayer(const AveragedField& field, SpeedLayerKind kind, Extended Scale,
                               int OriginX, int OriginY);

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
