// The shelter flow's velocity sums in their fast forms: both components from one pass, and the
// velocities at all the free vortices with each pair of free vortices taken once for both of its
// directions. Every sum takes the same terms in the same order as VelocityAt (the vortices in
// index order, then the cylinder's elements, then its rotation), so the results are identical bit
// for bit.
//
// Unlike the room flow, every value here stays in Extended: there is no rounding to doubles
// between the operations, which leaves the pair's shared quantities exact negatives of each other.

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/FaultFlags.h"
#include "core/Kernels.h"
#include "core/Parallel.h"
#include "core/SplitPoint.h"
#include "core/TileSchedule.h"

namespace shelter {
namespace {

/// What the smoothed kernel needs of the core radius.
struct CoreSetup {
    explicit CoreSetup(Extended H)
        : delta(H / 2),
          bareFrom(delta - kVortexSelfDistance),
          // r2 above this gives a distance >= bareFrom whatever the rounding of the square root
          // (a margin of 1e-9 against errors of order 1e-19).
          bareR2(bareFrom > 0 ? bareFrom * bareFrom * (1 + 1e-9L) : 0) {}
    Extended delta, bareFrom, bareR2;
};

/// The bare kernel of a pair per unit circulation, both components, from the differences dx, dy
/// (point minus vortex) and r2. The numerators dx*0 - dy*1 and dx*1 - dy*0 are taken as -dy and
/// dx: equal for finite differences up to the sign of a zero, which a zero term cannot pass on
/// to a sum (a sum starts at +0, and x + (+-0) = x).
inline Velocity BareQuotients(Extended dx, Extended dy, Extended r2) {
    const Extended den = r2 * kTwoPi;
    return {-dy / den, dx / den};
}

inline void Add(Velocity& sum, Velocity term) {
    sum.U = sum.U + term.U;
    sum.V = sum.V + term.V;
}

/// Both terms of a vortex at a point near or inside its core (r2 below the bare range), as
/// VelocityAt forms them. False when the distance is not defined.
bool NearTerms(const TVortex& vortex, Extended dx, Extended dy, Extended r2, const CoreSetup& core,
               Velocity& t) {
    if (!(r2 <= std::numeric_limits<Extended>::max())) return false;
    const Extended r = std::sqrt(r2);  // the distance, as DistPointAndPoint has it
    if (r >= core.bareFrom) {
        const Velocity q = BareQuotients(dx, dy, r2);
        t = {q.U * vortex.Gamma, q.V * vortex.Gamma};
    } else if (r < kVortexSelfDistance) {
        t = {};
    } else {
        // Inside the core: the point moved radially out to the core radius, rounded against the
        // vortex's own position, and the speed there scaled down linearly with the distance.
        const Extended ratio = core.delta / r;
        const Extended mx = (vortex.P.X + ratio * dx) - vortex.P.X;
        const Extended my = (vortex.P.Y + ratio * dy) - vortex.P.Y;
        const Velocity q = BareQuotients(mx, my, mx * mx + my * my);
        t = {q.U * vortex.Gamma * r / core.delta, q.V * vortex.Gamma * r / core.delta};
    }
    return true;
}

/// Adds the terms of the vortices first .. last-1 at P to the sums. False when some distance was
/// not defined (the sums are then incomplete).
bool AddVortexRange(const TVortex* first, const TVortex* last, TRealPoint P, const CoreSetup& core,
                    Velocity& sum) {
    // The sums and the point in locals, so that they stay in registers (the vortices' memory could
    // otherwise hold them).
    Extended u = sum.U, v = sum.V;
    const Extended px = P.X, py = P.Y, bareR2 = core.bareR2;
    bool defined = true;
    for (const TVortex* vortex = first; vortex != last; ++vortex) {
        const Extended dx = px - vortex->P.X;
        const Extended dy = py - vortex->P.Y;
        const Extended r2 = dx * dx + dy * dy;
        if (r2 >= bareR2) [[likely]] {
            const Velocity q = BareQuotients(dx, dy, r2);
            u = u + q.U * vortex->Gamma;
            v = v + q.V * vortex->Gamma;
        } else {
            Velocity t;
            if (NearTerms(*vortex, dx, dy, r2, core, t)) {
                u = u + t.U;
                v = v + t.V;
            } else {
                defined = false;
            }
        }
    }
    sum = {u, v};
    return defined;
}

bool Finite(Velocity v) {
    return std::isfinite(v.U) && std::isfinite(v.V);
}

/// The axes of the cylinder's elements, formed once for many points.
std::vector<ElementAxes> AxesOf(const CylinderField& cylinder) {
    std::vector<ElementAxes> axes;
    axes.reserve(cylinder.Elements.size());
    for (const TEdgeElement& e : cylinder.Elements) {
        axes.emplace_back(e.P1, e.P2, cylinder.Functions);
        axes.back().FormDirectionProducts();
    }
    return axes;
}

/// Adds the cylinder's elements and rotation at P, after the vortices, as VelocityAt does.
void AddCylinder(const CylinderField& cylinder, std::span<const ElementAxes> axes, TRealPoint P,
                 Velocity& sum) {
    for (size_t k = 0; k < axes.size(); ++k) {
        const Velocity w = ElementView(P, axes[k]).ComponentsXY(axes[k]);
        const Extended sigma = cylinder.Elements[k].Sigma;
        sum.U = sum.U + w.U * sigma;
        sum.V = sum.V + w.V * sigma;
    }
    const CylinderView view(cylinder, P);
    sum.U = sum.U + view.Component(kUnitX);
    sum.V = sum.V + view.Component(kUnitY);
}

/// VelocityXYAt with the elements' axes formed already.
Velocity VelocityXYWithAxes(std::span<const TVortex> vortexes, Extended H,
                            const CylinderField* cylinder, std::span<const ElementAxes> axes,
                            TRealPoint P, const DistanceFaultReport* onFault) {
    const CoreSetup core(H);
    OverflowWatch overflow;
    Velocity sum;
    const bool defined =
        AddVortexRange(vortexes.data(), vortexes.data() + vortexes.size(), P, core, sum);
    // An overflow, an undefined distance or a sum that is not finite: the sums are formed again
    // term by term with the checks and the fault report of VelocityAt, which also leaves the
    // fault flags as it does. The cylinder's terms raise the same flags either way.
    if (!defined || overflow.Raised() || !Finite(sum)) [[unlikely]]
        return {VelocityAt(vortexes, H, cylinder, P, kUnitX, onFault),
                VelocityAt(vortexes, H, cylinder, P, kUnitY, onFault)};
    if (cylinder) AddCylinder(*cylinder, axes, P, sum);
    return sum;
}

/// Free vortices per block of the pairwise sums.
constexpr int kBlock = 32;

/// Below this many free vortices the blocks are too few to share between threads.
constexpr int kMinFreeForPairs = 4 * kBlock;

/// The terms of a pair near or inside the core radius, y's added to x's sum and x's to y's; false
/// when the distance is not defined. Out of line: the pairs are few, and the call would otherwise
/// make the hot loop put its x87 registers aside at every pair.
__attribute__((noinline)) bool AddNearPair(const TVortex& x, const TVortex& y, Extended dx,
                                           Extended dy, Extended r2, const CoreSetup& core,
                                           Velocity& sumX, Velocity& sumY) {
    Velocity atX, atY;
    if (!NearTerms(y, dx, dy, r2, core, atX) || !NearTerms(x, -dx, -dy, r2, core, atY))
        return false;
    Add(sumX, atX);
    Add(sumY, atY);
    return true;
}

/// A free vortex's position and circulation, and its two running sums, held as split doubles
/// while the tiles are summed: loading and storing pairs of doubles costs much less than loading
/// and storing 10-byte Extended values, and their sums are the Extended values exactly.
struct SplitVortex {
    SplitCoordinate X, Y, Gamma;
};
struct SplitSums {
    SplitCoordinate U, V;
};

/// The sums of one thread, a tile at a time.
class PairwiseSums {
  public:
    PairwiseSums(std::span<const TVortex> vortexes, int attached, const CoreSetup& core,
                 const SplitVortex* free, SplitSums* sums)
        : all_(vortexes.data()),
          attachedCount_(attached),
          freeCount_(static_cast<int>(vortexes.size()) - attached),
          core_(core),
          free_(free),
          sums_(sums) {}

    /// Starts the sums of the free vortices of block J with the attached vortices, which come
    /// first in every sum. False when some distance is not defined or a sum cannot be split.
    bool StartWithAttached(int J) {
        const int j0 = J * kBlock, nj = std::min(kBlock, freeCount_ - j0);
        bool ok = true;
        for (int b = j0; b < j0 + nj; ++b) {
            Velocity sum;
            ok &=
                AddVortexRange(all_, all_ + attachedCount_, all_[attachedCount_ + b].P, core_, sum);
            ok &= sums_[b].U.Split(sum.U) && sums_[b].V.Split(sum.V);
        }
        return ok;
    }

    /// Adds the terms between the free blocks I and J (I <= J): J's vortices to the sums of I's
    /// and, when the blocks differ, I's to the sums of J's. A sum of I's receives J's vortices in
    /// order along the inner loop, a sum of J's receives I's in order along the outer one. On the
    /// diagonal the pairs a < b stand for both orders: a vortex's sum has received the vortices
    /// before it (as the second of their pairs) when its own row begins, and its own term is zero.
    /// False when some distance is not defined or a sum cannot be split.
    bool AddTile(int I, int J) {
        const int i0 = I * kBlock, ni = std::min(kBlock, freeCount_ - i0);
        const int j0 = J * kBlock, nj = std::min(kBlock, freeCount_ - j0);
        const bool diagonal = I == J;
        bool ok = true;
        for (int a = i0; a < i0 + ni; ++a) {
            const Extended xX = free_[a].X.Value(), xY = free_[a].Y.Value();
            // The quotients of x acting on y are the negatives of those of y acting on x; the
            // sign goes onto the circulation, as a product changes sign with a factor.
            const Extended reverseGamma = -free_[a].Gamma.Value();
            Extended u = sums_[a].U.Value(), v = sums_[a].V.Value();
            for (int b = diagonal ? a + 1 : j0; b < j0 + nj; ++b) {
                const SplitVortex& y = free_[b];
                const Extended dx = xX - y.X.Value();
                const Extended dy = xY - y.Y.Value();
                const Extended r2 = dx * dx + dy * dy;
                SplitSums& other = sums_[b];
                if (r2 >= core_.bareR2) [[likely]] {
                    const Velocity q = BareQuotients(dx, dy, r2);
                    const Extended gamma = y.Gamma.Value();
                    u = u + q.U * gamma;
                    v = v + q.V * gamma;
                    ok &= other.U.Split(other.U.Value() + q.U * reverseGamma);
                    ok &= other.V.Split(other.V.Value() + q.V * reverseGamma);
                } else {
                    Velocity sumX{u, v}, sumY{other.U.Value(), other.V.Value()};
                    ok &= AddNearPair(all_[attachedCount_ + a], all_[attachedCount_ + b], dx, dy,
                                      r2, core_, sumX, sumY);
                    u = sumX.U;
                    v = sumX.V;
                    ok &= other.U.Split(sumY.U) && other.V.Split(sumY.V);
                }
            }
            ok &= sums_[a].U.Split(u) && sums_[a].V.Split(v);
        }
        return ok;
    }

  private:
    const TVortex* const all_;
    const int attachedCount_;
    const int freeCount_;
    const CoreSetup core_;
    const SplitVortex* const free_;
    SplitSums* const sums_;
};

/// The pairwise sums of the vortices on up to `threads` threads, the cylinder's terms added after
/// them. Returns false when some distance was not defined, a checked fault flag was raised or a
/// sum is not finite; the fault flags of the caller are left as they were.
bool TryPairwiseSums(std::span<const TVortex> vortexes, int attached, Extended H,
                     const CylinderField* cylinder, std::span<Velocity> out, int threads) {
    const int freeCount = static_cast<int>(out.size());
    const CoreSetup core(H);
    const int blocks = (freeCount + kBlock - 1) / kBlock;
    TileSchedule schedule(blocks);
    const std::vector<ElementAxes> axes = cylinder ? AxesOf(*cylinder) : std::vector<ElementAxes>();
    std::vector<SplitVortex> free(freeCount);
    for (int k = 0; k < freeCount; ++k) {
        const TVortex& v = vortexes[attached + k];
        if (!free[k].X.Split(v.P.X) || !free[k].Y.Split(v.P.Y) || !free[k].Gamma.Split(v.Gamma))
            return false;
    }
    std::vector<SplitSums> sums(freeCount);
    bool defined = true;
    int raised = 0;
    std::fexcept_t before;
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
#pragma omp parallel num_threads(threads) reduction(& : defined) reduction(| : raised)
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        PairwiseSums tiles(vortexes, attached, core, free.data(), sums.data());
#pragma omp for schedule(dynamic, 1)
        for (int J = 0; J < blocks; ++J)
            defined &= tiles.StartWithAttached(J);
        schedule.Run([&](int I, int J) { defined &= tiles.AddTile(I, J); });
#pragma omp for schedule(dynamic, 8)
        for (int k = 0; k < freeCount; ++k) {
            out[k] = {sums[k].U.Value(), sums[k].V.Value()};
            if (cylinder) AddCylinder(*cylinder, axes, vortexes[attached + k].P, out[k]);
        }
        raised |= std::fetestexcept(kCheckedFaults);
    }
    std::fesetexceptflag(&before, FE_ALL_EXCEPT);
    bool finite = true;
    for (const Velocity& v : out)
        finite &= Finite(v);
    return defined && raised == 0 && finite;
}

}  // namespace

Velocity VelocityXYAt(std::span<const TVortex> vortexes, Extended H, const CylinderField* cylinder,
                      TRealPoint P, const DistanceFaultReport* onFault) {
    const std::vector<ElementAxes> axes = cylinder ? AxesOf(*cylinder) : std::vector<ElementAxes>();
    return VelocityXYWithAxes(vortexes, H, cylinder, axes, P, onFault);
}

void VelocitiesXYAt(std::span<const TVortex> vortexes, Extended H, const CylinderField* cylinder,
                    std::span<const TRealPoint> points, std::span<Velocity> out, int threads,
                    const DistanceFaultReport* onFault) {
    const std::vector<ElementAxes> axes = cylinder ? AxesOf(*cylinder) : std::vector<ElementAxes>();
    ParallelFor(static_cast<int>(points.size()), threads, [&](int k) {
        out[k] = VelocityXYWithAxes(vortexes, H, cylinder, axes, points[k], onFault);
    });
}

void FreeVortexVelocities(std::span<const TVortex> vortexes, int attached, Extended H,
                          const CylinderField* cylinder, std::span<Velocity> out, int threads,
                          const DistanceFaultReport* onFault) {
    const int freeCount = static_cast<int>(out.size());
    if (freeCount >= kMinFreeForPairs &&
        TryPairwiseSums(vortexes, attached, H, cylinder, out, std::max(1, threads)))
        return;
    // Few vortices, or something to report or to fault on: vortex by vortex.
    const std::vector<ElementAxes> axes = cylinder ? AxesOf(*cylinder) : std::vector<ElementAxes>();
    ParallelFor(freeCount, threads, [&](int k) {
        out[k] = VelocityXYWithAxes(vortexes, H, cylinder, axes, vortexes[attached + k].P, onFault);
    });
}

}  // namespace shelter
