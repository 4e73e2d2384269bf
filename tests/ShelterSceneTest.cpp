// The shelter picture, pixel by pixel, on the Qt drawing surface (offscreen), and the PNG that
// shelterflow-cli render writes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "ScenePixels.h"
#include "platform/QtCanvas.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "shelterflow/engine/ShelterScene.h"

namespace {

using namespace scenepixels;

constexpr int kWidth = kShelterPictureWidth, kHeight = kShelterPictureHeight;
constexpr Extended kPi = std::numbers::pi_v<Extended>;

// At the starting view (400 px/m from (30, 450)) the initial shelter's corners are
// A (30, 170), D (430, 170), E (430, 450) and H (30, 450); B, C lie at columns 90 and 370 of the
// top, F, G at 310 and 150 of the bottom. The cylinder's centre (0.7, 0.5) is at (310, 250), its
// radius 40 pixels.
constexpr int kCylinderX = 310, kCylinderY = 250, kCylinderR = 40;

/// The engine as the window has it after start-up: walls built, no free vortex.
struct ShelterPicture : ::testing::Test {
    ShelterEngine engine;
    QtCanvas canvas{kWidth, kHeight};
    const ShelterView view = InitialShelterView(kHeight);
    ShelterPicture() { engine.BuildArea(); }

    void WithCylinder(Extended angle) {
        engine.AreaWithCylinder = true;
        engine.CylinderAngle = angle;
        engine.BuildArea();
    }
    void AddFreeVortex(TRealPoint p) {
        engine.Vortexes[engine.FixedVortexCount + engine.FreeVortexCount] = {p, 0};
        ++engine.FreeVortexCount;
    }
    void AddFlowLine(TRealPointArray points) {
        engine.FlowLines.push_back(std::move(points));
        engine.FlowLineCount = static_cast<int32_t>(engine.FlowLines.size());
    }
    void SetParticles(std::vector<TRealPoint> positions, int inFlight) {
        engine.Dust.Particles.clear();
        for (const TRealPoint& p : positions)
            engine.Dust.Particles.push_back({p, 1e-5L, {0, 0}});
        engine.Dust.ParticleCount = inFlight;
    }
};

/// Whether a pixel within `reach` (in x and y) of the point is black.
bool BlackNear(const Canvas& canvas, Extended x, Extended y, int reach) {
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    for (int py = cy - reach; py <= cy + reach; ++py)
        for (int px = cx - reach; px <= cx + reach; ++px)
            if (canvas.PixelAt(px, py) == kBlack) return true;
    return false;
}

/// Distance of a pixel from the cylinder's centre, in pixels.
double FromCylinderCentre(const Pixel& p) {
    return std::hypot(p.first - kCylinderX, p.second - kCylinderY);
}

/// Angle of a pixel about the cylinder's centre, degrees counter-clockwise on the screen, 0..360.
double AroundCylinder(const Pixel& p) {
    const double degrees =
        std::atan2(kCylinderY - p.second, p.first - kCylinderX) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

// ---------------------------------------------------------------------------------------------
// View mapping

TEST(ShelterSceneView, TickStepRoundsFiveHundredOverScaleToTenths) {
    const struct {
        double scale, step;
    } cases[] = {
        {400, 0.1},                // the starting view: round(1.25) = 1
        {10000, 0.1},              // round(0.05) = 0, raised to the least spacing
        {1000, 0.1},               // round(0.5) = 0: halves go to even
        {200, 0.2},   {100, 0.5},  // round(2.5) = 2; round(5)
        {125, 0.4},   {50, 1.0},  {-400, 0.1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ShelterScene::TickStep(c.scale), c.step) << "scale " << c.scale;
}

TEST(ShelterSceneView, StartingViewIsThirtyPixelsFromTheLeftAndTheBottom) {
    for (const int height : {kHeight, 300}) {
        const ShelterView v = InitialShelterView(height);
        EXPECT_EQ(v.Scale, 400);
        EXPECT_EQ(v.OriginX, 30);
        EXPECT_EQ(v.OriginY, height - 30);
    }
}

TEST_F(ShelterPicture, ToPixelRoundsHalvesToEvenUnderTheLastView) {
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, false, false, false);
    // 0.00125 m and 0.00375 m are 0.5 and 1.5 pixels.
    const PixelPoint p = scene.ToPixel({0.00125L, 0.00375L});
    EXPECT_EQ(p.X, 30);
    EXPECT_EQ(p.Y, 448);
    scene.DrawArea(canvas, {2, 100, 200}, false, false, false);
    EXPECT_EQ(scene.View().OriginX, 100);
    const PixelPoint q = scene.ToPixel({1.25L, -1.75L});  // 2.5 -> 2, -3.5 -> -4
    EXPECT_EQ(q.X, 102);
    EXPECT_EQ(q.Y, 204);
}

TEST_F(ShelterPicture, ErasePolygonLiesOnePixelInsideTheWallsAndAroundTheCylinder) {
    struct Case {
        const char* name;
        bool cylinder;
        std::vector<Pixel> points;
    };
    const Case cases[] = {
        {"no cylinder", false, {{31, 171}, {429, 171}, {429, 449}, {31, 449}}},
        // From the middle of the right side (0.35 m up) round the circumscribed 12-gon of radius
        // 0.1/cos(15°) + 1/400 m (42.4 px) and back.
        {"cylinder",
         true,
         {{31, 171},
          {429, 171},
          {429, 311},
          {352, 250},
          {347, 229},
          {331, 213},
          {310, 208},
          {289, 213},
          {273, 229},
          {268, 250},
          {273, 271},
          {289, 287},
          {310, 292},
          {331, 287},
          {347, 271},
          {352, 250},
          {429, 311},
          {429, 449},
          {31, 449}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.cylinder) WithCylinder(1.0L);  // the angle of the opening plays no part
        ShelterScene scene(engine);
        scene.DrawArea(canvas, view, false, false, false);
        ASSERT_EQ(scene.ErasePolygon().size(), c.points.size());
        for (size_t k = 0; k < c.points.size(); ++k) {
            EXPECT_EQ(scene.ErasePolygon()[k].X, c.points[k].first) << "point " << k;
            EXPECT_EQ(scene.ErasePolygon()[k].Y, c.points[k].second) << "point " << k;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Walls and cylinder

TEST_F(ShelterPicture, FrameAndWallsAreTheOnlyMarksWithoutOptions) {
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, false, false, false);
    PixelSet black;
    AddRun(black, 0, 0, kWidth - 1, 0);
    AddRun(black, 0, kHeight - 1, kWidth - 1, kHeight - 1);
    AddRun(black, 0, 0, 0, kHeight - 1);
    AddRun(black, kWidth - 1, 0, kWidth - 1, kHeight - 1);
    // Each segment from its first end, the last pixel left to the next one. The openings AB,
    // CD, EF and GH are dotted from their first end; BC, DE, FG and HA are solid.
    for (int x = 30; x < 90; x += 2)
        black.insert({x, 170});
    AddRun(black, 90, 170, 369, 170);
    for (int x = 370; x < 430; x += 2)
        black.insert({x, 170});
    AddRun(black, 430, 170, 430, 449);
    for (int x = 430; x > 310; x -= 2)
        black.insert({x, 450});
    AddRun(black, 310, 450, 151, 450);
    for (int x = 150; x > 30; x -= 2)
        black.insert({x, 450});
    AddRun(black, 30, 450, 30, 171);
    EXPECT_EQ(PixelsOf(canvas, kBlack), black);
    EXPECT_EQ(PixelsOf(canvas, kWhite).size(), size_t{kWidth * kHeight} - black.size());
}

TEST_F(ShelterPicture, AnySpeedAboveAMillionthMakesASegmentAnOpening) {
    const struct {
        Extended speed;
        bool dotted;
    } cases[] = {{0, false}, {1e-6L, false}, {-1e-6L, false}, {2e-6L, true}, {-2e-6L, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("BC speed " + std::to_string(static_cast<double>(c.speed)));
        engine.WallRibs[kBC].Speed = c.speed;
        engine.BuildArea();
        ShelterScene scene(engine);
        scene.DrawArea(canvas, view, false, false, false);
        for (int x = 90; x < 370; ++x) {
            const bool on = !c.dotted || (x - 90) % 2 == 0;
            EXPECT_EQ(canvas.PixelAt(x, 170), on ? kBlack : kWhite) << "column " << x;
        }
    }
}

TEST_F(ShelterPicture, CylinderIsASolidArcWithADottedOpeningChord) {
    // The opening spans 90° .. 150°: its chord runs from (310, 210) to (275, 230).
    WithCylinder(kPi / 2);
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, false, false, false);
    for (int degrees = 0; degrees < 360; degrees += 5) {
        const Extended a = degrees * kPi / 180;
        const Extended x = kCylinderX + kCylinderR * std::cos(a);
        const Extended y = kCylinderY - kCylinderR * std::sin(a);
        if (degrees <= 90 || degrees >= 150) {
            EXPECT_TRUE(BlackNear(canvas, x, y, 1)) << "arc at " << degrees << "°";
        } else if (degrees >= 100 && degrees <= 140) {
            EXPECT_FALSE(BlackNear(canvas, x, y, 1)) << "opening at " << degrees << "°";
        }
    }
    // Inside the circle only the chord is drawn, dotted from its start.
    QtCanvas chord(kWidth, kHeight);
    chord.SetPen(kBlack, PenStyle::Dotted);
    chord.MoveTo(310, 210);
    chord.LineTo(275, 230);
    const PixelSet dots = PixelsOf(chord, kBlack);
    ASSERT_GT(dots.size(), size_t{15});
    PixelSet inside;
    for (const Pixel& p : PixelsOf(canvas, kBlack))
        if (FromCylinderCentre(p) < 38) inside.insert(p);
    for (const Pixel& p : dots)
        EXPECT_EQ(canvas.PixelAt(p.first, p.second), kBlack) << p.first << "," << p.second;
    for (const Pixel& p : inside)
        EXPECT_TRUE(dots.count(p)) << "stray " << p.first << "," << p.second;
    // Every other pixel of the chord is a gap.
    EXPECT_EQ(canvas.PixelAt(309, 211), kWhite);
}

TEST_F(ShelterPicture, DrawCylinderLeavesNothingOfTheOldOpening) {
    // The arc passes the leftmost point (270, 250) at the angle 0; after turning to 150° the
    // opening spans 150° .. 210° and its chord runs at column 275, so that point must be erased.
    WithCylinder(0);
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, false, false, false);
    ASSERT_EQ(canvas.PixelAt(270, 250), kBlack);
    ASSERT_EQ(canvas.PixelAt(350, 250), kBlack);  // the old chord's start

    engine.CylinderAngle = 5 * kPi / 6;
    engine.BuildArea();
    scene.DrawCylinder(canvas);
    EXPECT_EQ(canvas.PixelAt(270, 250), kWhite);
    QtCanvas fresh(kWidth, kHeight);
    scene.DrawArea(fresh, view, false, false, false);
    EXPECT_TRUE(canvas.Image() == fresh.Image());
}

TEST_F(ShelterPicture, DrawCylinderDrawsNothingWithoutTheCylinder) {
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, true, false, false);
    const QImage before = canvas.Image().copy();
    scene.DrawCylinder(canvas);
    EXPECT_TRUE(canvas.Image() == before);
}

// ---------------------------------------------------------------------------------------------
// Axes

TEST_F(ShelterPicture, TicksFollowTheSpacingAndStopRules) {
    const struct {
        const char* name;
        ShelterView view;
        std::vector<int> xTicks;  ///< teal columns in the row just below the x axis
        std::vector<int> yTicks;  ///< teal rows in the column just left of the y axis (with
                                  ///< the x axis's own row)
    } cases[] = {
        {"starting view, 0.1 m",
         {400, 30, 450},
         {30, 70, 110, 150, 190, 230, 270, 310, 350, 390, 430, 470, 510, 550, 590, 630},
         {10, 50, 90, 130, 170, 210, 250, 290, 330, 370, 410, 450}},
        {"0.1 m at 2000 px/m, where the rounded step is 0",
         {2000, 30, 450},
         {30, 230, 430, 630},
         {50, 250, 450}},
        // Ticks are drawn down to 10 px from the left edge and from the top, and up to 10 px
        // from the bottom (row 470 of 480); one tick past the right edge is clipped.
        {"panned, ticks on the limits",
         {400, 90, 210},
         {10, 50, 90, 130, 170, 210, 250, 290, 330, 370, 410, 450, 490, 530, 570, 610},
         {10, 50, 90, 130, 170, 250, 290, 330, 370, 410, 450}},
        {"panned, ticks just past the limits",
         {400, 89, 230},
         {49, 89, 129, 169, 209, 249, 289, 329, 369, 409, 449, 489, 529, 569, 609},
         {30, 70, 110, 150, 190, 270, 310, 350, 390, 430, 470}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShelterScene scene(engine);
        scene.DrawArea(canvas, c.view, true, false, false);
        EXPECT_EQ(ColumnsOf(canvas, c.view.OriginY + 1, kTeal), c.xTicks);
        EXPECT_EQ(RowsOf(canvas, c.view.OriginX - 1, kTeal), c.yTicks);
    }
}

TEST_F(ShelterPicture, AxesPannedFarAwayDrawOnlyTheTicksInSightAndEnd) {
    // An origin at the ends of the integers: the axis that crosses the picture keeps its ticks
    // every 40 pixels, at the rows or columns the tick rules give (-2^31 = 32 and 2^31 - 1 = 7
    // mod 40), and the drawing ends at once instead of walking through the millions of ticks
    // between the origin and the picture.
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    auto every40 = [](int from, int to) {
        std::vector<int> v;
        for (int k = from; k <= to; k += 40)
            v.push_back(k);
        return v;
    };
    const struct {
        const char* name;
        ShelterView view;
        bool rows;  ///< ticks on the y axis (rows in column 29), else on the x axis (row 451)
        std::vector<int> ticks;
    } cases[] = {
        {"origin far above: ticks down to 10 px above the bottom",
         {400, 30, kLeast},
         true,
         every40(32, kHeight - 10)},
        {"origin far below: ticks up to 10 px below the top",
         {400, 30, kMost},
         true,
         every40(47, kHeight - 1)},
        {"origin far left: ticks up to the right edge",
         {400, kLeast, 450},
         false,
         every40(32, kWidth - 1)},
        {"origin far right: ticks down to 10 px from the left edge",
         {400, kMost, 450},
         false,
         every40(47, kWidth - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShelterScene scene(engine);
        scene.DrawArea(canvas, c.view, true, false, false);
        EXPECT_EQ(c.rows ? RowsOf(canvas, 29, kTeal) : ColumnsOf(canvas, 451, kTeal), c.ticks);
    }
}

TEST_F(ShelterPicture, TickLabelsShowTheValueWithOneDecimal) {
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, true, false, false);
    ExpectLabel(canvas, 25, 453, "0,0");
    ExpectLabel(canvas, 65, 453, "0,1");
    ExpectLabel(canvas, 425, 453, "1,0");
    ExpectLabel(canvas, 6, 405, "0,1");
    ExpectLabel(canvas, 6, 165, "0,7");
    scene.DrawArea(canvas, {400, 90, 210}, true, false, false);
    ExpectLabel(canvas, 5, 213, "-0,2");
    ExpectLabel(canvas, 66, 245, "-0,1");
}

// ---------------------------------------------------------------------------------------------
// Vortices, normals, elements and particles

TEST_F(ShelterPicture, FreeVortexMarksBySizeAndTheInteriorErasedForEverySize) {
    // A vortex below the floor (outside the erased interior) on a green patch shows both the
    // outline and the fill of the marks; '.' is untouched green. A flow line inside the shelter
    // is erased whatever the size.
    AddFreeVortex({0.25L, -0.05L});  // pixel (130, 470)
    AddFlowLine({{0.1L, 0.3L}, {0.9L, 0.3L}});
    for (const FreeVortexMark& c : FreeVortexMarks()) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        ShelterScene scene(engine);
        scene.VortexSize = c.size;
        scene.DrawArea(canvas, view, false, false, false);
        ASSERT_FALSE(PixelsOf(canvas, kBlue).empty());
        canvas.SetPen(kGreen);
        canvas.SetBrush(kGreen);
        canvas.Rectangle(100, 462, 160, 479);
        scene.DrawFreeVortexes(canvas);
        ExpectMark(canvas, 130, 470, c);
        EXPECT_TRUE(PixelsOf(canvas, kBlue).empty());
    }
}

TEST_F(ShelterPicture, NormalsAreRedOnOpeningsAndBlueOnWalls) {
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, false, true, false);
    // The first calculation point of each segment, and a pixel of its 5-pixel tick pointing out
    // of the shelter (clear of the vortex marks).
    const struct {
        const char* segment;
        int x, y;
        CanvasColor colour;
    } cases[] = {
        {"AB, (34, 170) up", 34, 167, kRed},     {"BC, (94, 170) up", 94, 167, kBlue},
        {"CD, (374, 170) up", 374, 167, kRed},   {"DE, (430, 174) right", 432, 174, kBlue},
        {"EF, (426, 450) down", 426, 452, kRed}, {"FG, (306, 450) down", 306, 452, kBlue},
        {"GH, (146, 450) down", 146, 452, kRed}, {"HA, (30, 446) left", 27, 446, kBlue},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canvas.PixelAt(c.x, c.y), c.colour) << c.segment;
    // The tick is 5 pixels long, its far end excluded.
    EXPECT_EQ(canvas.PixelAt(34, 166), kRed);
    EXPECT_EQ(canvas.PixelAt(34, 165), kWhite);
    // Attached vortices are blue 4x4 circles, 8 pixels apart along BC from B (90, 170).
    for (const int x : {88, 96, 104})
        EXPECT_EQ(canvas.PixelAt(x, 169), kBlue) << "column " << x;
}

TEST_F(ShelterPicture, CylinderElementsAreGreenWithNormalsIntoTheCylinder) {
    WithCylinder(0);  // the opening spans 0° .. 60°
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, false, false, false);
    EXPECT_TRUE(PixelsOf(canvas, kGreen).empty());
    scene.DrawArea(canvas, view, false, true, false);
    const PixelSet green = PixelsOf(canvas, kGreen);
    ASSERT_GT(green.size(), size_t{100});
    for (const Pixel& p : green) {
        const double r = FromCylinderCentre(p);
        // The opening's elements lie on its chord, down to R cos 30° (34.6 px) from the centre.
        EXPECT_TRUE(r > 32 && r < 44) << "green at " << p.first << "," << p.second;
    }
    for (int k = 0; k < engine.EdgeElementCount; ++k) {
        const PixelPoint p = scene.ToPixel(engine.EdgeElements[k].P1);
        EXPECT_EQ(canvas.PixelAt(p.X - 2, p.Y), kGreen) << "element " << k;
    }
    // Each element's first half is drawn again one pixel towards the air: away from the centre
    // on the surface. Seen beside the elements' end marks, green lies outside the circle.
    int outward = 0, inward = 0;
    for (const Pixel& p : green) {
        bool nearEnd = false;
        for (int k = 0; k < engine.EdgeElementCount && !nearEnd; ++k) {
            for (const TRealPoint& end : {engine.EdgeElements[k].P1, engine.EdgeElements[k].P2}) {
                const PixelPoint e = scene.ToPixel(end);
                nearEnd =
                    nearEnd || (std::abs(p.first - e.X) <= 2 && std::abs(p.second - e.Y) <= 2);
            }
        }
        const double a = AroundCylinder(p);
        if (nearEnd || a < 65) continue;  // the opening's elements lie on the chord
        const double r = FromCylinderCentre(p);
        outward += r > 40.6;
        inward += r < 39.4;
    }
    // (16 against 9 here; turned towards the centre the lines would give none outside.)
    EXPECT_GT(outward, inward);
    EXPECT_GE(outward, 10);

    // Inside the circle: red normals under the opening, blue ones under the solid surface.
    int red = 0, blue = 0;
    for (const Pixel& p : PixelsOf(canvas, kRed)) {
        if (FromCylinderCentre(p) > 39) continue;
        ++red;
        const double a = AroundCylinder(p);
        EXPECT_TRUE(a > 355 || a < 65) << "red at " << p.first << "," << p.second;
    }
    for (const Pixel& p : PixelsOf(canvas, kBlue))
        if (FromCylinderCentre(p) < 38) {
            ++blue;
            const double a = AroundCylinder(p);
            EXPECT_FALSE(a > 5 && a < 55) << "blue at " << p.first << "," << p.second;
        }
    EXPECT_GT(red, 3);
    EXPECT_GT(blue, 20);
}

TEST_F(ShelterPicture, ParticlesInFlightAreMaroonCircles) {
    // (0.25, 0.35) and (0.5, 0.2) are in flight; the third is beyond the count.
    SetParticles({{0.25L, 0.35L}, {0.5L, 0.2L}, {0.8L, 0.1L}}, 2);
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, false, false, false);
    EXPECT_TRUE(PixelsOf(canvas, kMaroon).empty());  // the window adds them after a redraw
    scene.DrawParticles(canvas);
    const PixelSet maroon = PixelsOf(canvas, kMaroon);
    EXPECT_EQ(maroon.size(), size_t{16});  // the 4x4 circles' edges without their corners
    for (const Pixel& p : maroon) {
        const bool first = p.first >= 128 && p.first <= 131 && p.second >= 308 && p.second <= 311;
        const bool second = p.first >= 228 && p.first <= 231 && p.second >= 368 && p.second <= 371;
        EXPECT_TRUE(first || second) << p.first << "," << p.second;
    }
}

// ---------------------------------------------------------------------------------------------
// Full redraws, flow lines and the per-step repaint

TEST_F(ShelterPicture, AllTogglesOffShowWallsCylinderAndFlowLinesOnly) {
    WithCylinder(0);
    AddFreeVortex({0.3L, 0.3L});
    AddFlowLine({{0.1L, 0.3L}, {0.9L, 0.3L}});  // row 330, columns 70 .. 389
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, false, false, false);
    PixelSet line;
    AddRun(line, 70, 330, 389, 330);
    EXPECT_EQ(PixelsOf(canvas, kBlue), line);
    const size_t black = PixelsOf(canvas, kBlack).size();
    EXPECT_EQ(canvas.PixelAt(90, 170), kBlack);   // a wall
    EXPECT_EQ(canvas.PixelAt(270, 250), kBlack);  // the cylinder
    EXPECT_EQ(PixelsOf(canvas, kWhite).size() + black + line.size(), size_t{kWidth * kHeight});

    // Every toggle on adds the axes, the vortices, normals and elements, the line drawn last.
    scene.DrawArea(canvas, view, true, true, true);
    for (const CanvasColor c : {kTeal, kRed, kGreen})
        EXPECT_FALSE(PixelsOf(canvas, c).empty());
    for (const auto& [x, y] : line)
        EXPECT_EQ(canvas.PixelAt(x, y), kBlue) << x << "," << y;
}

TEST_F(ShelterPicture, FlowLineDrawnWhileTracedIsWhatTheRedrawRestoresAfterARepaint) {
    engine.Run(100, 0, 0.005L, 0.02L, 0);
    ASSERT_GT(engine.FreeVortexCount, 0);
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, true, false, true);
    FlowLineDrawer drawer(scene, {&canvas});
    engine.BuildFlowLine(0.92, 0.6, 0.01, 5, &drawer);
    ASSERT_EQ(engine.FlowLineCount, 1);
    const PixelSet traced = PixelsOf(canvas, kBlue);
    ASSERT_GT(traced.size(), size_t{8});

    QtCanvas redrawn(kWidth, kHeight);
    scene.DrawArea(redrawn, view, true, false, true);
    EXPECT_EQ(PixelsOf(redrawn, kBlue), traced);

    // The per-step repaint wipes the line inside the shelter; the next full redraw brings it
    // back.
    scene.RepaintMoving(canvas, false);
    for (const auto& [x, y] : PixelsOf(canvas, kBlue))
        EXPECT_FALSE(x > 30 && x < 430 && y > 170 && y < 450) << "left at " << x << "," << y;
    scene.DrawArea(canvas, view, true, false, true);
    EXPECT_EQ(PixelsOf(canvas, kBlue), traced);
}

TEST_F(ShelterPicture, PerStepRepaintRedrawsOnlyTheMovingParts) {
    WithCylinder(0);
    AddFreeVortex({0.25L, 0.35L});  // (130, 310)
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, true, false, true);
    const QImage before = canvas.Image().copy();
    const PixelSet blackBefore = PixelsOf(canvas, kBlack);
    ASSERT_EQ(canvas.PixelAt(130, 310), kWhite);  // inside the 4x4 mark
    ASSERT_EQ(canvas.PixelAt(128, 310), kRed);

    // The cylinder turns (BuildArea clears the free vortices' slots), the vortex moves to
    // (230, 370) and particles are in flight.
    engine.CylinderAngle = kPi;
    engine.BuildArea();
    engine.Vortexes[engine.FixedVortexCount].P = {0.5L, 0.2L};
    SetParticles({{0.15L, 0.15L}}, 1);  // (90, 390)

    for (const bool withParticles : {false, true}) {
        SCOPED_TRACE(withParticles ? "with particles" : "without particles");
        scene.RepaintMoving(canvas, withParticles);
        EXPECT_EQ(canvas.PixelAt(128, 310), kWhite);  // the old mark is gone
        EXPECT_EQ(canvas.PixelAt(228, 370), kRed);    // the new one drawn
        EXPECT_EQ(canvas.PixelAt(88, 390), withParticles ? kMaroon : kWhite);
        // The cylinder's opening now starts at the leftmost point.
        EXPECT_EQ(canvas.PixelAt(350, 250), kBlack);
        EXPECT_TRUE(BlackNear(canvas, 270, 250, 0));
        EXPECT_FALSE(BlackNear(canvas, kCylinderX - 34.6L, kCylinderY + 20, 1));
        // Outside the shelter's interior nothing changed.
        int changed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!(x > 30 && x < 430 && y > 170 && y < 450))
                    changed += canvas.Image().pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(changed, 0);
        // The erase fill keeps off the cylinder: its black pixels are those of a full redraw.
        QtCanvas full(kWidth, kHeight);
        ShelterScene(engine).DrawArea(full, view, true, false, true);
        EXPECT_EQ(PixelsOf(canvas, kBlack), PixelsOf(full, kBlack));
        // The walls are untouched; of the cylinder, only the opening moved.
        for (const Pixel& p : blackBefore) {
            if (FromCylinderCentre(p) > 42) {
                EXPECT_EQ(canvas.PixelAt(p.first, p.second), kBlack) << p.first << "," << p.second;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// shelterflow-cli render

/// Runs shelterflow-cli with the arguments; returns its exit status.
int RunCli(const std::vector<std::string>& args) {
    return RunTool(CLI_TOOL, args);
}

TEST_F(ShelterPicture, CliRenderWritesTheScenePictureAtTheStartingView) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("shelter.png");

    ASSERT_EQ(RunCli({"render", "--png", png.toStdString()}), 0);
    ShelterScene scene(engine);
    scene.DrawArea(canvas, view, true, false, true);
    ExpectSamePicture(png, canvas);

    ASSERT_EQ(
        RunCli({"render", "--png", png.toStdString(), "--cylinder", "--set", "FGSpeed=-0,25",
                "--fixed", "--no-axes", "--vortex-size", "2", "--width", "500", "--height", "400"}),
        0);
    engine.WallRibs[kFG].Speed = -0.25L;
    WithCylinder(0);
    QtCanvas small(500, 400);
    scene.VortexSize = 2;
    scene.DrawArea(small, InitialShelterView(400), false, true, true);
    EXPECT_FALSE(PixelsOf(small, kGreen).empty());
    ExpectSamePicture(png, small);
}

TEST_F(ShelterPicture, CliRenderDrawsALoadedStateWithFlowLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("run.png"), evt = dir.filePath("run.evt");
    engine.Run(100, 0, 0.005L, 0.02L, 0);
    ASSERT_GT(engine.FreeVortexCount, 0);
    engine.SaveVortexFile(evt.toStdString());

    ASSERT_EQ(RunCli({"render", "--in", evt.toStdString(), "--png", png.toStdString(), "--flowline",
                      "0.92,0.6,0.01,5", "--flowline", "0,5;0,3;0,01;1"}),
              0);
    ShelterEngine loaded;
    loaded.BuildArea();
    loaded.LoadVortexFile(evt.toStdString());
    loaded.BuildFlowLine(0.92, 0.6, 0.01, 5);
    loaded.BuildFlowLine(0.5, 0.3, 0.01, 1);
    ShelterScene scene(loaded);
    scene.DrawArea(canvas, view, true, false, true);
    EXPECT_FALSE(PixelsOf(canvas, kRed).empty());
    EXPECT_GT(PixelsOf(canvas, kBlue).size(), size_t{20});
    ExpectSamePicture(png, canvas);
}

}  // namespace
