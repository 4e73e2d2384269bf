#pragma once
/// Plane geometry of walls and moving points: normals, line equations, the segment crossing test
/// and the corrections of a step that meets a wall.

#include "core/ExtendedMath.h"
#include "core/Records.h"

/// Distance (m) by which a point that met a wall is set back from it.
inline constexpr Extended kWallSetBack = 0.0001L;

/// The unit vector of B - A turned 90 degrees clockwise. For A = B there is no direction and N
/// becomes the zero vector.
void SegmentNormal(TRealPoint A, TRealPoint B, TRealPoint& N);

/// The line through A and B as a*x + b*y + c = 0 with (a, b) = (B.Y - A.Y, A.X - B.X).
void LineCoefs(TRealPoint A, TRealPoint B, Extended& a, Extended& b, Extended& c);

/// P.X*a + P.Y*b + c with the coefficients taken as doubles, magnitudes below 1e-10 set to 0.
Extended LineValue(TRealPoint P, double a, double b, double c);

/// Whether P1P2 and P3P4 are parallel, compared exactly; a degenerate segment is parallel to all.
bool IsParallel(TRealPoint P1, TRealPoint P2, TRealPoint P3, TRealPoint P4);

bool PointsEqual(TRealPoint A, TRealPoint B);

/// P lies strictly inside the bounding box of A and B (always false for horizontal or vertical AB).
bool IsBetween(TRealPoint P, TRealPoint A, TRealPoint B);

/// Whether segment P1P2 meets segment P3P4; when it does and X is given, the meeting point is
/// written to *X (P1 itself for overlapping collinear segments). X is untouched otherwise.
bool SegmentsIntersect(TRealPoint P1, TRealPoint P2, TRealPoint P3, TRealPoint P4,
                       TRealPoint* X = nullptr);

/// Distance from P to the line through A and B. For A = B it is the distance from P to A.
Extended DistPointAndLine(TRealPoint P, TRealPoint A, TRealPoint B);

namespace shelter {

/// The step from P to Q checked against the wall R: when it crosses, X is the meeting point set
/// back 0.0001 m towards P and Crossed is true; otherwise X = Q.
void ClipStep(TRealPoint P, TRealPoint Q, const TRib& R, TRealPoint& X, bool& Crossed);

/// Like ClipStep, but what remains of the step beyond the wall becomes a slide along it.
void SlideStep(TRealPoint P, TRealPoint Q, const TRib& R, TRealPoint& X, bool& Crossed);

/// P turned counter-clockwise about the origin by Phi radians (Phi taken as a double), with the
/// model's sine and cosine.
void Rotate(TRealPoint P, TRealPoint& X, double Phi, const Elementary& functions);

/// Polar angle of V in [-pi, pi]; the negative x axis gives +pi. The zero vector gives 0.
Extended Angle(TRealPoint V, const Elementary& functions);

}  // namespace shelter

namespace room {

/// The step from P to Q checked against the four edges of a band in order; each crossing
/// shortens the step to the meeting point. When any edge was crossed, X is the last meeting point
/// set back 0.0001 m towards P and Crossed is true; otherwise X = Q.
void ClipStepByRibs(TRealPoint P, TRealPoint Q, const TRibBand& Band, TRealPoint& X, bool& Crossed);

/// When P is strictly closer than R to C, X is P moved radially onto the circle and Inside is
/// true; otherwise X = P. A point exactly at C has no radial direction: it stays where it is, with
/// Inside true.
void PushOutOfCircle(TRealPoint P, TRealPoint C, Extended R, TRealPoint& X, bool& Inside);

/// Moves P across the first edge of the band met on the way from P along the band's first edge
/// (one band width), 0.0001 m beyond it; X = P when no edge is met.
void PushOutOfBand(TRealPoint P, const TRibBand& Band, TRealPoint& X);

}  // namespace room
