/*
 * Writes drawing calls as SVG elements appended to one string in the order they are made, so that
 * later shapes cover earlier ones. Single pixels wait in a queue instead; each call that adds a
 * shape flushes it first, and Document flushes the rest, which keeps the stacking order right. A
 * short queue becomes rectangles, a long one a single embedded image. Pen, brush and current point
 * are state copied into each element as it is written, so changing them leaves earlier elements
 * alone.
 */
#include "core/SvgCanvas.h"

#include "core/DecimalText.h"
#include "core/PngEncode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

std::string Colour(CanvasColor c) {
    // Room for the hash sign, six hex digits and the closing zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.R, c.G, c.B);
    return text;
}

std::string Number(double v) {
    return GeneralDecimal(v, 6);
}

/// Text with the characters that XML reserves escaped.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

int Characters(const std::string& utf8) {
    return static_cast<int>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

SvgCanvas::SvgCanvas(int width, int height) : width_(width), height_(height) {}

std::string SvgCanvas::Stroke() const {
    // The leading space lets the result follow another attribute directly. A solid pen adds no
    // dash pattern.
    std::string s = " stroke=\"" + Colour(pen_) + "\" stroke-width=\"1\"";
    if (style_ == PenStyle::Dotted) s += " stroke-dasharray=\"1,1\"";
    if (style_ == PenStyle::Dashed) s += " stroke-dasharray=\"6,3\"";
    return s;
}

void SvgCanvas::SetPen(CanvasColor color, PenStyle style) {
    pen_ = color;
    style_ = style;
}

void SvgCanvas::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
}

void SvgCanvas::LineTo(int x, int y) {
    FlushPixels();
    // Whole SVG coordinates lie on pixel edges, so half a pixel is added to run the line through
    // pixel centres: x = 3 becomes 3.5, and a vertical stroke covers 3 to 4.
    if (x != x_ || y != y_)
        body_ += "<line x1=\"" + Number(x_ + 0.5) + "\" y1=\"" + Number(y_ + 0.5) + "\" x2=\"" +
                 Number(x + 0.5) + "\" y2=\"" + Number(y + 0.5) + "\"" + Stroke() + "/>\n";
    x_ = x;
    y_ = y;
}

void SvgCanvas::Rectangle(int l, int t, int r, int b) {
    FlushPixels();
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // An empty box would give a width or height of -1 below.
    if (l == r || t == b) return;
    // The right and bottom edges are exclusive and the stroke stays inside the box: l = 0 and r =
    // 10 give x = 0.5 and width 9, so the stroke reaches from 0 to 10.
    body_ += "<rect x=\"" + Number(l + 0.5) + "\" y=\"" + Number(t + 0.5) + "\" width=\"" +
             Number(r - l - 1) + "\" height=\"" + Number(b - t - 1) + "\" fill=\"" +
             Colour(brush_) + "\"" + Stroke() + "/>\n";
}

void SvgCanvas::Ellipse(int l, int t, int r, int b) {
    FlushPixels();
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (l == r || t == b) return;
    // The centre needs no half-pixel shift, as the radius is shortened instead: l = 0 and r = 10
    // give centre 5 and radius 4.5, whose stroke ends at 0 and 10.
    body_ += "<ellipse cx=\"" + Number((l + r) / 2.0) + "\" cy=\"" + Number((t + b) / 2.0) +
             "\" rx=\"" + Number((r - l - 1) / 2.0) + "\" ry=\"" + Number((b - t - 1) / 2.0) +
             "\" fill=\"" + Colour(brush_) + "\" stroke=\"" + Colour(pen_) +
             "\" stroke-width=\"1\"/>\n";
}

void SvgCanvas::Polygon(std::span<const PixelPoint> points) {
    FlushPixels();
    if (points.empty()) return;
    std::string list;
    for (const PixelPoint& p : points)
        list += Number(p.X + 0.5) + "," + Number(p.Y + 0.5) + " ";
    // SVG joins the last point to the first by itself. With the even-odd rule, areas that the
    // outline encloses twice stay unfilled.
    body_ += "<polygon points=\"" + list + "\" fill=\"" + Colour(brush_) +
             "\" fill-rule=\"evenodd\"" + Stroke() + "/>\n";
}

// The two points only give directions from the centre and need not lie on the ellipse; the arc
// runs counter-clockwise from the first to the second.
void SvgCanvas::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    FlushPixels();
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (l == r || t == b) return;
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    const double rx = (r - l - 1) / 2.0, ry = (b - t - 1) / 2.0;
    // Angles as seen on the screen: counter-clockwise, with y pointing up.
    const double from = std::atan2(cy - (y1 + 0.5), (x1 + 0.5) - cx);
    double sweep = std::atan2(cy - (y2 + 0.5), (x2 + 0.5) - cx) - from;
    // The difference of two angles can be negative: from 90 to 0 degrees gives -90, which becomes
    // 270. Equal directions give 0 and so a whole turn.
    while (sweep <= 0)
        sweep += 2 * kPi;
    auto point = [&](double a) {
        return Number(cx + rx * std::cos(a)) + " " + Number(cy - ry * std::sin(a));
    };
    // A counter-clockwise sweep on the screen is SVG's negative direction (its y points down);
    // a whole turn is drawn as two halves.
    std::string path = "M " + point(from);
    // SVG omits an arc whose ends coincide, so one arc command could not draw a whole turn. The
    // tolerance catches a sweep that rounding left just short of it.
    if (sweep >= 2 * kPi - 1e-12) {
        path += " A " + Number(rx) + " " + Number(ry) + " 0 1 0 " + point(from + kPi) + " A " +
                Number(rx) + " " + Number(ry) + " 0 1 0 " + point(from);
    } else {
        // Two arcs of this direction and size can join the same ends; the flag asks for the longer
        // one, as for a sweep of 270 degrees.
        path += " A " + Number(rx) + " " + Number(ry) + " 0 " + (sweep > kPi ? "1" : "0") + " 0 " +
                point(from + sweep);
    }
    body_ += "<path d=\"" + path + "\" fill=\"none\"" + Stroke() + "/>\n";
}

void SvgCanvas::SetPixel(int x, int y, CanvasColor color) {
    // WritePixelImage relies on this check: its box starts from the canvas size and would be wrong
    // for pixels beyond it.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_.push_back({x, y, color});
}

void SvgCanvas::FlushPixels() {
    if (pixels_.empty()) return;
    // A colour map seldom has long runs of one colour, so as rectangles it would need nearly one
    // element a pixel.
    if (pixels_.size() >= kPixelsAsImage)
        WritePixelImage();
    else
        WritePixelRuns();
    pixels_.clear();
}

void SvgCanvas::WritePixelRuns() {
    // Pixels next to each other in a row with one colour become one rectangle.
    size_t k = 0;
    while (k < pixels_.size()) {
        const Pixel first = pixels_[k];
        int end = first.x + 1;
        ++k;
        // Only neighbours in the queue are joined: x = 3, 4, 5 in one row become one rectangle of
        // width 3, but drawn from right to left they stay three.
        while (k < pixels_.size() && pixels_[k].y == first.y && pixels_[k].x == end &&
               pixels_[k].color == first.color) {
            ++end;
            ++k;
        }
        body_ += "<rect x=\"" + Number(first.x) + "\" y=\"" + Number(first.y) + "\" width=\"" +
                 Number(end - first.x) + "\" height=\"1\" fill=\"" + Colour(first.color) + "\"/>\n";
    }
}

void SvgCanvas::WritePixelImage() {
    // Many pixels drawn one after another (a colour map) go in as one image over the box they
    // cover, transparent where none was set, in the order they were drawn in.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    // The box starts inside out, so the first pixel sets all four sides. Pixels (10, 20) and (12,
    // 21) give w = 3 and h = 2.
    for (const Pixel& p : pixels_) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    for (const Pixel& p : pixels_) {
        // Four bytes a pixel, row by row: in that box (12, 21) starts at (1 * 3 + 2) * 4 = 20, the
        // last four of 24 bytes. A pixel set twice keeps its later colour.
        uint8_t* at = &rgba[(size_t(p.y - y0) * w + (p.x - x0)) * 4];
        at[0] = p.color.R;
        at[1] = p.color.G;
        at[2] = p.color.B;
        at[3] = 255;
    }
    body_ += "<image x=\"" + Number(x0) + "\" y=\"" + Number(y0) + "\" width=\"" + Number(w) +
             "\" height=\"" + Number(h) +
             "\" preserveAspectRatio=\"none\" image-rendering=\"pixelated\" "
             "href=\"data:image/png;base64," +
             Base64(EncodePng(w, h, rgba)) + "\"/>\n";
}

void SvgCanvas::TextOut(int x, int y, const std::string& utf8) {
    FlushPixels();
    // The background box as the pixel picture's 11-pixel font gives it, reckoned generously.
    body_ += "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" +
             Number(6.5 * Characters(utf8)) + "\" height=\"13\" fill=\"" + Colour(brush_) +
             "\" stroke=\"none\"/>\n";
    // The caller's y is the top of the text, while SVG places text by its baseline, hence the 10
    // pixels down. Escaping keeps a "<" in the text from being read as markup.
    body_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(y + 10) +
             "\" font-family=\"DejaVu Sans\" font-size=\"11\" fill=\"" + Colour(pen_) + "\">" +
             Escaped(utf8) + "</text>\n";
}

// No raster is kept, so the answer is white whatever was drawn there.
CanvasColor SvgCanvas::PixelAt(int, int) const {
    return kWhite;
}

std::string SvgCanvas::Document() {
    // The header and closing tag are added only to the returned text, so drawing can go on
    // afterwards and Document can be called again.
    FlushPixels();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "width=\"" +
           std::to_string(width_) + "\" height=\"" + std::to_string(height_) + "\" viewBox=\"0 0 " +
           std::to_string(width_) + " " + std::to_string(height_) +
           "\" shape-rendering=\"crispEdges\">\n" + body_ + "</svg>\n";
}
