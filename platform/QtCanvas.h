#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>

#include "core/Canvas.h"

/// The drawing surface over a 24-bit image that it owns (QImage::Format_RGB32, white when made).
///
/// Lines, rectangles, ellipses, arcs and polygons are rasterised here with integer pixel rules,
/// so that the same scene gives the same pixels everywhere:
/// - LineTo: Bresenham (a minor-axis step exactly halfway goes away from the start), end pixel
///   excluded. Pen patterns run along the line pixel by pixel:
///   Dotted is 1 on, 1 off; Dashed is 6 on, 3 off. The pattern carries on across consecutive
///   LineTo calls and restarts at MoveTo and SetPen.
/// - Rectangle: outline on columns l..r-1 and rows t..b-1 (pen, with its pattern, starting at the
///   top-left corner), brush fill inside. A box given right-to-left or bottom-to-top is swapped.
/// - Ellipse: a pixel is inside when its centre lies within half a pixel of the ellipse through
///   the centres of the box's outer pixels, measured along its row or along its column; the
///   outline (solid pen) is the inside pixels with a 4-neighbour outside, the rest is brush.
/// - Arc: the outline pixels of Ellipse whose direction from the centre lies in the sweep.
/// - Polygon: a pixel is filled when its centre is inside by the even-odd rule (edges half-open
///   in y, spans half-open in x); the closed outline through the points (pen with its pattern, from
///   the first point) is drawn over the fill.
/// - TextOut: QPainter without antialiasing, TextFont(); the background box is the text's advance
///   by the font's height. Needs a QGuiApplication (std::logic_error without one).
class QtCanvas : public Canvas {
  public:
    QtCanvas(int width, int height);

    /// Replaces the picture by a white one of the new size.
    void Resize(int width, int height);
    const QImage& Image() const { return image_; }
    /// Writes the picture as a PNG file, whole or not at all. Throws a std::runtime_error (a
    /// BinaryIOError for the file) that names the file and says why.
    void SavePng(const QString& path) const;
    /// The font of TextOut: DejaVu Sans, 11 pixels, not antialiased.
    static QFont TextFont();

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    void SetPen(CanvasColor color, PenStyle style = PenStyle::Solid) override;
    void SetBrush(CanvasColor color) override { brush_ = color; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int l, int t, int r, int b) override;
    void Ellipse(int l, int t, int r, int b) override;
    void Polygon(std::span<const PixelPoint> points) override;
    void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override;
    void SetPixel(int x, int y, CanvasColor color) override;
    void TextOut(int x, int y, const std::string& utf8) override;
    CanvasColor PixelAt(int x, int y) const override;

  private:
    /// Draws the line without its end pixel; `phase` is the pattern position of the first pixel
    /// and is advanced by the line's length.
    void DrawLine(int x0, int y0, int x1, int y1, int64_t& phase);
    /// The closed outline through the points with the pen.
    void DrawClosedOutline(std::span<const PixelPoint> points);
    void FillSpan(int y, int64_t x0, int64_t x1, CanvasColor color);
    bool PatternOn(int64_t position) const;

    QImage image_;
    CanvasColor pen_ = kBlack;
    PenStyle penStyle_ = PenStyle::Solid;
    CanvasColor brush_ = kWhite;
    PixelPoint position_{0, 0};
    int64_t linePhase_ = 0;
};
