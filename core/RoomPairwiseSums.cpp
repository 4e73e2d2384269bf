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
// tiles (J, J'). So the tile (I, J) must follow (I, J-1) and (I-1, J), and no more.

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/Kernels.h"
#include "core/Parallel.h"
#include "core/RoomKernelTerms.h"
#include "core/SplitPoint.h"
#include "core/TileSchedule.h"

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

/// The sums of one thread, a tile at a time. A tile's terms are formed first, the many bare
/// pairs in line and the few near a core afterwards (their call would otherwise make the
/// loop put its x87 registers aside at every one); then they are added to the sums source by
/// source, so that consecutive additions go to different sums and need not wait for each other.
class PairwiseSums {
  public:
    /// `split` holds the positions of all the vortices, attached first.
    PairwiseSums(std::span<const TVortex> vortexes, int attached, double H,
                 std::span<VelocityXY> out, const SplitPoint* split)
        : all_(vortexes.data()),
          split_(split),
          attachedCount_(attached),
          freeCount_(static_cast<int>(vortexes.size()) - attached),
          core_(H),
          out_(out) {}

    /// Starts the sums of the free vortices of block J with the attached vortices, which come
    /// first in every sum.
    bool StartWithAttached(int J) {
        const int j0 = attachedCount_ + J * kBlock;
        const int nj = std::min(kBlock, freeCount_ - J * kBlock);
        for (int b = 0; b < nj; ++b)
            Sums(j0 + b) = {0, 0};
        bool defined = true;
        for (int i0 = 0; i0 < attachedCount_; i0 += kBlock) {
            const int ni = std::min(kBlock, attachedCount_ - i0);
            near_.clear();
            for (int b = 0; b < nj; ++b)
                for (int a = 0; a < ni; ++a) {
                    const Differences d = DifferencesOf(j0 + b, i0 + a);
                    if (d.r2 >= core_.bareR2) [[likely]]
                        terms_[a][b].AtY = terms::BareTerms(terms::BareQuotients(d.dx, d.dy, d.r2),
                                                            all_[i0 + a].Gamma);
                    else
                        near_.push_back({a, b});
                }
            if (!near_.empty()) defined &= NearAttachedTerms(i0, j0);
            AddToSecond(ni, j0, nj);
        }
        return defined;
    }

    /// Adds the terms between the free blocks I and J (I <= J): J's vortices to the sums of I's
    /// and, when the blocks differ, I's to the sums of J's.
    bool AddTile(int I, int J) {
        const int i0 = attachedCount_ + I * kBlock, ni = std::min(kBlock, freeCount_ - I * kBlock);
        const int j0 = attachedCount_ + J * kBlock, nj = std::min(kBlock, freeCount_ - J * kBlock);
        const bool diagonal = I == J;
        // On the diagonal the pairs a < b stand for both orders.
        near_.clear();
        for (int a = 0; a < ni; ++a)
            for (int b = diagonal ? a + 1 : 0; b < nj; ++b) {
                const Differences d = DifferencesOf(i0 + a, j0 + b);
                if (d.r2 >= core_.bareR2) [[likely]]
                    BareTerms(terms::BareQuotients(d.dx, d.dy, d.r2), all_[i0 + a], all_[j0 + b],
                              terms_[a][b]);
                else
                    near_.push_back({a, b});
            }
        const bool defined = NearTileTerms(i0, j0);
        for (int b = 0; b < nj; ++b)
            for (int a = 0; a < ni; ++a) {
                if (!diagonal || a < b)
                    Add(Sums(i0 + a), terms_[a][b].AtX);
                else if (a > b)
                    Add(Sums(i0 + a), terms_[b][a].AtY);
            }
        if (!diagonal) AddToSecond(ni, j0, nj);
        return defined;
    }

  private:
    struct Differences {
        Extended dx, dy, r2;
    };
    /// A pair of a tile near or inside the core radius, with what its stages have formed.
    struct NearPair {
        int a = 0, b = 0;
        double r = 0, ratio = 0;
        bool inCore = false;
    };

    VelocityXY& Sums(int vortex) { return out_[vortex - attachedCount_]; }

    /// From vortex j to vortex i.
    Differences DifferencesOf(int i, int j) const {
        const SplitPoint &p = split_[i], &q = split_[j];
        const Extended dx = p.X.Value() - q.X.Value();
        const Extended dy = p.Y.Value() - q.Y.Value();
        return {dx, dy, dx * dx + dy * dy};
    }

    static void Add(VelocityXY& sums, VelocityXY terms) {
        terms::Accumulate(sums.U, terms.U);
        terms::Accumulate(sums.V, terms.V);
    }

    /// Adds the terms AtY of the tile, those of its first block's ni vortices, to the sums of
    /// its second block's nj vortices from j0 on.
    void AddToSecond(int ni, int j0, int nj) {
        for (int a = 0; a < ni; ++a)
            for (int b = 0; b < nj; ++b)
                Add(Sums(j0 + b), terms_[a][b].AtY);
    }

    /// From the quotients of y acting on x; those of x acting on y are their negatives.
    /// The sign goes onto the circulation: a product and its rounding change sign with a factor.
    static void BareTerms(terms::Quotients q, const TVortex& x, const TVortex& y, PairTerms& t) {
        t.AtX = terms::BareTerms(q, y.Gamma);
        t.AtY = terms::BareTerms(q, -x.Gamma);
    }

    /// The terms of the attached vortices from i0 on at the free ones from j0 on, for the pairs
    /// near or inside the core radius (few: the free vortices are kept off the walls).
    __attribute__((noinline)) bool NearAttachedTerms(int i0, int j0) {
        bool defined = true;
        for (const NearPair& n : near_) {
            const Differences d = DifferencesOf(j0 + n.b, i0 + n.a);
            defined &=
                terms::NearTerms(all_[i0 + n.a], d.dx, d.dy, d.r2, core_, terms_[n.a][n.b].AtY);
        }
        return defined;
    }

    /// The terms of the tile's pairs near or inside the core radius; false when some distance
    /// is not defined. The distance and the stretching ratio of a pair are common to both
    /// orders, and so is the stretched offset up to sign; the moved points are not (each is
    /// rounded against its own vortex's position). A pair's operations form a long chain, with
    /// roundings through memory between them, so the pairs go through it stage by stage, for the
    /// processor to overlap the chains of many pairs.
    bool NearTileTerms(int i0, int j0) {
        for (NearPair& n : near_) {
            const Differences d = DifferencesOf(i0 + n.a, j0 + n.b);
            if (!(d.r2 <= std::numeric_limits<Extended>::max())) return false;
            n.r = Rounded(std::sqrt(d.r2));
        }
        for (NearPair& n : near_) {
            n.inCore = n.r < core_.bareFrom && n.r >= kVortexSelfDistance;
            if (n.inCore) {
                n.ratio = Rounded(core_.delta / n.r);
            } else if (n.r >= core_.bareFrom) {
                const Differences d = DifferencesOf(i0 + n.a, j0 + n.b);
                BareTerms(terms::BareQuotients(d.dx, d.dy, d.r2), all_[i0 + n.a], all_[j0 + n.b],
                          terms_[n.a][n.b]);
            } else {
                terms_[n.a][n.b] = {};  // a zero term leaves a sum as it is
            }
        }
        for (const NearPair& n : near_) {
            if (!n.inCore) continue;
            const Differences d = DifferencesOf(i0 + n.a, j0 + n.b);
            const Extended ax = n.ratio * d.dx, ay = n.ratio * d.dy;
            PairTerms& t = terms_[n.a][n.b];
            t.AtX = terms::CoreTerms(all_[j0 + n.b], ax, ay, n.r, core_);
            t.AtY = terms::CoreTerms(all_[i0 + n.a], -ax, -ay, n.r, core_);
        }
        return true;
    }

    const TVortex* const all_;
    const SplitPoint* const split_;
    const int attachedCount_;
    const int freeCount_;
    const terms::CoreSetup core_;
    const std::span<VelocityXY> out_;
    PairTerms terms_[kBlock][kBlock];
    std::vector<NearPair> near_;
};

/// The pairwise sums on up to `threads` threads. Returns false when some distance was not
/// defined, a checked fault flag was raised or a sum is not finite; the fault flags of the
/// caller are left as they were.
bool TryPairwiseSums(std::span<const TVortex> vortexes, int attached, double H,
                     std::span<VelocityXY> out, int threads) {
    const int freeCount = static_cast<int>(out.size());
    std::vector<SplitPoint> split(vortexes.size());
    for (size_t k = 0; k < vortexes.size(); ++k)
        if (!split[k].Split(vortexes[k].P)) return false;
    const int blocks = (freeCount + kBlock - 1) / kBlock;
    TileSchedule schedule(blocks);
    bool defined = true;
    int raised = 0;
    std::fexcept_t before;
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
#pragma omp parallel num_threads(threads) reduction(& : defined) reduction(| : raised)
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        PairwiseSums sums(vortexes, attached, H, out, split.data());
#pragma omp for schedule(dynamic, 1)
        for (int J = 0; J < blocks; ++J)
            defined &= sums.StartWithAttached(J);
        schedule.Run([&](int I, int J) { defined &= sums.AddTile(I, J); });
        raised |= std::fetestexcept(kCheckedFaults);
    }
    std::fesetexceptflag(&before, FE_ALL_EXCEPT);
    bool finite = true;
    for (const VelocityXY& v : out)
        finite &= std::isfinite(v.U) && std::isfinite(v.V);
    return defined && raised == 0 && finite;
}

}  // namespace

void FreeVortexVelocities(std::span<const TVortex> vortexes, int attached, double H,
                          std::span<VelocityXY> out, int threads,
                          const DistanceFaultReport* onFault) {
    const int freeCount = static_cast<int>(out.size());
    if (freeCount >= kMinFreeForPairs &&
        TryPairwiseSums(vortexes, attached, H, out, std::max(1, threads)))
        return;
    // Few vortices, or something to report or to fault on: vortex by vortex, the sums that
    // check every distance where the fast ones cannot be trusted.
    ParallelFor(freeCount, threads, [&](int k) {
        out[k] = VelocityXYAt(vortexes, H, vortexes[attached + k].P, attached + k, onFault);
    });
}

}  // namespace room
