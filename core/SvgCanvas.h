#pragma once
/// A drawing surface that writes the picture as an SVG document: the same scene code that draws
/// the window's pixels draws here in vector form, for reports that scale the picture. Coordinates
/// are those of the pixel picture (a pixel's centre at +0.5), so the two line up.

#include <string>
#include <vector>

#include "core/Canvas.h"

class SvgCanvas : public Canvas {
  public:
    SvgCanvas(int width, int height);

    /// The whole document, closed (the pixels of a run still open written first).
    std::string Document();

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetPen(CanvasColor color, PenStyle style = PenStyle::Solid) override;
    void SetBrush(CanvasColor color) override { brush_ = color; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int l, int t, int r, int b) override;
    void Ellipse(int l, int t, int r, int b) override;
    void Polygon(std::span<const PixelPoint> points) override;
    void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override;
    /// Pixels drawn one after another are kept until something else is drawn: a few become
    /// rectangles (those next to each other in a row with one colour one rectangle), many (a
    /// colour map) one embedded PNG image.
    void SetPixel(int x, int y, CanvasColor color) override;
    /// From this many pixels in a row of calls on, they go in as one image.
    static constexpr size_t kPixelsAsImage = 4096;
    void TextOut(int x, int y, const std::string& utf8) override;
    /// A vector picture keeps no pixels: always white.
    CanvasColor PixelAt(int x, int y) const override;

  private:
    std::string Stroke() const;
    void FlushPixels();

    int width_, height_;
    CanvasColor pen_ = kBlack, brush_ = kWhite;
    PenStyle style_ = PenStyle::Solid;
    int x_ = 0, y_ = 0;
    std::string body_;
    void WritePixelRuns();
    void WritePixelImage();
    // The pixels not yet written, in the order they were set.
    struct Pixel {
        int x, y;
        CanvasColor color;
    };
    std::vector<Pixel> pixels_;
};
