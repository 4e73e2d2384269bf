/*
 * Rasterises shapes directly into a QImage and leaves only text to QPainter. Pen lines go through
 * DrawLine and brush rows through FillSpan: Rectangle and Polygon fill first and then draw the
 * closed outline on top, while Ellipse and Arc ask EllipsePixels about each pixel of their clipped
 * box. Drawing is clipped to the image, but the geometry is computed from the unclipped
 * coordinates, so a shape partly outside keeps its form. LineTo carries its pattern position in
 * linePhase_; closed outlines count their own and leave it untouched.
 */
#include "platform/QtCanvas.h"

#include <QBuffer>
#include <QFile>

#include "core/BinaryIO.h"
#include "platform/QtUserDialogs.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

QRgb ToRgb(CanvasColor c) {
    return qRgb(c.R, c.G, c.B);
}

QColor ToQColor(CanvasColor c) {
    return QColor(c.R, c.G, c.B);
}

/// Floor and ceiling of a / b for b > 0.
int64_t FloorDiv(__int128 a, __int128 b) {
    __int128 q = a / b;
    // C++ division truncates towards zero, so an inexact negative quotient is one too high: -7 / 2
    // gives -3, and the floor is -4.
    if (a % b != 0 && a < 0) --q;
    return static_cast<int64_t>(q);
}
int64_t CeilDiv(__int128 a, __int128 b) {
    __int128 q = a / b;
    // Only an inexact positive quotient needs the step up: 7 / 2 gives 3 and becomes 4, while -7 /
    // 2 gives -3, already the ceiling.
    if (a % b != 0 && a > 0) ++q;
    return static_cast<int64_t>(q);
}

/// The angle in [0, 2 pi).
double NormalAngle(double a) {
    constexpr double kTurn = 2 * std::numbers::pi;
    a = std::fmod(a, kTurn);
    // fmod keeps the sign of its argument, so a negative angle gets one turn added: -pi/2 becomes
    // 3 pi/2.
    return a < 0 ? a + kTurn : a;
}

/// The pixels of the ellipse inscribed in the box of columns l..r-1 and rows t..b-1. Coordinates
/// are pixel indices, so the outer pixels' centres lie on l, r-1, t and b-1.
class EllipsePixels {
  public:
    // The double constant 1.0 keeps the sums out of int arithmetic and allows half-pixel centres:
    // columns 0..9 (l = 0, r = 10) give a centre of 4.5 and a semi-axis of 4.5.
    EllipsePixels(int l, int t, int r, int b)
        : l_(l),
          t_(t),
          r_(r),
          b_(b),
          cx_((l + (r - 1.0)) / 2),
          cy_((t + (b - 1.0)) / 2),
          rx_((r - 1.0 - l) / 2),
          ry_((b - 1.0 - t) / 2) {}

    bool Inside(int64_t x, int64_t y) const {
        if (x < l_ || x >= r_ || y < t_ || y >= b_) return false;
        const double dx = std::abs(x - cx_), dy = std::abs(y - cy_);
        // Either direction is enough, which keeps the rim closed where it is flat as well as where
        // it is steep. In the box 0, 0, 10, 10 pixel (3, 0) fails along its row (1.5 > 0 + 0.5)
        // but passes along its column (4.5 <= 4.24 + 0.5).
        return dx <= HalfChord(rx_, dy, ry_) + 0.5 || dy <= HalfChord(ry_, dx, rx_) + 0.5;
    }

    // Inside is false beyond the box, so pixels on the box's edge need no special case. The test
    // knows nothing of the image, so a clipped ellipse gets no false outline along the picture's
    // border.
    bool OnOutline(int64_t x, int64_t y) const {
        return Inside(x, y) &&
               (!Inside(x - 1, y) || !Inside(x + 1, y) || !Inside(x, y - 1) || !Inside(x, y + 1));
    }

    /// Counter-clockwise on the screen (y points down), from the x axis.
    double AngleOf(double x, double y) const { return NormalAngle(std::atan2(cy_ - y, x - cx_)); }

  private:
    /// Half the chord of the ellipse with semi-axes `along` and `across` at distance `d` from
    /// its centre, measured along the other axis.
    static double HalfChord(double along, double d, double across) {
        // A box one pixel thick has a zero semi-axis; dividing by it would give 0 / 0, so the full
        // length is returned.
        if (across == 0) return along;
        const double q = d / across;
        // Rounding can take q slightly above 1; the max keeps a negative number out of the square
        // root.
        return along * std::sqrt(std::max(0.0, 1 - q * q));
    }

    int64_t l_, t_, r_, b_;
    double cx_, cy_, rx_, ry_;
};

/// Orders a box's edges so that l <= r and t <= b.
void NormaliseBox(int& l, int& t, int& r, int& b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
}

}  // namespace

QtCanvas::QtCanvas(int width, int height) {
    Resize(width, height);
}

void QtCanvas::Resize(int width, int height) {
    // Negative sizes count as zero and give a null image, on which the shapes' clipping leaves
    // nothing to draw. Pen, brush and position survive a resize.
    image_ = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill is required.
    image_.fill(ToRgb(kWhite));
}

// Encodes the whole PNG in memory first, so an encoding failure, such as that of an empty picture,
// throws before the file is touched.
void QtCanvas::SavePng(const QString& path) const {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image_.save(&buffer, "PNG"))
        throw std::runtime_error("Не удается записать рисунок " + path.toStdString());
    // A failed save never leaves half a picture where a good one stood.
    WriteFileAtomically(LocalPath(path),
                        std::span(reinterpret_cast<const uint8_t*>(png.constData()),
                                  static_cast<size_t>(png.size())));
}

QFont QtCanvas::TextFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, unlike one in points, does not depend on the screen's resolution.
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void QtCanvas::SetPen(CanvasColor color, PenStyle style) {
    pen_ = color;
    penStyle_ = style;
    linePhase_ = 0;
}

void QtCanvas::MoveTo(int x, int y) {
    position_ = {x, y};
    linePhase_ = 0;
}

// The end pixel is left to the next LineTo, which starts on it, so joints are not drawn twice and
// the pattern runs on without a repeat.
void QtCanvas::LineTo(int x, int y) {
    DrawLine(position_.X, position_.Y, x, y, linePhase_);
    position_ = {x, y};
}

// Positions start at 0 and only grow, so the remainders are never negative.
bool QtCanvas::PatternOn(int64_t position) const {
    switch (penStyle_) {
        case PenStyle::Dotted:
            return position % 2 == 0;
        case PenStyle::Dashed:
            return position % 9 < 6;
        case PenStyle::Solid:
            break;
    }
    return true;
}

void QtCanvas::DrawLine(int x0, int y0, int x1, int y1, int64_t& phase) {
    // Widened before subtracting, because the difference of two ints may not fit an int.
    const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
    const int64_t adx = std::abs(dx), ady = std::abs(dy);
    const int64_t steps = std::max(adx, ady);
    // A line of no length draws nothing and leaves the phase alone; returning here also keeps
    // steps from being a zero divisor below.
    if (steps == 0) return;
    const bool xMajor = adx >= ady;
    // Pixel i (0 <= i < steps) lies i steps along the major axis from the start and
    // round(i * minor / major) steps along the minor axis, halves away from the start.
    const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const int64_t majorSign = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int64_t minorSign = minorDelta >= 0 ? 1 : -1, minorLength = std::abs(minorDelta);
    const int64_t majorLimit = xMajor ? image_.width() : image_.height();
    const int64_t minorLimit = xMajor ? image_.height() : image_.width();
    // Only the steps whose major coordinate lies inside the picture are visited.
    int64_t first = 0, last = steps;
    if (majorSign > 0) {
        // A line starting at -5 begins with step 5, the first to land on coordinate 0.
        first = std::max<int64_t>(first, -major0);
        last = std::min<int64_t>(last, majorLimit - major0);
    } else {
        // Running backwards the coordinate is major0 - i: from 12 in a picture 10 wide, the first
        // visited step is 3, at coordinate 9, and the last is 12, at coordinate 0.
        first = std::max<int64_t>(first, major0 - majorLimit + 1);
        last = std::min<int64_t>(last, major0 + 1);
    }
    for (int64_t i = first; i < last; ++i) {
        // The pattern counts from the line's true start, so clipped steps still use up their
        // dashes and the visible part does not shift.
        if (!PatternOn(phase + i)) continue;
        // Adding steps before dividing by 2 * steps rounds halves up. With 4 steps and a minor
        // length of 2, i = 0..3 gives 0, 1, 1, 2. The product can pass 64 bits for extreme
        // coordinates, hence __int128.
        const int64_t minorStep =
            FloorDiv(__int128{2} * i * minorLength + steps, __int128{2} * steps);
        const int64_t major = major0 + majorSign * i, minor = minor0 + minorSign * minorStep;
        // Skips rather than stops, as a slanting line may enter the picture further on.
        if (minor < 0 || minor >= minorLimit) continue;
        const int px = static_cast<int>(xMajor ? major : minor);
        const int py = static_cast<int>(xMajor ? minor : major);
        image_.setPixel(px, py, ToRgb(pen_));
    }
    phase += steps;
}

void QtCanvas::DrawClosedOutline(std::span<const PixelPoint> points) {
    if (points.empty()) return;
    int64_t phase = 0;
    const bool allSame = std::all_of(points.begin(), points.end(), [&](const PixelPoint& p) {
        return p.X == points[0].X && p.Y == points[0].Y;
    });
    // When the points coincide every side has no length and DrawLine would draw nothing, so the
    // single pixel is set here.
    if (allSame) {
        if (PatternOn(0)) SetPixel(points[0].X, points[0].Y, pen_);
        return;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        const PixelPoint& a = points[i];
        // The remainder leads the last point back to the first. Each side omits its end pixel and
        // the next one draws it, with one phase running round all the corners.
        const PixelPoint& b = points[(i + 1) % points.size()];
        DrawLine(a.X, a.Y, b.X, b.Y, phase);
    }
}

// Fills columns x0..x1-1 of one row, clipped to the image; an empty or reversed span draws
// nothing. The row can be written as QRgb values because the image is always made with 32 bits per
// pixel.
void QtCanvas::FillSpan(int y, int64_t x0, int64_t x1, CanvasColor color) {
    if (y < 0 || y >= image_.height()) return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, image_.width());
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    for (int64_t x = x0; x < x1; ++x)
        line[x] = ToRgb(color);
}

void QtCanvas::Rectangle(int l, int t, int r, int b) {
    NormaliseBox(l, t, r, b);
    if (l == r || t == b) return;
    // The fill leaves a one-pixel border for the outline: the box 0, 0, 5, 4 fills rows 1..2 and
    // columns 1..3. A box two pixels wide or high has no interior at all.
    const int64_t rowFirst = std::max<int64_t>(int64_t{t} + 1, 0);
    const int64_t rowEnd = std::min<int64_t>(int64_t{b} - 1, image_.height());
    for (int64_t y = rowFirst; y < rowEnd; ++y)
        FillSpan(static_cast<int>(y), int64_t{l} + 1, int64_t{r} - 1, brush_);
    const PixelPoint corners[] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
    DrawClosedOutline(corners);
}

void QtCanvas::Ellipse(int l, int t, int r, int b) {
    NormaliseBox(l, t, r, b);
    if (l == r || t == b) return;
    const EllipsePixels ellipse(l, t, r, b);
    const int x0 = std::max(l, 0), x1 = std::min(r, image_.width());
    const int y0 = std::max(t, 0), y1 = std::min(b, image_.height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!ellipse.Inside(x, y)) continue;
            image_.setPixel(x, y, ToRgb(ellipse.OnOutline(x, y) ? pen_ : brush_));
        }
    }
}

void QtCanvas::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    NormaliseBox(l, t, r, b);
    if (l == r || t == b) return;
    const EllipsePixels ellipse(l, t, r, b);
    // The two points only give directions from the centre and need not lie on the ellipse; the arc
    // runs counter-clockwise from the first to the second.
    const double from = ellipse.AngleOf(x1, y1);
    // Normalising the difference handles sweeps across the x axis: from 3 pi/2 to pi/2 the
    // difference is -pi, which becomes a sweep of pi.
    double sweep = NormalAngle(ellipse.AngleOf(x2, y2) - from);
    // Equal directions mean the full ellipse, not an empty arc.
    if (sweep == 0) sweep = 2 * std::numbers::pi;
    const int x0 = std::max(l, 0), xEnd = std::min(r, image_.width());
    const int y0 = std::max(t, 0), yEnd = std::min(b, image_.height());
    for (int y = y0; y < yEnd; ++y) {
        for (int x = x0; x < xEnd; ++x) {
            if (!ellipse.OnOutline(x, y)) continue;
            if (NormalAngle(ellipse.AngleOf(x, y) - from) <= sweep)
                image_.setPixel(x, y, ToRgb(pen_));
        }
    }
}

void QtCanvas::Polygon(std::span<const PixelPoint> points) {
    if (points.empty()) return;
    const auto [low, high] = std::minmax_element(
        points.begin(), points.end(), [](const auto& a, const auto& b) { return a.Y < b.Y; });
    const int y0 = std::max(low->Y, 0),
              yEnd = std::min(int64_t{high->Y} + 1, int64_t{image_.height()});
    std::vector<int64_t> crossings;
    for (int y = y0; y < yEnd; ++y) {
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            PixelPoint a = points[i], b = points[(i + 1) % points.size()];
            // A horizontal edge never crosses from one row to another, and it would make the
            // divisor below zero.
            if (a.Y == b.Y) continue;
            // Ordering the ends by y makes b.Y - a.Y positive, as CeilDiv requires.
            if (a.Y > b.Y) std::swap(a, b);
            // Leaving out the lower end counts a vertex shared by two edges once where the outline
            // passes through and zero or two times at a tip, so crossings come in pairs.
            if (y < a.Y || y >= b.Y) continue;
            // The first pixel column at or right of the edge's crossing with the row's centres.
            const __int128 num = __int128{a.X} * (b.Y - a.Y) + __int128{y - a.Y} * (b.X - a.X);
            // For the edge from (0, 0) to (3, 2), row 1 gives 3 / 2, so the column is 2.
            crossings.push_back(CeilDiv(num, b.Y - a.Y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings alternate between entering and leaving, and the leaving column is
        // itself not filled.
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            FillSpan(y, crossings[k], crossings[k + 1], brush_);
    }
    DrawClosedOutline(points);
}

void QtCanvas::SetPixel(int x, int y, CanvasColor color) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    image_.setPixel(x, y, ToRgb(color));
}

void QtCanvas::TextOut(int x, int y, const std::string& utf8) {
    if (!QGuiApplication::instance())
        throw std::logic_error("QtCanvas::TextOut needs a QGuiApplication for its font");
    const QString text = QString::fromStdString(utf8);
    const QFont font = TextFont();
    const QFontMetrics metrics(font);
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    // The background is painted first with the brush; an empty text has no width and leaves the
    // picture unchanged.
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                     ToQColor(brush_));
    painter.setPen(ToQColor(pen_));
    // drawText expects the baseline, so adding the ascent makes y the top of the text.
    painter.drawText(x, y + metrics.ascent(), text);
}

// The coordinates must lie inside the picture.
CanvasColor QtCanvas::PixelAt(int x, int y) const {
    const QRgb c = image_.pixel(x, y);
    return {static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
            static_cast<uint8_t>(qBlue(c))};
}
