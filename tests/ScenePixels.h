#pragma once
// Pixel helpers for the tests of the pictures drawn on the Qt drawing surface.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/QtCanvas.h"

/// How GoogleTest prints a colour.
inline void PrintTo(const CanvasColor& c, std::ostream* os) {
    *os << "rgb(" << int{c.R} << "," << int{c.G} << "," << int{c.B} << ")";
}

namespace scenepixels {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

inline PixelSet PixelsOf(const Canvas& canvas, CanvasColor colour) {
    PixelSet pixels;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.PixelAt(x, y) == colour) pixels.insert({x, y});
    return pixels;
}

/// Pixels of a horizontal (y0 == y1) or vertical run, both ends included.
inline void AddRun(PixelSet& set, int x0, int y0, int x1, int y1) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            set.insert({x, y});
}

/// The rows of `colour` pixels along one column of the picture.
inline std::vector<int> RowsOf(const Canvas& canvas, int column, CanvasColor colour) {
    std::vector<int> rows;
    for (int y = 0; y < canvas.Height(); ++y)
        if (canvas.PixelAt(column, y) == colour) rows.push_back(y);
    return rows;
}

/// The columns of `colour` pixels along one row of the picture.
inline std::vector<int> ColumnsOf(const Canvas& canvas, int row, CanvasColor colour) {
    std::vector<int> columns;
    for (int x = 0; x < canvas.Width(); ++x)
        if (canvas.PixelAt(x, row) == colour) columns.push_back(x);
    return columns;
}

/// Checks that the picture shows `text` in black on white with its top-left corner at (x, y),
/// comparing with the text drawn alone (only the part inside the picture's frame).
inline void ExpectLabel(const Canvas& canvas, int x, int y, const std::string& text) {
    SCOPED_TRACE("label " + text + " at " + std::to_string(x) + "," + std::to_string(y));
    QtCanvas reference(canvas.Width(), canvas.Height());
    reference.SetPen(kBlack);
    reference.SetBrush(kWhite);
    reference.TextOut(x, y, text);
    const QFontMetrics metrics(QtCanvas::TextFont());
    const int width = metrics.horizontalAdvance(QString::fromStdString(text));
    int ink = 0, mismatches = 0;
    for (int py = std::max(y, 1); py < std::min(y + metrics.height(), canvas.Height() - 1); ++py) {
        for (int px = std::max(x, 1); px < std::min(x + width, canvas.Width() - 1); ++px) {
            if (reference.PixelAt(px, py) == kBlack) ++ink;
            if (!(reference.PixelAt(px, py) == canvas.PixelAt(px, py))) ++mismatches;
        }
    }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace scenepixels
