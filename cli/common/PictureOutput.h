#pragma once
/// What the render commands need of Qt: an application for the fonts without a display, and the
/// picture written as a PNG file.

#include <QGuiApplication>
#include <memory>
#include <string>

class QtCanvas;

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

/// Writes the picture as a PNG file, replacing `path` as a whole (a temporary file beside it,
/// then renamed), so a failed write never leaves half a picture. Throws std::runtime_error.
void SavePngAtomically(const QtCanvas& canvas, const std::string& path);

}  // namespace cli
