// The velocity on a grid: node placement, limits, sampling in parallel, the CSV and VTK files.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include "core/VelocityGrid.h"
#include "tests/TestSupport.h"

namespace {

/// Solid-body rotation about (1, 1) in a 2 x 2 box with a square hole [0.8, 1.2]^2: u = -(y-1),
/// v = x-1, with a thirds factor so that the values are not short decimals.
FlowProbe TurningBox() {
    // Both functions are captureless and keep no state, so the same probe can be sampled with one
    // worker or two and give the same answer for a point.
    FlowProbe probe;
    probe.InFlow = [](TRealPoint p) {
        const TRealPointArray box = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
        // The comparisons are strict, so a point exactly on the hole's border, such as X equal to
        // 0.8L, still counts as flow.
        const bool hole = p.X > 0.8L && p.X < 1.2L && p.Y > 0.8L && p.Y < 1.2L;
        return PointInPolygon(p, box) && !hole;
    };
    probe.VelocityAt = [](TRealPoint p, Extended& u, Extended& v) {
        u = -(p.Y - 1) / 3;
        v = (p.X - 1) / 3;
    };
    return probe;
}

// Fails the test unless the whole text is one number: a bad or empty text trips the first check,
// trailing characters the second. The checks don't stop the test, and an unparsable text returns
// 0.
Extended ReadExtended(const std::string& text) {
    Extended v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ec, std::errc()) << text;
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    return v;
}

std::vector<std::string> SplitCsvLine(const std::string& line) {
    // Starting with one empty cell makes n commas give n + 1 cells, so empty cells survive:
    // "1,2,,,,0" splits into six, three of them empty.
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == ',')
            cells.emplace_back();
        else
            cells.back().push_back(c);
    }
    return cells;
}

}  // namespace

TEST(VelocityGrid, NodesAndLimits) {
    const GridSpec g = GridByCounts(0, 0, 5, 3, 201, 121);
    EXPECT_EQ(g.NodeCount(), 201 * 121);
    // Compared without a tolerance: the last node has to land on the far corner exactly, not a
    // rounding error away from it.
    EXPECT_EQ(g.Node(200, 120).X, 5);
    EXPECT_EQ(g.Node(200, 120).Y, 3);
    // 5 / 0.1 is 50 steps and so 51 nodes; 3 / 0.1 is 30 steps and 31 nodes.
    const GridSpec s = GridByStep(0, 0, 5, 3, 0.1L);
    EXPECT_EQ(s.NX, 51);  // the far edges are reached despite 0.1 not being exact
    EXPECT_EQ(s.NY, 31);

    // Holding a function rather than a grid delays the call until EXPECT_THROW runs it; building
    // the grids in the table would throw outside the check.
    struct Case {
        const char* what;
        GridSpec (*make)();
    };
    // The counts of 2^40 multiply to 2^80, beyond int64_t, so a limit tested only on the product
    // could be passed by a wrapped value. NaN needs its own row because every ordered comparison
    // with it is false.
    const Case refused[] = {
        {"one node across", [] { return GridByCounts(0, 0, 1, 1, 1, 10); }},
        {"too many nodes", [] { return GridByCounts(0, 0, 1, 1, 3000, 3000); }},
        {"a count overflowing when multiplied",
         [] { return GridByCounts(0, 0, 1, 1, int64_t(1) << 40, int64_t(1) << 40); }},
        {"an empty box", [] { return GridByCounts(0, 0, 0, 1, 10, 10); }},
        {"an infinite box",
         [] { return GridByCounts(0, 0, std::numeric_limits<Extended>::infinity(), 1, 9, 9); }},
        {"a step of zero", [] { return GridByStep(0, 0, 1, 1, 0); }},
        {"a tiny step", [] { return GridByStep(0, 0, 1, 1, 1e-300L); }},
        {"a NaN step", [] { return GridByStep(0, 0, 1, 1, std::nanl("")); }},
    };
    for (const Case& c : refused)
        EXPECT_THROW(c.make(), std::invalid_argument) << c.what;
}

TEST(VelocityGrid, SamplesInParallelAsOneByOneAndMarksSolidParts) {
    // 41 nodes over a length of 2 are 0.05 apart, and node (i, j) is stored at j * 41 + i.
    const GridSpec g = GridByCounts(0, 0, 2, 2, 41, 41);
    const FlowProbe probe = TurningBox();
    int reports = 0;
    const VelocityGridField one = SampleVelocityGrid(g, probe, 1);
    const VelocityGridField two = SampleVelocityGrid(g, probe, 2, [&](int64_t done, int64_t total) {
        ++reports;
        EXPECT_LE(done, total);
        // Returning true lets the sampling go on; the cancelled run below returns false.
        return true;
    });
    EXPECT_GE(reports, 1);
    ASSERT_EQ(one.Nodes.size(), 41u * 41u);
    for (size_t n = 0; n < one.Nodes.size(); ++n) {
        ASSERT_EQ(one.Nodes[n].Inside, two.Nodes[n].Inside);
        // Compares representations rather than values, so even a last-bit difference between one
        // and two workers fails.
        ASSERT_TRUE(SameBits(one.Nodes[n].U, two.Nodes[n].U));
    }
    // The centre (node 20, 20) lies in the hole; nodes on the outer walls belong to the air.
    EXPECT_FALSE(one.Nodes[20 * 41 + 20].Inside);
    // Column 22, row 18 is the point (1.1, 0.9), off the centre but still in the hole.
    EXPECT_FALSE(one.Nodes[18 * 41 + 22].Inside);
    EXPECT_TRUE(one.Nodes[5 * 41 + 7].Inside);
    EXPECT_TRUE(one.Nodes[0].Inside);
    // Row 40 is the wall y = 2, with x = 0.85.
    EXPECT_TRUE(one.Nodes[40 * 41 + 17].Inside);
    EXPECT_FALSE(
        PointInPolygon({2.001L, 1}, std::vector<TRealPoint>{{0, 0}, {0, 2}, {2, 2}, {2, 0}}));

    // Starts as true so that the check below passes only if the sampler itself writes false.
    bool complete = true;
    const VelocityGridField partial = SampleVelocityGrid(
        GridByCounts(0, 0, 2, 2, 400, 400), probe, 2, [](int64_t, int64_t) { return false; },
        &complete);
    EXPECT_FALSE(complete);
    // The last node is the corner (2, 2), which a finished sampling would count as air, so false
    // here shows that it was left unsampled.
    EXPECT_FALSE(partial.Nodes.back().Inside);  // never reached
}

TEST(VelocityGrid, CsvReadsBackBitForBit) {
    const VelocityGridField field =
        SampleVelocityGrid(GridByCounts(0, 0, 2, 2, 7, 5), TurningBox(), 2);
    std::istringstream csv(VelocityGridCsv(field));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "x,y,u,v,speed,inside");
    // Counts data rows and doubles as the node index: x runs fastest, so row 10 is column 3, row
    // 1.
    size_t n = 0, outside = 0;
    while (std::getline(csv, line)) {
        const auto cells = SplitCsvLine(line);
        ASSERT_EQ(cells.size(), 6u) << line;
        const GridVelocity& node = field.Nodes[n];
        const TRealPoint p = field.Grid.Node(n % 7, n / 7);
        EXPECT_TRUE(SameBits(ReadExtended(cells[0]), p.X)) << line;
        EXPECT_TRUE(SameBits(ReadExtended(cells[1]), p.Y)) << line;
        // Velocity cells are parsed only for inside nodes; those of a node outside are empty,
        // which ReadExtended would report as a failure.
        if (cells[5] == "1") {
            EXPECT_TRUE(SameBits(ReadExtended(cells[2]), node.U)) << line;
            EXPECT_TRUE(SameBits(ReadExtended(cells[3]), node.V)) << line;
            EXPECT_TRUE(SameBits(ReadExtended(cells[4]), node.Speed())) << line;
        } else {
            EXPECT_EQ(cells[5], "0");
            EXPECT_TRUE(cells[2].empty() && cells[3].empty() && cells[4].empty()) << line;
            EXPECT_FALSE(node.Inside);
            ++outside;
        }
        ++n;
    }
    EXPECT_EQ(n, 35u);
    // Guards against the else branch never running: with 7 by 5 nodes, node (3, 2) is the centre
    // (1, 1), inside the hole.
    EXPECT_GT(outside, 0u);
}

TEST(VelocityGrid, VtkStructuredPointsReadBack) {
    const VelocityGridField field =
        SampleVelocityGrid(GridByCounts(0, 0, 2, 2, 6, 4), TurningBox(), 1);
    std::istringstream vtk(VelocityGridVtk(field, "Room flow at 1 s"));
    std::string line;
    std::getline(vtk, line);
    EXPECT_EQ(line, "# vtk DataFile Version 3.0");
    std::getline(vtk, line);
    EXPECT_EQ(line, "Room flow at 1 s");
    std::string word;
    // From here on tokens are read with >>, which skips spaces and line breaks alike, so the
    // layout of the lines is not checked.
    int nx, ny, nz;
    vtk >> word;
    EXPECT_EQ(word, "ASCII");
    // Reading twice into the same variable drops the first token and keeps the second.
    vtk >> word >> word;
    EXPECT_EQ(word, "STRUCTURED_POINTS");
    vtk >> word >> nx >> ny >> nz;
    EXPECT_EQ(word, "DIMENSIONS");
    EXPECT_EQ(nx, 6);
    EXPECT_EQ(ny, 4);
    EXPECT_EQ(nz, 1);
    double ox, oy, oz, sx, sy, sz;
    vtk >> word >> ox >> oy >> oz >> word >> sx >> sy >> sz;
    EXPECT_EQ(ox, 0);
    // Six nodes over 2 give five steps of 0.4, and four nodes give three steps of 2/3.
    EXPECT_EQ(sx, 0.4);
    EXPECT_DOUBLE_EQ(sy, 2.0 / 3);
    long points;
    vtk >> word >> points;
    EXPECT_EQ(word, "POINT_DATA");
    EXPECT_EQ(points, 24);
    std::string name, type;
    vtk >> word >> name >> type;
    EXPECT_EQ(word + name + type, "VECTORSvelocitydouble");
    for (const GridVelocity& n : field.Nodes) {
        double u, v, w;
        vtk >> u >> v >> w;
        // The field holds Extended values, so the expected number is narrowed to double first;
        // equality then needs enough digits in the file to restore that double.
        EXPECT_EQ(u, n.Inside ? double(n.U) : 0.0);
        EXPECT_EQ(v, n.Inside ? double(n.V) : 0.0);
        EXPECT_EQ(w, 0);
    }
    // The scalar header has six tokens; the last three are read only to bring the stream to the
    // first value.
    vtk >> word >> name >> type >> word >> word >> word;
    EXPECT_EQ(name, "speed");
    for (const GridVelocity& n : field.Nodes) {
        double s;
        vtk >> s;
        EXPECT_EQ(s, n.Inside ? double(n.Speed()) : 0.0);
    }
    vtk >> word >> name >> type >> word >> word >> word;
    EXPECT_EQ(name, "inside");
    for (const GridVelocity& n : field.Nodes) {
        int inside;
        vtk >> inside;
        EXPECT_EQ(inside, n.Inside ? 1 : 0);
    }
    // A failed extraction leaves the stream failed, so this one check covers all the reads above.
    // It has to come before the next read, which is meant to run into the end and prove that
    // nothing follows the last value.
    EXPECT_TRUE(bool(vtk));
    vtk >> word;
    EXPECT_TRUE(vtk.eof());
}
