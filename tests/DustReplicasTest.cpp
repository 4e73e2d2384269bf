// Replicas of the concentration run: replica 0 is the single run, the set is the same on any
// number of threads, replicas differ from each other, and a stop or a refusal ends the set.

#include <gtest/gtest.h>

#include <atomic>

#include "shelterflow/engine/DustReplicas.h"
#include "tests/TestSupport.h"

using namespace shelter;

namespace {

/// A shelter flow built for 0.1 s, with a drain bound that keeps the runs short.
void BuildFlow(ShelterEngine& e) {
    e.BuildArea();
    e.Run(400, 0, 0.005L, 0.1L, 0);
    e.Dust.DrainLimit = 200;
}

void ExpectSame(const ReplicaResult& a, const ReplicaResult& b) {
    EXPECT_EQ(a.Replica, b.Replica);
    EXPECT_TRUE(SameBits(a.OutConcentration, b.OutConcentration)) << a.Replica;
    EXPECT_TRUE(SameBits(a.InConcentration, b.InConcentration)) << a.Replica;
    EXPECT_EQ(a.DrawnOff, b.DrawnOff);
    EXPECT_EQ(a.Escaped, b.Escaped);
    EXPECT_EQ(a.InFlight, b.InFlight);
    ASSERT_EQ(a.Shares.size(), b.Shares.size());
    for (size_t j = 0; j < a.Shares.size(); ++j)
        EXPECT_TRUE(SameBits(a.Shares[j], b.Shares[j]));
}

}  // namespace

TEST(DustReplicas, ReplicaZeroIsTheSingleRunAndThreadsChangeNothing) {
    ShelterEngine e;
    BuildFlow(e);
    ReplicaRun settings;
    settings.NumParticle = 10;
    settings.NumIteration = 4;
    std::vector<ReplicaResult> one, two;
    settings.threads = 1;
    ASSERT_TRUE(RunDustReplicas(e, 0, 5, settings, one));
    settings.threads = 2;
    int told = 0;
    settings.finished = [&](const ReplicaResult&) { ++told; };
    ASSERT_TRUE(RunDustReplicas(e, 0, 5, settings, two));
    EXPECT_EQ(told, 5);
    ASSERT_EQ(one.size(), 5u);
    ASSERT_EQ(two.size(), 5u);
    for (size_t k = 0; k < one.size(); ++k) {
        EXPECT_EQ(one[k].Replica, k);
        ExpectSame(one[k], two[k]);
    }

    // The single run on the engine itself, as the tools and the window make it.
    ASSERT_TRUE(e.RunConcentration(10, 4, false));
    ReplicaResult single;
    single.OutConcentration = e.Dust.OutConcentration;
    single.InConcentration = e.Dust.InConcentration;
    for (const int32_t c : e.Dust.OutCounts)
        single.DrawnOff += c;
    single.Escaped = e.Dust.EscapedCount;
    single.InFlight = e.Dust.ParticleCount;
    for (const TFraction& f : e.Dust.OutComposition)
        single.Shares.push_back(f.Share);
    ExpectSame(one[0], single);
    EXPECT_EQ(one[0].Released, 40);

    // Other replicas draw other diameters: their injected concentrations differ.
    for (size_t k = 1; k < one.size(); ++k)
        EXPECT_FALSE(SameBits(one[k].InConcentration, one[0].InConcentration)) << k;

    // A later part of the set is the same replicas as in the whole set.
    std::vector<ReplicaResult> tail;
    ASSERT_TRUE(RunDustReplicas(e, 3, 2, settings, tail));
    ASSERT_EQ(tail.size(), 2u);
    ExpectSame(tail[0], one[3]);
    ExpectSame(tail[1], one[4]);

    const ReplicaSummary s = SummariseReplicas(one);
    EXPECT_EQ(s.OutConcentration.Count, 5);
    double sum = 0;
    for (const ReplicaResult& r : one)
        sum += static_cast<double>(r.OutConcentration);
    EXPECT_DOUBLE_EQ(s.OutConcentration.Mean, sum / 5);
    EXPECT_GT(s.InConcentration.HalfWidth95, 0);
    EXPECT_EQ(s.Shares.size(), one[0].Shares.size());
}

TEST(DustReplicas, StopAndRefusal) {
    ShelterEngine e;
    BuildFlow(e);
    RecordingReporter reporter;
    e.Reporter = &reporter;
    ReplicaRun settings;
    std::atomic<bool> stop = true;
    settings.stop = &stop;
    std::vector<ReplicaResult> results{ReplicaResult{}};
    ASSERT_TRUE(RunDustReplicas(e, 0, 3, settings, results));
    EXPECT_TRUE(results.empty());

    // No inflow through CD: refused once, with the run's own message.
    settings.stop = nullptr;
    e.WallRibs[2].Speed = 0;
    EXPECT_FALSE(RunDustReplicas(e, 0, 3, settings, results));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].find("CD"), std::string::npos);
}
