/*
 * Checks the matrix helpers and the small vector functions against values worked out by hand. The
 * matrix tests build their input with one filling function whose elements are all different when
 * read row by row, so a misplaced element shows. Storage is watched through row addresses, to tell
 * reuse from reallocation. The distance tests collect messages in a recording reporter, so both
 * the returned number and the reporting can be checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Matrix.h"
#include "core/Vectors.h"
#include "tests/TestSupport.h"

namespace {

// Numbers the elements row by row from first: Filled(2, 3, 1) gives the rows 1 2 3 and 4 5 6.
TRealMatr Filled(int rows, int cols, Extended first) {
    TRealMatr m;
    CreateRealMatr(m, rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m[i][j] = first + i * cols + j;
    return m;
}

}  // namespace

TEST(Matrix, CreateKeepsValuesZeroFillsAndReusesStorage) {
    TRealMatr m = Filled(2, 3, 1);
    const Extended* row0 = m[0].data();
    CreateRealMatr(m, 2, 3);  // same shape: nothing changes, nothing is reallocated
    EXPECT_EQ(m[0].data(), row0);
    EXPECT_EQ(m[1][2], 6);

    // Growing keeps each old element at its own row and column and fills only the new places with
    // zero.
    CreateRealMatr(m, 3, 4);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0][0], 1);
    EXPECT_EQ(m[1][2], 6);
    EXPECT_EQ(m[0][3], 0);
    EXPECT_EQ(m[2][0], 0);
    EXPECT_EQ(m[2][3], 0);

    // Shrinking keeps the upper left part, here 1 and 2.
    CreateRealMatr(m, 1, 2);
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].size(), 2u);
    EXPECT_EQ(m[0][1], 2);
}

TEST(Matrix, FreeEmptiesRowsAndMatrix) {
    TRealMatr m = Filled(3, 3, 0);
    FreeRealMatr(m, 3);
    EXPECT_TRUE(m.empty());
}

// A refused copy must leave the destination as it was. Row 0 has to match the column count exactly
// in both matrices, while a later destination row may be longer but not shorter.
TEST(Matrix, CopyChecksShapesInOrder) {
    struct Case {
        const char* name;
        TRealMatr src;
        TRealMatr dst;
        int rows, cols;
        bool ok;
    };
    // These rows end up 2, 5 and 4 long. A copy of two columns must leave the sevens behind them
    // alone.
    TRealMatr longerTail = Filled(3, 2, 0);
    longerTail[1].resize(5, 7);
    longerTail[2].resize(4, 7);
    TRealMatr shorterTail = Filled(3, 2, 0);
    shorterTail[2].resize(1);
    const Case cases[] = {
        {"empty, zero rows", {}, {}, 0, 0, true},
        {"non-empty source, zero rows", Filled(1, 1, 0), {}, 0, 0, false},
        {"source row count", Filled(2, 3, 0), Filled(3, 3, 0), 3, 3, false},
        {"source row 0 length", Filled(3, 2, 0), Filled(3, 3, 0), 3, 3, false},
        {"destination row count", Filled(3, 3, 0), Filled(2, 3, 0), 3, 3, false},
        {"destination row 0 length", Filled(3, 3, 0), Filled(3, 4, 0), 3, 3, false},
        {"destination rows after 0 longer", Filled(3, 2, 100), longerTail, 3, 2, true},
        {"destination row after 0 shorter", Filled(3, 2, 100), shorterTail, 3, 2, false},
        {"same shape", Filled(2, 2, 100), Filled(2, 2, 0), 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call works on a copy, so the table's own destination still holds the values from
        // before it for comparison.
        TRealMatr dst = c.dst;
        EXPECT_EQ(CopyRealMatr(c.src, dst, c.rows, c.cols), c.ok);
        if (!c.ok) {
            EXPECT_EQ(dst, c.dst);  // untouched
            continue;
        }
        for (int i = 0; i < c.rows; ++i) {
            for (int j = 0; j < c.cols; ++j)
                EXPECT_EQ(dst[i][j], c.src[i][j]);
            // Elements beyond the copied columns must keep their old values.
            for (size_t j = c.cols; j < dst[i].size(); ++j)
                EXPECT_EQ(dst[i][j], c.dst[i][j]);
        }
    }
}

TEST(Matrix, CopyWritesIntoExistingRows) {
    TRealMatr src = Filled(2, 3, 10);
    TRealMatr dst = Filled(2, 3, 0);
    const Extended* row1 = dst[1].data();
    ASSERT_TRUE(CopyRealMatr(src, dst, 2, 3));
    EXPECT_EQ(dst[1].data(), row1);
    src[1][1] = -1;  // the two share nothing afterwards
    // The source held 10 + 1 * 3 + 1 = 14 at this place when it was copied.
    EXPECT_EQ(dst[1][1], 14);
}

// The limit is exclusive: 5e-11 becomes zero, while exactly 1e-10 of either sign is kept bit for
// bit.
TEST(Vectors, ZeroIfSmall) {
    const struct {
        Extended in, out;
    } cases[] = {{-5e-11L, 0},       {5e-11L, 0},  {1e-10L, 1e-10L},
                 {-1e-10L, -1e-10L}, {0.5L, 0.5L}, {-0.0L, -0.0L}};
    for (const auto& c : cases) {
        Extended x = c.in;
        ZeroIfSmall(x);
        // Where zero is expected its sign does not matter; any other value must match in every
        // bit.
        EXPECT_TRUE(SameBits(x, c.out) || (c.out == 0 && x == 0)) << static_cast<double>(c.in);
    }
}

TEST(Vectors, LengthsAndDistances) {
    EXPECT_EQ(VectorLength({3, 4}), 5);
    EXPECT_EQ(RibLength(room::TRib{{1, 1}, {4, 5}}), 5);
    EXPECT_EQ(RibLength(shelter::TRib{{1, 1}, {1, -1}, 2}), 2);
    EXPECT_EQ(ScalarProduct({1, 2}, {3, -4}), -5);

    RecordingReporter reporter;
    DistanceFaultReport report{&reporter, DistanceMessageForm::Room};
    EXPECT_EQ(DistPointAndPoint({1.5L, -2}, {1.5L, -2}, &report), 0);
    EXPECT_EQ(DistPointAndPoint({0, 0}, {3, -4}, &report), 5);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST(Vectors, DistanceFaultIsReportedInEachProgramsForm) {
    const Extended huge = std::numeric_limits<Extended>::max();
    const Extended inf = std::numeric_limits<Extended>::infinity();
    struct Case {
        TRealPoint p1, p2;
        DistanceMessageForm form;
        std::string text;
    };
    // An empty text marks a case that must fault when the distance is computed; the others check
    // only the wording, with four decimals in one form and five in the other. In the first case
    // the difference of the x values overflows, and in the second infinity minus infinity is
    // undefined.
    const Case cases[] = {
        {{huge, 1.5L}, {-huge, 0}, DistanceMessageForm::Room, ""},
        {{inf, 0}, {inf, 0}, DistanceMessageForm::Shelter, ""},
        {{1.25L, -2},
         {3e3L, 0.5L},
         DistanceMessageForm::Room,
         "p1.x = 1,2500\np1.y = -2,0000\np2.x = 3000,0000\np2.y = 0,5000"},
        {{1.25L, -2},
         {3e3L, 0.5L},
         DistanceMessageForm::Shelter,
         "DistPointAndPoint: 1,25000 -2,00000   3000,00000 0,50000"},
    };
    for (const Case& c : cases) {
        if (c.text.empty()) {
            // An overflowing or undefined distance: one message, an infinite distance.
            RecordingReporter reporter;
            DistanceFaultReport report{&reporter, c.form};
            const Extended r = DistPointAndPoint(c.p1, c.p2, &report);
            // Even the undefined difference must come back as positive infinity, not as a NaN,
            // which would fail every comparison a caller makes with it.
            EXPECT_TRUE(std::isinf(r) && r > 0);
            ASSERT_EQ(reporter.messages.size(), 1u);
            EXPECT_EQ(reporter.messages[0], DistanceFaultText(c.p1, c.p2, c.form));
        } else {
            EXPECT_EQ(DistanceFaultText(c.p1, c.p2, c.form), c.text);
        }
    }
}
