// The vector picture: what the scenes draw comes out as SVG elements at the pixel picture's
// coordinates.

#include <gtest/gtest.h>

#include <string>

#include "core/SvgCanvas.h"

namespace {

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(SvgCanvas, DocumentHasThePictureSizeAndEveryShape) {
    SvgCanvas svg(640, 480);
    svg.SetPen(kTeal, PenStyle::Dashed);
    svg.MoveTo(0, 450);
    svg.LineTo(640, 450);
    svg.SetPen(kBlack, PenStyle::Dotted);
    svg.LineTo(640, 450);  // no length: nothing
    svg.SetBrush(kWhite);
    svg.Rectangle(0, 0, 640, 480);
    svg.SetPen(kBlue);
    svg.Ellipse(8, 8, 12, 12);
    const PixelPoint polygon[] = {{1, 1}, {5, 1}, {5, 5}};
    svg.Polygon(polygon);
    svg.Arc(270, 210, 351, 291, 350, 250, 350, 250);  // equal rays: the whole ellipse
    svg.SetPen(kBlack);
    svg.TextOut(25, 445, "0,1 <&>");
    const std::string doc = svg.Document();

    EXPECT_NE(doc.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\""),
              std::string::npos);
    EXPECT_EQ(doc.substr(doc.size() - 7), "</svg>\n");
    // Pixel centres: the dashed axis runs along row 450 through x 0.5 … 640.5.
    EXPECT_NE(doc.find("<line x1=\"0.5\" y1=\"450.5\" x2=\"640.5\" y2=\"450.5\" stroke=\"#008080\" "
                       "stroke-width=\"1\" stroke-dasharray=\"6,3\"/>"),
              std::string::npos);
    EXPECT_EQ(Count(doc, "<line "), 1);
    EXPECT_EQ(Count(doc, "<ellipse "), 1);
    EXPECT_NE(doc.find("fill-rule=\"evenodd\""), std::string::npos);
    EXPECT_EQ(Count(doc, " A "), 2);  // a whole turn as two halves
    EXPECT_NE(doc.find(">0,1 &lt;&amp;&gt;</text>"), std::string::npos);
}

TEST(SvgCanvas, PixelsInARowWithOneColourBecomeOneRectangle) {
    SvgCanvas svg(10, 10);
    for (int x = 2; x < 5; ++x)
        svg.SetPixel(x, 3, kRed);
    svg.SetPixel(6, 3, kRed);     // after a gap
    svg.SetPixel(7, 3, kGreen);   // another colour
    svg.SetPixel(8, 4, kGreen);   // another row
    svg.SetPixel(20, 4, kGreen);  // outside: nothing
    const std::string doc = svg.Document();
    EXPECT_NE(doc.find("<rect x=\"2\" y=\"3\" width=\"3\" height=\"1\" fill=\"#ff0000\"/>"),
              std::string::npos);
    EXPECT_NE(doc.find("<rect x=\"6\" y=\"3\" width=\"1\" height=\"1\" fill=\"#ff0000\"/>"),
              std::string::npos);
    EXPECT_EQ(Count(doc, "<rect "), 4);
}
