#pragma once
/// What the render commands need of Qt: an application for the fonts without a display.

#include <QGuiApplication>
#include <memory>
#include <string>

namespace cli {

/// A GUI application on the offscreen platform (unless another is asked for through
/// QT_QPA_PLATFORM), for text drawing without a display. Keep it alive while drawing.
class OffscreenGui {
  public:
    explicit OffscreenGui(char* argv0);

  private:
    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace cli
