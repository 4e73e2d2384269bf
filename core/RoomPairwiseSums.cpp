// The velocities at all the free vortices of the room flow, with each pair of free vortices taken
// once for both of its directions.
//
// For a pair (i, j) the differences from j to i are the exact negatives of those from i to j (a
// rounded difference changes sign with its operands), r^2 is the same, and so are the bare
// kernel's quotients up to sign. Only the products with the circulations and the running sums
// belong to one direction. The sums must still take their terms in the order of the vortices
// (attached first, then free), so the free vortices are cut into blocks and the pairs of blocks
// (I, J), I <= J, are visited so that every block's sums receive the blocks in order: block J
// receives I = 0, 1, ... J-1 through the tiles (I, J), then itself, then J + 1, ... through the
// tiles (J, J'). So the tile (I, J) must follow (I, J-1) and (I-1, J), and no more: the rows of
// tiles are walked left to right by the threads, each row a little behind the one above it.

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

#include <omp.h>

#include "core/Kernels.h"
#include "core/Parallel.h"
#include "core/RoomKernelTerms.h"

namespace room {
namespace {

using terms::Rounded;

/// Free vortices per block: a tile's terms (32 KiB) stay in the first-level cache.
constexpr int kBlock = 32;

/// Below this many free vortices the blocks are too few to share between threads.
constexpr int kMinFreeForPairs = 4 * kBlock;

/// A position as two pairs of doubles whose sums, formed in Extended, are its coordinates
/// exactly: two 8-byte loads and an exact addition cost less than one 10-byte load.
struct SplitPoint {
    double XHi, XLo, YHi, YLo;
};

/// Splits a coordinate: the high part is the value rounded to a double, the low part the exact
/// remainder (at most 11 significant bits). A zero keeps its sign through the sum. False for
/// values whose parts would overflow or lose bits as doubles, and for infinities and NaN.
bool SplitCoordinate(Extended v, double& hi, double& lo) {
    if (v == 0) {
        hi = static_cast<double>(v);
        lo = -0.0;  // -0 added to a zero of either sign leaves its sign
        return true;
    }
    const Extended size = std::fabs(v);
    if (!(size >= 0x1p-960L && size <= 0x1p1000L)) return false;
    hi = Rounded(v);
    lo = Rounded(v - hi);
    return true;
}

Extended Joined(double hi, double lo) {
    return static_cast<Extended>(hi) + lo;
}

/// Tells the processor that this thread is spinning, waiting for another.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

/// The terms that two free vortices x and y exchange: y's at x and x's at y.
struct PairTerms {
    VelocityXY AtX, AtY;
};

class PairwiseSums {
  public:
    PairwiseSums(std::span<const TVortex> vortexes, int attached, double H,
                 std::span<VelocityXY> out, const SplitPoint* split)
        : attached_(vortexes.data(), vortexes.data() + attached),
          free_(vortexes.data() + attached),
          split_(split),
          freeCount_(static_cast<int>(vortexes.size()) - attached),
          core_(H),
          out_(out) {}

    /// Starts the sums of free vortex k with the attached vortices, which come first.
    bool StartWithAttached(int k) {
        double u = 0, v = 0;
        const bool defined = terms::AddVortexRange<true, true>(
            attached_.data(), attached_.data() + attached_.size(), free_[k].P, core_, u, v);
        out_[k] = {u, v};
        return defined;
    }

    /// Adds the terms between the blocks I and J (I <= J): J's vortices to the sums of I's and,
    /// when the blocks differ, I's to the sums of J's.
    bool AddTile(int I, int J) {
        const int i0 = I * kBlock, ni = std::min(kBlock, freeCount_ - i0);
        const int j0 = J * kBlock, nj = std::min(kBlock, freeCount_ - j0);
        const bool diagonal = I == J;
        // The terms of every pair (a, b) first; on the diagonal the pairs a < b stand for both
        // orders.
        bool defined = true;
        for (int a = 0; a < ni; ++a)
            for (int b = diagonal ? a + 1 : 0; b < nj; ++b)
                defined &= TermsOf(i0 + a, j0 + b, terms_[a][b]);
        // Then the sums of block I, source by source so that consecutive additions go to
        // different sums and need not wait for one another.
        for (int b = 0; b < nj; ++b)
            for (int a = 0; a < ni; ++a) {
                if (!diagonal || a < b)
                    Add(out_[i0 + a], terms_[a][b].AtX);
                else if (a > b)
                    Add(out_[i0 + a], terms_[b][a].AtY);
            }
        if (diagonal) return defined;
        // And those of block J, from the vortices of block I.
        for (int a = 0; a < ni; ++a)
            for (int b = 0; b < nj; ++b)
                Add(out_[j0 + b], terms_[a][b].AtY);
        return defined;
    }

  private:
    static void Add(VelocityXY& sums, VelocityXY terms) {
        terms::Accumulate(sums.U, terms.U);
        terms::Accumulate(sums.V, terms.V);
    }

    /// The terms of the pair of free vortices i, j; false when their distance is not defined.
    bool TermsOf(int i, int j, PairTerms& t) const {
        const SplitPoint &p = split_[i], &q = split_[j];
        const Extended dx = Joined(p.XHi, p.XLo) - Joined(q.XHi, q.XLo);
        const Extended dy = Joined(p.YHi, p.YLo) - Joined(q.YHi, q.YLo);
        const Extended r2 = dx * dx + dy * dy;
        const TVortex &x = free_[i], &y = free_[j];
        if (r2 >= core_.bareR2) [[likely]] {
            BareTerms(terms::BareQuotients(dx, dy, r2), x, y, t);
            return true;
        }
        return NearTerms(x, y, dx, dy, r2, t);
    }

    /// From the quotients of y acting on x; those of x acting on y are their negatives.
    static void BareTerms(terms::Quotients q, const TVortex& x, const TVortex& y, PairTerms& t) {
        t.AtX = {Rounded(static_cast<Extended>(q.U) * y.Gamma),
                 Rounded(static_cast<Extended>(q.V) * y.Gamma)};
        t.AtY = {Rounded(static_cast<Extended>(-q.U) * x.Gamma),
                 Rounded(static_cast<Extended>(-q.V) * x.Gamma)};
    }

    /// A pair near or inside the core radius. The distance and the stretching ratio are common
    /// to both orders, and so is the stretched offset up to sign; the moved points are not (each
    /// is rounded against its own vortex's position).
    __attribute__((noinline)) bool NearTerms(const TVortex& x, const TVortex& y, Extended dx,
                                             Extended dy, Extended r2, PairTerms& t) const {
        if (!(r2 <= std::numeric_limits<Extended>::max())) return false;
        const double r = Rounded(std::sqrt(r2));
        if (r >= core_.bareFrom) {
            BareTerms(terms::BareQuotients(dx, dy, r2), x, y, t);
        } else if (r < kVortexSelfDistance) {
            t = {};  // a zero term leaves a sum as it is
        } else {
            const double ratio = Rounded(core_.delta / r);
            const Extended ax = ratio * dx, ay = ratio * dy;
            terms::CoreTerms<true, true>(y, ax, ay, r, core_, t.AtX.U, t.AtX.V);
            terms::CoreTerms<true, true>(x, -ax, -ay, r, core_, t.AtY.U, t.AtY.V);
        }
        return true;
    }

    const std::span<const TVortex> attached_;
    const TVortex* const free_;
    const SplitPoint* const split_;
    const int freeCount_;
    const terms::CoreSetup core_;
    const std::span<VelocityXY> out_;
    PairTerms terms_[kBlock][kBlock];
};

/// The pairwise sums on up to `threads` threads. Returns false when some distance was not
/// defined or a checked fault flag was raised; the fault flags of the caller are left as they
/// were.
bool TryPairwiseSums(std::span<const TVortex> vortexes, int attached, double H,
                     std::span<VelocityXY> out, int threads) {
    const int freeCount = static_cast<int>(out.size());
    std::vector<SplitPoint> split(freeCount);
    for (int k = 0; k < freeCount; ++k) {
        const TRealPoint p = vortexes[attached + k].P;
        SplitPoint& s = split[k];
        if (!SplitCoordinate(p.X, s.XHi, s.XLo) || !SplitCoordinate(p.Y, s.YHi, s.YLo))
            return false;
    }
    const int blocks = (freeCount + kBlock - 1) / kBlock;
    // For each row of tiles, the last column whose tile is done.
    std::vector<std::atomic<int>> doneUpTo(blocks);
    for (std::atomic<int>& done : doneUpTo)
        done.store(-1, std::memory_order_relaxed);
    std::atomic<int> nextRow{0};
    bool defined = true;
    int raised = 0;
    std::fexcept_t before;
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
#pragma omp parallel num_threads(threads) reduction(& : defined) reduction(| : raised)
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        PairwiseSums sums(vortexes, attached, H, out, split.data());
#pragma omp for schedule(dynamic, 8)
        for (int k = 0; k < freeCount; ++k)
            defined &= sums.StartWithAttached(k);
        // Each thread takes the next row of tiles and walks it left to right, each tile
        // waiting for the one above it (rows are handed out in order, so that one is always
        // done or being done).
        for (int I; (I = nextRow.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
            for (int J = I; J < blocks; ++J) {
                if (I > 0)
                    while (doneUpTo[I - 1].load(std::memory_order_acquire) < J)
                        CpuRelax();
                defined &= sums.AddTile(I, J);
                doneUpTo[I].store(J, std::memory_order_release);
            }
        }
        raised |= std::fetestexcept(kCheckedFaults);
    }
    std::fesetexceptflag(&before, FE_ALL_EXCEPT);
    return defined && raised == 0;
}

}  // namespace

void FreeVortexVelocities(std::span<const TVortex> vortexes, int attached, double H,
                          std::span<VelocityXY> out, int threads,
                          const DistanceFaultReport* onFault) {
    const int freeCount = static_cast<int>(out.size());
    if (freeCount >= kMinFreeForPairs &&
        TryPairwiseSums(vortexes, attached, H, out, std::max(1, threads))) {
        bool finite = true;
        for (const VelocityXY& v : out)
            finite &= std::isfinite(v.U) && std::isfinite(v.V);
        if (finite) return;
    }
    // Few vortices, or something to report or to fault on: vortex by vortex, the sums that
    // check every distance where the fast ones cannot be trusted.
    ParallelFor(freeCount, threads, [&](int k) {
        out[k] = VelocityXYAt(vortexes, H, vortexes[attached + k].P, attached + k, onFault);
    });
}

}  // namespace room
