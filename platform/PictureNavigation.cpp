/*
 * Turns drags, zooms and fits into changes of a view's scale and pixel origin. The zoom functions
 * return one origin coordinate, and the caller multiplies or divides the scale by the same factor.
 * Fitting works out the scale and both coordinates at once.
 */
#include "platform/PictureNavigation.h"

#include <QPoint>
#include <algorithm>
#include <memory>

#include "platform/CanvasView.h"

void ConnectPanDrag(CanvasView* view, std::function<void(int dx, int dy)> pan) {
    struct Drag {
        bool active = false;
        QPoint last;
    };
    // The three handlers share this state; their copies of the pointer keep it alive after the
    // function returns.
    auto drag = std::make_shared<Drag>();
    QObject::connect(view, &CanvasView::mousePressed, view,
                     [drag](Qt::MouseButton, QPoint position) {
                         drag->active = true;
                         drag->last = position;
                     });
    QObject::connect(view, &CanvasView::mouseMoved, view,
                     [drag, pan = std::move(pan)](QPoint position) {
                         if (!drag->active) return;
                         const QPoint moved = position - drag->last;
                         drag->last = position;
                         pan(moved.x(), moved.y());
                     });
    QObject::connect(view, &CanvasView::mouseReleased, view,
                     [drag](Qt::MouseButton, QPoint) { drag->active = false; });
}

int OriginZoomedIn(int origin, int size, Extended factor) {
    const Extended centre = static_cast<Extended>(size) / 2;
    // Size 640, origin 100, factor 1.2: 320 − 220 · 1.2 = 56.
    return static_cast<int>(RoundHalfEven(centre - (centre - origin) * factor));
}

int OriginZoomedOut(int origin, int size, Extended factor) {
    const Extended centre = static_cast<Extended>(size) / 2;
    return static_cast<int>(RoundHalfEven(centre - (centre - origin) / factor));
}

PictureView FitView(Extended minX, Extended minY, Extended width, Extended height, int pictureWidth,
                    int pictureHeight, PictureMargins margins) {
    // At least one pixel, so that margins wider than the picture cannot turn the scale zero or
    // negative.
    const Extended across = std::max(pictureWidth - margins.Left - margins.Right, 1);
    const Extended up = std::max(pictureHeight - margins.Top - margins.Bottom, 1);
    const double scale = static_cast<double>(std::min(across / width, up / height));
    const int64_t pixelsAcross = RoundHalfEven(width * scale);
    const int64_t pixelsUp = RoundHalfEven(height * scale);
    PictureView view;
    view.Scale = scale;
    // Left margin 40, 600 pixels available, 500 used, minX at 100 pixels: 40 + 50 − 100 = −10.
    view.OriginX = margins.Left +
                   static_cast<int>((static_cast<int64_t>(across) - pixelsAcross) / 2) -
                   static_cast<int>(RoundHalfEven(minX * scale));
    // Pixel rows grow downwards and world Y upwards, so this starts from the bottom and adds
    // minY's offset.
    view.OriginY = pictureHeight - margins.Bottom -
                   static_cast<int>((static_cast<int64_t>(up) - pixelsUp) / 2) +
                   static_cast<int>(RoundHalfEven(minY * scale));
    return view;
}
