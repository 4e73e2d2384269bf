/*
 * Turns values at grid nodes into a coloured picture with its scale bar. A layer is built either
 * by sampling a probe over the visible part of a box or by reading time averages; both mark
 * missing nodes with NaN and take the top of the scale from ScaleTop, which skips them. Drawing
 * goes over the pixels rather than the nodes: each is mapped back into the grid, four node values
 * are blended and SpeedColor picks the colour. A layer carries the view it was built for, so Draw
 * needs only a canvas, and the cache compares that view to decide whether to sample again.
 */
#include "core/SpeedMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
        // Horner's scheme from the highest power down gives c[0] + c[1]*t + ... + c[6]*t^6. At t =
        // 0 only c[0] remains: blue is 0.3341 * 255 = 85.2, stored as 85.
        double v = c[6][k];
        for (int p = 5; p >= 0; --p)
            v = v * t + c[p][k];
        // A polynomial is not bound to 0..1, so the clamp comes before the conversion, where a
        // value beyond a byte would wrap round to a wrong colour.
        rgb[k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }
    return {rgb[0], rgb[1], rgb[2]};
}

NodeValues SpeedsOf(const VelocityGridField& field) {
    NodeValues speeds{field.Grid, {}};
    speeds.Values.reserve(field.Nodes.size());
    // Nodes outside push a NaN instead of being skipped, so that each value keeps the index of its
    // node.
    for (const GridVelocity& n : field.Nodes)
        speeds.Values.push_back(n.Inside ? n.Speed() : std::numeric_limits<Extended>::quiet_NaN());
    return speeds;
}

Extended ScaleTop(const NodeValues& values) {
    std::vector<Extended> present;
    // NaN has no place in an ordering, and nth_element needs a proper one.
    for (const Extended v : values.Values)
        if (std::isfinite(v)) present.push_back(v);
    if (present.empty()) return 0;
    // Integer arithmetic: 200 values give index 196, with three values after it; a single value
    // gives index 0. Only this place is put in order, on a copy, so the node order of the input
    // stays.
    const size_t k = std::min(present.size() - 1, present.size() * 98 / 100);
    std::nth_element(present.begin(), present.begin() + k, present.end());
    return present[k];
}

Extended SpeedScaleTop(const VelocityGridField& field) {
    return ScaleTop(SpeedsOf(field));
}

void DrawSpeedMap(Canvas& canvas, const VelocityGridField& field, Extended top, Extended Scale,
                  int OriginX, int OriginY) {
    DrawSpeedMap(canvas, SpeedsOf(field), top, Scale, OriginX, OriginY);
}

void DrawSpeedMap(Canvas& canvas, const NodeValues& values, Extended top, Extended Scale,
                  int OriginX, int OriginY) {
    const GridSpec& g = values.Grid;
    // The negated comparisons refuse NaN as well. A top of 0, which ScaleTop returns when no value
    // exists, would be a divisor below, and a cell needs two nodes each way.
    if (!(top > 0) || !(Scale > 0) || g.NX < 2 || g.NY < 2) return;
    for (int py = 0; py < canvas.Height(); ++py) {
        const Extended y = (OriginY - py) / Scale;
        // The row in units of nodes: OriginY = 100, Scale = 50 and py = 50 give y = 1, and with Y0
        // = 0 and DY = 0.25 that is fy = 4.
        const Extended fy = (y - g.Y0) / g.DY;
        if (!(fy >= 0 && fy <= g.NY - 1)) continue;
        // On the last node line the cell below it is used, so that the row j + 1 still exists: NY
        // = 5 and fy = 4 give j = 3 and ty = 1.
        const int j = std::min(static_cast<int>(fy), g.NY - 2);
        const Extended ty = fy - j;
        for (int px = 0; px < canvas.Width(); ++px) {
            const Extended x = (px - OriginX) / Scale;
            const Extended fx = (x - g.X0) / g.DX;
            if (!(fx >= 0 && fx <= g.NX - 1)) continue;
            const int i = std::min(static_cast<int>(fx), g.NX - 2);
            const Extended tx = fx - i;
            const Extended* v00 = &values.Values[int64_t(j) * g.NX + i];
            const Extended *v10 = v00 + 1, *v01 = v00 + g.NX, *v11 = v01 + 1;
            // One missing corner drops the whole cell, since NaN would spread through the blend
            // even at zero weight.
            if (!std::isfinite(*v00) || !std::isfinite(*v10) || !std::isfinite(*v01) ||
                !std::isfinite(*v11))
                continue;
            const Extended s =
                (*v00 * (1 - tx) + *v10 * tx) * (1 - ty) + (*v01 * (1 - tx) + *v11 * tx) * ty;
            canvas.SetPixel(px, py, SpeedColor(static_cast<double>(s / top)));
        }
    }
}

void DrawSpeedBar(Canvas& canvas, Extended top, const std::string& unit,
                  const std::string& caption) {
    // The bar starts 20 pixels from the top and leaves at least 20 below it for the labels: a
    // canvas 100 high gives height 60 and bottom 80. Under 60 pixels neither bar nor labels are
    // drawn.
    const int width = 12, height = std::min(150, canvas.Height() - 40);
    if (height < 20) return;
    const int right = canvas.Width() - 8, left = right - width, bottom = 20 + height;
    for (int k = 0; k < height; ++k) {
        // Dividing by height - 1 makes the lowest line exactly 0 and the highest exactly 1.
        const CanvasColor c = SpeedColor(double(k) / (height - 1));
        canvas.SetPen(c);
        canvas.MoveTo(left, bottom - 1 - k);
        canvas.LineTo(right, bottom - 1 - k);
    }
    canvas.SetPen(kBlack);
    canvas.SetBrush(kWhite);
    // Three significant digits are enough to read a colour by.
    const Extended rounded = numtext::ReadReal(numtext::FormatFixed(top, 9, 3));
    const std::string topText = numtext::FormatGeneral(rounded) + (unit.empty() ? "" : " ") + unit;
    // Beside the bar's top, ending left of it; the width is reckoned generously (7 pixels a
    // character in the picture's 11-pixel font), so the text never runs into the bar or off the
    // picture.
    const auto widthOf = [](const std::string& text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "м/с" has
        // five bytes but three characters, so 21 pixels.
        return 7 * static_cast<int>(std::count_if(text.begin(), text.end(),
                                                  [](char c) { return (c & 0xC0) != 0x80; }));
    };
    canvas.TextOut(left - 4 - widthOf(topText), 4, topText);
    canvas.TextOut(left - 10, bottom + 2, "0");
    // The quantity's name under the scale, ending at the bar's right edge.
    if (!caption.empty()) canvas.TextOut(right - widthOf(caption), bottom + 16, caption);
}

GridSpec SpeedMapGrid(Extended x0, Extended y0, Extended x1, Extended y1, Extended Scale,
                      int pixelsPerNode) {
    auto nodes = [&](Extended length) {
        // One node more than there are steps: length 2 at Scale 100 with 4 pixels a node gives 50
        // steps and 51 nodes. The clamp works on the real number, before the cast, so a huge box
        // cannot overflow the integer.
        const Extended n = std::floor(length * Scale / pixelsPerNode) + 1;
        return static_cast<int64_t>(std::clamp(n, 2.0L, 400.0L));
    };
    return GridByCounts(x0, y0, x1, y1, nodes(x1 - x0), nodes(y1 - y0));
}

void SpeedMapLayer::Draw(Canvas& canvas) const {
    if (Field.Values.empty()) return;
    DrawSpeedMap(canvas, Field, Top, Scale, OriginX, OriginY);
    DrawSpeedBar(canvas, Top, Unit, Caption);
}

SpeedMapLayer SampleSpeedMap(const FlowProbe& probe, Extended x0, Extended y0, Extended x1,
                             Extended y1, Extended Scale, int OriginX, int OriginY, int width,
                             int height, int threads) {
    SpeedMapLayer layer;
    // The view is stored before any early return, so that SpeedMapCache recognises an empty layer
    // too and does not sample it again on each call.
    layer.Scale = Scale;
    layer.OriginX = OriginX;
    layer.OriginY = OriginY;
    if (!(Scale > 0) || width <= 0 || height <= 0) return layer;
    // The world box that the picture shows, one pixel beyond each edge.
    const Extended seenX0 = (-1 - OriginX) / Scale, seenX1 = (width + 1 - OriginX) / Scale;
    // The inverse of the drawing's mapping; pixel rows run downward, so the bottom edge gives the
    // smaller y.
    const Extended seenY0 = (OriginY - height - 1) / Scale, seenY1 = (OriginY + 1) / Scale;
    const Extended bx0 = std::max(x0, seenX0), bx1 = std::min(x1, seenX1);
    const Extended by0 = std::max(y0, seenY0), by1 = std::min(y1, seenY1);
    if (!(bx1 > bx0) || !(by1 > by0)) return layer;
    layer.Field =
        SpeedsOf(SampleVelocityGrid(SpeedMapGrid(bx0, by0, bx1, by1, Scale), probe, threads));
    // The top comes from the visible part alone, so moving or zooming the view can change the
    // scale.
    layer.Top = ScaleTop(layer.Field);
    return layer;
}

std::string SpeedLayerCaption(SpeedLayerKind kind) {
    switch (kind) {
        case SpeedLayerKind::MeanSpeed:
            return "средняя скорость";
        case SpeedLayerKind::Intensity:
            return "интенсивность";
        default:
            return "скорость";
    }
}

SpeedMapLayer AveragedMapLayer(const AveragedField& field, SpeedLayerKind kind, Extended Scale,
                               int OriginX, int OriginY) {
    SpeedMapLayer layer;
    layer.Scale = Scale;
    layer.OriginX = OriginX;
    layer.OriginY = OriginY;
    layer.Caption = SpeedLayerCaption(kind);
    if (kind == SpeedLayerKind::Intensity) layer.Unit = "%";
    if (field.Samples == 0 || kind == SpeedLayerKind::Instantaneous) return layer;
    layer.Field.Grid = field.Grid;
    for (const AveragedNode& a : field.Nodes) {
        // The intensity is held as a fraction and shown in percent: 0.15 becomes 15, in step with
        // the unit set above.
        const double value = kind == SpeedLayerKind::MeanSpeed ? a.MeanSpeed() : 100 * a.Intensity;
        layer.Field.Values.push_back(a.Inside ? Extended(value)
                                              : std::numeric_limits<Extended>::quiet_NaN());
    }
    layer.Top = ScaleTop(layer.Field);
    return layer;
}

const SpeedMapLayer& SpeedMapCache::For(Extended Scale, int OriginX, int OriginY, int width,
                                        int height, int flowGeneration,
                                        const std::function<SpeedMapLayer()>& sample) {
    // The view is compared with what the sampler wrote into its layer, so `sample` must store the
    // same Scale and origin it was asked for, or every call samples anew. The size and generation
    // start at -1, which no real picture size matches, so the first call samples.
    if (generation_ != flowGeneration || width_ != width || height_ != height ||
        layer_.Scale != Scale || layer_.OriginX != OriginX || layer_.OriginY != OriginY) {
        layer_ = sample();
        width_ = width;
        height_ = height;
        generation_ = flowGeneration;
    }
    // The reference is to the cache's own layer, whose contents the next resampling replaces.
    return layer_;
}
