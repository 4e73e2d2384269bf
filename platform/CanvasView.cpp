/*
 * Paints an off-screen canvas into a widget and turns mouse and resize events into signals,
 * leaving the response to the owner.
 */
#include "platform/CanvasView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "platform/QtCanvas.h"

CanvasView::CanvasView(const QtCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
    // Taken once, here: a later change of the canvas size does not move this minimum.
    setMinimumSize(canvas.Width(), canvas.Height());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The picture covers the whole widget: no background to paint first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasView::resizeEvent(QResizeEvent* event) {
    emit resized(event->size());
}

void CanvasView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Drawn unscaled, so the image has to cover the widget: WA_OpaquePaintEvent stops Qt from
    // filling what is left.
    painter.drawImage(0, 0, canvas_.Image());
}

void CanvasView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->position().toPoint());
}

void CanvasView::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->position().toPoint());
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->button(), event->position().toPoint());
}
