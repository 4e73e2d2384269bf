// Random generators, the Runge-Kutta step and the dust property checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "TestSupport.h"
#include "shelterflow/engine/DustProperties.h"
#include "shelterflow/engine/DustRandom.h"
#include "shelterflow/engine/RungeKutta.h"

using shelter::TDustProperties;

// A default-constructed generator has a fixed start, 3.14159265 and 0.54210887. Each term is the
// sum of the two before it, less 4 when it exceeds 4, and the value drawn is a quarter of the
// term: 3.68370152 / 4 = 0.92092538, then 0.54210887 + 3.68370152 - 4 = 0.22581039, which gives
// 0.0564525975.
TEST(UniformRandom, FreshGeneratorsGiveTheSameKnownSequence) {
    const double expected[] = {0.92092538, 0.0564525975, 0.9773779775, 0.033830575, 0.0112085525};
    TUniformRandom a, b;
    EXPECT_TRUE(a.Ready);
    for (double e : expected) {
        const double v = a.NextValue();
        EXPECT_NEAR(v, e, 1e-10);
        // The table of expected values is rounded and needs a tolerance, but two generators with
        // the same start must agree in every bit.
        EXPECT_TRUE(SameBits(v, b.NextValue()));
    }
}

TEST(UniformRandom, ValuesStayInTheUnitIntervalAndRandomizeLeavesTheFixedStart) {
    TUniformRandom u;
    for (int i = 0; i < 100000; ++i) {
        const double v = u.NextValue();
        // Zero is excluded and one is allowed. The assertions end the test at the first bad value
        // instead of reporting thousands of them.
        ASSERT_GT(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
    TUniformRandom r;
    r.Randomize();
    // Randomize gives no predictable values, so the test is limited to the ranges of the two
    // starting terms and to their having left the fixed start.
    EXPECT_GE(r.XPrev, 0.0);
    EXPECT_LT(r.XPrev, 4.0);
    EXPECT_GE(r.XCur, 0.0);
    EXPECT_LT(r.XCur, 1.0);
    EXPECT_FALSE(r.XPrev == 3.14159265 && r.XCur == 0.54210887);
}

TEST(UniformRandom, ReplicasRepeatAndDiffer) {
    // Replica 0 is the fixed sequence; others repeat for the same number, differ between
    // numbers, and stay in the unit interval.
    TUniformRandom fresh, zero;
    // One value is drawn first, so StartReplica(0) has to restore the fixed start and not merely
    // leave a new generator as it is.
    zero.NextValue();
    zero.StartReplica(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SameBits(fresh.NextValue(), zero.NextValue()));
    std::vector<double> firsts;
    for (uint64_t k : {1ull, 2ull, 3ull, 1000000ull}) {
        TUniformRandom a, b;
        a.StartReplica(k);
        b.StartReplica(k);
        EXPECT_GE(a.XPrev, 0.0);
        EXPECT_LT(a.XPrev, 4.0);
        for (int i = 0; i < 1000; ++i) {
            const double v = a.NextValue();
            ASSERT_TRUE(SameBits(v, b.NextValue()));
            ASSERT_GT(v, 0.0);
            ASSERT_LE(v, 1.0);
        }
        // Despite the name this is the draw after the thousand compared above, taken once per
        // replica number.
        firsts.push_back(a.NextValue());
    }
    std::sort(firsts.begin(), firsts.end());
    // Sorting puts equal values side by side, so finding no equal neighbours means that the four
    // replicas all differ.
    EXPECT_EQ(std::adjacent_find(firsts.begin(), firsts.end()), firsts.end());
}

TEST(Philox, KnownAnswersOfThePublishedVectors) {
    // Random123's known-answer vectors of Philox4x32-10: counter, key, output.
    const struct {
        philox::Counter counter;
        philox::Key key;
        philox::Counter output;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
        {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
         {0xffffffff, 0xffffffff},
         {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
        {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
         {0xa4093822, 0x299f31d0},
         {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(philox::Block(c.counter, c.key), c.output);
}

namespace {

/// How often each of the six orderings of three values occurs in n consecutive, non-overlapping
/// triples of draws.
std::array<int, 6> OrderingCounts(TUniformRandom& g, int n) {
    std::array<int, 6> counts{};
    for (int i = 0; i < n; ++i) {
        // Each declarator is complete before the next begins, so a, b and c hold the draws in the
        // order they were made. Passing the three calls as arguments of one function would not
        // guarantee that.
        const double a = g.NextValue(), b = g.NextValue(), c = g.NextValue();
        // The slots stand for a<b<c, a<c<=b, c<=a<b, b<=a<c, b<c<=a and c<=b<=a, numbered from 0.
        // For 0.2, 0.9, 0.5 the first test holds, b<c fails and a<c holds, which gives slot 1.
        // Ties also fall into exactly one slot, so the counts add up to n.
        const int which = a < b ? (b < c ? 0 : a < c ? 1 : 2) : (a < c ? 3 : b < c ? 4 : 5);
        ++counts[which];
    }
    return counts;
}

/// Pearson's correlation of two equally long samples.
double Correlation(const std::vector<double>& x, const std::vector<double>& y) {
    // The sums are gathered in one pass and centred at the end. y is indexed by the length of x,
    // so it must not be shorter.
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i], sy += y[i];
        sxx += x[i] * x[i], syy += y[i] * y[i], sxy += x[i] * y[i];
    }
    // The covariance is divided by the root of both variances. A sample of equal values has no
    // variance and would make the divisor zero.
    return (sxy - sx * sy / n) / std::sqrt((sxx - sx * sx / n) * (syy - sy * sy / n));
}

}  // namespace

TEST(UniformRandom, TheStreamsOrderTripleDrawsAsChanceDoesAndTheLaggedSumDoesNot) {
    // Each ordering of three independent uniform draws has probability 1/6; a count more than
    // five standard deviations away fails.
    const int n = 60000;
    // For 60000 triples each ordering is expected 10000 times with a deviation of about 91, so
    // counts more than about 456 away are refused.
    const double expected = n / 6.0, sigma = std::sqrt(n * (1.0 / 6) * (5.0 / 6));
    for (uint64_t k : {0ull, 1ull, 123456789ull}) {
        SCOPED_TRACE(k);
        TUniformRandom g;
        g.StartStream(k);
        for (int count : OrderingCounts(g, n))
            EXPECT_LT(std::fabs(count - expected), 5 * sigma) << count;
    }
    // The classic lagged sum: two of the orderings never occur, so this measure tells it apart.
    TUniformRandom lagged;
    // In the lagged sum c is a + b, or a + b - 1 when that exceeds 1. In the first case c is above
    // both others and in the second below both, so it does not fall between them. Slots 1 and 4,
    // where c is the middle value, therefore stay empty.
    const std::array<int, 6> classic = OrderingCounts(lagged, n);
    EXPECT_EQ(std::count(classic.begin(), classic.end(), 0), 2);
}

TEST(UniformRandom, StreamsRepeatLieInsideTheUnitIntervalAndAreUncorrelated) {
    const int n = 100000;
    std::vector<std::vector<double>> streams;
    // The last number differs from 1 only above its low 32 bits. If the upper half were dropped
    // when a stream is started, it would repeat stream 1 and fail the comparison of the streams.
    for (uint64_t k : {0ull, 1ull, 2ull, 1000ull, (1ull << 40) + 1}) {
        TUniformRandom a, b;
        a.StartStream(k);
        // One generator has been used before and the other has not, so equal values show that
        // StartStream leaves nothing of the earlier state behind.
        b.NextValue();
        b.StartStream(k);
        std::vector<double> values(n);
        std::array<int, 10> bins{};
        for (double& v : values) {
            v = a.NextValue();
            ASSERT_TRUE(SameBits(v, b.NextValue()));
            ASSERT_GT(v, 0.0);
            // Here 1 itself is excluded, unlike for the lagged sum. The bin index below depends on
            // it: a value of 1 would give index 10, one past the end.
            ASSERT_LT(v, 1.0);
            ++bins[static_cast<int>(v * 10)];
        }
        // Uniform: chi-square of ten bins below its 0.999 quantile with 9 degrees of freedom.
        double chi2 = 0;
        // Each bin expects 10000 of the 100000 draws, and its squared deviation is divided by that
        // expected count.
        for (int c : bins)
            chi2 += (c - n / 10.0) * (c - n / 10.0) / (n / 10.0);
        EXPECT_LT(chi2, 27.88) << "stream " << k;
        streams.push_back(std::move(values));
    }
    // Neighbouring replicas and distant ones alike: correlations within five standard errors of
    // zero, and no stream a shifted copy of another's first values.
    for (size_t i = 0; i < streams.size(); ++i)
        for (size_t j = i + 1; j < streams.size(); ++j) {
            // With 100000 values the limit is 5 / 316.2, or about 0.0158.
            EXPECT_LT(std::fabs(Correlation(streams[i], streams[j])), 5 / std::sqrt(n))
                << i << " " << j;
            // Looks for the first four values of one stream anywhere in the other, in sequence.
            // Reaching the end means that they were not found.
            EXPECT_EQ(std::search(streams[j].begin(), streams[j].end(), streams[i].begin(),
                                  streams[i].begin() + 4),
                      streams[j].end());
        }
    // StartReplica goes back to the lagged sum.
    TUniformRandom s, fresh;
    s.StartStream(5);
    s.StartReplica(0);
    EXPECT_TRUE(SameBits(s.NextValue(), fresh.NextValue()));
}

// Until Prepare succeeds the generator returns 0 and leaves its uniform source untouched, which is
// why XCur is still at its start. After that, one uniform value is looked up in the cumulated
// areas and turned into a position inside the bar it falls in.
TEST(BarRandom, FreshGeneratorPreparesAndDrawsThroughTheDistributionFunction) {
    TBarRandom g;
    EXPECT_FALSE(g.Ready);
    EXPECT_EQ(g.NextValue(), 0.0);  // not ready: nothing drawn
    EXPECT_TRUE(SameBits(g.Uniform.XCur, 0.54210887));
    ASSERT_TRUE(g.Prepare());
    EXPECT_TRUE(g.Ready);
    // There is one entry more than there are bars, because the cumulated areas begin with 0. The
    // indexing below relies on this, hence the assertion.
    ASSERT_EQ(g.Cumul.size(), 3u);
    EXPECT_EQ(g.Cumul[0], 0.0L);
    EXPECT_EQ(g.Cumul[1], 0.25L);
    EXPECT_EQ(g.Cumul[2], 1.0L);
    // The first uniform value 0.92092538 lies above 0.25, so it falls into the second bar, which
    // starts at 0.5 with height 1.5. The area left over, 0.67092538, divided by that height gives
    // 0.44728, and the draw is about 0.94728.
    EXPECT_NEAR(g.NextValue(), 0.5 + (0.92092538 - 0.25) / 1.5, 1e-9);
}

TEST(BarRandom, DrawsEachBarWithItsProbabilityUniformlyInside) {
    TBarRandom g;
    // The count comes first because it sets the sizes of the arrays: three bars have four edges
    // and three heights.
    g.SetBarCount(3);
    const double edges[] = {10, 20, 40, 50};
    const double shares[] = {0.2, 0.5, 0.3};
    for (int i = 0; i < 4; ++i)
        g.SetEdge(i, edges[i]);
    // A height is a density, so the share is divided by the width of its bar: 0.2 / 10 = 0.02, 0.5
    // / 20 = 0.025 and 0.3 / 10 = 0.03. The areas then equal the shares and add up to 1, as
    // Prepare demands.
    for (int i = 0; i < 3; ++i)
        g.SetHeight(i, shares[i] / (edges[i + 1] - edges[i]));
    ASSERT_TRUE(g.Prepare());
    const int n = 200000;
    int inBar[3] = {0, 0, 0};
    int lowerHalfOfMiddle = 0;
    for (int k = 0; k < n; ++k) {
        const double d = g.NextValue();
        ASSERT_GE(d, 10.0);
        ASSERT_LE(d, 50.0);
        const int bar = d < 20 ? 0 : d < 40 ? 1 : 2;
        ++inBar[bar];
        if (bar == 1 && d < 30) ++lowerHalfOfMiddle;
    }
    // With 200000 draws the standard error of a share is at most about 0.0011, so a tolerance of
    // 0.01 leaves ample room for chance.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(inBar[i] / double(n), shares[i], 0.01) << "bar " << i;
    // 30 is the middle of the bar from 20 to 40, so half of its draws should lie below it if they
    // are spread evenly.
    EXPECT_NEAR(lowerHalfOfMiddle / double(inBar[1]), 0.5, 0.01);
}

TEST(BarRandom, CheckParamsAndReadiness) {
    struct Case {
        const char* what;
        TRealArray edges;
        TRealArray heights;
        bool passes;
    };
    // The area may miss 1 by 5e-7 but not by 1e-5. The negative density has areas -0.25 and 1.25,
    // which add up to 1, so its sign alone must refuse it. The same holds for the repeated edge:
    // its areas are 0 and 1.
    const Case cases[] = {
        {"areas add up to 1", {0, 0.5L, 1}, {0.5L, 1.5L}, true},
        {"areas add up to 1.0000005", {0, 0.5L, 1}, {0.5L, 1.500001L}, true},
        {"areas add up to 1.00001", {0, 0.5L, 1}, {0.5L, 1.50002L}, false},
        {"edges not strictly increasing", {0, 0, 1}, {0.5L, 1}, false},
        {"edges decreasing", {0, 1, 0.5L}, {1, 1}, false},
        {"a negative density", {0, 0.5L, 1}, {-0.5L, 2.5L}, false},
        {"a zero density", {0, 0.5L, 1}, {0, 2}, true},
    };
    for (const Case& c : cases) {
        TBarRandom g;
        g.SetBarCount(static_cast<int32_t>(c.heights.size()));
        for (size_t i = 0; i < c.edges.size(); ++i)
            g.SetEdge(i, static_cast<double>(c.edges[i]));
        for (size_t i = 0; i < c.heights.size(); ++i)
            g.SetHeight(i, static_cast<double>(c.heights[i]));
        // The three answers must agree: Prepare succeeds exactly when the parameters pass, and
        // Ready reports that outcome.
        EXPECT_EQ(g.CheckParams(), c.passes) << c.what;
        EXPECT_EQ(g.Prepare(), c.passes) << c.what;
        EXPECT_EQ(g.Ready, c.passes) << c.what;
    }

    TBarRandom g;
    ASSERT_TRUE(g.Prepare());
    // Setting a value that is already there, or the present count, must not undo the preparation.
    g.SetEdge(1, 0.5);  // the value already stored
    g.SetHeight(0, 0.5);
    g.SetBarCount(2);
    EXPECT_TRUE(g.Ready);
    // A real change makes the cumulated areas stale, so Ready is withdrawn and NextValue returns 0
    // until Prepare succeeds again.
    g.SetEdge(1, 0.4);
    EXPECT_FALSE(g.Ready);
    EXPECT_EQ(g.NextValue(), 0.0);
    // The bars now run from 0 to 0.4 and from 0.4 to 1 with the old heights, so the areas are 0.2
    // + 0.9 = 1.1.
    ASSERT_TRUE(g.Prepare() == false);  // areas no longer add up to 1
    g.SetHeight(0, 0.625);              // 0.25 on [0, 0.4]
    g.SetHeight(1, 1.25);               // 0.75 on [0.4, 1]
    EXPECT_TRUE(g.Prepare());
    // A larger count keeps the edges and heights set so far and appends zeros. The appended last
    // edge lies below the one before it, so new values are needed before the next Prepare.
    g.SetBarCount(3);
    EXPECT_FALSE(g.Ready);
    EXPECT_EQ(g.Edges.size(), 4u);
    EXPECT_EQ(g.Heights.size(), 3u);
    EXPECT_EQ(g.Edges[1], Extended(0.4));  // kept, as the double it was set to
    EXPECT_EQ(g.Edges[3], 0.0L);           // new ones zero
}

TEST(RungeKutta, KnownSolutionsOfOneStep) {
    TRKWork work;
    // The workspace is made for two equations and is first used for one, so it may be larger than
    // a step needs.
    work.AllocRKWork(2);

    // y' = y: one step is the fourth-order Taylor sum of e^0.1.
    TRealArray y = {1};
    Extended t = 0;
    // Each right-hand side receives the whole state and returns the derivative of one component,
    // which lets the two equations below depend on each other.
    TFunctionArray grow = {[](const TRealArray& Y, int, double) { return double(Y[0]); }};
    RungeKuttaStep(work, t, y, grow, 0.1, 1);
    // The sum is 1.1051708333, while the true e^0.1 is 1.1051709181. The tolerance is far below
    // that gap, so the test pins the method itself and not just a good approximation.
    EXPECT_NEAR(double(y[0]), 1 + 0.1 + 0.01 / 2 + 0.001 / 6 + 0.0001 / 24, 1e-15);
    // The time is advanced in place by the double 0.1 widened to Extended, which need not be the
    // same as the literal 0.1L.
    EXPECT_EQ(t, static_cast<Extended>(0.1));

    // The harmonic oscillator from (0, 1).
    TRealArray xy = {0, 1};
    Extended t2 = 5;
    TFunctionArray turn = {[](const TRealArray& Y, int, double) { return double(Y[1]); },
                           [](const TRealArray& Y, int, double) { return double(-Y[0]); }};
    RungeKuttaStep(work, t2, xy, turn, 0.1, 2);
    // These are the Taylor sums up to the fourth power and not the exact sine and cosine: 0.1 -
    // 0.001/6 for the first component and 1 - 0.01/2 + 0.0001/24 for the second.
    EXPECT_NEAR(double(xy[0]), 0.0998333333333333, 1e-15);
    EXPECT_NEAR(double(xy[1]), 0.9950041666666667, 1e-15);

    // The same system from another time gives the same bits: the right-hand sides ignore it.
    TRealArray again = {0, 1};
    Extended t3 = 0;
    RungeKuttaStep(work, t3, again, turn, 0.1, 2);
    EXPECT_TRUE(SameBits(again[0], xy[0]));
    EXPECT_TRUE(SameBits(again[1], xy[1]));
    work.FreeRKWork(2);
    EXPECT_TRUE(work.RKCoefs.empty());
    EXPECT_TRUE(work.RKTemp.empty());
}

TEST(RungeKutta, StagesCallEveryEquationInOrderWithTheStageTimesAsDoubles) {
    TRKWork work;
    work.AllocRKWork(3);
    std::vector<std::pair<int, double>> calls;
    // In this form one callable serves all equations and is told by its first argument which one
    // is wanted. It notes the order and the times of the calls and returns a constant.
    auto record = [&calls](int i, const TRealArray&, int, double t) {
        calls.emplace_back(i, t);
        return 1.0;
    };
    TRealArray y = {0, 0, 0};
    Extended t = 1.0L / 3;
    const double tau = 0.1;
    RungeKuttaStepWith(work, t, y, record, tau, 3);
    // The sums are formed in Extended and rounded to double once at the end. Adding doubles
    // instead could change the last bit and fail the comparison of bits.
    const double t0 = double(1.0L / 3), th = double(1.0L / 3 + Extended(tau) / 2),
                 t1 = double(1.0L / 3 + Extended(tau));
    // The four stages lie at the start, twice at the middle and at the end of the step. With three
    // equations that makes twelve calls.
    const double stageTimes[] = {t0, th, th, t1};
    ASSERT_EQ(calls.size(), 12u);
    for (int k = 0; k < 12; ++k) {
        // The remainder gives the equation and the quotient the stage: call 7 is equation 1 in
        // stage 2, at the middle of the step.
        EXPECT_EQ(calls[k].first, k % 3);
        EXPECT_TRUE(SameBits(calls[k].second, stageTimes[k / 3])) << "call " << k;
    }
    EXPECT_TRUE(SameBits(t, 1.0L / 3 + Extended(tau)));
    // A constant derivative 1 moves every component by exactly one step.
    for (Extended v : y)
        EXPECT_TRUE(SameBits(v, Extended(tau)));
}

TEST(DustProperties, CompositionTableAsTyped) {
    using Rows = std::vector<shelter::TCompositionRowTexts>;
    const std::string notANumber = "Ошибка при вводе параметров дисперсного состава";
    const std::string notPositive = "Диаметры частиц и доли фракций должны быть положительными";
    const std::string sum = "Сумма долей фракций должна равняться 1";
    const std::string order = "Нижние границы фракций должны быть меньше верхних";
    struct Case {
        const char* what;
        Rows rows;
        std::string message;  // empty: accepted
    };
    // Each row holds lower bound, upper bound and share as typed, with either a comma or a point.
    // Several cases have more than one fault, and the message expected is the one met first. The
    // sum may miss 1 by 5e-7 but not by 2e-6.
    const Case cases[] = {
        {"the initial composition", {{"30,0", "50,0", "0,400"}, {"50,0", "70,0", "0,600"}}, ""},
        {"shares 0.3 and 0.7, decimal points", {{"50", "70", "0.3"}, {"70", "90", "0.7"}}, ""},
        {"shares 0.3 and 0.6", {{"50", "70", "0,3"}, {"70", "90", "0,6"}}, sum},
        {"a share of 0", {{"50", "70", "0"}, {"70", "90", "1"}}, notPositive},
        {"a negative bound", {{"-50", "70", "0,5"}, {"70", "90", "0,5"}}, notPositive},
        {"lower equals upper", {{"50", "50", "0,5"}, {"50", "90", "0,5"}}, order},
        {"lower above upper in the last row", {{"50", "70", "0,5"}, {"90", "70", "0,5"}}, order},
        {"letters, later checks not made", {{"abc", "70", "0"}, {"70", "90", "0,6"}}, notANumber},
        {"an empty cell", {{"50", "70", "0,3"}, {"70", "", "0,7"}}, notANumber},
        {"a zero before letters", {{"50", "70", "0"}, {"x", "90", "0,7"}}, notPositive},
        {"shares off by 5e-7", {{"50", "70", "0,3"}, {"70", "90", "0,7000005"}}, ""},
        {"shares off by 2e-6", {{"50", "70", "0,3"}, {"70", "90", "0,700002"}}, sum},
    };
    for (const Case& c : cases) {
        // The array starts with one recognisable fraction, so a refused table can be told from one
        // that was partly written.
        shelter::TFractionArray fractions = {{1, 2, 3}};
        const auto message = shelter::ReadComposition(c.rows, fractions);
        EXPECT_EQ(message.value_or(""), c.message) << c.what;
        if (c.message.empty()) {
            ASSERT_EQ(fractions.size(), c.rows.size()) << c.what;
        } else {
            ASSERT_EQ(fractions.size(), 1u) << c.what;  // left alone
            EXPECT_EQ(fractions[0].Share, 3) << c.what;
        }
    }
    shelter::TFractionArray fractions;
    // The function returns a message on failure and nothing on success, so false means accepted
    // here.
    ASSERT_FALSE(shelter::ReadComposition({{"30", "50", "0,4"}, {"50", "70", "0,6"}}, fractions));
    // The expected bounds are formed by dividing by 1e6L. Multiplying by 1e-6L may round
    // differently, and the comparison is bit by bit.
    EXPECT_TRUE(SameBits(fractions[0].Lower, 30 / 1e6L));
    EXPECT_TRUE(SameBits(fractions[1].Upper, 70 / 1e6L));
    EXPECT_TRUE(SameBits(fractions[1].Share, 0.6L));
}

TEST(DustProperties, ValuesThatMakeTheMotionMeaninglessAreRefused) {
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    const Extended inf = std::numeric_limits<Extended>::infinity();
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so the helpers below
        // must not capture anything.
        void (*change)(TDustProperties&, Extended);
        Extended value;
        bool passes;
    };
    auto conc = [](TDustProperties& d, Extended v) { d.InputConcentration = v; };
    auto dens = [](TDustProperties& d, Extended v) { d.ParticleDensity = v; };
    auto mu = [](TDustProperties& d, Extended v) { d.Mu = v; };
    auto hi = [](TDustProperties& d, Extended v) { d.Hi = v; };
    auto f = [](TDustProperties& d, Extended v) { d.KoefF = v; };
    auto k = [](TDustProperties& d, Extended v) { d.KoefK = v; };
    // The other default share stays at 0.6, so setting this one to 0.5 gives a sum of 1.1 and the
    // case is refused for its sum.
    auto share = [](TDustProperties& d, Extended v) { d.Fractions[0].Share = v; };
    // An infinite upper bound is still above its lower one, so the order of the bounds cannot
    // catch it; the value has to be checked for being finite.
    auto upper = [](TDustProperties& d, Extended v) { d.Fractions[1].Upper = v; };
    // Comparisons with NaN are false, so a check written as "refuse when not above zero by <= 0"
    // would let it through. The NaN cases require a check that holds for valid values instead.
    const Case cases[] = {
        {"concentration 0", conc, 0, false},
        {"concentration NaN", conc, nan, false},
        {"concentration 1e-9", conc, 1e-9L, true},
        {"density -1", dens, -1, false},
        {"density infinite", dens, inf, false},
        {"viscosity 0", mu, 0, false},
        {"shape coefficient 0", hi, 0, false},
        {"shape coefficient NaN", hi, nan, false},
        {"friction 0", f, 0, true},
        {"friction -0.1", f, -0.1L, false},
        {"friction NaN", f, nan, false},
        {"restitution 0", k, 0, true},
        {"restitution 1", k, 1, true},
        {"restitution -1e-9", k, -1e-9L, false},
        {"a share NaN", share, nan, false},
        {"a share 0.5", share, 0.5L, false},
        {"an upper bound infinite", upper, inf, false},
    };
    // The defaults pass, so each case below can fail only through the single value it changes.
    EXPECT_FALSE(shelter::CheckDustProperties(TDustProperties{}));
    for (const Case& c : cases) {
        TDustProperties dust;
        c.change(dust, c.value);
        EXPECT_EQ(!shelter::CheckDustProperties(dust).has_value(), c.passes) << c.what;
    }
    TDustProperties none;
    none.Fractions.clear();
    EXPECT_EQ(shelter::CheckDustProperties(none).value_or(""),
              "Количество фракций должно быть от 1 до 100");
    TDustProperties one;
    // One fraction is enough if its share is 1: it has no neighbour to agree with.
    one.Fractions = {{1e-5L, 2e-5L, 1}};
    EXPECT_FALSE(shelter::CheckDustProperties(one));
}
