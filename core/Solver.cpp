#include "core/Solver.h"

#include "core/Parallel.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

/// Below this many rows a step of the elimination is too small to share between threads.
constexpr int kRowsWorthThreads = 64;

/// Row K..N-1 with the largest |A[i][K]|; ties keep the earlier row. False when that is 0.
template <class Element>
bool FindPivot(int K, int N, Element&& at, int& Row) {
    Row = K;
    Extended best = std::fabs(at(K, K));
    for (int i = K + 1; i < N; ++i) {
        const Extended v = std::fabs(at(i, K));
        if (v > best) {
            best = v;
            Row = i;
        }
    }
    return best != 0;
}

}  // namespace

bool SolveGauss(TRealMatr& A, int N, TRealArray& X, MessageReporter* onZeroPivot) {
    auto at = [&A](int i, int j) -> Extended { return A[i][j]; };
    for (int K = 0; K < N; ++K) {
        int Row;
        if (!FindPivot(K, N, at, Row)) {
            if (onZeroPivot) onZeroPivot->ShowMessage(std::to_string(K));
            return false;
        }
        if (Row != K) std::swap(A[K], A[Row]);
        const TRealArray& pivot = A[K];
        for (int i = K + 1; i < N; ++i) {
            TRealArray& row = A[i];
            const Extended f = -row[K] / pivot[K];
            for (int j = K; j <= N; ++j)
                row[j] = f * pivot[j] + row[j];
        }
    }
    for (int i = N - 1; i >= 0; --i) {
        const TRealArray& row = A[i];
        Extended s = row[N];
        for (int j = i + 1; j < N; ++j)
            s = s - row[j] * X[j];
        X[i] = s / row[i];
    }
    return true;
}

bool GaussFactorization::Factor(const TRealMatr& A, int N, int threads) {
    n_ = N;
    const auto n = static_cast<size_t>(N);
    lu_.resize(n * n);
    pivotRow_.assign(n, 0);
    work_.resize(n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            lu_[i * n + j] = A[i][j];

    // Rows are exchanged whole, multipliers included, so that after the elimination row i of
    // lu_ holds what row i of SolveGauss's matrix holds, with the multiplier of step K kept in
    // column K instead of the (unused) reduced value there.
    auto at = [this, n](int i, int j) -> Extended { return lu_[i * n + j]; };
    for (int K = 0; K < N; ++K) {
        int Row;
        if (!FindPivot(K, N, at, Row)) {
            ok_ = false;
            zeroPivotColumn_ = K;
            return false;
        }
        pivotRow_[K] = Row;
        Extended* pivot = &lu_[K * n];
        if (Row != K) std::swap_ranges(pivot, pivot + n, &lu_[Row * n]);
        // The rows below the pivot are reduced independently of each other.
        const int below = N - K - 1;
        ParallelFor(below, below >= kRowsWorthThreads ? threads : 1, [&](int b) {
            Extended* row = &lu_[(K + 1 + b) * n];
            const Extended f = -row[K] / pivot[K];
            for (int j = K + 1; j < N; ++j)
                row[j] = f * pivot[j] + row[j];
            row[K] = f;
        });
    }
    ok_ = true;
    zeroPivotColumn_ = -1;
    return true;
}

bool GaussFactorization::Solve(const TRealArray& B, TRealArray& X) const {
    if (!ok_) return false;
    const int N = n_;
    const auto n = static_cast<size_t>(N);
    Extended* b = work_.data();
    for (int i = 0; i < N; ++i)
        b[i] = B[i];
    // Every row meets the updates of the steps K in increasing order with the same multiplier and
    // the same pivot value as in SolveGauss, so applying all exchanges first changes nothing.
    for (int K = 0; K < N; ++K)
        if (pivotRow_[K] != K) std::swap(b[K], b[pivotRow_[K]]);
    // Row i receives the update of every step K < i in increasing K, from the final value of
    // b[K]: walking the rows keeps that order and reads the multipliers contiguously.
    for (int i = 1; i < N; ++i) {
        const Extended* row = &lu_[i * n];
        Extended bi = b[i];
        for (int K = 0; K < i; ++K)
            bi = row[K] * b[K] + bi;
        b[i] = bi;
    }
    for (int i = N - 1; i >= 0; --i) {
        const Extended* row = &lu_[i * n];
        Extended s = b[i];
        for (int j = i + 1; j < N; ++j)
            s = s - row[j] * X[j];
        X[i] = s / row[i];
    }
    return true;
}
