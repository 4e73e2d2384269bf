/*
 * Checks the velocity kernels of the room and shelter models against closed formulas, and the
 * combined and batch sums against simpler ones. VelocityAt is tested by formula first,
 * VelocityXYAt is then held to it, and VelocityXAtPoints and FreeVortexVelocities to the one-point
 * functions. These comparisons are bit for bit, so even a changed order of summation can fail
 * them. Random inputs use fixed seeds, which makes a failure repeatable. Tests that feed in
 * infinite or undefined distances also compare fault messages and clear the sticky floating-point
 * flags afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <random>

#include "core/Kernels.h"
#include "tests/TestSupport.h"

namespace {
constexpr Extended kPi = 3.141592653589793238462643383279502884L;
}  // namespace

// A vortex of unit circulation moves the air at 1 / (2 pi r), about 0.159 at distance 1, at right
// angles to the radius. That is why the component along x is exactly zero for a point on the x
// axis.
TEST(Kernels, VortexInfluence) {
    EXPECT_NEAR(static_cast<double>(VortexInfluence({1, 0}, {0, 0}, kUnitY)), 1 / (2 * M_PI),
                1e-17);
    EXPECT_EQ(VortexInfluence({1, 0}, {0, 0}, kUnitX), 0);
    // Counter-clockwise: above the vortex the air moves towards -x.
    EXPECT_LT(VortexInfluence({0, 1}, {0, 0}, kUnitX), 0);
    // The room flow's value is the same number rounded to a double.
    const TRealPoint p{0.3L, 0.7L}, v{0.1L, -0.2L}, d{0.6L, 0.8L};
    EXPECT_EQ(room::VortexInfluence(p, v, d), static_cast<double>(VortexInfluence(p, v, d)));
}

TEST(Kernels, CoreOfOneVortex) {
    // One vortex of unit circulation at the origin, H = 0.02 so the core radius is 0.01.
    const room::TVortex roomVortex{{0, 0}, 1};
    const shelter::TVortex shelterVortex{{0, 0}, 1};
    // Outside the core the speed falls as 1 / r, inside it grows linearly with r. Twice the core
    // radius and half of it therefore give the same speed: 1 / (2 pi * 0.02) and 0.005 / (2 pi *
    // 0.0001) are both about 7.9577. The third case lies 0.000005 inside the edge yet follows the
    // outer formula, so the switch does not sit exactly at the radius.
    const struct {
        const char* name;
        Extended distance;
        double expected;
    } cases[] = {
        {"outside the core", 0.02L, 1 / (2 * M_PI * 0.02)},
        {"inside the core, linear", 0.005L, 0.005 / (2 * M_PI * 0.01 * 0.01)},
        {"just inside the core edge counts as outside", 0.01L - 0.000005L,
         1 / (2 * M_PI * (0.01 - 0.000005))},
        {"closer than 1e-5: nothing", 0.000005L, 0},
        {"at the vortex itself", 0, 0},
    };
    // The tolerance is relative to the expected speed. Where that is 0 the tolerance is 0 too, so
    // the result has to be exactly zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRealPoint p{c.distance, 0};
        // A skip index of -1 leaves no vortex out, and the null pointer in the shelter call means
        // there is no cylinder.
        const double r = room::VelocityAt({&roomVortex, 1}, 0.02, p, kUnitY, -1);
        const Extended s = shelter::VelocityAt({&shelterVortex, 1}, 0.02L, nullptr, p, kUnitY);
        EXPECT_NEAR(r, c.expected, 1e-12 * std::fabs(c.expected));
        EXPECT_NEAR(static_cast<double>(s), c.expected, 1e-12 * std::fabs(c.expected));
        EXPECT_EQ(room::VelocityAt({&roomVortex, 1}, 0.02, p, kUnitX, -1), 0);
    }
    EXPECT_NEAR(room::VelocityAt({&roomVortex, 1}, 0.02, {0.005L, 0}, kUnitY, -1), 7.9577, 1e-4);
}

TEST(Kernels, RoomSkip) {
    const room::TVortex vortexes[] = {{{0, 0}, 2}, {{0.5L, 0}, -1}, {{1, 0}, 3}};
    // The point of measurement is the middle vortex, so its neighbours are both 0.5 away, far
    // outside the core radius of 0.025.
    const TRealPoint at = vortexes[1].P;
    const double all = room::VelocityAt(vortexes, 0.05, at, kUnitY, -1);
    const double skipped = room::VelocityAt(vortexes, 0.05, at, kUnitY, 1);
    EXPECT_EQ(all, skipped);  // the vortex itself contributes 0 either way
    // Leaving out vortex 0 must remove exactly its share: circulation 2 at distance 0.5 gives 2 /
    // (2 pi * 0.5), about 0.637 upwards.
    const double without0 = room::VelocityAt(vortexes, 0.05, at, kUnitY, 0);
    EXPECT_NEAR(all - without0, 2 / (2 * M_PI * 0.5), 1e-12);
}

TEST(Kernels, BothComponentsAtOnceAreIdentical) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> coord(0, 1), gamma(-0.05, 0.05);
    room::TVortexArray vortexes(300);
    for (auto& v : vortexes)
        v = {{coord(rng), coord(rng)}, gamma(rng)};
    // Points at vortices (skipped and not), inside cores, and anywhere.
    for (int k = 0; k < 400; ++k) {
        TRealPoint p{coord(rng), coord(rng)};
        int skip = -1;
        // A quarter of the points sit on a vortex that is skipped, as when a vortex is moved by
        // the others. Another quarter lie 0.005 from one, since 0.004 and 0.003 are the legs of
        // that distance, which is well inside the core radius of 0.01.
        if (k % 4 == 1) {
            skip = k % 300;
            p = vortexes[skip].P;
        } else if (k % 4 == 2) {
            p = vortexes[k % 300].P + TRealPoint{0.004L, -0.003L};
        }
        const VelocityXY both = room::VelocityXYAt(vortexes, 0.02, p, skip);
        EXPECT_TRUE(SameBits(both.U, room::VelocityAt(vortexes, 0.02, p, kUnitX, skip))) << k;
        EXPECT_TRUE(SameBits(both.V, room::VelocityAt(vortexes, 0.02, p, kUnitY, skip))) << k;
    }
}

TEST(Kernels, FastSumsMatchOnUndefinedDistances) {
    // Distances that overflow or are not defined go the checked way: the same sums (NaN alike),
    // and the same fault messages, as the velocity sum taken one component at a time.
    const Extended inf = std::numeric_limits<Extended>::infinity();
    // 1e3000 is itself a finite Extended, but its square is beyond the largest one, about
    // 1.19e4932. The other cases start from coordinates that are already infinite or NaN.
    const struct {
        const char* name;
        TRealPoint odd;
    } cases[] = {{"overflowing distance", {1e3000L, 0.5L}},
                 {"infinite x", {inf, 0.5L}},
                 {"infinite y", {0.5L, -inf}},
                 {"undefined", {std::numeric_limits<Extended>::quiet_NaN(), 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The odd vortex stands between two ordinary ones, so a sum has to carry on correctly
        // after meeting it.
        room::TVortexArray vortexes = {{{0, 0}, 0.01}, {c.odd, 0.02}, {{0.3L, 0.1L}, -0.01}};
        const TRealPoint p{0.1L, 0.2L};
        RecordingReporter literal, fast;
        DistanceFaultReport literalReport{&literal, DistanceMessageForm::Room};
        DistanceFaultReport fastReport{&fast, DistanceMessageForm::Room};
        const double u = room::VelocityAt(vortexes, 0.05, p, kUnitX, -1, &literalReport);
        const double v = room::VelocityAt(vortexes, 0.05, p, kUnitY, -1, &literalReport);
        const VelocityXY both = room::VelocityXYAt(vortexes, 0.05, p, -1, &fastReport);
        const double x = room::VelocityXAt(vortexes, 0.05, p, -1, &fastReport);
        EXPECT_TRUE(SameBits(both.U, u)) << both.U << " " << u;
        EXPECT_TRUE(SameBits(both.V, v)) << both.V << " " << v;
        EXPECT_TRUE(SameBits(x, u)) << x << " " << u;
        // The literal side makes two one-component sums, while the fast side adds an x-only sum to
        // the combined one, which must report for both components. Two literal messages thus call
        // for three fast ones.
        EXPECT_EQ(fast.messages.size(), 3 * literal.messages.size() / 2);
        // Without this, two silent reporters would pass the count above as 0 == 0.
        EXPECT_FALSE(literal.messages.empty());
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

namespace {

/// Attached vortices along the sides of the unit square, then free ones in tight clusters: many
/// pairs inside each other's cores (H = 0.05), some at one point, some just at the core edge.
room::TVortexArray ClusteredVortexes(int attached, int free, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1), spread(-0.03, 0.03), gamma(-0.05, 0.05);
    room::TVortexArray vortexes;
    // Odd indices lie on the side y = 0 and even ones on x = 0.
    for (int i = 0; i < attached; ++i)
        vortexes.push_back({{i % 2 ? unit(rng) : 0.0L, i % 2 ? 0.0L : unit(rng)}, gamma(rng)});
    TRealPoint centre{};
    for (int k = 0; k < free; ++k) {
        // Sixteen free vortices in a row share a centre and stay within 0.03 of it in each
        // direction, so many of their distances fall below the core radius of 0.025.
        if (k % 16 == 0) centre = {unit(rng), unit(rng)};
        // The tiny term in k gives x digits that a double near 1 cannot hold, so code that rounds
        // positions to double too early can show up as a difference.
        TRealPoint p = centre + TRealPoint{spread(rng) + 1e-19L * k, spread(rng)};
        // The earliest use is at k = 5, when free vortices have already been added, so back() is
        // valid even with no attached ones.
        if (k % 23 == 5) p = vortexes.back().P;                          // on another vortex
        if (k % 29 == 7) p = vortexes.back().P + TRealPoint{0.025L, 0};  // at the core edge
        vortexes.push_back({p, gamma(rng)});
    }
    // Attached vortices come first, so the number of them is also the index of the first free one.
    // Callers rely on this order.
    return vortexes;
}

}  // namespace

// A batch of points must give the same bits and the same messages as separate calls, whatever the
// number of points, including none.
TEST(Kernels, XVelocityAtPointsInStepIsThePointByPointSum) {
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const room::TVortexArray vortexes = ClusteredVortexes(40, 160, 11);
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(0, 1);
    // Point counts around the number taken in step; points at vortices, in cores, anywhere, and
    // one without a defined distance (its group falls back, with the same fault messages).
    for (int count : {0, 1, 3, 4, 5, 8, 11}) {
        for (bool withUndefined : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << count << " points" << (withUndefined ? ", one at infinity" : ""));
            std::vector<TRealPoint> points;
            // Indices from 40 on are free vortices, and the largest used, 40 + 7 * 10 = 110, stays
            // within the 200 made above. The offset of 0.01 and 0.003 is about 0.0104 long, inside
            // the core.
            for (int k = 0; k < count; ++k)
                points.push_back(k % 3 == 0   ? vortexes[40 + 7 * k].P
                                 : k % 3 == 1 ? vortexes[40 + 7 * k].P + TRealPoint{0.01L, 0.003L}
                                              : TRealPoint{unit(rng), unit(rng)});
            // The undefined point goes in the middle, for example at index 5 of 11, so it has
            // ordinary points on both sides that must keep their values.
            if (withUndefined && count > 1) points[count / 2] = {inf, 0.5L};
            RecordingReporter inStep, oneByOne;
            DistanceFaultReport inStepReport{&inStep, DistanceMessageForm::Room};
            DistanceFaultReport oneByOneReport{&oneByOne, DistanceMessageForm::Room};
            // The 7 is a marker: an entry the batch call fails to write keeps it and then differs
            // from the single sum.
            std::vector<double> out(count, 7);
            room::VelocityXAtPoints(vortexes, 0.05, points, out, &inStepReport);
            for (int k = 0; k < count; ++k) {
                const double one =
                    room::VelocityXAt(vortexes, 0.05, points[k], -1, &oneByOneReport);
                EXPECT_TRUE(SameBits(out[k], one)) << k << ": " << out[k] << " vs " << one;
            }
            // The lists are compared unsorted, so the batch must also report its faults in the
            // order of the points.
            EXPECT_EQ(inStep.messages, oneByOne.messages);
            std::feclearexcept(FE_ALL_EXCEPT);
        }
    }
}

TEST(Kernels, FreeVortexVelocitiesAreTheOneByOneSums) {
    // Block boundaries, the smallest set taken pairwise and below it, one and two threads.
    const struct {
        int attached, free, threads;
    } cases[] = {{0, 300, 2},  {50, 5, 2},   {50, 127, 1}, {50, 128, 2},
                 {40, 129, 2}, {60, 333, 1}, {60, 333, 2}, {7, 200, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attached << " attached, " << c.free << " free, "
                                        << c.threads << " threads");
        // The seed depends on the thread count as well, so the two cases with 333 free vortices
        // use different positions.
        const room::TVortexArray vortexes =
            ClusteredVortexes(c.attached, c.free, static_cast<unsigned>(c.free + c.threads));
        std::vector<VelocityXY> out(c.free, VelocityXY{7, 7});
        // The second argument is the index of the first free vortex. All vortices contribute to
        // the sums, but out has entries for the free ones alone.
        room::FreeVortexVelocities(vortexes, c.attached, 0.05, out, c.threads);
        int differing = 0;
        for (int k = 0; k < c.free; ++k) {
            // Each free vortex leaves itself out by its index in the whole array, not by its
            // number among the free ones.
            const VelocityXY one =
                room::VelocityXYAt(vortexes, 0.05, vortexes[c.attached + k].P, c.attached + k);
            differing += !SameBits(out[k].U, one.U) || !SameBits(out[k].V, one.V);
        }
        EXPECT_EQ(differing, 0);
        // Some vortices coincide, so a division by their zero distance would leave a flag here.
        // The flags are not cleared first, so earlier tests in this process have to leave them
        // clear. They belong to the calling thread and say nothing about faults raised on another.
        EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
    }
}

TEST(Kernels, FreeVortexVelocitiesWithUndefinedDistances) {
    // A free vortex far beyond any finite distance or at an undefined position: every sum is
    // the one taken vortex by vortex, with the same fault messages.
    const Extended inf = std::numeric_limits<Extended>::infinity();
    for (const TRealPoint odd : {TRealPoint{1e3000L, 0.5L}, TRealPoint{0.5L, -inf},
                                 TRealPoint{std::numeric_limits<Extended>::quiet_NaN(), 0}}) {
        room::TVortexArray vortexes = ClusteredVortexes(20, 200, 3);
        // Free vortex 150 becomes the odd one. It disturbs its own sum and, as a source, those of
        // the other free vortices.
        vortexes[20 + 150].P = odd;
        // These reporters hold their messages until Flush hands them to a recording one, which is
        // done after all sums are finished.
        QueuedReporter pairwise, oneByOne;
        DistanceFaultReport pairwiseReport{&pairwise, DistanceMessageForm::Room};
        DistanceFaultReport oneByOneReport{&oneByOne, DistanceMessageForm::Room};
        std::vector<VelocityXY> out(200);
        room::FreeVortexVelocities(vortexes, 20, 0.05, out, 2, &pairwiseReport);
        for (int k = 0; k < 200; ++k) {
            const VelocityXY one =
                room::VelocityXYAt(vortexes, 0.05, vortexes[20 + k].P, 20 + k, &oneByOneReport);
            EXPECT_TRUE(SameBits(out[k].U, one.U) && SameBits(out[k].V, one.V)) << k;
        }
        RecordingReporter fromPairwise, fromOneByOne;
        pairwise.Flush(&fromPairwise);
        oneByOne.Flush(&fromOneByOne);
        // Pairs and threads may meet the faults in another order than the plain loop. Sorting
        // removes the order but keeps repeats, so a message lost or reported twice still fails.
        std::sort(fromPairwise.messages.begin(), fromPairwise.messages.end());
        std::sort(fromOneByOne.messages.begin(), fromOneByOne.messages.end());
        EXPECT_FALSE(fromOneByOne.messages.empty());
        EXPECT_EQ(fromPairwise.messages, fromOneByOne.messages);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

TEST(Kernels, Cylinder) {
    shelter::CylinderField c;
    c.Cx = 1;
    c.Cy = 2;
    c.R = 0.3L;
    c.Speed = 1.5L;
    // On the surface the flow along the counter-clockwise tangent must equal Speed at any angle.
    // The points are shifted by the centre, so a kernel that ignored Cx or Cy would fail.
    for (Extended phi : {0.0L, 1.0L, 2.5L, -2.0L}) {
        const TRealPoint onSurface{c.Cx + c.R * std::cos(phi), c.Cy + c.R * std::sin(phi)};
        const TRealPoint tangent{-std::sin(phi), std::cos(phi)};
        EXPECT_NEAR(static_cast<double>(CylinderInfluence(c, onSurface, tangent)), 1.5, 1e-15);
    }
}

TEST(Kernels, EdgeElement) {
    // The element is a layer of unit strength along the x axis. Just above it the air leaves
    // upwards at atan(1000) / pi, about 0.4997, and just below it downwards at the same speed, a
    // jump of nearly 1 across the layer.
    const TRealPoint a{-1, 0}, b{1, 0};
    EXPECT_NEAR(static_cast<double>(shelter::EdgeElementInfluence({0, 0.001L}, a, b, kUnitY)),
                0.4997, 1e-4);
    EXPECT_NEAR(static_cast<double>(shelter::EdgeElementInfluence({0, -0.001L}, a, b, kUnitY)),
                -0.4997, 1e-4);
    // Exactly on the line the normal velocity is ambiguous, and the function gives the value of
    // the lower side for this direction from a to b.
    EXPECT_EQ(shelter::EdgeElementInfluence({0, 0}, a, b, kUnitY), -0.5L);
    // On the axis the layer sends out atan(1/y)/pi, which tends to a point source of strength 2.
    const Extended far = shelter::EdgeElementInfluence({0, 100}, a, b, kUnitY);
    EXPECT_NEAR(static_cast<double>(far), std::atan(0.01) / M_PI, 1e-17);
    // The point source is just an approximation: at distance 100 the two formulas differ by about
    // 1.1e-7, hence the wider tolerance.
    EXPECT_NEAR(static_cast<double>(far), 2 / (2 * M_PI * 100), 2e-7);
    // Away from the line the closed form equals the integral of the point-source kernel.
    const TRealPoint p{0.3L, 0.4L}, d{0.6L, -0.8L};
    Extended integral = 0;
    const int steps = 20000;
    // Midpoint rule: 20000 strips of width 0.0001, the first centred at -0.99995. The point lies
    // 0.4 off the line, so the integrand is smooth and the sum comes well within 1e-8.
    for (int i = 0; i < steps; ++i) {
        const Extended sx = -1 + (i + 0.5L) * 2 / steps;
        const Extended dx = p.X - sx, dy = p.Y;
        integral += (dx * d.X + dy * d.Y) / (2 * kPi * (dx * dx + dy * dy)) * (2.0L / steps);
    }
    EXPECT_NEAR(static_cast<double>(shelter::EdgeElementInfluence(p, a, b, d)),
                static_cast<double>(integral), 1e-8);
}

TEST(Kernels, ShelterVelocityWithAndWithoutCylinder) {
    const shelter::TVortex vortexes[] = {{{0, 0}, 0.2L}, {{0.3L, 0.1L}, -0.1L}};
    const shelter::TEdgeElement elements[] = {{{2, 0}, {2, 0.2L}, 0.5L}};
    shelter::CylinderField c;
    c.Elements = elements;
    c.Cx = 3;
    c.R = 0.2L;
    c.Speed = 1;
    const TRealPoint p{1, 0.5L};
    const Extended bare = shelter::VelocityAt(vortexes, 0.05L, nullptr, p, kUnitX);
    const Extended with = shelter::VelocityAt(vortexes, 0.05L, &c, p, kUnitX);
    // Exact equality holds because the terms are added in the same order: vortices, edge element
    // times its Sigma, then cylinder. Extended addition is not associative, so regrouping them in
    // either place could change the last bit.
    EXPECT_EQ(with, bare +
                        shelter::EdgeElementInfluence(p, elements[0].P1, elements[0].P2, kUnitX) *
                            elements[0].Sigma +
                        CylinderInfluence(c, p, kUnitX));
    // If the cylinder and its element added nothing, the equality above would prove nothing.
    EXPECT_NE(with, bare);
}
