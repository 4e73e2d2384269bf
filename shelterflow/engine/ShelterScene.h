#pragma once
/// The picture of the shelter: walls with their openings, the cylinder, attached and free
/// vortices, the calculation-point normals, the cylinder elements, the flow lines and the dust
/// particles, drawn on the abstract Canvas (no GUI toolkit here).

#include <functional>
#include <span>
#include <vector>

#include "core/Canvas.h"
#include "core/FlowLineDrawer.h"
#include "core/Records.h"
#include "core/SceneDrawing.h"
#include "core/SceneFrame.h"
#include "shelterflow/engine/ShelterEngine.h"

/// The main window's picture size, in pixels.
inline constexpr int kShelterPictureWidth = 640;
inline constexpr int kShelterPictureHeight = 480;

/// The view mapping: pixels per metre and the pixel of the shelter's origin (vertex H).
struct ShelterView {
    Extended Scale = 400;
    int OriginX = 30;
    int OriginY = 0;
};

/// The view a picture of this height starts with: 400 pixels per metre, the origin 30 pixels
/// from the left and 30 pixels above the bottom.
ShelterView InitialShelterView(int pictureHeight);

/// Draws the engine's state. The view is the one of the last full redraw (DrawArea); the partial
/// redraws, the erase polygon and the pixel mapping (ToPixel) use it until the next one. Free
/// vortex marks are 4x4 circles unless VortexSize says otherwise.
class ShelterScene : public SceneFrame<ShelterView> {
  public:
    explicit ShelterScene(const ShelterEngine& engine);

    /// Full redraw into `canvas` (already sized to the picture): white with a black frame, the
    /// axes when asked, the walls (openings dotted), the cylinder, the free and the attached
    /// vortices when asked, and always the stored flow lines. Keeps `view` for the rest. The
    /// particles are not drawn here: the window adds them with DrawParticles.
    void DrawArea(Canvas& canvas, const ShelterView& view, bool drawAxes, bool drawFixed,
                  bool drawFree);
    /// Erases the box of the cylinder and draws it again at its present angle: the opening
    /// chord dotted, the rest of the circle solid, black. Draws only with AreaWithCylinder.
    void DrawCylinder(Canvas& canvas) const;
    /// Fills the erase polygon white (wiping everything inside the shelter but outside the
    /// cylinder), then draws the free vortex marks in red.
    void DrawFreeVortexes(Canvas& canvas) const;
    /// Blue circles at the attached vortices, the 5-pixel normal of every calculation point (red
    /// on openings, blue on walls) and the cylinder elements in green.
    void DrawFixedVortexes(Canvas& canvas) const;
    /// Maroon circles at the particles in flight.
    void DrawParticles(Canvas& canvas) const;
    /// All stored flow lines, blue.
    void DrawFlowLines(Canvas& canvas) const;
    /// The per-step repaint of a run: cylinder (if any), free vortices, and particles when asked.
    void RepaintMoving(Canvas& canvas, bool withParticles) const;

    /// The shelter's interior less the cylinder, one pixel inside the walls, as the last full
    /// redraw computed it: 4 corners, or 19 points with the cylinder cut out by a 12-gon.
    std::span<const PixelPoint> ErasePolygon() const { return erasePolygon_; }

    /// Tick spacing in metres for a scale (pixels per metre): round(500/scale)/10, at least 0.1;
    /// 0.1 at the initial 400 px/m.
    static double TickStep(double scale);

  private:
    void ComputeErasePolygon();
    void DrawWalls(Canvas& canvas) const;
    /// The dotted opening chord and the solid arc over the rest of the circle.
    void DrawCylinderOutline(Canvas& canvas) const;
    /// The pixel box of the cylinder's circle, right and bottom excluded: the circle through the
    /// pixels of its leftmost, topmost, rightmost and lowest points.
    struct CylinderBox {
        int Left, Top, Right, Bottom;
    };
    CylinderBox CylinderPixels() const;
    void DrawLine(Canvas& canvas, TRealPoint from, TRealPoint to) const;

    const ShelterEngine& engine_;
    std::vector<PixelPoint> erasePolygon_;
};
