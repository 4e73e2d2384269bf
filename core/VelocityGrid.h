#pragma once
/// The velocity of a flow on a regular grid of nodes, for export to spreadsheets and
/// visualisation tools and for the speed picture. Nodes inside solid parts are marked, not
/// computed.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/DecimalText.h"
#include "core/Records.h"

/// Nodes (X0 + i*DX, Y0 + j*DY) for i = 0..NX-1, j = 0..NY-1.
struct GridSpec {
    int32_t NX = 0;
    int32_t NY = 0;
    Extended X0 = 0, Y0 = 0;  ///< m
    Extended DX = 0, DY = 0;  ///< m

    TRealPoint Node(int32_t i, int32_t j) const { return {X0 + i * DX, Y0 + j * DY}; }
    int64_t NodeCount() const { return int64_t(NX) * NY; }
};

/// Most nodes a grid may have (about 100 MB of results).
inline constexpr int64_t kMaxGridNodes = 4'000'000;

/// NX x NY nodes spread evenly over the box, its edges included. Throws std::invalid_argument for
/// fewer than 2 nodes along a side, more than kMaxGridNodes in all, or a box that is not finite
/// with positive sides.
GridSpec GridByCounts(Extended minX, Extended minY, Extended maxX, Extended maxY, int64_t NX,
                      int64_t NY);

/// Nodes Step apart from the box's bottom-left corner, as many as fit. Same limits.
GridSpec GridByStep(Extended minX, Extended minY, Extended maxX, Extended maxY, Extended Step);

/// The velocity at one node; U and V are meaningful only where Inside.
struct GridVelocity {
    Extended U = 0;
    Extended V = 0;
    bool Inside = false;
    Extended Speed() const;
};

/// A sampled field: Nodes[j * NX + i] belongs to Grid.Node(i, j).
struct VelocityGridField {
    GridSpec Grid;
    std::vector<GridVelocity> Nodes;
};

/// What a flow offers the sampler.
struct FlowProbe {
    /// Whether a point lies in the air (not in a wall, ledge or cylinder, not outside).
    std::function<bool(TRealPoint)> InFlow;
    /// Both velocity components at a point; called from several threads at once.
    std::function<void(TRealPoint, Extended& U, Extended& V)> VelocityAt;
};

/// Whether P lies inside the closed polygon through the vertices (even-odd rule) or on one of its
/// edges (within 1e-9 m).
bool PointInPolygon(TRealPoint P, std::span<const TRealPoint> vertices);

/// Samples the flow at every node, the nodes spread over `threads` threads. `progress` (may be
/// empty) is told the nodes done so far and the total, from the calling thread, and may return
/// false to give up (the field is then returned as far as it got, with `complete` false).
VelocityGridField SampleVelocityGrid(const GridSpec& grid, const FlowProbe& probe, int threads,
                                     const std::function<bool(int64_t, int64_t)>& progress = {},
                                     bool* complete = nullptr);

/// The field as CSV with a header row "x,y,u,v,speed,inside", one node a row, decimal points,
/// values in full precision; u, v and speed are empty for nodes outside the flow.
std::string VelocityGridCsv(const VelocityGridField& field);

/// The head of a legacy VTK structured-points file (ASCII) of the grid: title, dimensions, origin,
/// spacing and the count of point data, which follow it.
std::string VtkGridHeader(const GridSpec& grid, const std::string& title);

/// The field as a legacy VTK structured-points file (ASCII): the vector "velocity", the scalars
/// "speed" and "inside" (1 in the air, 0 in solid parts, where velocity and speed are 0).
std::string VelocityGridVtk(const VelocityGridField& field, const std::string& title);
