/*
 * Tests a moving point's step against walls and corrects it, using one signed line equation
 * throughout. LineCoefs turns a segment into coefficients, LineValue tells which side a point lies
 * on, and SegmentsIntersect combines four such signs into the crossing test behind the clip, slide
 * and band functions. Those shift the meeting point by kWallSetBack so that the result does not
 * sit on the wall.
 */
#include "core/Geometry.h"

#include <cmath>

#include "core/Vectors.h"

namespace {

int SignOf(Extended v) {
    return (v > 0) - (v < 0);
}

/// Q moved by `distance` along d (d must not be the zero vector).
TRealPoint MovedAlong(TRealPoint Q, TRealPoint d, Extended distance) {
    const Extended len = VectorLength(d);
    return {Q.X + distance * d.X / len, Q.Y + distance * d.Y / len};
}

/// The meeting point Y of a step from P to Q set back towards P. When Y is P itself the step's
/// own direction is used, so that the point still ends on the near side of the wall.
TRealPoint SetBackTowards(TRealPoint Y, TRealPoint P, TRealPoint Q) {
    TRealPoint d = P - Y;
    if (d.X == 0 && d.Y == 0) d = P - Q;
    // The set-back is measured along the step, so an oblique approach ends closer to the wall than
    // kWallSetBack.
    return MovedAlong(Y, d, kWallSetBack);
}

}  // namespace

void SegmentNormal(TRealPoint A, TRealPoint B, TRealPoint& N) {
    const Extended L = VectorLength(A - B);
    if (L == 0) {
        N = {0, 0};
        return;
    }
    N = {(B.Y - A.Y) / L, (A.X - B.X) / L};
}

void LineCoefs(TRealPoint A, TRealPoint B, Extended& a, Extended& b, Extended& c) {
    a = B.Y - A.Y;
    b = A.X - B.X;
    // c makes A satisfy the equation. Nothing is normalised, so LineValue is the signed distance
    // times the length of AB: for A = (0, 0), B = (2, 0) the point (0, -1) gives 2.
    c = (-A.X) * (B.Y - A.Y) + (B.X - A.X) * A.Y;
}

Extended LineValue(TRealPoint P, double a, double b, double c) {
    Extended v = P.X * a + P.Y * b + c;
    ZeroIfSmall(v);
    return v;
}

bool IsParallel(TRealPoint P1, TRealPoint P2, TRealPoint P3, TRealPoint P4) {
    return (P2.Y - P1.Y) * (P4.X - P3.X) == (P4.Y - P3.Y) * (P2.X - P1.X);
}

bool PointsEqual(TRealPoint A, TRealPoint B) {
    return A.X == B.X && A.Y == B.Y;
}

bool IsBetween(TRealPoint P, TRealPoint A, TRealPoint B) {
    const bool inX = (A.X < P.X && P.X < B.X) || (B.X < P.X && P.X < A.X);
    const bool inY = (A.Y < P.Y && P.Y < B.Y) || (B.Y < P.Y && P.Y < A.Y);
    return inX && inY;
}

bool SegmentsIntersect(TRealPoint P1, TRealPoint P2, TRealPoint P3, TRealPoint P4, TRealPoint* X) {
    Extended a1, b1, c1, a2, b2, c2;
    LineCoefs(P1, P2, a1, b1, c1);
    LineCoefs(P3, P4, a2, b2, c2);
    const int s1 = SignOf(LineValue(P1, a2, b2, c2));
    const int s2 = SignOf(LineValue(P2, a2, b2, c2));
    const int s3 = SignOf(LineValue(P3, a1, b1, c1));
    const int s4 = SignOf(LineValue(P4, a1, b1, c1));
    const bool par = IsParallel(P1, P2, P3, P4);

    // The ends of each segment must lie strictly on opposite sides of the other's line. An end on
    // the line gives sign 0, so a mere touch does not count here.
    bool crossing = s1 == -s2 && s3 == -s4 && s1 != 0 && s3 != 0;
    // Comparing with 0 tolerates rounding because LineValue has already zeroed tiny values.
    if (!crossing && par && !PointsEqual(P1, P2) && !PointsEqual(P3, P4) &&
        DistPointAndLine(P1, P3, P4) == 0) {
        const bool firstInSecond = IsBetween(P1, P3, P4) && IsBetween(P2, P3, P4);
        const bool secondInFirst = IsBetween(P3, P1, P2) && IsBetween(P4, P1, P2);
        const bool partial = (IsBetween(P1, P3, P4) || IsBetween(P2, P3, P4)) &&
                             (IsBetween(P3, P1, P2) || IsBetween(P4, P1, P2));
        crossing = firstInSecond || secondInFirst || partial;
    }
    if (crossing && X) {
        if (par) {
            *X = P1;
        } else {
            // The divisor is the difference that IsParallel compared, hence nonzero here. For (0,
            // 0)-(2, 2) and (0, 2)-(2, 0), Y = 8 / 8 = 1, then X = 2 / 2 = 1.
            X->Y = (c2 * a1 - c1 * a2) / (a2 * b1 - a1 * b2);
            if (std::fabs(a1) > kZeroTolerance)
                X->X = (-c1 - b1 * X->Y) / a1;
            else
                X->X = (-c2 - b2 * X->Y) / a2;
        }
    }
    return crossing;
}

Extended DistPointAndLine(TRealPoint P, TRealPoint A, TRealPoint B) {
    if (PointsEqual(A, B)) return VectorLength(P - A);
    Extended a, b, c;
    LineCoefs(A, B, a, b, c);
    return std::fabs(LineValue(P, a, b, c)) / std::sqrt(a * a + b * b);
}

namespace shelter {

void ClipStep(TRealPoint P, TRealPoint Q, const TRib& R, TRealPoint& X, bool& Crossed) {
    TRealPoint Y;
    Crossed = SegmentsIntersect(P, Q, R.P1, R.P2, &Y);
    X = Crossed ? SetBackTowards(Y, P, Q) : Q;
}

void SlideStep(TRealPoint P, TRealPoint Q, const TRib& R, TRealPoint& X, bool& Crossed) {
    TRealPoint Y;
    Crossed = SegmentsIntersect(P, Q, R.P1, R.P2, &Y);
    if (!Crossed) {
        X = Q;
        return;
    }
    Y = SetBackTowards(Y, P, Q);
    // A wall that is crossed has a length (a point never crosses anything), so t is defined.
    const TRealPoint w = R.P2 - R.P1;
    const Extended len = VectorLength(w);
    const TRealPoint t{w.X / len, w.Y / len};
    // Keeps only the part of the remaining step that runs along the wall. From (0, 1) to (2, -1)
    // against a wall on the x axis, the meeting point is (1, 0) and X about (2, 0.00007).
    const Extended s = ScalarProduct(Q - Y, t);
    X = {Y.X + s * t.X, Y.Y + s * t.Y};
}

void Rotate(TRealPoint P, TRealPoint& X, double Phi, const Elementary& functions) {
    Extended sinPhi, cosPhi;
    functions.SinCos(Phi, sinPhi, cosPhi);
    X = {P.X * cosPhi - P.Y * sinPhi, P.Y * cosPhi + P.X * sinPhi};
}

Extended Angle(TRealPoint V, const Elementary& functions) {
    const Extended len = VectorLength(V);
    if (len == 0) return 0;
    const Extended x = V.X / len;
    // The cosine alone gives an angle in [0, pi]; the sign of V.Y then picks the half-plane, so
    // (0, -2) yields pi/2 and then -pi/2.
    Extended phi = functions.Atan2(std::sqrt(1 - x * x), x);
    if (V.Y < 0) phi = -phi;
    return phi;
}

}  // namespace shelter

namespace room {

void ClipStepByRibs(TRealPoint P, TRealPoint Q, const TRibBand& Band, TRealPoint& X,
                    bool& Crossed) {
    // Q shrinks in the loop; if it ends at P, SetBackTowards still needs the original direction.
    const TRealPoint target = Q;
    Crossed = false;
    for (const TRib& edge : Band) {
        if (SegmentsIntersect(P, Q, edge.P1, edge.P2, &X)) {
            // Later edges meet the shortened step, so the nearest crossing wins in any order:
            // edges at 3 and 7 along a step of 10 both ways end at 3.
            Q = X;
            Crossed = true;
        }
    }
    X = Crossed ? SetBackTowards(Q, P, target) : Q;
}

void PushOutOfCircle(TRealPoint P, TRealPoint C, Extended R, TRealPoint& X, bool& Inside) {
    Inside = DistPointAndPoint(P, C) < R;
    if (!Inside || PointsEqual(P, C)) {
        X = P;
        return;
    }
    const TRealPoint d = P - C;
    const Extended len = VectorLength(d);
    X = {C.X + R * d.X / len, C.Y + R * d.Y / len};
}

void PushOutOfBand(TRealPoint P, const TRibBand& Band, TRealPoint& X) {
    const Extended L = RibLength(Band[0]);
    if (L == 0) {
        X = P;
        return;
    }
    const TRealPoint u{(Band[0].P2.X - Band[0].P1.X) / L, (Band[0].P2.Y - Band[0].P1.Y) / L};
    // With a first edge from (0, 0) to (2, 0) and a side at x = 2, P = (0.5, 1) probes to (2.5, 1)
    // and ends at (2.0001, 1).
    const TRealPoint Q{P.X + L * u.X, P.Y + L * u.Y};
    for (const TRib& edge : Band) {
        if (SegmentsIntersect(P, Q, edge.P1, edge.P2, &X)) {
            X = MovedAlong(X, Q - P, kWallSetBack);
            return;
        }
    }
    X = P;
}

}  // namespace room
