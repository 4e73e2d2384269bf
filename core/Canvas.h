#pragma once
/// The drawing surface that scenes draw on. No Qt: the engines' picture code draws through this
/// interface, and the platform layer implements it over an image.

#include <cstdint>
#include <span>
#include <string>

/// A 24-bit colour.
struct CanvasColor {
    uint8_t R, G, B;
    bool operator==(const CanvasColor&) const = default;
};

inline constexpr CanvasColor kBlack{0, 0, 0}, kWhite{255, 255, 255}, kTeal{0, 128, 128},
    kNavy{0, 0, 128}, kBlue{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 128, 0}, kMaroon{128, 0, 0};

enum class PenStyle { Solid, Dashed, Dotted };

/// A pixel position: x to the right, y down, origin at the top-left pixel.
struct PixelPoint {
    int X, Y;
};

/// Pixel coordinates: x to the right, y down, origin at the top-left pixel. Drawing outside the
/// picture is clipped silently. Nothing is antialiased.
class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    /// The pen draws lines, outlines, arcs and text; it is always 1 pixel wide.
    virtual void SetPen(CanvasColor color, PenStyle style = PenStyle::Solid) = 0;
    /// The solid brush fills rectangles, ellipses, polygons and the background of text.
    virtual void SetBrush(CanvasColor color) = 0;

    /// Makes (x, y) the current position.
    virtual void MoveTo(int x, int y) = 0;
    /// A pen line from the current position to (x, y), the end pixel excluded; (x, y) becomes the
    /// current position. A zero-length line draws nothing.
    virtual void LineTo(int x, int y) = 0;
    /// Pen outline and brush fill of columns l..r-1 and rows t..b-1 (right and bottom excluded).
    virtual void Rectangle(int l, int t, int r, int b) = 0;
    /// The ellipse inscribed in the same pixel box as Rectangle: pen outline, brush fill.
    virtual void Ellipse(int l, int t, int r, int b) = 0;
    /// Pen outline (closed) and brush fill by the even-odd rule.
    virtual void Polygon(std::span<const PixelPoint> points) = 0;
    /// The part of the ellipse inscribed in the box that runs counter-clockwise (as seen on the
    /// screen) from the ray centre->(x1, y1) to the ray centre->(x2, y2); pen only. Equal rays
    /// give the whole ellipse.
    virtual void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) = 0;
    virtual void SetPixel(int x, int y, CanvasColor color) = 0;
    /// Text in the default font, its top-left corner at (x, y), in the pen colour on an opaque
    /// background of the brush colour.
    virtual void TextOut(int x, int y, const std::string& utf8) = 0;

    /// The colour of a pixel inside the picture (for tests and checks).
    virtual CanvasColor PixelAt(int x, int y) const = 0;
};
