#include "core/Solver.h"

#include "core/Parallel.h"
#include "core/SplitPoint.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

/// Multiply-adds of one elimination step below which threads cost more than they bring: a
/// parallel region's start and end take microseconds when the machine is idle and far longer
/// when it is busy, and a matrix refactored at every step (a turning cylinder) meets them
/// hundreds of times per factorization.
constexpr int64_t kStepWorkWorthThreads = 250'000;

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

void GaussFactorization::Load(const TRealMatr& A, int N) {
    n_ = N;
    const auto n = static_cast<size_t>(N);
    lu_.resize(n * n);
    pivotRow_.assign(n, 0);
    work_.resize(n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            lu_[i * n + j] = A[i][j];
    stageSteps_ = -1;
    reused_ = false;
}

bool GaussFactorization::Factor(const TRealMatr& A, int N, int threads, int stageSteps) {
    Load(A, N);
    return Eliminate(0, threads, stageSteps > 0 && stageSteps < N ? stageSteps : -1);
}

bool GaussFactorization::Eliminate(int from, int threads, int stageAt) {
    const int N = n_;
    const auto n = static_cast<size_t>(N);
    if (stageAt >= from) {
        origin_.resize(n);
        for (int i = 0; i < N; ++i)
            origin_[i] = i;
    }
    // Rows are exchanged whole, multipliers included, so that after the elimination row i of
    // lu_ holds what row i of SolveGauss's matrix holds, with the multiplier of step K kept in
    // column K instead of the (unused) reduced value there.
    auto at = [this, n](int i, int j) -> Extended { return lu_[i * n + j]; };
    for (int K = from; K < N; ++K) {
        if (K == stageAt) {
            stage_ = lu_;
            stageOrigin_ = origin_;
            stageSteps_ = K;
            // The pivot rows' steady columns, final by now, column by column for Refactor.
            stageColumns_.assign(n * K, 0);
            for (int j = 0; j < K; ++j)
                for (int i = 0; i < j; ++i)
                    stageColumns_[j * n + i] = lu_[i * n + j];
        }
        int Row;
        if (!FindPivot(K, N, at, Row)) {
            ok_ = false;
            zeroPivotColumn_ = K;
            stageSteps_ = -1;
            return false;
        }
        pivotRow_[K] = Row;
        Extended* pivot = &lu_[K * n];
        if (Row != K) {
            std::swap_ranges(pivot, pivot + n, &lu_[Row * n]);
            if (stageAt >= from) std::swap(origin_[K], origin_[Row]);
        }
        // The rows below the pivot are reduced independently of each other.
        const int below = N - K - 1;
        const int64_t work = int64_t{below} * (N - K);
        ParallelFor(below, work >= kStepWorkWorthThreads ? threads : 1, [&](int b) {
            Extended* row = &lu_[(K + 1 + b) * n];
            const Extended f = -row[K] / pivot[K];
            for (int j = K + 1; j < N; ++j)
                row[j] = f * pivot[j] + row[j];
            row[K] = f;
        });
    }
    ok_ = true;
    zeroPivotColumn_ = -1;
    // A refactored system is solved about once before it changes again: splitting all its
    // factors would cost more than it saves.
    if (reused_)
        split_ = false;
    else
        SplitFactors();
    return true;
}

void GaussFactorization::SplitFactors() {
    // The solves read the factors many times: as split doubles when they all split exactly.
    const size_t count = lu_.size();
    luSplit_.resize(count);
    split_ = true;
    for (size_t k = 0; split_ && k < count; ++k)
        split_ = luSplit_[k].Split(lu_[k]);
}

bool GaussFactorization::StageServes(int N, int S, const std::vector<uint8_t>& changed) const {
    if (S <= 0 || stageSteps_ != S || n_ != N || static_cast<int>(changed.size()) != N)
        return false;
    // A changed row that served as a pivot before the stage would have moved.
    for (int i = 0; i < N; ++i)
        if (changed[i] && (i < S || stageOrigin_[i] != i)) return false;
    return true;
}

bool GaussFactorization::Refactor(const TRealMatr& A, int N, int S,
                                  const std::vector<uint8_t>& changed, int threads) {
    if (!StageServes(N, S, changed)) return Factor(A, N, threads, S);

    const auto n = static_cast<size_t>(N);
    // The steady rows keep their multipliers and reduced steady columns from the stage; their
    // moving columns and the changed rows start from A.
    for (int p = 0; p < N; ++p) {
        const int r = stageOrigin_[p];
        Extended* row = &lu_[p * n];
        const Extended* kept = &stage_[p * n];
        const TRealArray& fresh = A[r];
        if (changed[r]) {
            for (int j = 0; j < N; ++j)
                row[j] = fresh[j];
        } else {
            for (int j = 0; j < S; ++j)
                row[j] = kept[j];
            for (int j = S; j < N; ++j)
                row[j] = fresh[j];
        }
    }
    // Each moving column of the steady rows meets the first S steps as the full elimination
    // would have it: the steady rows above it, in order, each already final in that column.
    // Four columns at a time, gathered into contiguous scratch: each element's sum is a chain
    // of dependent additions, and four independent chains keep the arithmetic busy.
    constexpr int kGroup = 4;
    const int moving = N - S;
    const int groups = (moving + kGroup - 1) / kGroup;
    columns_.assign(static_cast<size_t>(groups) * kGroup * n, 0);
    ParallelFor(groups, threads, [&](int g) {
        const int first = S + g * kGroup, count = std::min(kGroup, N - first);
        Extended* c0 = &columns_[static_cast<size_t>(g) * kGroup * n];
        Extended *c1 = c0 + n, *c2 = c1 + n, *c3 = c2 + n;
        Extended* const columns[kGroup] = {c0, c1, c2, c3};
        for (int c = 0; c < count; ++c)
            for (int p = 0; p < N; ++p)
                columns[c][p] = lu_[p * n + first + c];
        for (int p = 1; p < N; ++p) {
            if (changed[stageOrigin_[p]]) continue;
            const Extended* row = &lu_[p * n];
            Extended v0 = c0[p], v1 = c1[p], v2 = c2[p], v3 = c3[p];
            const int steps = std::min(p, S);
            for (int K = 0; K < steps; ++K) {
                const Extended f = row[K];
                v0 = f * c0[K] + v0;
                v1 = f * c1[K] + v1;
                v2 = f * c2[K] + v2;
                v3 = f * c3[K] + v3;
            }
            c0[p] = v0;
            c1[p] = v1;
            c2[p] = v2;
            c3[p] = v3;
        }
        for (int c = 0; c < count; ++c)
            for (int p = 0; p < N; ++p)
                lu_[p * n + first + c] = columns[c][p];
    });
    // The changed rows meet the first S steps on their own, none of them becoming a pivot. Each
    // element is formed whole as the full elimination forms it, its updates in the order of the
    // steps (the multipliers of the steps before it, which are final by then, times the pivot
    // rows' column, read contiguous from the stage's columns or the moving columns above), so
    // that the sum stays in a register; four rows at a time keep four independent chains going.
    std::vector<int> rows;
    for (int p = S; p < N; ++p)
        if (changed[p]) rows.push_back(p);
    const int rowGroups = (static_cast<int>(rows.size()) + kGroup - 1) / kGroup;
    std::vector<uint8_t> pivotLost(rowGroups, 0);
    std::vector<Extended> idle(static_cast<size_t>(kGroup) * n, 0);  // stands for missing rows
    ParallelFor(rowGroups, threads, [&](int g) {
        Extended* r[kGroup];
        int place[kGroup];
        for (int k = 0; k < kGroup; ++k) {
            const int at = g * kGroup + k;
            const bool real = at < static_cast<int>(rows.size());
            place[k] = real ? rows[at] : N;  // a missing row never wins a pivot
            r[k] = real ? &lu_[place[k] * n] : &idle[k * n];
        }
        for (int j = 0; j < N; ++j) {
            const Extended* column = j < S ? &stageColumns_[j * n] : &columns_[(j - S) * n];
            Extended v0 = r[0][j], v1 = r[1][j], v2 = r[2][j], v3 = r[3][j];
            const int steps = std::min(j, S);
            for (int K = 0; K < steps; ++K) {
                const Extended c = column[K];
                v0 = r[0][K] * c + v0;
                v1 = r[1][K] * c + v1;
                v2 = r[2][K] * c + v2;
                v3 = r[3][K] * c + v3;
            }
            const Extended v[kGroup] = {v0, v1, v2, v3};
            if (j >= S) {
                for (int k = 0; k < kGroup; ++k)
                    r[k][j] = v[k];
                continue;
            }
            // Step j's pivot: the row the full elimination chose must still win.
            const Extended pivot = lu_[j * n + j], best = std::fabs(pivot);
            for (int k = 0; k < kGroup; ++k) {
                const Extended a = std::fabs(v[k]);
                if (a > best || (a == best && place[k] < pivotRow_[j])) {
                    pivotLost[g] = 1;
                    return;
                }
                r[k][j] = -v[k] / pivot;
            }
        }
    });
    for (uint8_t lost : pivotLost)
        if (lost) return Factor(A, N, threads, S);
    reused_ = true;
    // The rest of the elimination as usual; the stage stays as it was.
    const int keptStage = stageSteps_;
    const bool done = Eliminate(S, threads, -1);
    if (done) stageSteps_ = keptStage;
    return done;
}

bool GaussFactorization::Solve(const TRealArray& B, TRealArray& X) const {
    if (!ok_) return false;
    const int N = n_;
    Extended* b = work_.data();
    for (int i = 0; i < N; ++i)
        b[i] = B[i];
    // Every row meets the updates of the steps K in increasing K with the same multiplier and
    // the same pivot value as in SolveGauss, so applying all exchanges first changes nothing.
    for (int K = 0; K < N; ++K)
        if (pivotRow_[K] != K) std::swap(b[K], b[pivotRow_[K]]);
    if (split_)
        ForwardSplit(b);
    else
        Forward(b);
    Back(b, X);
    return true;
}

void GaussFactorization::Forward(Extended* b) const {
    // Row i receives the update of every step K < i in increasing K, from the final value of
    // b[K]: walking the rows keeps that order and reads the multipliers contiguously.
    const auto n = static_cast<size_t>(n_);
    for (int i = 1; i < n_; ++i) {
        const Extended* row = &lu_[i * n];
        Extended bi = b[i];
        for (int K = 0; K < i; ++K)
            bi = row[K] * b[K] + bi;
        b[i] = bi;
    }
}

void GaussFactorization::ForwardSplit(Extended* b) const {
    // As Forward, four rows at a time: their updates from the rows above them are independent
    // of one another, which lets the processor overlap them, and each b[K] is read once for the
    // four. The last of the four then take the updates from the first ones in turn.
    const auto n = static_cast<size_t>(n_);
    int i = 1;
    for (; i + 4 <= n_; i += 4) {
        const SplitCoordinate* r0 = &luSplit_[i * n];
        const SplitCoordinate *r1 = r0 + n, *r2 = r1 + n, *r3 = r2 + n;
        Extended b0 = b[i], b1 = b[i + 1], b2 = b[i + 2], b3 = b[i + 3];
        for (int K = 0; K < i; ++K) {
            const Extended bk = b[K];
            b0 = r0[K].Value() * bk + b0;
            b1 = r1[K].Value() * bk + b1;
            b2 = r2[K].Value() * bk + b2;
            b3 = r3[K].Value() * bk + b3;
        }
        b1 = r1[i].Value() * b0 + b1;
        b2 = r2[i].Value() * b0 + b2;
        b2 = r2[i + 1].Value() * b1 + b2;
        b3 = r3[i].Value() * b0 + b3;
        b3 = r3[i + 1].Value() * b1 + b3;
        b3 = r3[i + 2].Value() * b2 + b3;
        b[i] = b0;
        b[i + 1] = b1;
        b[i + 2] = b2;
        b[i + 3] = b3;
    }
    for (; i < n_; ++i) {
        const SplitCoordinate* row = &luSplit_[i * n];
        Extended bi = b[i];
        for (int K = 0; K < i; ++K)
            bi = row[K].Value() * b[K] + bi;
        b[i] = bi;
    }
}

void GaussFactorization::Back(const Extended* b, TRealArray& X) const {
    const auto n = static_cast<size_t>(n_);
    // The solution is read back many times too: split as it comes, while it splits exactly.
    bool splitX = split_;
    workX_.resize(n);
    for (int i = n_ - 1; i >= 0; --i) {
        Extended s = b[i];
        if (splitX) {
            const SplitCoordinate* row = &luSplit_[i * n];
            for (int j = i + 1; j < n_; ++j)
                s = s - row[j].Value() * workX_[j].Value();
        } else {
            const Extended* row = &lu_[i * n];
            for (int j = i + 1; j < n_; ++j)
                s = s - row[j] * X[j];
        }
        X[i] = s / lu_[i * n + i];
        splitX = splitX && workX_[i].Split(X[i]);
    }
}
