#pragma once

#include <QWidget>

class QtCanvas;

/// Shows an off-screen QtCanvas at (0, 0) and reports the mouse. The widget is at least as large
/// as the canvas it was made with and grows with its window; the owner keeps the canvas at the
/// widget's size (see resized). The canvas is not owned and must outlive the widget.
class CanvasView : public QWidget {
    Q_OBJECT
  public:
    CanvasView(const QtCanvas& canvas, QWidget* parent = nullptr);

  signals:
    void mousePressed(Qt::MouseButton button, QPoint position);
    void mouseMoved(QPoint position);
    void mouseReleased(Qt::MouseButton button, QPoint position);
    /// The widget's size changed.
    void resized(QSize size);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    const QtCanvas& canvas_;
};
