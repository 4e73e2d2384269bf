#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/Geometry.h"
#include "core/Kernels.h"
#include "core/Vectors.h"
#include "tests/TestSupport.h"

namespace {

constexpr Extended kPi = 3.141592653589793238462643383279502884L;

void ExpectPoint(TRealPoint actual, TRealPoint expected, double tol = 0) {
    EXPECT_NEAR(static_cast<double>(actual.X), static_cast<double>(expected.X), tol);
    EXPECT_NEAR(static_cast<double>(actual.Y), static_cast<double>(expected.Y), tol);
}

bool IsFinite(TRealPoint p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

/// The band of half-width h/2 around the wall from p1 to p2, edges in the room flow's order.
room::TRibBand BandAround(TRealPoint p1, TRealPoint p2, Extended h) {
    TRealPoint n;
    SegmentNormal(p2, p1, n);
    const TRealPoint a{n.X * (h / 2), n.Y * (h / 2)};
    return {room::TRib{p1 + a, p1 - a}, room::TRib{p1 - a, p2 - a}, room::TRib{p2 - a, p2 + a},
            room::TRib{p2 + a, p1 + a}};
}

}  // namespace

TEST(Geometry, NormalsAndLines) {
    TRealPoint n;
    SegmentNormal({0, 0}, {2, 0}, n);  // clockwise turn of +x is -y
    ExpectPoint(n, {0, -1});
    SegmentNormal({5, 3}, {5, 2.8L}, n);
    ExpectPoint(n, {-1, 0});

    Extended a, b, c;
    LineCoefs({1, 2}, {3, 5}, a, b, c);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 1);  // 3x - 2y + 1 = 0 through (1,2) and (3,5)
    EXPECT_EQ(LineValue({1, 2}, 3, -2, 1), 0);
    EXPECT_EQ(LineValue({0, 0}, 3, -2, 1), 1);

    // A line value below 1e-10 in magnitude reads as exactly zero; 1e-10 itself does not.
    EXPECT_EQ(LineValue({0, 0}, 1, 1, 1e-11), 0);
    EXPECT_EQ(LineValue({0, 0}, 1, 1, -9.9e-11), 0);
    EXPECT_NE(LineValue({0, 0}, 1, 1, 1e-10), 0);
    // The coefficients are taken as doubles: 0.1 as a double differs from 0.1L.
    EXPECT_EQ(LineValue({1, 0}, 0.1, 0, 0), static_cast<Extended>(0.1));

    EXPECT_EQ(DistPointAndLine({0, 3}, {-1, 1}, {1, 1}), 2);
    EXPECT_EQ(DistPointAndLine({3, 4}, {0, 0}, {0, 0}), 5);  // a point as the line: distance to it
    SegmentNormal({1, 1}, {1, 1}, n);
    ExpectPoint(n, {0, 0});  // no direction: the zero vector, not NaN
}

TEST(Geometry, BetweenAndParallel) {
    EXPECT_TRUE(IsBetween({1, 1}, {0, 0}, {2, 2}));
    EXPECT_TRUE(IsBetween({1, 1}, {2, 2}, {0, 0}));
    EXPECT_FALSE(IsBetween({0, 0}, {0, 0}, {2, 2}));  // strict
    EXPECT_FALSE(IsBetween({1, 0}, {0, 0}, {2, 0}));  // horizontal: always false
    EXPECT_TRUE(IsParallel({0, 0}, {1, 1}, {5, 0}, {7, 2}));
    EXPECT_FALSE(IsParallel({0, 0}, {1, 1}, {5, 0}, {7, 3}));
    EXPECT_TRUE(IsParallel({1, 1}, {1, 1}, {5, 0}, {7, 3}));  // degenerate: parallel to all
    EXPECT_TRUE(PointsEqual({1, 2}, {1, 2}));
    EXPECT_FALSE(PointsEqual({1, 2}, {1, 2.0000001L}));
}

TEST(Geometry, SegmentsIntersect) {
    struct Case {
        const char* name;
        TRealPoint p1, p2, p3, p4;
        std::optional<TRealPoint> meeting;
    };
    const Case cases[] = {
        {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, TRealPoint{1, 1}},
        {"end point on the other line", {0, 0}, {1, 0}, {1, 0}, {1, 1}, std::nullopt},
        {"touching within 1e-10", {0, -1e-11L}, {0, 1}, {-1, 0}, {1, 0}, std::nullopt},
        {"apart", {0, 0}, {1, 1}, {3, 0}, {4, -5}, std::nullopt},
        {"diagonal partial overlap", {0, 0}, {2, 2}, {1, 1}, {3, 3}, TRealPoint{0, 0}},
        {"diagonal first inside second", {1, 1}, {2, 2}, {0, 0}, {3, 3}, TRealPoint{1, 1}},
        {"diagonal second inside first", {0, 0}, {3, 3}, {1, 1}, {2, 2}, TRealPoint{0, 0}},
        {"collinear apart", {0, 0}, {1, 1}, {2, 2}, {3, 3}, std::nullopt},
        {"horizontal overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, std::nullopt},
        {"vertical overlap", {0, 0}, {0, 2}, {0, 1}, {0, 3}, std::nullopt},
        {"parallel apart", {0, 0}, {2, 2}, {0, 1}, {2, 3}, std::nullopt},
        {"degenerate step", {1, -1}, {1, -1}, {0, -1}, {2, -1}, std::nullopt},
        {"vertical step across a steep wall",
         {0.5L, -1},
         {0.5L, 1},
         {0, -1},
         {1, 1},
         TRealPoint{0.5L, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRealPoint x{-99, -99};
        EXPECT_EQ(SegmentsIntersect(c.p1, c.p2, c.p3, c.p4, &x), c.meeting.has_value());
        EXPECT_EQ(SegmentsIntersect(c.p1, c.p2, c.p3, c.p4), c.meeting.has_value());
        if (c.meeting)
            ExpectPoint(x, *c.meeting, 1e-15);
        else
            ExpectPoint(x, {-99, -99});  // untouched
    }
}

TEST(Geometry, AngleAndRotate) {
    const struct {
        TRealPoint v;
        Extended angle;
    } cases[] = {{{-1, 0}, kPi},    {{-1, -0.0L}, kPi}, {{0, -1}, -kPi / 2},      {{1, 0}, 0},
                 {{0, 2}, kPi / 2}, {{1, 1}, kPi / 4},  {{-3, -3}, -3 * kPi / 4}, {{0, 0}, 0}};
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "processor's functions" : "portable functions");
        const Elementary f = ElementaryFor(classic);
        for (const auto& c : cases)
            EXPECT_NEAR(static_cast<double>(shelter::Angle(c.v, f)), static_cast<double>(c.angle),
                        1e-15)
                << static_cast<double>(c.v.X) << "," << static_cast<double>(c.v.Y);
        EXPECT_EQ(shelter::Angle({-1, 0}, f), shelter::Angle({-1, -0.0L}, f));

        TRealPoint x;
        shelter::Rotate({1, 0}, x, M_PI / 2, f);
        ExpectPoint(x, {0, 1}, 1e-16);
        shelter::Rotate({2, 1}, x, -M_PI, f);
        ExpectPoint(x, {-2, -1}, 1e-15);
    }
}

TEST(Geometry, ClipAndSlideSteps) {
    const shelter::TRib wall{{-1, 0}, {1, 0}, 0};
    TRealPoint x;
    bool crossed;
    shelter::ClipStep({0, -1}, {0, 1}, wall, x, crossed);
    EXPECT_TRUE(crossed);
    ExpectPoint(x, {0, -0.0001L}, 1e-18);

    shelter::ClipStep({0, -1}, {0.5L, -0.5L}, wall, x, crossed);
    EXPECT_FALSE(crossed);
    ExpectPoint(x, {0.5L, -0.5L});

    shelter::SlideStep({0, -1}, {1, 1}, wall, x, crossed);
    EXPECT_TRUE(crossed);
    const Extended s5 = std::sqrt(1.25L);
    ExpectPoint(x, {1, -0.0001L / s5}, 1e-17);

    // A step that starts on the wall (within the line tolerance) does not cross it: it leaves.
    shelter::ClipStep({0, 0}, {0.2L, -1}, wall, x, crossed);
    EXPECT_FALSE(crossed);
    ExpectPoint(x, {0.2L, -1});
    // A step that starts a hair off the wall still ends on its near side, finitely.
    shelter::ClipStep({0, 3e-10L}, {0.2L, -1}, wall, x, crossed);
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(IsFinite(x));
    EXPECT_GT(x.Y, 0);
}

TEST(Geometry, RoomBandsAndCircles) {
    const room::TRibBand floor = BandAround({2, 0}, {0, 0}, 0.05L);  // walked right to left
    TRealPoint x;
    bool crossed;
    // A step from inside the room down through the inner edge stops short of the band.
    room::ClipStepByRibs({1, 0.1L}, {1, -0.1L}, floor, x, crossed);
    EXPECT_TRUE(crossed);
    ExpectPoint(x, {1, 0.025L + 0.0001L}, 1e-17);
    room::ClipStepByRibs({1, 0.1L}, {1.5L, 0.2L}, floor, x, crossed);
    EXPECT_FALSE(crossed);
    ExpectPoint(x, {1.5L, 0.2L});

    // A point inside the band is pushed across its inner edge, 0.0001 m into the room.
    room::PushOutOfBand({1, 0.01L}, floor, x);
    ExpectPoint(x, {1, 0.025L + 0.0001L}, 1e-17);
    room::PushOutOfBand({1, 0.5L}, floor, x);  // nothing ahead: stays
    ExpectPoint(x, {1, 0.5L});

    bool inside;
    room::PushOutOfCircle({0.01L, 0}, {0, 0}, 0.025L, x, inside);
    EXPECT_TRUE(inside);
    ExpectPoint(x, {0.025L, 0}, 1e-18);
    room::PushOutOfCircle({0.025L, 0}, {0, 0}, 0.025L, x, inside);  // exactly on the circle
    EXPECT_FALSE(inside);
    ExpectPoint(x, {0.025L, 0});
    room::PushOutOfCircle({0, 0}, {0, 0}, 0.025L, x, inside);  // at the centre: no direction
    EXPECT_TRUE(inside);
    ExpectPoint(x, {0, 0});
}
