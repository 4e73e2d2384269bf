#pragma once
/// Dense linear systems: Gauss elimination with partial pivoting, in Extended arithmetic.

#include <vector>

#include "core/Records.h"
#include "core/Reporter.h"
#include "core/SplitPoint.h"

/// Solves the N x N system held in A as an augmented matrix (column N is the right-hand side)
/// into X[0..N-1]. Rows are exchanged by swapping their handles; A is overwritten in every case.
/// Returns false, leaving X untouched, when a pivot column is exactly zero (no tolerance). With a
/// reporter, that failure is also shown as the 0-based index of the column, alone.
bool SolveGauss(TRealMatr& A, int N, TRealArray& X, MessageReporter* onZeroPivot = nullptr);

/// The elimination of SolveGauss done once for a matrix whose coefficients stay the same while
/// the right-hand side changes. Solve() repeats on a new right-hand side exactly the operations
/// that SolveGauss performs on the right-hand-side column, in the same order, so its solution is
/// identical bit for bit to SolveGauss on the augmented matrix, at O(N^2) instead of O(N^3).
class GaussFactorization {
  public:
    /// Factors the coefficient columns 0..N-1 of A (further columns are ignored; A is not
    /// changed). Returns false when SolveGauss would meet a zero pivot; the column is then
    /// ZeroPivotColumn(). The rows of each step may be reduced on up to `threads` threads; the
    /// result is the same for any number.
    bool Factor(const TRealMatr& A, int N, int threads = 1);

    /// Solves for the right-hand side B[0..N-1] into X[0..N-1]. When the factorization failed,
    /// returns false and leaves X untouched, as SolveGauss does.
    bool Solve(const TRealArray& B, TRealArray& X) const;

    bool Ok() const { return ok_; }
    /// Bytes held by the factors and the work arrays; 0 for a default-made factorization.
    size_t HeldBytes() const {
        return pivotRow_.capacity() * sizeof(int) + lu_.capacity() * sizeof(Extended) +
               luSplit_.capacity() * sizeof(SplitCoordinate) + work_.capacity() * sizeof(Extended) +
               workX_.capacity() * sizeof(SplitCoordinate);
    }
    int Size() const { return n_; }
    int ZeroPivotColumn() const { return zeroPivotColumn_; }

  private:
    void Forward(Extended* b) const;
    void ForwardSplit(Extended* b) const;
    void Back(const Extended* b, TRealArray& X) const;

    int n_ = 0;
    bool ok_ = false;
    int zeroPivotColumn_ = -1;
    std::vector<int> pivotRow_;  // the row exchanged with row K at elimination step K
    std::vector<Extended> lu_;   // row-major N x N: multipliers below, reduced rows on and above
    std::vector<SplitCoordinate> luSplit_;  // the same, split into doubles, when split_
    bool split_ = false;
    mutable TRealArray work_;                     // the right-hand side being reduced
    mutable std::vector<SplitCoordinate> workX_;  // the solution so far, split
};
