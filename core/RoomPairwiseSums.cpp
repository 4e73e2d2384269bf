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
// tiles (J, J'). Tiles on one anti-diagonal I + J touch disjoint blocks, so they run in parallel.

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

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

/// The terms that two free vortices x and y exchange: y's at x and x's at y.
struct PairTerms {
    VelocityXY AtX, AtY;
};

class PairwiseSums {
  public:
    PairwiseSums(std::span<const TVortex> vortexes, int attached, double H,
                 std::span<VelocityXY> out)
        : attached_(vortexes.data(), vortexes.data() + attached),
          free_(vortexes.data() + attached),
          freeCount_(static_cast<int>(vortexes.size()) - attached),
          core_(H),
          out_(out) {}

    int Blocks() const { return (freeCount_ + kBlock - 1) / kBlock; }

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
                defined &= TermsOf(free_[i0 + a], free_[j0 + b], terms_[a][b]);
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

    /// The terms of the pair x, y; false when their distance is not defined.
    bool TermsOf(const TVortex& x, const TVortex& y, PairTerms& t) const {
        const Extended dx = x.P.X - y.P.X;
        const Extended dy = x.P.Y - y.P.Y;
        const Extended r2 = dx * dx + dy * dy;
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
    bool defined = true;
    int raised = 0;
    std::fexcept_t before;
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
#pragma omp parallel num_threads(threads) reduction(& : defined) reduction(| : raised)
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        PairwiseSums sums(vortexes, attached, H, out);
        const int blocks = sums.Blocks();
#pragma omp for schedule(dynamic, 8)
        for (int k = 0; k < freeCount; ++k)
            defined &= sums.StartWithAttached(k);
        for (int d = 0; d <= 2 * (blocks - 1); ++d) {
#pragma omp for schedule(dynamic, 1)
            for (int I = std::max(0, d - (blocks - 1)); I <= d / 2; ++I)
                defined &= sums.AddTile(I, d - I);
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
