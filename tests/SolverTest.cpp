#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/Matrix.h"
#include "core/Solver.h"
#include "tests/TestSupport.h"

namespace {

/// An augmented matrix (right-hand side in the last column) from its rows.
TRealMatr Augmented(std::initializer_list<std::initializer_list<Extended>> rows) {
    TRealMatr m;
    for (auto r : rows)
        m.emplace_back(r);
    return m;
}

/// A random augmented matrix whose rows get shuffled magnitudes, so that pivoting exchanges rows
/// at most steps; `zeroColumn` >= 0 is left all zero, which elimination keeps exactly zero.
TRealMatr RandomSystem(std::mt19937_64& rng, int n, int zeroColumn = -1) {
    std::uniform_real_distribution<double> value(-1, 1);
    std::uniform_int_distribution<int> scale(-3, 3);
    TRealMatr m;
    CreateRealMatr(m, n, n + 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= n; ++j)
            m[i][j] = value(rng) * std::pow(10.0L, scale(rng));
    if (zeroColumn >= 0)
        for (int i = 0; i < n; ++i)
            m[i][zeroColumn] = 0;
    return m;
}

}  // namespace

TEST(SolveGauss, SmallSystems) {
    TRealArray x{7};
    TRealMatr empty;
    EXPECT_TRUE(SolveGauss(empty, 0, x));
    EXPECT_EQ(x[0], 7);  // nothing done

    TRealMatr one = Augmented({{2, 6}});
    EXPECT_TRUE(SolveGauss(one, 1, x));
    EXPECT_EQ(x[0], 3);

    // 2x + y = 5, x - y = 1  ->  x = 2, y = 1; a longer solution array keeps its tail.
    TRealMatr two = Augmented({{2, 1, 5}, {1, -1, 1}});
    TRealArray x3{0, 0, 42};
    EXPECT_TRUE(SolveGauss(two, 2, x3));
    EXPECT_EQ(x3[0], 2);
    EXPECT_EQ(x3[1], 1);
    EXPECT_EQ(x3[2], 42);
}

TEST(SolveGauss, PivotChoice) {
    struct Case {
        const char* name;
        TRealMatr a;
        int expectedFirstRow;  // which original row ends up as pivot row 0
    };
    Case cases[] = {
        {"equal magnitudes keep the upper row", Augmented({{1, 1, 3}, {-1, 1, 1}}), 0},
        {"strictly larger lower row is taken", Augmented({{1, 1, 3}, {-2, 1, 0}}), 1},
        {"largest of three", Augmented({{1, 0, 0, 1}, {3, 1, 0, 4}, {-2, 0, 1, -1}}), 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRealMatr original = c.a;
        const int n = static_cast<int>(c.a.size());
        TRealArray x(n);
        ASSERT_TRUE(SolveGauss(c.a, n, x));
        EXPECT_EQ(c.a[0], original[c.expectedFirstRow]);
        for (int i = 0; i < n; ++i) {  // residual of the original system
            Extended s = 0;
            for (int j = 0; j < n; ++j)
                s += original[i][j] * x[j];
            EXPECT_NEAR(static_cast<double>(s), static_cast<double>(original[i][n]), 1e-15);
        }
    }
}

TEST(SolveGauss, TinyPivotIsUsed) {
    TRealMatr a = Augmented({{1e-300L, 0, 2e-300L}, {0, 1e-300L, -1e-300L}});
    TRealArray x(2);
    EXPECT_TRUE(SolveGauss(a, 2, x));
    EXPECT_EQ(x[0], 2);
    EXPECT_EQ(x[1], -1);
}

TEST(SolveGauss, ZeroPivotFailsAndKeepsSolution) {
    struct Case {
        const char* name;
        TRealMatr a;
        std::string column;
    };
    Case cases[] = {
        {"first column zero", Augmented({{0, 1, 1}, {0, 2, 3}}), "0"},
        // Column 7 is found to be zero only after seven elimination steps.
        {"eighth column", {}, "7"},
    };
    std::mt19937_64 rng(7);
    cases[1].a = RandomSystem(rng, 10, 7);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.a.size());
        TRealArray x(n, 5);
        TRealMatr roomCopy = c.a;
        EXPECT_FALSE(SolveGauss(roomCopy, n, x));  // the room flow's form: no message
        RecordingReporter reporter;
        EXPECT_FALSE(SolveGauss(c.a, n, x, &reporter));
        EXPECT_EQ(reporter.messages, std::vector<std::string>{c.column});
        EXPECT_EQ(x, TRealArray(n, 5));

        GaussFactorization f;
        EXPECT_FALSE(f.Factor(c.a, n));
        EXPECT_EQ(std::to_string(f.ZeroPivotColumn()), c.column);
        TRealArray b(n, 1);
        EXPECT_FALSE(f.Solve(b, x));
        EXPECT_EQ(x, TRealArray(n, 5));
    }
}

TEST(GaussFactorization, SolutionsIdenticalToSolveGauss) {
    std::mt19937_64 rng(20261215);
    int exchanges = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const int n = 1 + trial % 40;
        TRealMatr a = RandomSystem(rng, n);
        GaussFactorization f;
        ASSERT_TRUE(f.Factor(a, n));
        // Several right-hand sides per factorization, as in the time steps of a run.
        for (int rhs = 0; rhs < 3; ++rhs) {
            TRealMatr work = a;
            TRealArray b(n);
            for (int i = 0; i < n; ++i)
                b[i] = work[i][n] = a[i][n] * (rhs + 1) - rhs;
            TRealArray expected(n), actual(n);
            ASSERT_TRUE(SolveGauss(work, n, expected));
            ASSERT_TRUE(f.Solve(b, actual));
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(SameBits(expected[i], actual[i]))
                    << "trial " << trial << " row " << i << ": " << ExtendedBits(expected[i])
                    << " vs " << ExtendedBits(actual[i]);
            for (int i = 0; i < n; ++i)
                exchanges += work[i] != a[i];
        }
    }
    EXPECT_GT(exchanges, 1000);  // pivoting really exchanged rows
}

TEST(GaussFactorization, IdenticalBeyondTheRangeOfDoubles) {
    // Factors or solutions that no pair of doubles holds exactly are read as they are.
    const struct {
        const char* name;
        Extended rowScale, rightSideScale;
    } cases[] = {{"tiny coefficients", 1e-1000L, 1},
                 {"huge coefficients", 1e1000L, 1},
                 {"coefficients below the doubles' normal range", 1e-310L, 1},
                 {"solution beyond the doubles", 1, 1e1000L}};
    std::mt19937_64 rng(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = 23;
        TRealMatr a = RandomSystem(rng, n);
        for (int j = 0; j <= n; ++j)
            a[5][j] *= c.rowScale;
        TRealArray b(n);
        for (int i = 0; i < n; ++i)
            b[i] = a[i][n] *= c.rightSideScale;
        GaussFactorization f;
        ASSERT_TRUE(f.Factor(a, n));
        TRealArray expected(n), actual(n);
        TRealMatr work = a;
        ASSERT_TRUE(SolveGauss(work, n, expected));
        ASSERT_TRUE(f.Solve(b, actual));
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(SameBits(expected[i], actual[i])) << i;
    }
}

TEST(GaussFactorization, SharedBetweenThreadsGivesTheSameSolution) {
    std::mt19937_64 rng(351);
    const int n = 200;  // large enough for the rows of the first steps to be shared
    TRealMatr a = RandomSystem(rng, n);
    GaussFactorization f;
    ASSERT_TRUE(f.Factor(a, n, 2));
    TRealArray b(n), expected(n), actual(n);
    for (int i = 0; i < n; ++i)
        b[i] = a[i][n];
    TRealMatr work = a;
    ASSERT_TRUE(SolveGauss(work, n, expected));
    ASSERT_TRUE(f.Solve(b, actual));
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(SameBits(expected[i], actual[i])) << i;
}

TEST(GaussFactorization, IgnoresColumnsBeyondTheCoefficients) {
    // The room system keeps its right-hand side in a further column; the factorization must
    // only read the N coefficient columns.
    TRealMatr a = Augmented({{4, 1, 99, 98}, {2, 3, 97, 96}});
    GaussFactorization f;
    ASSERT_TRUE(f.Factor(a, 2));
    TRealArray x(2);
    ASSERT_TRUE(f.Solve({9, 7}, x));
    EXPECT_EQ(x[0], 2);
    EXPECT_EQ(x[1], 1);
}

TEST(GaussFactorization, RefactoringAMovingPartEqualsSolveGauss) {
    // A system whose last rows and columns move (a turning body's equations and unknowns): the
    // refactored system solves exactly as SolveGauss does on the whole, reusing the steady part
    // while the steady steps keep their pivots and factoring afresh when a moving row would
    // become a pivot, or a steady row changes.
    std::mt19937_64 rng(16);
    std::uniform_real_distribution<double> value(-1, 1);
    const int n = 37, S = 25;
    TRealMatr a = RandomSystem(rng, n);
    // The moving rows start small, so that the steady steps pick steady pivots.
    auto move = [&](Extended movingRowScale) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= n; ++j)
                if (i >= S || j >= S) a[i][j] = value(rng) * (i >= S ? movingRowScale : 1);
    };
    move(0.01L);
    std::vector<uint8_t> changed(n, 0);
    std::fill(changed.begin() + S, changed.end(), 1);
    GaussFactorization f;
    ASSERT_TRUE(f.Factor(a, n, 1, S));
    struct Turn {
        Extended movingRowScale;
        bool reused;
    };
    // The third turn makes the moving rows large: one of them becomes a pivot.
    const Turn turns[] = {{0.01L, true}, {0.02L, true}, {1000, false}, {0.01L, false}};
    for (const Turn& t : turns) {
        move(t.movingRowScale);
        for (int threads : {1, 2}) {
            ASSERT_TRUE(f.Refactor(a, n, S, changed, threads));
            TRealMatr work = a;
            TRealArray b(n), expected(n), actual(n);
            for (int i = 0; i < n; ++i)
                b[i] = a[i][n];
            ASSERT_TRUE(SolveGauss(work, n, expected));
            ASSERT_TRUE(f.Solve(b, actual));
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(SameBits(expected[i], actual[i]))
                    << "scale " << double(t.movingRowScale) << " row " << i;
            if (threads == 1) {
                EXPECT_EQ(f.Reused(), t.reused) << double(t.movingRowScale);
            }
        }
    }
    // A plain factorization keeps no stage: the next refactoring factors in full.
    ASSERT_TRUE(f.Factor(a, n));
    ASSERT_TRUE(f.Refactor(a, n, S, changed));
    EXPECT_FALSE(f.Reused());
}
