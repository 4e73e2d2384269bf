// The time loop of the shelter flow: solve for the attached circulations and the cylinder's
// source densities, convect the free vortices and remove those that leave, shed new ones at the
// enabled separation choices, turn the cylinder.

#include <algorithm>
#include <cfenv>
#include <cmath>

#include <omp.h>

#include "core/Geometry.h"
#include "core/Matrix.h"
#include "core/Parallel.h"
#include "core/RunTexts.h"
#include "core/Threads.h"
#include "core/Vectors.h"
#include "shelterflow/engine/ShelterEngine.h"

namespace {

constexpr Extended kPi = kTwoPi / 2;

/// How far beyond a rib's box a step is still tested against the rib, m: far beyond the
/// roundings of the crossing test for ribs of any length the shelter can have.
constexpr Extended kRibReachMargin = 1e-6L;

/// How far outside the cylinder's inner boundary a vortex is put back, m.
constexpr Extended kCylinderSetBack = 1e-4L;

constexpr const char* kSolveFailure = "Ошибка при решении системы";

int SignOf(Extended v) {
    return (v > 0) - (v < 0);
}

bool IsUnit(TRealPoint v, TRealPoint unit) {
    return v.X == unit.X && v.Y == unit.Y;
}

}  // namespace

Extended ShelterEngine::VelocityAt(TRealPoint P, TRealPoint D) const {
    const shelter::CylinderField cylinder = CylinderNow();
    return shelter::VelocityAt(AllVortexes(), H, AreaWithCylinder ? &cylinder : nullptr, P, D,
                               &distanceFault_);
}

shelter::Velocity ShelterEngine::VelocityXYAt(TRealPoint P) const {
    if (LiteralPath) return {VelocityAt(P, kUnitX), VelocityAt(P, kUnitY)};
    const shelter::CylinderField cylinder = CylinderNow();
    return shelter::VelocityXYAt(AllVortexes(), H, AreaWithCylinder ? &cylinder : nullptr, P,
                                 &distanceFault_);
}

void ShelterEngine::VelocitiesAt(std::span<const TRealPoint> points,
                                 std::span<shelter::Velocity> out, int threads) const {
    const int useThreads = threads > 0 ? std::min(threads, Threads()) : Threads();
    if (LiteralPath) {
        for (size_t k = 0; k < points.size(); ++k)
            out[k] = VelocityXYAt(points[k]);
    } else {
        const shelter::CylinderField cylinder = CylinderNow();
        shelter::VelocitiesXYAt(AllVortexes(), H, AreaWithCylinder ? &cylinder : nullptr, points,
                                out, useThreads, &distanceFault_);
    }
    FlushMessages();
}

void ShelterEngine::Run(int MaxFree, int FreeCount, Extended ADt, Extended AMaxTime,
                        Extended StartTime) {
    BeginRun(MaxFree, FreeCount, ADt, AMaxTime, StartTime);
    StepToTheEnd();
}

void ShelterEngine::CheckRunInput(int MaxFree, int FreeCount, Extended ADt, Extended AMaxTime,
                                  Extended StartTime) const {
    if (!(ADt > 0) || !std::isfinite(ADt))
        throw InvalidInput("Шаг по времени должен быть больше нуля");
    if (!std::isfinite(AMaxTime) || !std::isfinite(StartTime))
        throw InvalidInput("Время моделирования задано некорректно");
    // A step too small to change the time would never end the run.
    const Extended latest = std::max(std::fabs(StartTime), std::fabs(AMaxTime));
    if (StartTime < AMaxTime && ADt < std::nextafter(latest, INFINITY) - latest)
        throw InvalidInput("Шаг по времени слишком мал для заданного времени моделирования");
    if (MaxFree < 0 || MaxFree > kMaxShelterFreeVortexes)
        throw InvalidInput(
            "Максимальное количество свободных вихрей должно лежать в пределах 0 … " +
            std::to_string(kMaxShelterFreeVortexes));
    if (FreeCount < 0 || FreeCount > static_cast<int>(Vortexes.size()) - FixedVortexCount)
        throw InvalidInput("Количество свободных вихрей задано некорректно");
}

void ShelterEngine::BeginRun(int MaxFree, int FreeCount, Extended ADt, Extended AMaxTime,
                             Extended StartTime) {
    if (running_) throw std::logic_error("a run is already in progress");
    CheckRunInput(MaxFree, FreeCount, ADt, AMaxTime, StartTime);

    ClearFaults();
    TakeSnapshot();
    const int32_t previousMaxFree = MaxFreeVortex;
    const Extended previousDt = Dt, previousMaxTime = MaxTime;
    running_ = true;
    try {
        StopFlag = false;
        BlockedBirths = 0;
        MaxFreeVortex = MaxFree;
        Dt = ADt;
        MaxTime = AMaxTime;
        CurTime = StartTime;
        // A smaller maximum keeps the oldest free vortices; a larger one makes room for more.
        FreeVortexCount = std::min(FreeCount, MaxFree);
        if (FreeVortexCount == 0) {
            CylinderAngle = 0;
            BuildArea();
        } else {
            Vortexes.resize(static_cast<size_t>(FixedVortexCount) + MaxFreeVortex);
            for (shelter::TBreakPoint& b : BreakPoints)
                if (b.LastShed >= FixedVortexCount + FreeVortexCount) b.LastShed = -2;
            // The cylinder is placed anew at its present angle, as a loaded structure has it,
            // so that a continued run depends only on what a vortex file holds.
            if (AreaWithCylinder) BuildCylinder(CountElements());
        }
        NewVortexes.resize(MaxFreeVortex);
        StatusText = AttachedVortexCountText(FixedVortexCount);
        SysSize = FixedVortexCount + EdgeElementCount + 1;
        SysSolution.resize(SysSize);
        FillSysMatr();
        if (FreeVortexCount != 0) FillRightSide();
        SolveSystem();
        CheckFaults();
    } catch (...) {
        // A run that cannot start leaves everything as it was.
        ReleaseRunStorage();
        RestoreSnapshot();
        MaxFreeVortex = previousMaxFree;
        Dt = previousDt;
        MaxTime = previousMaxTime;
        throw;
    }
    FlushMessages();
}

bool ShelterEngine::Step() {
    if (!running_ || StopFlag || !(CurTime < MaxTime)) return false;
    FramedStep([this] {
        CurTime = CurTime + Dt;
        DoTimeStep(FreeVortexCount, MaxFreeVortex);
        RotateCylinder();
    });
    return !StopFlag && CurTime < MaxTime;
}

void ShelterEngine::EndRun() {
    if (!running_) return;
    ReleaseRunStorage();
}

void ShelterEngine::ReleaseRunStorage() {
    FreeRealMatr(SysMatr, static_cast<int>(SysMatr.size()));
    FreeRealMatr(SysMatrCopy, static_cast<int>(SysMatrCopy.size()));
    SysSolution.clear();
    rightSide_.clear();
    running_ = false;
}

void ShelterEngine::TakeSnapshot() {
    snapshot_.vortexes.assign(Vortexes.begin(), Vortexes.end());
    snapshot_.freeCount = FreeVortexCount;
    snapshot_.time = CurTime;
    snapshot_.angle = CylinderAngle;
    snapshot_.breakPoints = BreakPoints;
    snapshot_.calcPoints.assign(CalcPoints.begin(), CalcPoints.end());
    snapshot_.edgeElements.assign(EdgeElements.begin(), EdgeElements.end());
    snapshot_.ribs.assign(Ribs.begin(), Ribs.end());
    snapshot_.innerRibs.assign(InnerRibs.begin(), InnerRibs.end());
}

void ShelterEngine::RestoreSnapshot() {
    Vortexes = snapshot_.vortexes;
    FreeVortexCount = snapshot_.freeCount;
    CurTime = snapshot_.time;
    CylinderAngle = snapshot_.angle;
    BreakPoints = snapshot_.breakPoints;
    CalcPoints = snapshot_.calcPoints;
    EdgeElements = snapshot_.edgeElements;
    Ribs = snapshot_.ribs;
    InnerRibs = snapshot_.innerRibs;
}

void ShelterEngine::FillSysMatr() {
    const int n = SysSize, F = FixedVortexCount, E = EdgeElementCount;
    if (n != F + E + 1 || n - 1 > static_cast<int>(CalcPoints.size()))
        throw std::logic_error("the system size does not fit the built boundary");
    CreateRealMatr(SysMatr, n, n + 1);
    FillSysMatrRows(n - 1, 0);
    // The circulations of the attached vortices add up to zero with the free ones; the source
    // densities do not enter.
    TRealArray& last = SysMatr[n - 1];
    for (int j = 0; j <= n; ++j)
        last[j] = j < F ? 1 : 0;
    CreateRealMatr(SysMatrCopy, n, n + 1);
    CopyRealMatr(SysMatr, SysMatrCopy, n, n + 1);
    if (!LiteralPath) {
        // A cylinder that will turn keeps the walls' part of the elimination for the turns.
        const bool turns = TurnRebuildsSystem();
        factorization_.Factor(SysMatr, n, Threads(), turns ? F : 0);
        KeepRightSide();
    }
}

void ShelterEngine::FillSysMatrRows(int rows, int wallRowsFrom) {
    const int n = SysSize, F = FixedVortexCount, E = EdgeElementCount;
    const shelter::CylinderField cylinder = CylinderNow();
    elementAxes_.resize(E);
    for (int k = 0; k < E; ++k)
        elementAxes_[k] =
            shelter::ElementAxes(EdgeElements[k].P1, EdgeElements[k].P2, cylinder.Functions);
    ParallelFor(rows, Threads(), [&](int i) {
        const shelter::TCalcPoint& c = CalcPoints[i];
        TRealArray& row = SysMatr[i];
        const int firstColumn = i < F ? wallRowsFrom : 0;
        for (int j = firstColumn; j < F; ++j)
            row[j] = VortexInfluence(c.P, Vortexes[j].P, c.N);
        // EdgeElementInfluence, with each element's axes formed once.
        for (int k = std::max(firstColumn - F, 0); k < E; ++k)
            row[F + k] = shelter::ElementView(c.P, elementAxes_[k]).Component(c.N);
        row[n - 1] = 1;
        Extended rhs = c.Vn;
        if (AreaWithCylinder) rhs = rhs - shelter::CylinderInfluence(cylinder, c.P, c.N);
        row[n] = rhs;
    });
}

void ShelterEngine::KeepRightSide() {
    const int n = SysSize;
    rightSide_.resize(n);
    for (int i = 0; i < n; ++i)
        rightSide_[i] = SysMatr[i][n];
}

bool ShelterEngine::TurnRebuildsSystem() const {
    return AreaWithCylinder && !ClassicModel && CylinderSpeed / CylinderR * Dt != 0;
}

void ShelterEngine::RefillTurnedCylinder() {
    // The walls' rows keep their vortex columns (nothing of the walls moved); the elements'
    // columns and the cylinder's rows are as FillSysMatr makes them for the new places.
    const int n = SysSize, F = FixedVortexCount, E = EdgeElementCount;
    FillSysMatrRows(F + E, F);
    CopyRealMatr(SysMatr, SysMatrCopy, n, n + 1);
    if (LiteralPath) return;
    if (static_cast<int>(turnedRows_.size()) != n) {
        turnedRows_.assign(n, 0);
        std::fill(turnedRows_.begin() + F, turnedRows_.begin() + F + E, 1);
    }
    factorization_.Refactor(SysMatr, n, F, turnedRows_, Threads());
    KeepRightSide();
}

void ShelterEngine::FillRightSide() {
    const int n = SysSize, F = FixedVortexCount, M = FreeVortexCount;
    const shelter::TVortex* free = Vortexes.data() + F;
    const shelter::CylinderField cylinder = CylinderNow();
    // The point's sum over the free vortices, whose positions and circulations come from `at`.
    auto rightSideOf = [&](int i, const auto& at) {
        const shelter::TCalcPoint& c = CalcPoints[i];
        Extended rhs = c.Vn;
        if (AreaWithCylinder) rhs = rhs - shelter::CylinderInfluence(cylinder, c.P, c.N);
        const TRealPoint P = c.P, N = c.N;
        for (int f = 0; f < M; ++f) {
            const shelter::TVortex v = at(f);
            rhs = rhs - VortexInfluence(P, v.P, N) * v.Gamma;
        }
        return rhs;
    };
    auto stored = [&](int f) { return free[f]; };
    Extended total = 0;
    for (int f = 0; f < M; ++f)
        total = total - free[f].Gamma;
    if (LiteralPath) {
        for (int i = 0; i < n - 1; ++i)
            SysMatr[i][n] = rightSideOf(i, stored);
        SysMatr[n - 1][n] = total;
        return;
    }
    // The hot loop reads the free vortices as split doubles when they all split exactly.
    freeSplit_.resize(M);
    bool split = true;
    for (int f = 0; split && f < M; ++f)
        split = freeSplit_[f].P.Split(free[f].P) && freeSplit_[f].Gamma.Split(free[f].Gamma);
    auto splitValue = [&](int f) {
        return shelter::TVortex{freeSplit_[f].P.Value(), freeSplit_[f].Gamma.Value()};
    };
    rightSide_.resize(n);
    if (split)
        ParallelFor(n - 1, Threads(), [&](int i) { rightSide_[i] = rightSideOf(i, splitValue); });
    else
        ParallelFor(n - 1, Threads(), [&](int i) { rightSide_[i] = rightSideOf(i, stored); });
    rightSide_[n - 1] = total;
}

void ShelterEngine::ShowSolverFailure(int column) {
    queuedMessages_.ShowMessage(std::to_string(column));
    queuedMessages_.ShowMessage(kSolveFailure);
}

void ShelterEngine::SolveSystem() {
    const int n = SysSize, F = FixedVortexCount;
    // A failed solve leaves the previous solution in place: the circulations and densities are
    // taken from it unchanged.
    if (LiteralPath) {
        if (!SolveGauss(SysMatr, n, SysSolution, &queuedMessages_))
            queuedMessages_.ShowMessage(kSolveFailure);
        CopyRealMatr(SysMatrCopy, SysMatr, n, n + 1);
    } else if (!factorization_.Solve(rightSide_, SysSolution)) {
        ShowSolverFailure(factorization_.ZeroPivotColumn());
    }
    for (int j = 0; j < F; ++j)
        Vortexes[j].Gamma = SysSolution[j];
    for (int k = 0; k < EdgeElementCount; ++k)
        EdgeElements[k].Sigma = SysSolution[F + k];
}

int ShelterEngine::FindBreakIndex(int RangeFrom, int RangeTo, TRealPoint Tangent) {
    // A segment with a single vortex has nothing to search: it sheds from that vortex (a search
    // from the next segment's first point would shed from another segment, or beyond the last
    // attached vortex for HA). The classic model searches downwards from RangeFrom all the same.
    if (RangeFrom > RangeTo && !ClassicModel) return RangeTo;
    const int step = RangeTo < RangeFrom ? -1 : 1;
    auto along = [&](int g) {
        const TRealPoint P = CalcPoints[g].P;
        if (!LiteralPath && IsUnit(Tangent, kUnitX)) return VelocityXYAt(P).U;
        if (!LiteralPath && IsUnit(Tangent, kUnitY)) return VelocityXYAt(P).V;
        return VelocityAt(P, Tangent);
    };
    // The last point before the along-wall velocity changes its sign, or the one before RangeTo.
    const int s0 = SignOf(along(RangeFrom));
    int g = RangeFrom;
    while (g != RangeTo && SignOf(along(g)) == s0)
        g += step;
    return g == RangeFrom ? g : g - step;
}

bool ShelterEngine::InOpening(TRealPoint d) const {
    const Extended theta = shelter::Angle(d, Functions());
    const Extended phi = CylinderAngle, end = CylinderAngle + CylExhaustAngle;
    return (phi <= theta && theta <= end) || (phi <= theta + kTwoPi && theta + kTwoPi <= end);
}

void ShelterEngine::ComputeFreeVelocities() {
    const int F = FixedVortexCount, M = FreeVortexCount;
    moveVelocity_.resize(M);
    if (LiteralPath) {
        for (int k = 0; k < M; ++k)
            moveVelocity_[k] = VelocityXYAt(Vortexes[F + k].P);
        return;
    }
    const shelter::CylinderField cylinder = CylinderNow();
    shelter::FreeVortexVelocities(AllVortexes(), F, H, AreaWithCylinder ? &cylinder : nullptr,
                                  moveVelocity_, Threads(), &distanceFault_);
}

bool ShelterEngine::PutBackInside(TRealPoint& P) const {
    const Extended low = H / 2, left = H / 2;
    const Extended right = RoomWidth - H / 2, top = RoomHeight - H / 2;
    if (P.X >= left && P.X <= right && P.Y >= low && P.Y <= top) return true;
    // The walls whose inner lines the vortex is beyond: a suction opening among them takes it.
    // The segment of the roof (AB, BC, CD) or of the floor (EF, FG, GH) above or below x.
    auto segmentAt = [&](int from, int to, Extended x) -> int {
        for (int s = from; s <= to; ++s) {
            const Extended a = std::min(WallRibs[s].P1.X, WallRibs[s].P2.X);
            const Extended b = std::max(WallRibs[s].P1.X, WallRibs[s].P2.X);
            if (a <= x && x <= b) return s;
        }
        return to;
    };
    const Extended x = std::clamp(P.X, Extended(0), RoomWidth);
    bool suction = false;
    if (P.X < left) suction |= WallRibs[kHA].Speed > 0;
    if (P.X > right) suction |= WallRibs[kDE].Speed > 0;
    if (P.Y < low) suction |= WallRibs[segmentAt(kEF, kGH, x)].Speed > 0;
    if (P.Y > top) suction |= WallRibs[segmentAt(kAB, kCD, x)].Speed > 0;
    if (suction) return false;
    P = {std::clamp(P.X, left + kWallSetBack, right - kWallSetBack),
         std::clamp(P.Y, low + kWallSetBack, top - kWallSetBack)};
    return true;
}

void ShelterEngine::MoveFreeVortexes() {
    const int F = FixedVortexCount, M = FreeVortexCount;
    // All velocities of a step come from the positions before the move.
    ComputeFreeVelocities();
    moveRemoved_.assign(M, 0);
    moveTarget_.resize(M);
    const TRealPoint C{CylinderX, CylinderY};
    const Extended rho = CylinderR + H / 2;
    const shelter::TRib& exhaust = InnerRibs[std::min(InnerExhaustRib, InnerRibCount - 1)];
    // The inner ribs a step cannot reach are passed over: their tests would change nothing.
    ribReach_.assign(InnerRibCount, ReachBox{});
    if (!LiteralPath)
        for (int j = 0; j < InnerRibCount; ++j) {
            ribReach_[j].Include(InnerRibs[j].P1);
            ribReach_[j].Include(InnerRibs[j].P2);
            ribReach_[j].Finish(kRibReachMargin);
        }
    ParallelFor(M, Threads(), [&](int k) {
        const TRealPoint P = Vortexes[F + k].P;
        bool removed = false;
        if (AreaWithCylinder) {
            // Inside the cylinder's inner boundary: gone, unless it lies in the opening and not
            // deeper than the opening's chord. The centre itself has no direction to judge by.
            const TRealPoint d = P - C;
            const Extended r = VectorLength(d);
            if (r < rho) {
                if (r == 0 || !InOpening(d)) {
                    removed = true;
                } else {
                    const TRealPoint Q{C.X + d.X * rho / r, C.Y + d.Y * rho / r};
                    removed = SegmentsIntersect(P, Q, exhaust.P1, exhaust.P2);
                }
            }
        }
        TRealPoint target = P;
        if (!removed) {
            const shelter::Velocity vel = moveVelocity_[k];
            target = {P.X + vel.U * Dt, P.Y + vel.V * Dt};
            bool crossedAny = false;
            for (int j = 0; j < InnerRibCount && !removed; ++j) {
                if (ribReach_[j].Misses(P, target)) continue;
                TRealPoint X;
                bool crossed;
                shelter::SlideStep(P, target, InnerRibs[j], X, crossed);
                target = X;
                crossedAny |= crossed;
                removed = crossed && InnerRibs[j].Speed > 0;  // drawn into a suction opening
            }
            for (int j = 0; crossedAny && j < InnerRibCount && !removed; ++j) {
                if (ribReach_[j].Misses(P, target)) continue;
                TRealPoint X;
                bool crossed;
                shelter::ClipStep(P, target, InnerRibs[j], X, crossed);
                target = X;
                removed = crossed && InnerRibs[j].Speed > 0;
            }
        }
        if (!removed && AreaWithCylinder) {
            const TRealPoint d = target - C;
            const Extended r = VectorLength(d);
            if (r < rho && (r == 0 || !InOpening(d))) {
                if (r == 0)
                    removed = true;  // fell onto the centre: no direction to push it out along
                else
                    target = {C.X + d.X * (rho + kCylinderSetBack) / r,
                              C.Y + d.Y * (rho + kCylinderSetBack) / r};
            }
        }
        if (!removed && !ClassicModel) removed = !PutBackInside(target);
        moveRemoved_[k] = removed;
        moveTarget_[k] = target;
    });

    // The survivors in order; every separation choice follows its newest vortex to its new index,
    // or forgets it (-2) when it was removed.
    if (static_cast<int>(NewVortexes.size()) < M) NewVortexes.resize(M);
    std::vector<int32_t>& newIndex = moveNewIndex_;
    newIndex.assign(M, -2);
    int survivors = 0;
    for (int k = 0; k < M; ++k)
        if (!moveRemoved_[k]) {
            newIndex[k] = F + survivors;
            NewVortexes[survivors++] = {moveTarget_[k], Vortexes[F + k].Gamma};
        }
    if (ClassicModel)
        FollowRemovalsClassically();
    else
        for (shelter::TBreakPoint& b : BreakPoints)
            if (b.LastShed >= F && b.LastShed < F + M) b.LastShed = newIndex[b.LastShed - F];
    FreeVortexCount = survivors;
    std::copy_n(NewVortexes.begin(), survivors, Vortexes.begin() + F);
}

void ShelterEngine::FollowRemovalsClassically() {
    // Every removal, in the order of the vortices, compares its index before the pass with the
    // records as earlier removals of the same pass have already decremented them: after two
    // removals a record can be forgotten while its vortex lives, or keep an index that now names
    // another vortex.
    const int F = FixedVortexCount;
    for (int k = 0; k < static_cast<int>(moveRemoved_.size()); ++k) {
        if (!moveRemoved_[k]) continue;
        const int i = F + k;
        for (shelter::TBreakPoint& b : BreakPoints) {
            if (b.LastShed > i)
                b.LastShed -= 1;
            else if (b.LastShed == i)
                b.LastShed = -2;
        }
    }
}

bool ShelterEngine::WithinCalcPointCore(TRealPoint P) const {
    const Extended core = H / 2;
    for (int i = 0; i < CalcPointCount; ++i)
        if (DistPointAndPoint(P, CalcPoints[i].P) < core) return true;
    return false;
}

Extended ShelterEngine::ShedCirculation(const shelter::TBreakPoint& b, const shelter::TVortex& at,
                                        TRealPoint birth) const {
    // The attached vortex stands for the wall's vortex sheet over one spacing: the sheet's
    // strength, circulation per metre, is its circulation over H, and is the slip speed there.
    // What separates between two births is the piece of that sheet the choice's newest vortex
    // has drawn out behind it, as long as its distance from the birth place. So the circulation
    // shed per second is the sheet's strength times the speed it leaves at, whatever the step;
    // taking the attached circulation at every birth made it grow as the step shrank. Without a
    // newest vortex to measure by, the sheet is taken to have left for one step at its mean
    // speed, half its slip speed (the classical rate: the slip speed squared over two). Never
    // more than the attached vortex holds: a step so long that the sheet would leave more than a
    // spacing sheds the attached circulation whole.
    const Extended strength = at.Gamma / H;
    const Extended drawn = b.LastShed >= 0
                               ? DistPointAndPoint(birth, Vortexes[b.LastShed].P, &distanceFault_)
                               : std::fabs(strength) * Dt / 2;
    return strength * std::min(drawn, H);
}

void ShelterEngine::DoTimeStep(int32_t& FreeCount, int MaxFree) {
    const int F = FixedVortexCount;
    for (shelter::TBreakPoint& b : BreakPoints)
        if (b.Kind == 1 && b.Enabled) b.Index = FindBreakIndex(b.RangeFrom, b.RangeTo, b.Tangent);
    MoveFreeVortexes();
    if (static_cast<int>(Vortexes.size()) < F + MaxFree)
        Vortexes.resize(static_cast<size_t>(F) + MaxFree);
    // The attached vortices shed from in this step: in the sound model one attached vortex sheds
    // once a step, however many separation choices point at it (a fixed point and a segment's
    // moving point may both sit on a single-vortex segment, and two identical vortices would be
    // born on top of each other).
    int shedFrom[kShelterBreakPointCount];
    int shedCount = 0;
    for (shelter::TBreakPoint& b : BreakPoints) {
        if (!b.Enabled) continue;
        if (FreeCount >= MaxFree) {
            // Every front end says so: the status bar shows this text after the step.
            StatusText = BlockedBirthsText(MaxFree, ++BlockedBirths);
            continue;
        }
        if (!ClassicModel &&
            std::find(shedFrom, shedFrom + shedCount, b.Index) != shedFrom + shedCount)
            continue;
        FreeCount += 1;
        const int j = F + FreeCount - 1;
        const shelter::TVortex& at = Vortexes[b.Index];
        const TRealPoint birth{at.P.X + b.Offset.X, at.P.Y + b.Offset.Y};
        Vortexes[j] = {birth, ClassicModel ? at.Gamma : ShedCirculation(b, at, birth)};
        // The newest vortex of this choice has not gone far enough yet: none is born. Nor is
        // one born within the core of a calculation point, where it would meet a neighbouring
        // wall's boundary condition head-on (a corner that a single-vortex segment sheds from).
        if ((b.LastShed >= 0 && DistPointAndPoint(Vortexes[j].P, Vortexes[b.LastShed].P,
                                                  &distanceFault_) < HPrevious) ||
            (!ClassicModel && WithinCalcPointCore(Vortexes[j].P))) {
            FreeCount -= 1;
        } else {
            b.LastShed = j;
            shedFrom[shedCount++] = b.Index;
        }
    }
    // A cylinder that turns next builds and solves the system for its new place; a solve here,
    // for the place it leaves, would be overwritten before anything reads it.
    if (TurnRebuildsSystem()) return;
    FillRightSide();
    SolveSystem();
}

void ShelterEngine::RotateCylinder() {
    if (!AreaWithCylinder) return;
    const Extended dphi = CylinderSpeed / CylinderR * Dt;
    CylinderAngle = CylinderAngle + dphi;
    // The angle stays in [-pi, pi] both ways, so that the opening's angles stay comparable with
    // the polar angles of points (a clockwise cylinder would otherwise lose its opening once
    // turned past -pi - alpha). The classic model wraps at +pi only.
    if (CylinderAngle > kPi) CylinderAngle = CylinderAngle - kTwoPi;
    if (CylinderAngle < -kPi && !ClassicModel) CylinderAngle = CylinderAngle + kTwoPi;
    if (!ClassicModel) {
        // The cylinder is placed at its new angle as a loaded structure has it, and the boundary
        // system is built for where its elements and calculation points now are, so that the
        // field after the step keeps the normal speeds on the turned surface too.
        if (dphi == 0) return;
        const int elementsBefore = EdgeElementCount;
        BuildCylinder(CountElements());
        if (!running_) return;
        if (EdgeElementCount == elementsBefore &&
            SysSize == FixedVortexCount + EdgeElementCount + 1) {
            RefillTurnedCylinder();
        } else {
            // The opening's chord, rounded anew at this angle, has another element count.
            SysSize = FixedVortexCount + EdgeElementCount + 1;
            SysSolution.resize(SysSize);
            FillSysMatr();
        }
        FillRightSide();
        SolveSystem();
        return;
    }
    // The classic model turns everything by the step's angle and keeps the run's first matrix.
    const TRealPoint C{CylinderX, CylinderY};
    const double phi = static_cast<double>(dphi);
    const Elementary functions = Functions();
    auto turn = [&](TRealPoint& p) {
        TRealPoint X;
        shelter::Rotate(p - C, X, phi, functions);
        p = {C.X + X.X, C.Y + X.Y};
    };
    for (int k = 0; k < EdgeElementCount; ++k) {
        turn(EdgeElements[k].P1);
        turn(EdgeElements[k].P2);
    }
    for (int i = FixedVortexCount; i < CalcPointCount; ++i) {
        turn(CalcPoints[i].P);
        TRealPoint N;
        shelter::Rotate(CalcPoints[i].N, N, phi, functions);
        CalcPoints[i].N = N;
    }
    for (int k = WallRibCount; k < RibCount; ++k) {
        turn(Ribs[k].P1);
        turn(Ribs[k].P2);
    }
    for (int k = InnerWallRibCount; k < InnerRibCount; ++k) {
        turn(InnerRibs[k].P1);
        turn(InnerRibs[k].P2);
    }
}

ShelterEngine::BoundaryCheck ShelterEngine::BoundaryResidual() const {
    const int F = FixedVortexCount, E = EdgeElementCount, n = F + E;
    if (n > CalcPointCount) return {};
    const shelter::CylinderField cylinder = CylinderNow();
    const std::span<const shelter::TVortex> all = AllVortexes();
    std::vector<Extended> residual(CalcPointCount);
    ParallelFor(CalcPointCount, Threads(), [&](int i) {
        const shelter::TCalcPoint& c = CalcPoints[i];
        Extended vn = 0;
        for (const shelter::TVortex& v : all)
            vn = vn + VortexInfluence(c.P, v.P, c.N) * v.Gamma;
        if (AreaWithCylinder) {
            for (int k = 0; k < E; ++k)
                vn = vn + shelter::EdgeElementInfluence(c.P, EdgeElements[k].P1, EdgeElements[k].P2,
                                                        c.N, cylinder.Functions) *
                              EdgeElements[k].Sigma;
            vn = vn + shelter::CylinderInfluence(cylinder, c.P, c.N);
        }
        residual[i] = vn - c.Vn;
    });
    // The system adds one free constant to every equation (what the discrete walls let through
    // beyond the openings' balance); the residual is taken about the constant that fits best.
    if (residual.empty()) return {};
    const auto [low, high] = std::minmax_element(residual.begin(), residual.end());
    return {(*high - *low) / 2, (*high + *low) / 2};
}
