/*
 * Builds regular grids, samples a flow at their nodes and writes the result as CSV or legacy VTK
 * text. Both grid builders check the box and the node counts before they return a GridSpec. The
 * sampler then fills one GridVelocity per node, row by row with x running fastest, and both
 * writers rely on that order. PointInPolygon stands apart from this path as a geometric test on
 * which a probe's InFlow can be built.
 */
#include "core/VelocityGrid.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/Parallel.h"

namespace {

void CheckBox(Extended minX, Extended minY, Extended maxX, Extended maxY) {
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) ||
        !std::isfinite(maxY) || !(maxX > minX) || !(maxY > minY))
        throw std::invalid_argument("область сетки задана неверно");
}

void CheckCounts(int64_t NX, int64_t NY) {
    if (NX < 2 || NY < 2)
        throw std::invalid_argument("в сетке должно быть не меньше двух узлов по каждой оси");
    // Each count is capped before the product is formed, so NX * NY is at most 1.6e13 and cannot
    // overflow int64_t.
    if (NX > kMaxGridNodes || NY > kMaxGridNodes || NX * NY > kMaxGridNodes)
        throw std::invalid_argument("в сетке больше " + std::to_string(kMaxGridNodes) + " узлов");
}

/// A grid node this close to a wall (m) lies on it: such nodes belong to the air.
constexpr Extended kOnWall = 1e-9L;

bool OnSegment(TRealPoint P, TRealPoint A, TRealPoint B) {
    const Extended dx = B.X - A.X, dy = B.Y - A.Y;
    const Extended length = std::sqrt(dx * dx + dy * dy);
    // Coinciding ends would make the divisions below divide by zero; such an edge holds no point.
    if (!(length > 0)) return false;
    // The offset P - A is split into parts along the segment and square to it. For A = (0, 0), B =
    // (2, 0), P = (1, 0.5) along is 1 and across is -0.5, so P is off the segment.
    const Extended along = ((P.X - A.X) * dx + (P.Y - A.Y) * dy) / length;
    const Extended across = ((P.X - A.X) * dy - (P.Y - A.Y) * dx) / length;
    return std::fabs(across) <= kOnWall && along >= -kOnWall && along <= length + kOnWall;
}

/// Rows handed to the threads between two progress reports.
constexpr int64_t kNodesPerReport = 20000;

}  // namespace

GridSpec GridByCounts(Extended minX, Extended minY, Extended maxX, Extended maxY, int64_t NX,
                      int64_t NY) {
    CheckBox(minX, minY, maxX, maxY);
    CheckCounts(NX, NY);
    // NX nodes bound NX - 1 intervals: 5 nodes over a side of 2 lie 0.5 apart. CheckCounts has
    // ensured at least 2 nodes, so the divisors are not zero.
    return {static_cast<int32_t>(NX), static_cast<int32_t>(NY), minX, minY,
            (maxX - minX) / (NX - 1), (maxY - minY) / (NY - 1)};
}

GridSpec GridByStep(Extended minX, Extended minY, Extended maxX, Extended maxY, Extended Step) {
    CheckBox(minX, minY, maxX, maxY);
    if (!std::isfinite(Step) || !(Step > 0))
        throw std::invalid_argument("шаг сетки должен быть положительным");
    // A node that misses the far edge by a rounding error still counts as on it.
    const Extended nx = std::floor((maxX - minX) / Step * (1 + 1e-12L)) + 1;
    // The + 1 counts the starting node: a side of 1 with Step 0.3 gives floor(3.33) + 1 = 4 nodes,
    // the last at 0.9.
    const Extended ny = std::floor((maxY - minY) / Step * (1 + 1e-12L)) + 1;
    // Tested while still floating point, because a tiny Step can give a count beyond int64_t, and
    // casting that is undefined. The call here always throws, its first argument being over the
    // limit.
    if (nx > kMaxGridNodes || ny > kMaxGridNodes) CheckCounts(kMaxGridNodes + 1, 2);
    CheckCounts(static_cast<int64_t>(nx), static_cast<int64_t>(ny));
    return {static_cast<int32_t>(nx), static_cast<int32_t>(ny), minX, minY, Step, Step};
}

bool PointInPolygon(TRealPoint P, std::span<const TRealPoint> vertices) {
    bool inside = false;
    const size_t n = vertices.size();
    // b trails a by one vertex and starts at the last, which closes the polygon. With no vertices
    // n - 1 wraps around, but the body does not run and the result is false.
    for (size_t a = 0, b = n - 1; a < n; b = a++) {
        const TRealPoint &A = vertices[a], &B = vertices[b];
        if (OnSegment(P, A, B)) return true;
        // Flips for each edge that a ray from P towards larger X crosses. An edge counts its lower
        // end but not its upper one, so a vertex at the ray's height is not counted twice where
        // two edges meet in passing. Horizontal edges fail the first test, which keeps the
        // division from a zero divisor.
        if ((A.Y > P.Y) != (B.Y > P.Y) && P.X < (B.X - A.X) * (P.Y - A.Y) / (B.Y - A.Y) + A.X)
            inside = !inside;
    }
    return inside;
}

Extended GridVelocity::Speed() const {
    return std::sqrt(U * U + V * V);
}

VelocityGridField SampleVelocityGrid(const GridSpec& grid, const FlowProbe& probe, int threads,
                                     const std::function<bool(int64_t, int64_t)>& progress,
                                     bool* complete) {
    VelocityGridField field{grid, std::vector<GridVelocity>(grid.NodeCount())};
    const int64_t total = grid.NodeCount();
    if (complete) *complete = true;
    // 50000 nodes go out as batches of 20000, 20000 and 10000, with progress called after each.
    for (int64_t first = 0; first < total; first += kNodesPerReport) {
        const int64_t count = std::min(kNodesPerReport, total - first);
        ParallelFor(static_cast<int>(count), threads, [&](int k) {
            // The node number gives column and row: with NX = 5, n = 13 is i = 3, j = 2. Each k
            // has its own element of Nodes, so the threads share no output.
            const int64_t n = first + k;
            const TRealPoint p =
                grid.Node(static_cast<int32_t>(n % grid.NX), static_cast<int32_t>(n / grid.NX));
            GridVelocity& out = field.Nodes[n];
            out.Inside = probe.InFlow(p);
            if (out.Inside) probe.VelocityAt(p, out.U, out.V);
        });
        if (progress && !progress(first + count, total)) {
            // Nodes not reached keep their defaults and look like solid ones, so this flag is what
            // tells a partial field from a full one.
            if (complete) *complete = false;
            break;
        }
    }
    return field;
}

std::string VelocityGridCsv(const VelocityGridField& field) {
    std::string out = "x,y,u,v,speed,inside\n";
    const GridSpec& g = field.Grid;
    for (int32_t j = 0; j < g.NY; ++j) {
        for (int32_t i = 0; i < g.NX; ++i) {
            const TRealPoint p = g.Node(i, j);
            const GridVelocity& n = field.Nodes[int64_t(j) * g.NX + i];
            out += ExactDecimal(p.X) + ',' + ExactDecimal(p.Y) + ',';
            if (n.Inside)
                out += ExactDecimal(n.U) + ',' + ExactDecimal(n.V) + ',' + ExactDecimal(n.Speed()) +
                       ",1\n";
            else
                out += ",,,0\n";
        }
    }
    return out;
}

std::string VtkGridHeader(const GridSpec& g, const std::string& title) {
    std::string out =
        "# vtk DataFile Version 3.0\n" + title + "\nASCII\nDATASET STRUCTURED_POINTS\n";
    // The plane grid is written as a three-dimensional one that is a single node deep.
    out += "DIMENSIONS " + std::to_string(g.NX) + ' ' + std::to_string(g.NY) + " 1\n";
    out += "ORIGIN " + ExactDecimal(g.X0) + ' ' + ExactDecimal(g.Y0) + " 0\n";
    out += "SPACING " + ExactDecimal(g.DX) + ' ' + ExactDecimal(g.DY) + " 1\n";
    out += "POINT_DATA " + std::to_string(g.NodeCount()) + "\n";
    return out;
}

std::string VelocityGridVtk(const VelocityGridField& field, const std::string& title) {
    std::string out = VtkGridHeader(field.Grid, title);
    // VTK reads doubles: the values are written as the doubles nearest to them.
    auto d = [](Extended v) { return ExactDecimal(static_cast<double>(v)); };
    out += "VECTORS velocity double\n";
    // Values follow in the order of Nodes, x fastest, as structured points require.
    for (const GridVelocity& n : field.Nodes)
        out += n.Inside ? d(n.U) + ' ' + d(n.V) + " 0\n" : "0 0 0\n";
    out += "SCALARS speed double 1\nLOOKUP_TABLE default\n";
    for (const GridVelocity& n : field.Nodes)
        out += (n.Inside ? d(n.Speed()) : "0") + "\n";
    out += "SCALARS inside int 1\nLOOKUP_TABLE default\n";
    for (const GridVelocity& n : field.Nodes)
        out += n.Inside ? "1\n" : "0\n";
    return out;
}
