/*
 * Draws on a QtCanvas and reads the picture back pixel by pixel, comparing it with geometry worked
 * out independently in the tests. Helper functions turn a canvas into sets of coordinates by
 * colour, so outline, fill and background can be counted, bounded and mirrored. Where a test has a
 * companion function ending in _data, Qt Test runs that first and then repeats the test for each
 * row, with QFETCH picking up the columns by name. Pen, brush and current position live in the
 * canvas, so the order of Set, MoveTo and drawing calls matters. Right and bottom coordinates of
 * boxes, and the end points of lines, are exclusive; polygon corners are themselves drawn.
 */
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "PlatformQtTest.h"
#include "platform/QtCanvas.h"

// Qt Test keeps data columns in QVariant, which needs this registration before PenStyle can be
// used in addColumn and QFETCH.
Q_DECLARE_METATYPE(PenStyle)

/// How QCOMPARE prints a colour.
char* toString(const CanvasColor& c) {
    // QTest::toString allocates the returned text, and QCOMPARE frees it after printing.
    return QTest::toString(QString("rgb(%1,%2,%3)").arg(c.R).arg(c.G).arg(c.B));
}

namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Pen, brush and the white background must be three different colours, because the tests tell
// outline, fill and untouched pixels apart by colour alone.
constexpr CanvasColor kPen = kRed;
constexpr CanvasColor kBrush = kGreen;

// Matches the exact colour, so a blended pixel would belong to no set and show up as a missing
// one.
PixelSet PixelsOf(const QtCanvas& canvas, CanvasColor color) {
    PixelSet pixels;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.PixelAt(x, y) == color) pixels.insert({x, y});
    return pixels;
}

// Counts as drawn whatever is no longer white. It relies on a new canvas being white, and anything
// painted in white stays invisible to it.
PixelSet NonWhite(const QtCanvas& canvas) {
    PixelSet pixels;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (!(canvas.PixelAt(x, y) == kWhite)) pixels.insert({x, y});
    return pixels;
}

// Grows a null rectangle by one 1x1 square per pixel, so the result includes the outermost pixels.
// An empty set gives a null QRect.
QRect Bounds(const PixelSet& pixels) {
    QRect box;
    for (const auto& [x, y] : pixels)
        box |= QRect(x, y, 1, 1);
    return box;
}

QtCanvas CanvasWithPenAndBrush(int width, int height) {
    QtCanvas canvas(width, height);
    canvas.SetPen(kPen);
    canvas.SetBrush(kBrush);
    return canvas;
}

/// The pen pixels of a full Ellipse in the box.
PixelSet EllipseOutline(int w, int h, int l, int t, int r, int b) {
    // The white brush leaves only the outline visible, which gives the arc tests a reference made
    // by Ellipse itself.
    QtCanvas canvas(w, h);
    canvas.SetPen(kPen);
    canvas.SetBrush(kWhite);
    canvas.Ellipse(l, t, r, b);
    return PixelsOf(canvas, kPen);
}

/// Lines, shapes and arcs, all shifted by (dx, dy), some of them crossing every edge of a 60x60
/// picture when the shift is 0.
void DrawScene(Canvas& canvas, int dx, int dy) {
    // The dashed line starts left of the unshifted picture. Its dashes must be counted from that
    // hidden start, or the clipped picture would show them at other places than the shifted one.
    // Later shapes paint over earlier ones, so the order of the calls is part of the scene.
    canvas.SetPen(kPen, PenStyle::Dashed);
    canvas.SetBrush(kBrush);
    canvas.MoveTo(dx - 30, dy + 7);
    canvas.LineTo(dx + 95, dy + 41);
    canvas.LineTo(dx + 13, dy - 25);
    canvas.LineTo(dx + 5, dy + 80);
    canvas.SetPen(kBlue);
    canvas.Rectangle(dx - 10, dy + 40, dx + 20, dy + 75);
    canvas.SetPen(kNavy, PenStyle::Dotted);
    canvas.Rectangle(dx + 45, dy - 5, dx + 70, dy + 20);
    canvas.SetPen(kMaroon);
    canvas.Ellipse(dx + 40, dy + 35, dx + 77, dy + 66);
    canvas.Ellipse(dx - 15, dy - 12, dx + 16, dy + 9);
    const PixelPoint star[] = {{dx + 30, dy - 20},
                               {dx + 50, dy + 70},
                               {dx - 20, dy + 20},
                               {dx + 80, dy + 20},
                               {dx + 10, dy + 70}};
    canvas.SetBrush(kTeal);
    canvas.Polygon(star);
    canvas.SetPen(kBlack);
    // The start ray points to the top right corner of the box and the end ray to the bottom left,
    // so the arc runs over the top and the left side, part of which falls inside an unshifted
    // 60x60 picture.
    canvas.Arc(dx + 20, dy + 20, dx + 100, dy + 90, dx + 100, dy + 20, dx + 20, dy + 90);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// QtCanvas: lines

void PlatformQtTest::lineExcludesEndPixel_data() {
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    // Every line starts at (20, 20) on a 41x41 picture.
    QTest::newRow("octant ENE") << 37 << 25;
    QTest::newRow("octant SSE") << 25 << 37;
    QTest::newRow("octant SSW") << 15 << 37;
    QTest::newRow("octant WSW") << 3 << 25;
    QTest::newRow("octant WNW") << 3 << 15;
    QTest::newRow("octant NNW") << 15 << 3;
    QTest::newRow("octant NNE") << 25 << 3;
    QTest::newRow("octant ENE up") << 37 << 15;
    QTest::newRow("right") << 35 << 20;
    QTest::newRow("left") << 5 << 20;
    QTest::newRow("down") << 20 << 36;
    QTest::newRow("up") << 20 << 1;
    // With equal distances in x and y neither axis is the longer one; the test then steps along x.
    QTest::newRow("diagonal down right") << 33 << 33;
    QTest::newRow("diagonal up left") << 7 << 7;
    // Only the start pixel may appear, since the next one is already the excluded end.
    QTest::newRow("one pixel") << 21 << 20;
    QTest::newRow("one diagonal pixel") << 19 << 21;
    // For this slope the exact line passes midway between two pixels at odd steps, for example at
    // y = 20.5 after one step. Either neighbour is accepted.
    QTest::newRow("half slope") << 30 << 25;
}

void PlatformQtTest::lineExcludesEndPixel() {
    QFETCH(int, x1);
    QFETCH(int, y1);
    const int x0 = 20, y0 = 20;
    QtCanvas canvas = CanvasWithPenAndBrush(41, 41);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);

    const PixelSet pen = PixelsOf(canvas, kPen);
    const int dx = x1 - x0, dy = y1 - y0;
    // The line advances one pixel per step along its longer axis. To (37, 25) that is x with 17
    // steps, so 17 pixels are expected, from x = 20 to x = 36.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    QVERIFY(pen.count({x0, y0}));
    QVERIFY(!pen.count({x1, y1}));
    QCOMPARE(int(pen.size()), steps);
    // One pixel per step along the major axis, within half a pixel of the exact line.
    for (int i = 0; i < steps; ++i) {
        const int major = (xMajor ? x0 : y0) + (xMajor ? (dx > 0 ? i : -i) : (dy > 0 ? i : -i));
        // Dividing by the absolute length keeps i a plain step count in both directions. To (37,
        // 25), step 10 gives y = 20 + 5 * 10 / 17 = 22.94, so only row 23 is within half a pixel.
        const double exactMinor =
            xMajor ? y0 + double(dy) * i / std::abs(dx) : x0 + double(dx) * i / std::abs(dy);
        int found = 0;
        // Finding exactly one pixel for each step, together with the total checked above, leaves
        // no room for strays elsewhere.
        for (const auto& [x, y] : pen) {
            if ((xMajor ? x : y) != major) continue;
            ++found;
            QVERIFY2(std::abs((xMajor ? y : x) - exactMinor) <= 0.5,
                     qPrintable(QString("pixel %1,%2 off the line").arg(x).arg(y)));
        }
        QCOMPARE(found, 1);
    }
}

void PlatformQtTest::zeroLengthLineDrawsNothing() {
    QtCanvas canvas = CanvasWithPenAndBrush(20, 20);
    canvas.MoveTo(5, 5);
    canvas.LineTo(5, 5);
    QVERIFY(NonWhite(canvas).empty());
    // The position stays the current one: the next line starts there.
    canvas.LineTo(8, 5);
    // The pixel at x = 8 is the excluded end of the line.
    QCOMPARE(PixelsOf(canvas, kPen), (PixelSet{{5, 5}, {6, 5}, {7, 5}}));
}

// Each line leaves out its end pixel and the next one draws it as its start, so the lengths simply
// add up to 27. Only the end of the last line stays white.
void PlatformQtTest::polylineJoinsWithoutGapsOrRepeats() {
    QtCanvas canvas = CanvasWithPenAndBrush(20, 20);
    canvas.MoveTo(5, 5);
    canvas.LineTo(15, 5);
    canvas.LineTo(15, 12);
    canvas.LineTo(5, 12);
    const PixelSet pen = PixelsOf(canvas, kPen);
    QCOMPARE(int(pen.size()), 10 + 7 + 10);
    QVERIFY(pen.count({15, 5}));   // end of the first line, start of the second
    QVERIFY(pen.count({15, 12}));  // end of the second, start of the third
    QVERIFY(!pen.count({5, 12}));  // end of the last line
}

// A pattern is described by its period and by how many pixels at the start of each period are
// drawn; dx and dy are the step from one pixel to the next. Dashed means six drawn and three left
// out.
void PlatformQtTest::penPatterns_data() {
    QTest::addColumn<PenStyle>("style");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("solid") << PenStyle::Solid << 1 << 1 << 1 << 0;
    QTest::newRow("dotted, right") << PenStyle::Dotted << 2 << 1 << 1 << 0;
    QTest::newRow("dotted, up") << PenStyle::Dotted << 2 << 1 << 0 << -1;
    QTest::newRow("dashed, right") << PenStyle::Dashed << 9 << 6 << 1 << 0;
    QTest::newRow("dashed, left") << PenStyle::Dashed << 9 << 6 << -1 << 0;
    QTest::newRow("dashed, diagonal") << PenStyle::Dashed << 9 << 6 << 1 << 1;
}

void PlatformQtTest::penPatterns() {
    QFETCH(PenStyle, style);
    QFETCH(int, period);
    QFETCH(int, on);
    QFETCH(int, dx);
    QFETCH(int, dy);
    // Lines running left or up start at 45 and end at 5, the others run from 2 to 42, so all 40
    // steps fit the 50x50 picture. Forty pixels hold four whole dashed periods and the start of a
    // fifth.
    const int length = 40, x0 = dx < 0 ? 45 : 2, y0 = dy < 0 ? 45 : 2;
    QtCanvas canvas(50, 50);
    canvas.SetPen(kPen, style);
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x0 + dx * length, y0 + dy * length);
    QString drawn, expected;
    for (int i = 0; i < length; ++i) {
        drawn += canvas.PixelAt(x0 + dx * i, y0 + dy * i) == kPen ? '#' : '.';
        // For the dashed pen, steps 0 to 5 are drawn, 6 to 8 are gaps, and step 9 begins the next
        // dash.
        expected += i % period < on ? '#' : '.';
    }
    QCOMPARE(drawn, expected);
    // The strings only cover the path; the total also catches pen pixels beside it or on the
    // excluded end.
    QCOMPARE(int(PixelsOf(canvas, kPen).size()), int(expected.count('#')));
}

void PlatformQtTest::penPatternCarriesAcrossLineToAndRestartsAtMoveTo() {
    QtCanvas whole(50, 5), pieces(50, 5), restarted(50, 5);
    for (QtCanvas* canvas : {&whole, &pieces, &restarted}) {
        canvas->SetPen(kPen, PenStyle::Dashed);
        canvas->MoveTo(0, 2);
    }
    whole.LineTo(40, 2);
    // The breaks at x = 4 and x = 13 fall inside dashes (0 to 5 and 9 to 14). If LineTo restarted
    // the pattern, the dash would run on too long and the pictures would differ.
    pieces.LineTo(4, 2);
    pieces.LineTo(13, 2);
    pieces.LineTo(40, 2);
    QCOMPARE(pieces.Image(), whole.Image());

    restarted.LineTo(4, 2);
    // Moving to the position already reached must still restart the pattern. The new dash then
    // covers x = 4 to 9, where a continued pattern would have its gap from 6 to 8.
    restarted.MoveTo(4, 2);
    restarted.LineTo(44, 2);
    for (int x = 4; x < 44; ++x)
        QCOMPARE(restarted.PixelAt(x, 2), whole.PixelAt(x - 4, 2));
}

// ---------------------------------------------------------------------------------------------
// QtCanvas: shapes

void PlatformQtTest::rectangleEdgesAndFill_data() {
    QTest::addColumn<QRect>("box");  // as given: left, top, right, bottom in x, y, width, height
    QTest::addColumn<QRect>("covered");
    auto row = [](const char* name, int l, int t, int r, int b, QRect covered) {
        QTest::newRow(name) << QRect(QPoint(l, t), QPoint(r, b)) << covered;
    };
    // Columns 3 to 11 and rows 4 to 9 are covered: 12 - 3 = 9 wide and 10 - 4 = 6 high.
    row("9x6", 3, 4, 12, 10, QRect(3, 4, 9, 6));
    row("corners swapped", 12, 10, 3, 4, QRect(3, 4, 9, 6));
    row("one column", 5, 5, 6, 12, QRect(5, 5, 1, 7));
    row("one row", 5, 5, 12, 6, QRect(5, 5, 7, 1));
    row("one pixel", 7, 7, 8, 8, QRect(7, 7, 1, 1));
    row("2x2", 5, 5, 7, 7, QRect(5, 5, 2, 2));
    row("3x3", 5, 5, 8, 8, QRect(5, 5, 3, 3));
    // A null QRect contains no pixel, so the whole picture is expected to stay white.
    row("zero width", 5, 5, 5, 12, QRect());
    // The left and top edges lie off the picture. What remains is brush with pen in column 5 and
    // row 5; clipping must not draw a new edge along the picture's border.
    row("partly off the picture", -3, -3, 6, 6, QRect(-3, -3, 9, 9));
}

void PlatformQtTest::rectangleEdgesAndFill() {
    QFETCH(QRect, box);
    QFETCH(QRect, covered);
    QtCanvas canvas = CanvasWithPenAndBrush(20, 20);
    // QRect(QPoint, QPoint) keeps the given corners in left/top/right/bottom.
    canvas.Rectangle(box.left(), box.top(), box.right(), box.bottom());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            CanvasColor expected = kWhite;
            if (covered.contains(x, y)) {
                // The outline takes precedence over the fill, so boxes one or two pixels wide are
                // all pen, while the 3x3 box keeps a single brush pixel in its middle.
                const bool edge = x == covered.left() || x == covered.right() ||
                                  y == covered.top() || y == covered.bottom();
                expected = edge ? kPen : kBrush;
            }
            QVERIFY2(canvas.PixelAt(x, y) == expected,
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void PlatformQtTest::ellipseOccupiesExactlyItsBox_data() {
    QTest::addColumn<QRect>("box");  // columns l..r-1, rows t..b-1
    // Odd sizes are centred on a pixel, even ones on the corner between four pixels; both kinds
    // are listed because rounding treats them differently.
    const int px = 30, py = 30;
    QTest::newRow("3x3 marker") << QRect(px - 1, py - 1, 3, 3);  // Ellipse(px-1,py-1,px+2,py+2)
    QTest::newRow("4x4 marker") << QRect(px - 2, py - 2, 4, 4);  // Ellipse(px-2,py-2,px+2,py+2)
    QTest::newRow("1x1") << QRect(px, py, 1, 1);
    QTest::newRow("2x2") << QRect(px, py, 2, 2);
    QTest::newRow("5x5") << QRect(px - 2, py - 2, 5, 5);
    QTest::newRow("9x9") << QRect(px - 4, py - 4, 9, 9);
    QTest::newRow("40x40") << QRect(10, 10, 40, 40);
    QTest::newRow("41x27") << QRect(8, 15, 41, 27);
    QTest::newRow("30x7") << QRect(10, 20, 30, 7);
    QTest::newRow("7x30") << QRect(20, 10, 7, 30);
    QTest::newRow("50x2, flat") << QRect(5, 30, 50, 2);
    QTest::newRow("1x9, a column") << QRect(30, 20, 1, 9);
}

void PlatformQtTest::ellipseOccupiesExactlyItsBox() {
    QFETCH(QRect, box);
    QtCanvas canvas = CanvasWithPenAndBrush(60, 60);
    // QRect::right() is the last column, one less than the exclusive right side that Ellipse
    // takes, so width and height are added instead.
    canvas.Ellipse(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    const PixelSet drawn = NonWhite(canvas);
    QCOMPARE(Bounds(drawn), box);

    // Here r and b are one past the last column and row, so the mirror image of column x is l + r
    // - 1 - x. For the 41x27 box l = 8 and r = 49, which pairs column 8 with column 48.
    const int l = box.left(), t = box.top(), r = l + box.width(), b = t + box.height();
    for (const auto& [x, y] : drawn) {
        // Symmetric about both axes of the box.
        QVERIFY(drawn.count({l + r - 1 - x, y}));
        QVERIFY(drawn.count({x, t + b - 1 - y}));
        // Outline exactly where a 4-neighbour is outside, brush elsewhere.
        const bool edge = !drawn.count({x - 1, y}) || !drawn.count({x + 1, y}) ||
                          !drawn.count({x, y - 1}) || !drawn.count({x, y + 1});
        QVERIFY2(canvas.PixelAt(x, y) == (edge ? kPen : kBrush),
                 qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
    }
    // Convex: each row and each column is one run.
    for (int y = t; y < b; ++y) {
        // A run is counted at its first pixel, the one whose left neighbour is not drawn. Zero
        // runs means an empty row, two a hole, which the symmetry check alone would let through.
        int runs = 0;
        for (int x = l; x <= r; ++x)
            runs += drawn.count({x, y}) && !drawn.count({x - 1, y});
        QCOMPARE(runs, 1);
    }
    for (int x = l; x < r; ++x) {
        int runs = 0;
        for (int y = t; y <= b; ++y)
            runs += drawn.count({x, y}) && !drawn.count({x, y - 1});
        QCOMPARE(runs, 1);
    }
    // In boxes one or two pixels thin the rounding has no room to show, so the free corners are
    // only required from 3x3 on.
    if (box.width() >= 3 && box.height() >= 3) {
        for (const Pixel& corner :
             {Pixel{l, t}, Pixel{r - 1, t}, Pixel{l, b - 1}, Pixel{r - 1, b - 1}})
            QVERIFY(!drawn.count(corner));
    }
    // Small ellipses are too coarse for an area check. For 40x40 the exact area is about 1257,
    // which allows a difference of some 37 pixels.
    if (box.width() >= 20 && box.height() >= 20) {
        const double area = std::numbers::pi * box.width() * box.height() / 4;
        QVERIFY(std::abs(double(drawn.size()) - area) < 0.03 * area);
    }
}

void PlatformQtTest::polygonFillsByEvenOddRule() {
    // A five-pointed star drawn in one stroke: its middle pentagon is crossed twice, so it stays
    // empty; the points are filled.
    const int cx = 30, cy = 30, radius = 28;
    std::vector<PixelPoint> star;
    for (int k = 0; k < 5; ++k) {
        // Each step turns by 144 degrees, two fifths of a circle, so every second corner is
        // joined. The first corner is at the top, because y grows downwards.
        const double a = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
        star.push_back({int(std::lround(cx + radius * std::cos(a))),
                        int(std::lround(cy + radius * std::sin(a)))});
    }
    QtCanvas canvas = CanvasWithPenAndBrush(61, 61);
    canvas.Polygon(star);
    QCOMPARE(canvas.PixelAt(cx, cy), kWhite);
    // Eight pixels below the top corner, inside the uppermost point of the star.
    QCOMPARE(canvas.PixelAt(cx, cy - 20), kBrush);
    for (const PixelPoint& p : star)
        QCOMPARE(canvas.PixelAt(p.X, p.Y), kPen);

    // A square with a square hole, as one outline.
    QtCanvas framed = CanvasWithPenAndBrush(41, 41);
    // The path goes from the outer corner (5, 5) to the hole at (15, 15) and closes back along the
    // same diagonal. Those two passes cancel in the even-odd count, so the seam does not alter the
    // fill; the brush samples below stay clear of its pen line.
    const PixelPoint frame[] = {{5, 5},   {35, 5},  {35, 35}, {5, 35},  {5, 5},
                                {15, 15}, {15, 25}, {25, 25}, {25, 15}, {15, 15}};
    framed.Polygon(frame);
    QCOMPARE(framed.PixelAt(20, 20), kWhite);
    QCOMPARE(framed.PixelAt(10, 30), kBrush);
    QCOMPARE(framed.PixelAt(30, 10), kBrush);
    QCOMPARE(framed.PixelAt(15, 20), kPen);
}

void PlatformQtTest::polygonConvexFillAndOutline() {
    QtCanvas square = CanvasWithPenAndBrush(12, 12);
    const PixelPoint corners[] = {{2, 2}, {9, 2}, {9, 9}, {2, 9}};
    square.Polygon(corners);
    // The vertices are pixels, so the outline covers columns and rows 2..9.
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool in = x >= 2 && x <= 9 && y >= 2 && y <= 9;
            const bool edge = in && (x == 2 || x == 9 || y == 2 || y == 9);
            QCOMPARE(square.PixelAt(x, y), edge ? kPen : (in ? kBrush : kWhite));
        }
    }

    // A triangle: every brush pixel's centre is inside, and every pixel well inside is drawn.
    const PixelPoint tri[] = {{3, 4}, {45, 12}, {17, 38}};
    QtCanvas canvas = CanvasWithPenAndBrush(50, 50);
    // With pen and brush in one colour, outline and interior count together as the drawn area.
    canvas.SetPen(kBrush);
    canvas.Polygon(tri);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            double minDistance = 1e9;
            for (int i = 0; i < 3; ++i) {
                const PixelPoint a = tri[i], b = tri[(i + 1) % 3];
                // Signed distance, positive inside (the corners run clockwise on the screen).
                const double cross = double(b.X - a.X) * (y - a.Y) - double(b.Y - a.Y) * (x - a.X);
                // The smallest of the three distances is positive only inside the triangle. Pixel
                // (20, 20) against the first edge gives 536 / 42.8, about 12.5 pixels inside.
                minDistance = std::min(minDistance, cross / std::hypot(b.X - a.X, b.Y - a.Y));
            }
            const bool drawn = canvas.PixelAt(x, y) == kBrush;
            // Within one pixel of an edge, rounding of the outline decides, so that band is left
            // unchecked.
            if (minDistance > 1) QVERIFY2(drawn, qPrintable(QString("%1,%2").arg(x).arg(y)));
            if (minDistance < -1) QVERIFY2(!drawn, qPrintable(QString("%1,%2").arg(x).arg(y)));
        }
    }
}

void PlatformQtTest::arcRunsCounterClockwise() {
    // The box covers pixels 10 to 30 both ways, an odd count, so pixel (20, 20) is its exact
    // centre and the rays used here lie along the axes.
    const int l = 10, t = 10, r = 31, b = 31, cx = 20, cy = 20;
    const PixelSet outline = EllipseOutline(45, 45, l, t, r, b);

    QtCanvas quarter = CanvasWithPenAndBrush(45, 45);
    quarter.Arc(l, t, r, b, 40, cy, cx, 0);  // from the right to the top
    const PixelSet first = PixelsOf(quarter, kPen);
    QCOMPARE(int(NonWhite(quarter).size()), int(first.size()));  // pen only
    QVERIFY(first.count({r - 1, cy}));
    QVERIFY(first.count({cx, t}));
    for (const auto& [x, y] : outline) {
        // Strictly inside the quadrant no outline pixel may be missing. The pixels on the axes are
        // the arc's ends and are checked separately.
        if (x > cx && y < cy) QVERIFY(first.count({x, y}));
    }
    for (const auto& [x, y] : first) {
        QVERIFY(outline.count({x, y}));
        QVERIFY(x >= cx && y <= cy);
    }

    QtCanvas rest = CanvasWithPenAndBrush(45, 45);
    rest.Arc(l, t, r, b, cx, 0, 40, cy);  // from the top round the left and bottom to the right
    const PixelSet second = PixelsOf(rest, kPen);
    PixelSet both = first;
    both.insert(second.begin(), second.end());
    // The two arcs have each other's start and end rays, so together they must give the full
    // outline with no pixel lost at the joints.
    QCOMPARE(both, outline);
    for (const auto& [x, y] : second) {
        if (first.count({x, y})) QVERIFY(x == cx || y == cy);  // they share only the ends
    }
}

void PlatformQtTest::arcWithEqualRaysIsTheWholeOutline() {
    QtCanvas canvas = CanvasWithPenAndBrush(40, 40);
    // Both rays pass through the same point, so start and end coincide. That means a full turn,
    // not an empty arc.
    canvas.Arc(5, 8, 33, 27, 0, 0, 0, 0);
    QCOMPARE(PixelsOf(canvas, kPen), EllipseOutline(40, 40, 5, 8, 33, 27));
}

// ---------------------------------------------------------------------------------------------
// QtCanvas: pixels, text, clipping, image

void PlatformQtTest::setPixelInsideAndOutside() {
    QTest::failOnWarning(QRegularExpression("."));  // nothing reaches QImage outside it
    QtCanvas canvas(10, 8);
    canvas.SetPixel(0, 0, kNavy);
    canvas.SetPixel(9, 7, kTeal);
    // The first four points are one step beyond each edge; the last shows that extreme coordinates
    // are handled too.
    for (const Pixel& p :
         {Pixel{-1, 0}, Pixel{0, -1}, Pixel{10, 0}, Pixel{0, 8}, Pixel{INT_MIN, INT_MAX}})
        canvas.SetPixel(p.first, p.second, kRed);
    QCOMPARE(canvas.PixelAt(0, 0), kNavy);
    QCOMPARE(canvas.PixelAt(9, 7), kTeal);
    QCOMPARE(int(NonWhite(canvas).size()), 2);
}

void PlatformQtTest::clippedDrawingMatchesUnclippedPicture() {
    QTest::failOnWarning(QRegularExpression("."));  // nothing reaches QImage outside it
    // The scene reaches from -30 to 100 in x and from -25 to 90 in y. Shifted by 70 it lies wholly
    // inside the 200x200 picture, which therefore shows it unclipped.
    const int shift = 70;
    QtCanvas large(200, 200), small(60, 60);
    DrawScene(large, shift, shift);
    DrawScene(small, 0, 0);
    // Guards against two blank pictures comparing equal.
    QVERIFY(NonWhite(small).size() > 1000);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            QVERIFY2(small.PixelAt(x, y) == large.PixelAt(x + shift, y + shift),
                     qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
}

void PlatformQtTest::farOffPictureDrawingIsIgnored() {
    QTest::failOnWarning(QRegularExpression("."));  // nothing reaches QImage outside it
    // The value fits an int, but the distance from -far to far, four thousand million, does not,
    // so these calls exercise clipping beyond the range of int.
    const int far = 2'000'000'000;
    QtCanvas canvas = CanvasWithPenAndBrush(30, 20);
    canvas.MoveTo(-far, -far);
    canvas.LineTo(far, far);  // through the diagonal pixels
    for (int i = 0; i < 20; ++i)
        QCOMPARE(canvas.PixelAt(i, i), kPen);
    canvas.MoveTo(INT_MIN, 5);
    canvas.LineTo(INT_MAX, 5);
    for (int x = 0; x < 30; ++x)
        QCOMPARE(canvas.PixelAt(x, 5), kPen);
    canvas.Ellipse(-far, -far, far, far);  // its outline runs far outside
    // The fill covers the whole picture, including the lines drawn before, as no part of the
    // outline comes near it.
    QCOMPARE(PixelsOf(canvas, kBrush).size(), size_t(30 * 20));
    // A new colour distinguishes the rectangle's fill from the one the ellipse left.
    canvas.SetBrush(kTeal);
    canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    QCOMPARE(PixelsOf(canvas, kTeal).size(), size_t(30 * 20));
    // From here on each shape lies entirely off the picture, so all 600 pixels must keep the
    // rectangle's colour.
    const PixelPoint far_away[] = {{-far, -far}, {-far + 10, -far}, {-far, -far + 10}};
    canvas.Polygon(far_away);
    canvas.Arc(far - 10, far - 10, far, far, 0, 0, 0, 0);
    canvas.Rectangle(100, 100, 200, 200);
    canvas.TextOut(-500, -500, "x");
    QCOMPARE(PixelsOf(canvas, kTeal).size(), size_t(30 * 20));
}

void PlatformQtTest::textHasOpaqueBackgroundInPenColour() {
    const std::string text = "Ab 1,5 Скорость";
    const QFontMetrics metrics(QtCanvas::TextFont());
    // The expected box comes from the metrics of the canvas's own text font, so the test does not
    // depend on which font is installed.
    const QRect box(10, 12, metrics.horizontalAdvance(QString::fromStdString(text)),
                    metrics.height());
    QtCanvas canvas = CanvasWithPenAndBrush(box.right() + 10, box.bottom() + 10);
    canvas.TextOut(box.left(), box.top(), text);
    QCOMPARE(Bounds(NonWhite(canvas)), box);
    const size_t pen = PixelsOf(canvas, kPen).size(), brush = PixelsOf(canvas, kBrush).size();
    // Shows that glyphs were really drawn, and that they take up less of the box than the
    // background does.
    QVERIFY(pen > 20);
    QVERIFY(brush > pen);
    // No antialiasing: only the two colours inside the box.
    QCOMPARE(pen + brush, size_t(box.width() * box.height()));
    QCOMPARE(canvas.PixelAt(box.left(), box.top()), kBrush);
}

void PlatformQtTest::resizeAndSavePng() {
    QtCanvas canvas = CanvasWithPenAndBrush(10, 10);
    // Fills the picture completely, so that a white canvas after Resize proves the old contents
    // are gone.
    canvas.Rectangle(0, 0, 10, 10);
    canvas.Resize(23, 17);
    QCOMPARE(canvas.Width(), 23);
    QCOMPARE(canvas.Height(), 17);
    QVERIFY(NonWhite(canvas).empty());

    DrawScene(canvas, 0, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.png");
    canvas.SavePng(path);
    const QImage loaded(path);
    QCOMPARE(loaded.size(), QSize(23, 17));
    // A PNG file does not preserve QImage's pixel format, so the loaded picture is converted
    // before the comparison.
    QCOMPARE(loaded.convertToFormat(QImage::Format_RGB32), canvas.Image());
    bool refused = false;
    try {
        // The folder does not exist. Saving must fail with an exception that names the path, not
        // pass silently or create the folder.
        canvas.SavePng(dir.filePath("missing-folder/picture.png"));
    } catch (const std::exception& e) {
        refused = QString::fromStdString(e.what()).contains("missing-folder/picture.png");
    }
    QVERIFY(refused);
}
