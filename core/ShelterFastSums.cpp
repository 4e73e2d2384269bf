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
#include "core/TileSchedule.h"

namespace shelter {
namespace {

constexpr TRealPoint kUnitX{1, 0};
constexpr TRealPoint kUnitY{0, 1};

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
bool AddVortexRange(const TVortex* first, const TVortex* last, TRealPoint P,
                    const CoreSetup& core, Velocity& sum) {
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
    for (const TEdgeElement& e : cylinder.Elements)
        axes.emplace_back(e.P1, e.P2);
    return axes;
}

/// Adds the cylinder's elements and rotation at P, after the vortices, as VelocityAt does.
void AddCylinder(const CylinderField& cylinder, std::span<const ElementAxes> axes, TRealPoint P,
                 Velocity& sum) {
    for (size_t k = 0; k < axes.size(); ++k) {
        const ElementView view(P, axes[k]);
        const Extended sigma = cylinder.Elements[k].Sigma;
        sum.U = sum.U + view.Component(kUnitX) * sigma;
        sum.V = sum.V + view.Component(kUnitY) * sigma;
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

/// The sums of one thread, a tile at a time.
class PairwiseSums {
  public:
    PairwiseSums(std::span<const TVortex> vortexes, int attached, const CoreSetup& core,
                 std::span<Velocity> out)
        : all_(vortexes.data()),
          attachedCount_(attached),
          freeCount_(static_cast<int>(vortexes.size()) - attached),
          core_(core),
          out_(out) {}

    /// Starts the sums of the free vortices of block J with the attached vortices, which come
    /// first in every sum.
    bool StartWithAttached(int J) {
        const int j0 = attachedCount_ + J * kBlock;
        const int nj = std::min(kBlock, freeCount_ - J * kBlock);
        bool defined = true;
        for (int b = 0; b < nj; ++b) {
            Sums(j0 + b) = {};
            defined &=
                AddVortexRange(all_, all_ + attachedCount_, all_[j0 + b].P, core_, Sums(j0 + b));
        }
        return defined;
    }

    /// Adds the terms between the free blocks I and J (I <= J): J's vortices to the sums of I's
    /// and, when the blocks differ, I's to the sums of J's. A sum of I's receives J's vortices in
    /// order along the inner loop, a sum of J's receives I's in order along the outer one. On the
    /// diagonal the pairs a < b stand for both orders: a vortex's sum has received the vortices
    /// before it (as the second of their pairs) when its own row begins, and its own term is zero.
    bool AddTile(int I, int J) {
        const int i0 = attachedCount_ + I * kBlock, ni = std::min(kBlock, freeCount_ - I * kBlock);
        const int j0 = attachedCount_ + J * kBlock, nj = std::min(kBlock, freeCount_ - J * kBlock);
        const bool diagonal = I == J;
        bool defined = true;
        for (int a = 0; a < ni; ++a) {
            const TVortex& x = all_[i0 + a];
            // The quotients of x acting on y are the negatives of those of y acting on x; the
            // sign goes onto the circulation, as a product changes sign with a factor.
            const Extended reverseGamma = -x.Gamma;
            Velocity sum = Sums(i0 + a);
            for (int b = diagonal ? a + 1 : 0; b < nj; ++b) {
                const TVortex& y = all_[j0 + b];
                const Extended dx = x.P.X - y.P.X;
                const Extended dy = x.P.Y - y.P.Y;
                const Extended r2 = dx * dx + dy * dy;
                Velocity& other = Sums(j0 + b);
                if (r2 >= core_.bareR2) [[likely]] {
                    const Velocity q = BareQuotients(dx, dy, r2);
                    sum.U = sum.U + q.U * y.Gamma;
                    sum.V = sum.V + q.V * y.Gamma;
                    other.U = other.U + q.U * reverseGamma;
                    other.V = other.V + q.V * reverseGamma;
                } else {
                    defined &= AddNearPair(x, y, dx, dy, r2, core_, sum, other);
                }
            }
            Sums(i0 + a) = sum;
        }
        return defined;
    }

  private:
    Velocity& Sums(int vortex) { return out_[vortex - attachedCount_]; }

    const TVortex* const all_;
    const int attachedCount_;
    const int freeCount_;
    const CoreSetup core_;
    const std::span<Velocity> out_;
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
    bool defined = true;
    int raised = 0;
    std::fexcept_t before;
    std::fegetexceptflag(&before, FE_ALL_EXCEPT);
#pragma omp parallel num_threads(threads) reduction(& : defined) reduction(| : raised)
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        PairwiseSums sums(vortexes, attached, core, out);
#pragma omp for schedule(dynamic, 1)
        for (int J = 0; J < blocks; ++J)
            defined &= sums.StartWithAttached(J);
        schedule.Run([&](int I, int J) { defined &= sums.AddTile(I, J); });
        if (cylinder) {
#pragma omp for schedule(dynamic, 8)
            for (int k = 0; k < freeCount; ++k)
                AddCylinder(*cylinder, axes, vortexes[attached + k].P, out[k]);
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
