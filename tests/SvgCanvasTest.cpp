// The vector picture: what the scenes draw comes out as SVG elements at the pixel picture's
// coordinates.

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <string_view>
#include <vector>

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

TEST(SvgCanvas, AColourMapBecomesOneEmbeddedImage) {
    // A map of pixels under the vector drawing: one PNG image over the box it covers, in its
    // place among the shapes, decoding to the pixels drawn.
    SvgCanvas svg(200, 100);
    svg.SetPen(kBlack);
    svg.MoveTo(0, 0);
    svg.LineTo(10, 0);
    for (int y = 20; y < 80; ++y)
        for (int x = 10; x < 190; ++x)
            svg.SetPixel(x, y, CanvasColor{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7});
    svg.MoveTo(0, 99);
    svg.LineTo(10, 99);
    const std::string doc = svg.Document();
    EXPECT_EQ(Count(doc, "<image "), 1);
    EXPECT_EQ(Count(doc, "<rect "), 0);
    EXPECT_LT(doc.size(), 40000u);
    EXPECT_LT(doc.find("<line "), doc.find("<image "));
    EXPECT_LT(doc.find("<image "), doc.rfind("<line "));
    EXPECT_NE(doc.find("<image x=\"10\" y=\"20\" width=\"180\" height=\"60\""), std::string::npos);

    // The PNG: decode the base64, inflate the image data and read one pixel back.
    const size_t from = doc.find("base64,") + 7, to = doc.find('"', from);
    const std::string text = doc.substr(from, to - from);
    std::vector<uint8_t> png;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const size_t v =
            std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
                .find(c);
        if (v == std::string::npos) continue;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if ((count += 6) >= 8) png.push_back(static_cast<uint8_t>(bits >> (count -= 8)));
    }
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    auto u32 = [&](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
               png[at + 3];
    };
    EXPECT_EQ(u32(16), 180u);  // IHDR width and height
    EXPECT_EQ(u32(20), 60u);
    const size_t idat = 33;  // after the signature and the IHDR chunk
    ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    std::vector<uint8_t> raw(60 * (180 * 4 + 1));
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, &png[idat + 8], u32(idat)), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    // Row 5 of the image (y = 25), column 30 (x = 40): RGBA (40, 25, 7, 255).
    const uint8_t* px = &raw[5 * (180 * 4 + 1) + 1 + 30 * 4];
    EXPECT_EQ(px[0], 40);
    EXPECT_EQ(px[1], 25);
    EXPECT_EQ(px[2], 7);
    EXPECT_EQ(px[3], 255);
}
