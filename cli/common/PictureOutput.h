#pragma once
/// The render command of both tools: one set of options (the picture's size, scale, origin or a
/// fit of the whole area, the vortex marks, flow lines, layers), and the picture written as PNG
/// through Qt or as SVG through the core's vector canvas.

#include <QGuiApplication>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/common/Tool.h"
#include "core/Canvas.h"
#include "core/FlowRegion.h"
#include "core/SpeedMap.h"
#include "platform/PictureNavigation.h"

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

/// The picture a program's window starts with, which render draws unless told otherwise.
struct PictureDefaults {
    int Width = 0, Height = 0;  ///< pixels
    Extended Scale = 0;         ///< pixels per metre
    int OriginX = 0;            ///< pixels from the left edge to the area's origin
    int OriginAboveBottom = 0;  ///< pixels from the bottom edge up to the origin
    PictureMargins FitMargins;  ///< what --fit leaves free for the tick labels
    int VortexSize = 1;         ///< the window's free vortex marks
};

struct RenderOptions {
    std::string in, out, size, width, height, scale, origin, format, vortexSize;
    std::vector<std::string> flowLines;
    bool fit = false, noAxes = false, noFree = false, fixed = false, speedMap = false;
};

/// Adds the render command with the options both tools share; `area` names what is drawn
/// ("room").
CLI::App* AddRenderCommand(Tool& tool, RenderOptions& options, const PictureDefaults& defaults,
                           const std::string& area);

/// The picture the options ask for, checked before anything is loaded or computed.
class PictureRequest {
  public:
    /// UsageError for a bad option or output place.
    PictureRequest(const RenderOptions& options, const PictureDefaults& defaults);
    PictureRequest(const PictureRequest&) = delete;  // a scene's underlay may point into it
    PictureRequest& operator=(const PictureRequest&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int VortexSize() const { return vortexSize_; }
    const std::vector<std::array<double, 4>>& FlowLineStarts() const { return flowLines_; }
    /// The view asked for, or with --fit the one that shows all of the region.
    PictureView View(const FlowRegion& region) const;
    /// View() as a program's own view type.
    template <class ProgramView>
    ProgramView ViewAs(const FlowRegion& region) const {
        const PictureView view = View(region);
        ProgramView as;
        as.Scale = static_cast<decltype(as.Scale)>(view.Scale);
        as.OriginX = view.OriginX;
        as.OriginY = view.OriginY;
        return as;
    }
    /// With --speed-map, puts the map that `sample(width, height)` gives under the scene's
    /// picture; the request keeps it while it draws.
    template <class Scene, class Sample>
    void UnderlaySpeedMap(Scene& scene, const Sample& sample) {
        if (!speedMap_) return;
        speedMapLayer_ = sample(width_, height_);
        scene.Underlay = [this](Canvas& canvas) { speedMapLayer_.Draw(canvas); };
    }
    /// Draws the picture with `draw` and writes it: SVG for --format svg or a name ending in
    /// .svg, PNG otherwise (standard output, "-", takes PNG unless --format says svg).
    void Write(char* argv0, const std::function<void(Canvas&)>& draw) const;

  private:
    std::string out_;
    std::optional<PictureMargins> fitMargins_;
    bool speedMap_ = false;
    SpeedMapLayer speedMapLayer_;
    int width_ = 0, height_ = 0, vortexSize_ = 1;
    bool svg_ = false;
    PictureView view_;
    std::vector<std::array<double, 4>> flowLines_;
};

}  // namespace cli
