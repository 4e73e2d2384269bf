#pragma once
/// The configuration dialog's small picture of the shelter: the outline with its openings, the
/// arrows of the air through them, the corner letters, the marks of the chosen separation choices
/// and the cylinder with its suction opening. Draws on a Canvas; no Qt.

#include <array>

#include "core/Canvas.h"
#include "core/Numeric.h"
#include "core/Records.h"
#include "shelterflow/engine/ShelterParameters.h"

class ShelterAreaPreview {
  public:
    static constexpr double kInitialScale = 50;  ///< pixels per metre before the first showing
    static constexpr int kOriginLeft = 18;       ///< pixels from the left edge to the point H
    static constexpr int kOriginBottom = 20;     ///< pixels from the bottom edge to the point H
    /// Pixels kept free around the shelter when the scale is fitted to the picture.
    static constexpr int kFitMargin = 45;

    double Scale = kInitialScale;
    int OriginX = kOriginLeft;
    int OriginY = 0;  ///< set by PlaceOrigin

    /// Puts the point H kOriginLeft pixels from the left and kOriginBottom from the bottom.
    void PlaceOrigin(int canvasHeight) { OriginY = canvasHeight - kOriginBottom; }
    /// The largest scale at which a shelter of this size keeps kFitMargin pixels free in a
    /// picture of this size; the present scale when the size is not positive.
    void FitScale(Extended width, Extended height, int canvasWidth, int canvasHeight);

    /// The whole picture of `p` (its separation flags mark the chosen choices). The values must
    /// pass ShelterParameters::CheckGeometry.
    void Draw(Canvas& canvas, const ShelterParameters& p) const;

    /// The pixel of the model point (x, y).
    PixelPoint ToPixel(Extended x, Extended y) const;

    /// The corners A … H of the outline, m: the top corners placed from the top lengths, F and G
    /// measured from H.
    static std::array<TRealPoint, 8> Corners(const ShelterParameters& p);
    /// The point that marks separation choice `index` (0 … 15), m.
    static TRealPoint MarkerPoint(const ShelterParameters& p, int index);

    /// A filled green arrow along the screen angle `angle` (y down), 1 to 13 pixels away from
    /// (x, y): pointing away from it for a positive sign, towards it for a negative one.
    static void DrawArrow(Canvas& canvas, int x, int y, int sign, Extended angle);

  private:
    /// The circle without its opening, the opening's chord and the arrow of its air. The opening
    /// is always drawn from the angle 0, whatever the cylinder's present turn.
    void DrawCylinder(Canvas& canvas, const ShelterParameters& p) const;
};
