#include "core/SpeedMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/NumberText.h"

CanvasColor SpeedColor(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // A polynomial fit of a perceptually uniform map from dark violet through blue and green to
    // yellow, channel by channel.
    static const double c[7][3] = {
        {0.2777273272234177, 0.005407344544966578, 0.3340998053353061},
        {0.1050930431085774, 1.404613529898575, 1.384590162594685},
        {-0.3308618287255563, 0.214847559468213, 0.09509516302823659},
        {-4.634230498983486, -5.799100973351585, -19.33244095627987},
        {6.228269936347081, 14.17993336680509, 56.69055260068105},
        {4.776384997670288, -13.74514537774601, -65.35303263337234},
        {-5.435455855934631, 4.645852612178535, 26.3124352495832},
    };
    uint8_t rgb[3];
    for (int k = 0; k < 3; ++k) {
        double v = c[6][k];
        for (int p = 5; p >= 0; --p)
            v = v * t + c[p][k];
        rgb[k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }
    return {rgb[0], rgb[1], rgb[2]};
}

Extended SpeedScaleTop(const VelocityGridField& field) {
    std::vector<Extended> speeds;
    for (const GridVelocity& n : field.Nodes)
        if (n.Inside && std::isfinite(n.Speed())) speeds.push_back(n.Speed());
    if (speeds.empty()) return 0;
    const size_t k = std::min(speeds.size() - 1, speeds.size() * 98 / 100);
    std::nth_element(speeds.begin(), speeds.begin() + k, speeds.end());
    return speeds[k];
}

void DrawSpeedMap(Canvas& canvas, const VelocityGridField& field, Extended top, Extended Scale,
                  int OriginX, int OriginY) {
    const GridSpec& g = field.Grid;
    if (!(top > 0) || !(Scale > 0) || g.NX < 2 || g.NY < 2) return;
    for (int py = 0; py < canvas.Height(); ++py) {
        const Extended y = (OriginY - py) / Scale;
        const Extended fy = (y - g.Y0) / g.DY;
        if (!(fy >= 0 && fy <= g.NY - 1)) continue;
        const int j = std::min(static_cast<int>(fy), g.NY - 2);
        const Extended ty = fy - j;
        for (int px = 0; px < canvas.Width(); ++px) {
            const Extended x = (px - OriginX) / Scale;
            const Extended fx = (x - g.X0) / g.DX;
            if (!(fx >= 0 && fx <= g.NX - 1)) continue;
            const int i = std::min(static_cast<int>(fx), g.NX - 2);
            const Extended tx = fx - i;
            const GridVelocity* n00 = &field.Nodes[int64_t(j) * g.NX + i];
            const GridVelocity* n10 = n00 + 1;
            const GridVelocity* n01 = n00 + g.NX;
            const GridVelocity* n11 = n01 + 1;
            if (!n00->Inside || !n10->Inside || !n01->Inside || !n11->Inside) continue;
            const Extended s = (n00->Speed() * (1 - tx) + n10->Speed() * tx) * (1 - ty) +
                               (n01->Speed() * (1 - tx) + n11->Speed() * tx) * ty;
            canvas.SetPixel(px, py, SpeedColor(static_cast<double>(s / top)));
        }
    }
}

void DrawSpeedBar(Canvas& canvas, Extended top) {
    const int width = 12, height = std::min(150, canvas.Height() - 40);
    if (height < 20) return;
    const int right = canvas.Width() - 8, left = right - width, bottom = 20 + height;
    for (int k = 0; k < height; ++k) {
        const CanvasColor c = SpeedColor(double(k) / (height - 1));
        canvas.SetPen(c);
        canvas.MoveTo(left, bottom - 1 - k);
        canvas.LineTo(right, bottom - 1 - k);
    }
    canvas.SetPen(kBlack);
    canvas.SetBrush(kWhite);
    // Three significant digits are enough to read a colour by.
    const Extended rounded = numtext::ReadReal(numtext::FormatFixed(top, 9, 3));
    const std::string topText = numtext::FormatGeneral(rounded) + " м/с";
    // Beside the bar's top, ending left of it; the width is reckoned generously (7 pixels a
    // character in the picture's 11-pixel font), so the text never runs into the bar or off the
    // picture.
    const auto characters = static_cast<int>(
        std::count_if(topText.begin(), topText.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    canvas.TextOut(left - 4 - 7 * characters, 4, topText);
    canvas.TextOut(left - 10, bottom + 2, "0");
}

GridSpec SpeedMapGrid(Extended x0, Extended y0, Extended x1, Extended y1, Extended Scale,
                      int pixelsPerNode) {
    auto nodes = [&](Extended length) {
        const Extended n = std::floor(length * Scale / pixelsPerNode) + 1;
        return static_cast<int64_t>(std::clamp(n, 2.0L, 400.0L));
    };
    return GridByCounts(x0, y0, x1, y1, nodes(x1 - x0), nodes(y1 - y0));
}

void SpeedMapLayer::Draw(Canvas& canvas) const {
    if (Field.Nodes.empty()) return;
    DrawSpeedMap(canvas, Field, Top, Scale, OriginX, OriginY);
    DrawSpeedBar(canvas, Top);
}

SpeedMapLayer SampleSpeedMap(const FlowProbe& probe, Extended x0, Extended y0, Extended x1,
                             Extended y1, Extended Scale, int OriginX, int OriginY, int width,
                             int height, int threads) {
    SpeedMapLayer layer;
    layer.Scale = Scale;
    layer.OriginX = OriginX;
    layer.OriginY = OriginY;
    if (!(Scale > 0) || width <= 0 || height <= 0) return layer;
    // The world box that the picture shows, one pixel beyond each edge.
    const Extended seenX0 = (-1 - OriginX) / Scale, seenX1 = (width + 1 - OriginX) / Scale;
    const Extended seenY0 = (OriginY - height - 1) / Scale, seenY1 = (OriginY + 1) / Scale;
    const Extended bx0 = std::max(x0, seenX0), bx1 = std::min(x1, seenX1);
    const Extended by0 = std::max(y0, seenY0), by1 = std::min(y1, seenY1);
    if (!(bx1 > bx0) || !(by1 > by0)) return layer;
    layer.Field = SampleVelocityGrid(SpeedMapGrid(bx0, by0, bx1, by1, Scale), probe, threads);
    layer.Top = SpeedScaleTop(layer.Field);
    return layer;
}

const SpeedMapLayer& SpeedMapCache::For(Extended Scale, int OriginX, int OriginY, int width,
                                        int height, int flowGeneration,
                                        const std::function<SpeedMapLayer()>& sample) {
    if (generation_ != flowGeneration || width_ != width || height_ != height ||
        layer_.Scale != Scale || layer_.OriginX != OriginX || layer_.OriginY != OriginY) {
        layer_ = sample();
        width_ = width;
        height_ = height;
        generation_ = flowGeneration;
    }
    return layer_;
}
