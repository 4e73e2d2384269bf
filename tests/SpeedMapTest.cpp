// The speed picture: its colour map, the scale's top, and which pixels it paints.

#include <gtest/gtest.h>

#include <cmath>

#include "core/SpeedMap.h"
#include "platform/QtCanvas.h"

namespace {

double Lightness(CanvasColor c) {
    // Relative luminance of the sRGB colour, then CIE L*.
    auto linear = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B);
    return y > 0.008856 ? 116 * std::cbrt(y) - 16 : 903.3 * y;
}

/// Air at the speed x + 1 in the box [0, 2] x [0, 1], with a solid block [0.9, 1.1] x [0, 0.5].
VelocityGridField BoxField() {
    FlowProbe probe;
    probe.InFlow = [](TRealPoint p) { return !(p.X > 0.85L && p.X < 1.15L && p.Y < 0.55L); };
    probe.VelocityAt = [](TRealPoint p, Extended& u, Extended& v) {
        u = p.X + 1;
        v = 0;
    };
    return SampleVelocityGrid(GridByCounts(0, 0, 2, 1, 41, 21), probe, 1);
}

}  // namespace

TEST(SpeedMap, ColoursRunFromDarkToLightEvenly) {
    // Dark violet for still air, yellow for the top of the scale.
    auto near = [](CanvasColor a, CanvasColor b) {
        return std::abs(a.R - b.R) <= 5 && std::abs(a.G - b.G) <= 5 && std::abs(a.B - b.B) <= 5;
    };
    EXPECT_TRUE(near(SpeedColor(0), {68, 1, 84}));
    EXPECT_TRUE(near(SpeedColor(1), {253, 231, 37}));
    EXPECT_EQ(SpeedColor(-3), SpeedColor(0));
    EXPECT_EQ(SpeedColor(7), SpeedColor(1));
    // Lightness grows with the speed, in nearly equal steps.
    double previous = Lightness(SpeedColor(0));
    for (int k = 1; k <= 20; ++k) {
        const double l = Lightness(SpeedColor(k / 20.0));
        EXPECT_GT(l, previous) << k;
        EXPECT_NEAR(l - previous, 4.1, 1.6) << k;
        previous = l;
    }
}

TEST(SpeedMap, TopOfTheScaleLeavesOutTheFewFastestNodes) {
    VelocityGridField f;
    f.Grid = GridByCounts(0, 0, 1, 1, 10, 10);
    f.Nodes.resize(100);
    for (int k = 0; k < 100; ++k)
        f.Nodes[k] = {Extended(k), 0, k % 10 != 0};
    // 90 nodes in the air with speeds 1..99 (not multiples of 10): the 98th percentile is 98.
    EXPECT_EQ(SpeedScaleTop(f), 98);
    for (GridVelocity& n : f.Nodes)
        n.Inside = false;
    EXPECT_EQ(SpeedScaleTop(f), 0);
}

TEST(SpeedMap, PaintsTheAirAndLeavesSolidPartsAndTheOutside) {
    const VelocityGridField field = BoxField();
    QtCanvas canvas(300, 150);
    // 100 pixels a metre, the region's origin at pixel (20, 120).
    DrawSpeedMap(canvas, field, 3, 100, 20, 120);
    struct Case {
        Extended x, y;
        bool painted;
    };
    const Case cases[] = {
        {0.5L, 0.5L, true},  {1.5L, 0.8L, true},  {1, 0.2L, false},
        {2.5L, 0.5L, false}, {0.5L, 1.1L, false},
    };
    for (const Case& c : cases) {
        const int px = 20 + static_cast<int>(std::lround(double(c.x) * 100));
        const int py = 120 - static_cast<int>(std::lround(double(c.y) * 100));
        const CanvasColor got = canvas.PixelAt(px, py);
        if (c.painted)
            EXPECT_EQ(got, SpeedColor(double((c.x + 1) / 3))) << double(c.x) << ' ' << double(c.y);
        else
            EXPECT_EQ(got, kWhite) << double(c.x) << ' ' << double(c.y);
    }
    DrawSpeedBar(canvas, 3);
    EXPECT_EQ(canvas.PixelAt(canvas.Width() - 14, 20), SpeedColor(1));
    EXPECT_EQ(canvas.PixelAt(canvas.Width() - 14, 20 + 109), SpeedColor(0));
}

TEST(SpeedMap, AveragedLayersShowTheMeanSpeedOrTheIntensity) {
    // The field x + 1 of BoxField, averaged with a fluctuation +-0.5 in u: the mean speed is the
    // steady speed, the intensity sqrt(0.25 / 2) / (x + 1), in percent.
    const VelocityGridField steady = BoxField();
    FieldAverager averager(steady.Grid, 2);
    for (const Extended swing : {0.5L, -0.5L}) {
        VelocityGridField sample = steady;
        for (GridVelocity& n : sample.Nodes)
            n.U += swing;
        averager.Add(sample, 0);
    }
    const AveragedField averages = averager.Result();
    const SpeedMapLayer mean = AveragedMapLayer(averages, SpeedLayerKind::MeanSpeed, 100, 20, 120);
    const SpeedMapLayer intensity =
        AveragedMapLayer(averages, SpeedLayerKind::Intensity, 100, 20, 120);
    EXPECT_EQ(mean.Unit, "м/с");
    EXPECT_EQ(mean.Caption, "средняя скорость");
    EXPECT_EQ(intensity.Unit, "%");
    EXPECT_EQ(intensity.Caption, "интенсивность");
    const NodeValues speeds = SpeedsOf(steady);
    for (size_t k = 0; k < steady.Nodes.size(); ++k) {
        const GridVelocity& n = steady.Nodes[k];
        ASSERT_EQ(std::isfinite(mean.Field.Values[k]), n.Inside) << k;
        ASSERT_EQ(std::isfinite(speeds.Values[k]), n.Inside) << k;
        if (!n.Inside) continue;
        EXPECT_NEAR(double(mean.Field.Values[k]), double(n.Speed()), 1e-15) << k;
        EXPECT_NEAR(double(intensity.Field.Values[k]), 100 * std::sqrt(0.125) / double(n.U), 1e-12)
            << k;
    }
    EXPECT_NEAR(double(mean.Top), double(SpeedScaleTop(steady)), 1e-15);
    // Without samples, or asked for the present speed, the layer is empty and draws nothing.
    QtCanvas blank(300, 150);
    AveragedMapLayer(AveragedField{}, SpeedLayerKind::MeanSpeed, 100, 20, 120).Draw(blank);
    AveragedMapLayer(averages, SpeedLayerKind::Instantaneous, 100, 20, 120).Draw(blank);
    EXPECT_EQ(blank.Image(), QtCanvas(300, 150).Image());
}

TEST(SpeedMap, ColourBarNamesItsQuantity) {
    // The caption goes under the bar's "0"; the top label carries the unit.
    auto bar = [](const std::string& unit, const std::string& caption) {
        QtCanvas canvas(300, 200);
        DrawSpeedBar(canvas, 3, unit, caption);
        return canvas.Image();
    };
    const QImage plain = bar("м/с", ""), named = bar("м/с", "средняя скорость");
    const QImage other = bar("м/с", "интенсивность"), percent = bar("%", "");
    const QRect under(0, 20 + 150 + 14, 300, 200 - 184);
    EXPECT_NE(named.copy(under), plain.copy(under));
    EXPECT_NE(named.copy(under), other.copy(under));
    EXPECT_EQ(named.copy(0, 0, 300, 184), plain.copy(0, 0, 300, 184));
    EXPECT_NE(percent.copy(0, 0, 300, 18), plain.copy(0, 0, 300, 18));
}
