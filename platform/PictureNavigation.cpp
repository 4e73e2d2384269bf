#include "platform/PictureNavigation.h"

#include <QPoint>
#include <memory>

#include "platform/CanvasView.h"

void ConnectPanDrag(CanvasView* view, std::function<void(int dx, int dy)> pan) {
    struct Drag {
        bool active = false;
        QPoint last;
    };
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
    return static_cast<int>(RoundHalfEven(centre - (centre - origin) * factor));
}

int OriginZoomedOut(int origin, int size, Extended factor) {
    const Extended centre = static_cast<Extended>(size) / 2;
    return static_cast<int>(RoundHalfEven(centre - (centre - origin) / factor));
}
