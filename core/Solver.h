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
    /// With stageSteps > 0 the elimination before that step is kept for Refactor.
    bool Factor(const TRealMatr& A, int N, int threads = 1, int stageSteps = 0);

    /// Solves for the right-hand side B[0..N-1] into X[0..N-1]. When the factorization failed,
    /// returns false and leaves X untouched, as SolveGauss does.
    bool Solve(const TRealArray& B, TRealArray& X) const;

    /// Factors A exactly as Factor does, bit for bit, reusing what the last call found out where
    /// A differs from the matrix of that call only in the rows marked in `changedRows` (all of
    /// them at index `steadyColumns` or beyond) and in the columns from `steadyColumns` on: a
    /// system whose moving part (a turning body) has its own equations and unknowns at the end.
    /// As long as the first `steadyColumns` elimination steps pick the same pivots, the steady
    /// rows' multipliers are kept and only the moving columns and the changed rows are reduced
    /// anew; otherwise it factors in full, as Factor does, keeping the stage for the next call.
    /// Reused() tells which it did. The steady part must be what the last Factor or Refactor
    /// saw: after any other change, Factor with stageSteps first.
    bool Refactor(const TRealMatr& A, int N, int steadyColumns,
                  const std::vector<uint8_t>& changedRows, int threads = 1);
    bool Reused() const { return reused_; }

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
    void Load(const TRealMatr& A, int N);
    /// The elimination steps K = from .. N-1 on lu_, as Factor makes them. When stageAt is in
    /// from .. N-1, the state before step stageAt is kept as the stage of later Refactor calls.
    bool Eliminate(int from, int threads, int stageAt);
    void SplitFactors();
    /// The stage fits a Refactor with these steady columns and changed rows.
    bool StageServes(int N, int steadyColumns, const std::vector<uint8_t>& changedRows) const;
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

    // What Refactor reuses: the elimination before step stageSteps_, and which original row
    // stood at each place then.
    int stageSteps_ = -1;
    std::vector<Extended> stage_;
    std::vector<int> stageOrigin_;
    std::vector<Extended> stageColumns_;  // column j: the pivot rows' entries above row j
    std::vector<int> origin_;             // during an elimination: the original row at each place
    std::vector<Extended> columns_;       // Refactor's moving columns, one after the other
    bool reused_ = false;
};
