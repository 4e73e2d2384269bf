// The room picture, pixel by pixel, on the Qt drawing surface (offscreen), and the PNG that
// roomflow-cli render writes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ScenePixels.h"
#include "platform/QtCanvas.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomScene.h"

namespace {

using namespace scenepixels;

constexpr int kWidth = 690, kHeight = 409;

/// The engine as the window has it after start-up: walls built, no free vortex.
struct RoomPicture : ::testing::Test {
    RoomEngine engine;
    QtCanvas canvas{kWidth, kHeight};
    RoomPicture() { engine.BuildArea(); }

    void AddFreeVortex(TRealPoint p, double gamma = 0) {
        engine.Vortexes[engine.FixedVortexCount + engine.FreeVortexCount] = {p, gamma};
        ++engine.FreeVortexCount;
    }
    void AddFlowLine(TRealPointArray points) {
        engine.FlowLines.push_back(std::move(points));
        engine.FlowLineCount = static_cast<int32_t>(engine.FlowLines.size());
    }
};

// ---------------------------------------------------------------------------------------------
// View mapping

TEST(RoomSceneView, TickStepRoundsSixHundredOverScaleToTenths) {
    const struct {
        double scale, step;
    } cases[] = {
        {120, 0.5},               // the initial view
        {1200, 0.1},              // round(0.5) = 0, raised to the least spacing
        {600, 0.1},  {400, 0.2},  // round(1.5) = 2
        {240, 0.2},               // round(2.5) = 2: halves go to even
        {60, 1.0},   {7, 8.6},   {1e6, 0.1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoomScene::TickStep(c.scale), c.step) << "scale " << c.scale;
}

TEST(RoomSceneView, FitShowsTheWholeRoomCentredWithinTheMargins) {
    struct Case {
        const char* name;
        int width, height;
        double roomWidth, roomHeight;
    };
    const Case cases[] = {
        {"initial room, wide picture", 1294, 916, 5, 3},
        {"initial room, least picture", 690, 409, 5, 3},
        {"tall narrow room", 690, 409, 1, 10},
        {"wide flat room", 1600, 300, 15, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoomEngine e;
        e.RoomWidth = c.roomWidth;
        e.RoomHeight = c.roomHeight;
        const RoomView v = FitRoomView(e, c.width, c.height);
        const long right = v.OriginX + std::lround(c.roomWidth * v.Scale);
        const long top = v.OriginY - std::lround(c.roomHeight * v.Scale);
        const long across = c.width - 60, up = c.height - 40;
        EXPECT_GT(v.Scale, 0);
        // The room lies within the margins (40 on the left, 20 elsewhere) ...
        EXPECT_LE(right - v.OriginX, across);
        EXPECT_LE(v.OriginY - top, up);
        // ... fills them in one direction ...
        EXPECT_TRUE(right - v.OriginX >= across - 1 || v.OriginY - top >= up - 1);
        // ... and is centred in the other.
        EXPECT_LE(std::abs((v.OriginX - 40) - (40 + across - right)), 1);
        EXPECT_LE(std::abs((top - 20) - (c.height - 20 - v.OriginY)), 1);
    }
}

TEST_F(RoomPicture, ToPixelRoundsHalvesToEvenUnderTheLastView) {
    RoomScene scene(engine);
    QtCanvas small(20, 20);
    scene.DrawArea(small, {1, 100, 200}, false, false, false);
    EXPECT_EQ(scene.View().OriginX, 100);
    const struct {
        Extended x, y;
        int px, py;
    } cases[] = {
        {0.5L, 0.5L, 100, 200},   {1.5L, 1.5L, 102, 198}, {2.5L, -2.5L, 102, 202},
        {-0.5L, -1.5L, 100, 202}, {-1.5L, 3.5L, 98, 196}, {0.49L, 0.51L, 100, 199},
        {-2.5L, -0.51L, 98, 201},
    };
    for (const auto& c : cases) {
        const PixelPoint p = scene.ToPixel({c.x, c.y});
        EXPECT_EQ(p.X, c.px) << "x " << static_cast<double>(c.x);
        EXPECT_EQ(p.Y, c.py) << "y " << static_cast<double>(c.y);
    }
    scene.DrawArea(small, {0.5, 10, 20}, false, false, false);
    const PixelPoint p = scene.ToPixel({5, 7});  // 2.5 -> 2, 3.5 -> 4
    EXPECT_EQ(p.X, 12);
    EXPECT_EQ(p.Y, 16);
}

TEST_F(RoomPicture, ErasePolygonLiesOnePixelInsideTheWalls) {
    RoomScene scene(engine);
    scene.DrawArea(canvas, RoomView{}, false, false, false);
    const std::array<PixelPoint, 8> expected = {{{41, 388},
                                                 {41, 30},
                                                 {639, 30},
                                                 {639, 388},
                                                 {305, 388},
                                                 {305, 298},
                                                 {207, 298},
                                                 {207, 388}}};
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(scene.ErasePolygon()[k].X, expected[k].X) << "point " << k;
        EXPECT_EQ(scene.ErasePolygon()[k].Y, expected[k].Y) << "point " << k;
    }
}

TEST_F(RoomPicture, SumsOfLengthsAreFormedInExtendedBeforeScaling) {
    // 0.2 + 0.05 is exactly 0.25 in double but 0.25 + 1.4e-17 in Extended: at 2 px/m the double
    // sum would round 0.5 down to 0, the Extended sum rounds it up to 1.
    engine.LedgeDistance = engine.ExhaustHeight = engine.InflowHeight = 0.2;
    engine.LedgeWidth = engine.ExhaustWidth = engine.InflowWidth = 0.05;
    RoomScene scene(engine);
    scene.DrawArea(canvas, {2, 40, 389}, false, false, false);
    const std::array<PixelPoint, 8> expected = {
        {{41, 388}, {41, 384}, {49, 384}, {49, 388}, {42, 388}, {42, 386}, {39, 386}, {39, 388}}};
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(scene.ErasePolygon()[k].X, expected[k].X) << "point " << k;
        EXPECT_EQ(scene.ErasePolygon()[k].Y, expected[k].Y) << "point " << k;
    }
    // The outline: the ledge's right side on column 41, the exhaust ending and the inflow
    // opening starting one row above the floor.
    EXPECT_EQ(canvas.PixelAt(41, 388), kBlack);
    EXPECT_EQ(canvas.PixelAt(50, 389), kNavy);
    EXPECT_EQ(canvas.PixelAt(50, 388), kBlack);
    EXPECT_EQ(canvas.PixelAt(40, 388), kNavy);
}

// ---------------------------------------------------------------------------------------------
// Frame and room outline

TEST_F(RoomPicture, FrameAndOutlineAreTheOnlyMarksWithoutOptions) {
    RoomScene scene(engine);
    scene.DrawArea(canvas, RoomView{}, false, false, false);
    // Initial room at 120 px/m from (40, 389): ledge 208..304 up to row 299, right wall at
    // column 640, ceiling row 29, exhaust rows 149..126, inflow rows 65..304.
    PixelSet black;
    AddRun(black, 0, 0, kWidth - 1, 0);
    AddRun(black, 0, kHeight - 1, kWidth - 1, kHeight - 1);
    AddRun(black, 0, 0, 0, kHeight - 1);
    AddRun(black, kWidth - 1, 0, kWidth - 1, kHeight - 1);
    AddRun(black, 40, 389, 208, 389);   // floor to the ledge
    AddRun(black, 208, 389, 208, 300);  // ledge, left side
    AddRun(black, 208, 299, 303, 299);  // ledge top
    AddRun(black, 304, 299, 304, 388);  // ledge, right side
    AddRun(black, 304, 389, 639, 389);  // floor to the right wall
    AddRun(black, 640, 389, 640, 150);  // right wall below the exhaust
    AddRun(black, 640, 125, 640, 30);   // right wall above the exhaust
    AddRun(black, 640, 29, 41, 29);     // ceiling
    AddRun(black, 40, 29, 40, 64);      // left wall above the inflow
    AddRun(black, 40, 305, 40, 388);    // left wall below the inflow
    EXPECT_EQ(PixelsOf(canvas, kBlack), black);

    // The openings are dotted: navy pixels with white gaps, starting at their first end.
    PixelSet navy;
    for (int y = 149; y >= 126; y -= 2)
        navy.insert({640, y});
    for (int y = 65; y <= 304; y += 2)
        navy.insert({40, y});
    EXPECT_EQ(PixelsOf(canvas, kNavy), navy);
    EXPECT_EQ(PixelsOf(canvas, kWhite).size(),
              size_t{kWidth * kHeight} - black.size() - navy.size());
}

TEST_F(RoomPicture, OutlineFollowsAZoomedAndPannedView) {
    RoomScene scene(engine);
    scene.DrawArea(canvas, {100, 60, 350}, true, true, false);
    // Corners of the room at 100 px/m from (60, 350), drawn over the axes.
    const Pixel corners[] = {{60, 350},  {200, 350}, {200, 275}, {280, 275},
                             {280, 350}, {560, 350}, {560, 50},  {60, 50}};
    for (const auto& [x, y] : corners)
        EXPECT_EQ(canvas.PixelAt(x, y), kBlack) << x << "," << y;
    EXPECT_EQ(canvas.PixelAt(560, 150), kNavy);  // exhaust starts at 2 m
    EXPECT_EQ(canvas.PixelAt(560, 151), kBlack);
    EXPECT_EQ(canvas.PixelAt(560, 130), kBlack);  // and ends at 2.2 m
    EXPECT_EQ(canvas.PixelAt(60, 80), kNavy);     // inflow from 2.7 m
    EXPECT_EQ(canvas.PixelAt(60, 79), kBlack);
    EXPECT_EQ(canvas.PixelAt(60, 280), kBlack);  // down to 0.7 m
}

// ---------------------------------------------------------------------------------------------
// Axes

TEST_F(RoomPicture, AxesAreTealDashedThroughTheOrigin) {
    RoomScene scene(engine);
    scene.DrawArea(canvas, RoomView{}, true, false, false);
    // Column 40 above the ceiling and row 389 beside the room show the 6-on 3-off dashes,
    // drawn over the frame.
    for (int y = 0; y <= 28; ++y)
        EXPECT_EQ(canvas.PixelAt(40, y), y % 9 < 6 ? kTeal : kWhite) << "row " << y;
    for (int x = 0; x < kWidth; ++x) {
        if (x >= 40 && x <= 640) continue;
        EXPECT_EQ(canvas.PixelAt(x, 389), x % 9 < 6 ? kTeal : kWhite) << "column " << x;
    }
}

struct TickCase {
    const char* name;
    RoomView view;
    std::vector<int> xTicks;  ///< teal columns in the row just below the x axis
    std::vector<int> yTicks;  ///< teal rows in the column just left of the y axis (with the
                              ///< x axis's own row, where its dashes pass that column)
};

TEST_F(RoomPicture, TicksFollowTheSpacingAndStopRules) {
    const TickCase cases[] = {
        {"initial view",
         {120, 40, 389},
         {40, 100, 160, 220, 280, 340, 400, 460, 520, 580, 640},
         {29, 89, 149, 209, 269, 329, 389}},
        {"tenths at 1200 px/m",
         {1200, 40, 389},
         {40, 160, 280, 400, 520, 640},
         {29, 149, 269, 389}},
        // Negative ticks are drawn down to 10 px from the left edge and the top, and up to
        // 10 px from the bottom (row 399 of 409).
        {"panned, ticks on the limits",
         {120, 130, 279},
         {10, 70, 130, 190, 250, 310, 370, 430, 490, 550, 610, 670},
         {39, 99, 159, 219, 279, 339, 399}},
        {"panned, ticks just past the limits",
         {120, 129, 280},
         {69, 129, 189, 249, 309, 369, 429, 489, 549, 609, 669},
         {40, 100, 160, 220, 280, 340}},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        RoomScene scene(engine);
        scene.DrawArea(canvas, c.view, true, false, false);
        EXPECT_EQ(ColumnsOf(canvas, c.view.OriginY + 1, kTeal), c.xTicks);
        EXPECT_EQ(RowsOf(canvas, c.view.OriginX - 1, kTeal), c.yTicks);
    }
}

TEST_F(RoomPicture, TickLabelsShowTheValueWithOneDecimal) {
    RoomScene scene(engine);
    scene.DrawArea(canvas, RoomView{}, true, false, false);
    ExpectLabel(canvas, 35, 392, "0,0");
    ExpectLabel(canvas, 95, 392, "0,5");
    ExpectLabel(canvas, 155, 392, "1,0");
    ExpectLabel(canvas, 635, 392, "5,0");
    ExpectLabel(canvas, 16, 324, "0,5");
    ExpectLabel(canvas, 16, 24, "3,0");

    scene.DrawArea(canvas, {1200, 40, 389}, true, false, false);
    ExpectLabel(canvas, 155, 392, "0,1");
    ExpectLabel(canvas, 16, 24, "0,3");

    scene.DrawArea(canvas, {120, 130, 130}, true, false, false);
    ExpectLabel(canvas, 65, 133, "-0,5");
    ExpectLabel(canvas, 5, 133, "-1,0");
    ExpectLabel(canvas, 106, 65, "0,5");
    ExpectLabel(canvas, 106, 185, "-0,5");
}

TEST_F(RoomPicture, PositiveXTicksTestThePreviousTick) {
    RoomScene scene(engine);
    // From 30 the ticks run 630, 690: the one at 690 lies past the edge but its label starts
    // at 685, inside the picture.
    scene.DrawArea(canvas, {120, 30, 389}, true, false, false);
    ExpectLabel(canvas, 685, 392, "5,5");
    // With the origin on the right edge not even the tick at the origin is drawn.
    scene.DrawArea(canvas, {120, 690, 389}, true, false, false);
    for (int y = 392; y < 392 + QFontMetrics(QtCanvas::TextFont()).height(); ++y)
        for (int x = 685; x < kWidth - 1; ++x)
            EXPECT_EQ(canvas.PixelAt(x, y), kWhite) << x << "," << y;
}

// ---------------------------------------------------------------------------------------------
// Vortices

TEST_F(RoomPicture, FreeVortexMarksBySize) {
    // A vortex below the floor (outside the erased interior) on a green patch shows both the
    // outline and the fill of the marks; '.' is untouched green.
    AddFreeVortex({2.5L, -0.1L});  // pixel (340, 401)
    for (const FreeVortexMark& c : FreeVortexMarks()) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        RoomScene scene(engine);
        scene.VortexSize = c.size;
        scene.DrawArea(canvas, RoomView{}, false, false, false);
        canvas.SetPen(kGreen);
        canvas.SetBrush(kGreen);
        canvas.Rectangle(300, 395, 380, 408);
        scene.DrawFreeVortexes(canvas);
        ExpectMark(canvas, 340, 401, c);
    }
}

TEST_F(RoomPicture, FixedVortexMarksAreBlueFourPixelCircles) {
    RoomScene scene(engine);
    scene.DrawArea(canvas, RoomView{}, false, false, true);
    // Every attached vortex is centred on a 4x4 box from -2 to +1 whose middle 2x2 is white
    // (even where a wall runs through it) and whose edges are blue apart from the corners.
    // The vortices lie 6 px apart along the walls, so no mark covers another.
    ASSERT_GT(engine.FixedVortexCount, 300);
    for (int i = 0; i < engine.FixedVortexCount; ++i) {
        const PixelPoint p = scene.ToPixel(engine.Vortexes[i].P);
        for (int dy = -2; dy <= 1; ++dy) {
            for (int dx = -2; dx <= 1; ++dx) {
                const bool corner = (dx == -2 || dx == 1) && (dy == -2 || dy == 1);
                const bool middle = dx >= -1 && dx <= 0 && dy >= -1 && dy <= 0;
                if (corner) continue;
                EXPECT_EQ(canvas.PixelAt(p.X + dx, p.Y + dy), middle ? kWhite : kBlue)
                    << "vortex " << i << " at " << p.X + dx << "," << p.Y + dy;
            }
        }
    }
}

TEST_F(RoomPicture, DrawFreeVortexesErasesTheInteriorButNotTheWalls) {
    AddFlowLine({{-0.2L, 1.5L}, {2.5L, 1.5L}});  // from outside through the inflow opening
    AddFlowLine({{2.5L, 0.1L}, {2.5L, 2.9L}});
    RoomScene scene(engine);
    scene.DrawArea(canvas, RoomView{}, true, false, true);
    const QImage before = canvas.Image().copy();
    ASSERT_EQ(canvas.PixelAt(340, 100), kBlue);  // the vertical flow line inside
    ASSERT_EQ(canvas.PixelAt(40, 209), kBlue);   // the other one over the inflow opening

    AddFreeVortex({1, 1});  // (160, 269)
    AddFreeVortex({3, 2});  // (400, 149)
    scene.DrawFreeVortexes(canvas);
    int changedOutside = 0, leftInside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool interior =
                x >= 41 && x <= 639 && y >= 30 && y <= 388 && !(x >= 208 && x <= 304 && y >= 299);
            const bool mark = (x == 160 && y == 269) || (x == 400 && y == 149);
            if (mark)
                EXPECT_EQ(canvas.PixelAt(x, y), kRed);
            else if (interior)
                leftInside += !(canvas.PixelAt(x, y) == kWhite);
            else
                changedOutside += canvas.Image().pixel(x, y) != before.pixel(x, y);
        }
    }
    EXPECT_EQ(leftInside, 0);
    EXPECT_EQ(changedOutside, 0);
}

// ---------------------------------------------------------------------------------------------
// Flow lines and full redraws

TEST_F(RoomPicture, FullRedrawWithoutOptionsKeepsFrameOutlineAndFlowLines) {
    AddFlowLine({{0.5L, 1.5L}, {4.5L, 1.5L}});  // row 209, columns 100 .. 579
    AddFreeVortex({1, 1});
    RoomScene scene(engine);
    scene.DrawArea(canvas, RoomView{}, false, false, false);
    PixelSet line;
    AddRun(line, 100, 209, 579, 209);
    EXPECT_EQ(PixelsOf(canvas, kBlue), line);
    EXPECT_TRUE(PixelsOf(canvas, kRed).empty());
    EXPECT_TRUE(PixelsOf(canvas, kTeal).empty());
    for (const auto& [x, y] : std::vector<Pixel>{{0, 0}, {689, 408}, {40, 389}, {640, 29}})
        EXPECT_EQ(canvas.PixelAt(x, y), kBlack) << x << "," << y;

    // The same scene with every option shows them all, the flow line drawn last.
    scene.DrawArea(canvas, RoomView{}, true, true, true);
    EXPECT_EQ(canvas.PixelAt(160, 269), kRed);
    EXPECT_FALSE(PixelsOf(canvas, kTeal).empty());
    EXPECT_GT(PixelsOf(canvas, kBlue).size(), line.size() + 500);  // attached vortex marks
    for (const auto& [x, y] : line)
        EXPECT_EQ(canvas.PixelAt(x, y), kBlue) << x << "," << y;
}

TEST_F(RoomPicture, FlowLineDrawerDrawsWhatTheRedrawDrawsOnEveryCanvas) {
    AddFreeVortex({2.5L, 1.5L}, 1.0);  // the air turns around it
    RoomScene scene(engine);
    QtCanvas first(kWidth, kHeight), second(kWidth, kHeight), redrawn(kWidth, kHeight);
    scene.DrawArea(redrawn, {100, 50, 380}, false, false, false);
    first.SetPen(kRed, PenStyle::Dashed);  // the drawer sets its own pen
    FlowLineDrawer drawer(scene, {&first, &second});
    engine.BuildFlowLine(2.5, 1.0, 0.01, 1.0, &drawer);
    ASSERT_EQ(engine.FlowLineCount, 1);
    ASSERT_GT(engine.FlowLines[0].size(), size_t{90});

    redrawn.Resize(kWidth, kHeight);
    scene.DrawFlowLines(redrawn);
    const PixelSet drawn = PixelsOf(first, kBlue);
    EXPECT_GT(drawn.size(), size_t{50});
    EXPECT_EQ(PixelsOf(first, kWhite).size() + drawn.size(), size_t{kWidth * kHeight});
    EXPECT_TRUE(drawn.count({300, 280}));  // the start, (2.5, 1.0) at 100 px/m from (50, 380)
    EXPECT_EQ(PixelsOf(second, kBlue), drawn);
    EXPECT_EQ(PixelsOf(redrawn, kBlue), drawn);
}

// ---------------------------------------------------------------------------------------------
// roomflow-cli render

/// Runs roomflow-cli with the arguments; returns its exit status.
int RunCli(const std::vector<std::string>& args) {
    return RunTool(CLI_TOOL, args);
}

TEST_F(RoomPicture, CliRenderWritesTheScenePicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("room.png");

    ASSERT_EQ(RunCli({"render", "--png", png.toStdString()}), 0);
    RoomScene scene(engine);
    scene.DrawArea(canvas, RoomView{}, true, true, false);
    ExpectSamePicture(png, canvas);
    const QImage written(png);
    EXPECT_EQ(QColor(written.pixel(100, 389)), QColor(Qt::black));  // the floor

    ASSERT_EQ(RunCli({"render", "--png", png.toStdString(), "--size", "400x300", "--scale", "62,5",
                      "--origin", "20,250", "--no-axes", "--fixed"}),
              0);
    QtCanvas small(400, 300);
    scene.DrawArea(small, {62.5, 20, 250}, false, true, true);
    ExpectSamePicture(png, small);
}

TEST_F(RoomPicture, CliRenderDrawsALoadedStateWithFlowLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("run.png"), evt = dir.filePath("run.evt");
    engine.Run(1400, 0, 0.005, 0.02, 0);
    ASSERT_GT(engine.FreeVortexCount, 0);
    engine.SaveVortexFile(evt.toStdString());

    ASSERT_EQ(
        RunCli({"render", "--in", evt.toStdString(), "--png", png.toStdString(), "--vortex-size",
                "3", "--flowline", "0.1,0.005,0.005,0.5", "--flowline", "2;1,5;0,01;0,5"}),
        0);
    RoomEngine loaded;
    loaded.BuildArea();
    loaded.LoadVortexFile(evt.toStdString());
    loaded.BuildFlowLine(0.1, 0.005, 0.005, 0.5);
    loaded.BuildFlowLine(2, 1.5, 0.01, 0.5);
    RoomScene scene(loaded);
    scene.VortexSize = 3;
    scene.DrawArea(canvas, RoomView{}, true, true, false);
    EXPECT_FALSE(PixelsOf(canvas, kRed).empty());
    EXPECT_GT(PixelsOf(canvas, kBlue).size(), size_t{40});
    ExpectSamePicture(png, canvas);
}

}  // namespace
