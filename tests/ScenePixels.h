#pragma once
// Pixel helpers for the tests of the pictures drawn on the Qt drawing surface.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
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

/// What a free vortex mark of each size looks like on green, around its centre pixel: 'R' red, 'W'
/// white, '.' untouched green (sizes 0 and 4 draw nothing). Both programs draw the same marks.
struct FreeVortexMark {
    int size;
    std::vector<std::string> rows;  ///< from (x - 2, y - 2) to (x + 2, y + 2)
};
inline const std::vector<FreeVortexMark>& FreeVortexMarks() {
    static const std::vector<FreeVortexMark> marks = {
        {1, {".....", ".....", "..R..", ".....", "....."}},
        {2, {".....", "..R..", ".RWR.", "..R..", "....."}},
        {3, {".RR..", "RWWR.", "RWWR.", ".RR..", "....."}},
        {0, {".....", ".....", ".....", ".....", "....."}},
        {4, {".....", ".....", ".....", ".....", "....."}},
    };
    return marks;
}

/// Checks the 5 x 5 pixels around (x, y) against the mark's rows.
inline void ExpectMark(const Canvas& canvas, int x, int y, const FreeVortexMark& mark) {
    for (int dy = 0; dy < 5; ++dy) {
        for (int dx = 0; dx < 5; ++dx) {
            const char want = mark.rows[dy][dx];
            const CanvasColor colour = want == 'R' ? kRed : want == 'W' ? kWhite : kGreen;
            EXPECT_EQ(canvas.PixelAt(x - 2 + dx, y - 2 + dy), colour)
                << "at " << x - 2 + dx << "," << y - 2 + dy;
        }
    }
}

/// Runs a command-line tool with the arguments (each quoted), its output thrown away; returns its
/// exit status.
inline int RunTool(const std::string& tool, const std::vector<std::string>& args) {
    std::string command = "'" + tool + "'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    command += " 2>/dev/null >/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Checks that the PNG file holds the canvas's picture, pixel for pixel.
inline void ExpectSamePicture(const QString& png, const QtCanvas& expected) {
    const QImage written(png);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.width(), expected.Width());
    EXPECT_EQ(written.height(), expected.Height());
    EXPECT_TRUE(written.convertToFormat(QImage::Format_RGB32) ==
                expected.Image().convertToFormat(QImage::Format_RGB32));
}

}  // namespace scenepixels
