// png_pixels FILE [X,Y ...]: prints the picture's size as WIDTHxHEIGHT, then the colour of each
// asked pixel as #rrggbb (or "outside"), one a line; exit 1 when the file is not a picture. Lets
// the command-line tests read back the PNG files they check.

#include <QColor>
#include <QImage>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: png_pixels FILE [X,Y ...]\n");
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "png_pixels: not a picture: %s\n", argv[1]);
        return 1;
    }
    std::printf("%dx%d\n", image.width(), image.height());
    for (int k = 2; k < argc; ++k) {
        int x = 0, y = 0;
        if (std::sscanf(argv[k], "%d,%d", &x, &y) != 2) {
            std::fprintf(stderr, "png_pixels: not X,Y: %s\n", argv[k]);
            return 2;
        }
        if (!image.valid(x, y)) {
            std::printf("outside\n");
            continue;
        }
        const QColor c = image.pixelColor(x, y);
        std::printf("#%02x%02x%02x\n", c.red(), c.green(), c.blue());
    }
    return 0;
}
