// The time loop of the room flow: solve for the attached circulations, convect the free
// vortices, shed new ones at the separation points, record pulsations.

#include <algorithm>
#include <cfenv>
#include <cmath>

#include <omp.h>

#include "core/Geometry.h"
#include "core/Limits.h"
#include "core/Matrix.h"
#include "core/Parallel.h"
#include "core/Threads.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomTexts.h"

namespace {

/// How far beyond the inner edge of a wall band a vortex shed at a moving point starts, m.
constexpr Extended kShedClearance = 0.001L;

int SignOf(double v) {
    return (v > 0) - (v < 0);
}

}  // namespace

std::array<RoomEngine::WallReach, kRoomRibCount> RoomEngine::WallReaches() const {
    // A step whose box misses a band's box (grown by the end circles' radius) cannot cross an edge
    // of the band: a crossing that the test reports with line values above its 1e-10 tolerance
    // is a real one, and a real crossing point lies in both boxes. Nor can the step end within
    // H/2 of the wall's ends. So the wall can be passed over without changing the result.
    std::array<WallReach, kRoomRibCount> reach{};
    const Extended grow = static_cast<Extended>(H) / 2 + 1e-9L;
    for (int j = 0; j < RibCount && j < kRoomRibCount; ++j) {
        for (const room::TRib& edge : RibBands[j]) {
            reach[j].Include(edge.P1);
            reach[j].Include(edge.P2);
        }
        reach[j].Finish(grow);
    }
    return reach;
}

double RoomEngine::VelocityAt(TRealPoint P, TRealPoint D, int Skip) const {
    return room::VelocityAt(AllVortexes(), H, P, D, Skip, &distanceFault_);
}

VelocityXY RoomEngine::VelocityXYAt(TRealPoint P, int Skip) const {
    if (LiteralPath) return {VelocityAt(P, kUnitX, Skip), VelocityAt(P, kUnitY, Skip)};
    return room::VelocityXYAt(AllVortexes(), H, P, Skip, &distanceFault_);
}

void RoomEngine::Run(int MaxFree, int FreeCount, double ADt, double AMaxTime, double StartTime) {
    BeginRun(MaxFree, FreeCount, ADt, AMaxTime, StartTime);
    StepToTheEnd();
}

void RoomEngine::CheckRunInput(int MaxFree, int FreeCount, double ADt, double AMaxTime,
                               double StartTime) const {
    if (running_) throw std::logic_error("a run is already in progress");
    if (!(ADt > 0) || !std::isfinite(ADt))
        throw InvalidInput("Шаг по времени должен быть больше нуля");
    if (!std::isfinite(AMaxTime) || !std::isfinite(StartTime))
        throw InvalidInput("Время моделирования задано некорректно");
    if (MaxFree < 0)
        throw InvalidInput("Максимальное количество свободных вихрей не может быть отрицательным");
    if (MaxFree > kMaxFreeVortexLimit) throw InvalidInput(MaxFreeVortexTooLargeText(MaxFree));
    // The attached vortices are the system's unknowns (with the total circulation's row); a
    // new run builds them again from the parameters first.
    CheckUnknownCount((FreeCount == 0 ? AttachedVortexCountToBuild() : FixedVortexCount) + 1);
    if (FreeCount < 0 || FreeCount > static_cast<int>(Vortexes.size()) - FixedVortexCount)
        throw InvalidInput("Количество свободных вихрей задано некорректно");
    if (UsePulsation && (PulsePointCnt < 1 || PulsePointCnt > static_cast<int>(PulsePoints.size())))
        throw InvalidInput("Не заданы точки для расчета пульсаций");
}

RunProposal RoomEngine::ProposeRun() const {
    RunProposal p;
    // In Extended and clamped before any integer conversion: a time or a step count beyond the
    // integers gives a proposal, not an overflow.
    const Extended wholeSeconds = std::trunc(static_cast<Extended>(CurTime)) + 1;
    p.MaxTime = static_cast<double>(wholeSeconds);
    const Extended steps = std::nearbyint(wholeSeconds / Dt);
    const Extended bounded =
        std::isnan(steps) ? 0 : std::clamp<Extended>(steps, 0, kMaxFreeVortexLimit);
    p.MaxFree = std::max(static_cast<int32_t>(bounded), FreeVortexCount);
    p.Dt = Dt;
    return p;
}

void RoomEngine::BeginRun(int MaxFree, int FreeCount, double ADt, double AMaxTime,
                          double StartTime) {
    CheckRunInput(MaxFree, FreeCount, ADt, AMaxTime, StartTime);

    ClearFaults();
    TakeSnapshot();
    running_ = true;
    try {
        if (UsePulsation) {
            CreateRealMatr(pulseU_, PulsePointCnt, 20);
            CreateRealMatr(pulseV_, PulsePointCnt, 20);
            pulseSamples_ = 0;
            pulseStart_ = StartTime;
        }
        StopFlag = false;
        CoreRadius = H / 2;
        MaxFreeVortex = MaxFree;
        Dt = ADt;
        MaxTime = AMaxTime;
        CurTime = StartTime;
        // A smaller maximum keeps the oldest free vortices; a larger one makes room for more.
        FreeVortexCount = std::min(FreeCount, MaxFree);
        if (FreeVortexCount == 0)
            BuildArea();
        else
            Vortexes.resize(FixedVortexCount + MaxFreeVortex);
        NewVortexes.resize(MaxFreeVortex);
        SysSolution.resize(FixedVortexCount + 1);
        FillSysMatr();
        if (FreeVortexCount != 0) FillRightSide();
        SolveSystem();
        CheckFaults();
    } catch (...) {
        ReleaseRunStorage();
        throw;
    }
    FlushMessages();
}

bool RoomEngine::Step() {
    if (!running_ || StopFlag || !(CurTime <= MaxTime)) return false;
    // A failed step ends the run; the samples recorded so far are still written.
    FramedStep([this] {
        if (UsePulsation) TakePulsationSample();
        CurTime = static_cast<double>(static_cast<Extended>(CurTime) + Dt);
        for (TBreakPoint& b : BreakPoints)
            if (b.Kind == 1 && b.Enabled) b.Index = FindBreakIndex(b.RangeFrom, b.RangeTo);
        MoveFreeVortexes();
        ShedVortexes();
        FillRightSide();
        SolveSystem();
    });
    return !StopFlag && CurTime <= MaxTime;
}

void RoomEngine::EndRun() {
    if (!running_) return;
    ReleaseRunStorage();
    if (UsePulsation) {
        WritePulsationFile();
        FreeRealMatr(pulseU_, static_cast<int>(pulseU_.size()));
        FreeRealMatr(pulseV_, static_cast<int>(pulseV_.size()));
    }
}

namespace {
template <class T>
void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}
template <class T>
size_t Held(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}
}  // namespace

void RoomEngine::ReleaseRunStorage() {
    // Everything sized by the run goes, so that a large run does not keep its memory; the vortex
    // list stays as it is, for Continue, drawing and saving.
    FreeRealMatr(SysMatr, static_cast<int>(SysMatr.size()));
    FreeRealMatr(SysMatrCopy, static_cast<int>(SysMatrCopy.size()));
    Release(SysSolution);
    Release(rightSide_);
    Release(NewVortexes);
    Release(snapshot_.vortexes);
    Release(moveTarget_);
    Release(moveVelocity_);
    Release(freeSplit_);
    Release(moveRemoved_);
    factorization_ = GaussFactorization{};
    running_ = false;
}

size_t RoomEngine::RunStorageBytes() const {
    size_t bytes = Held(SysSolution) + Held(rightSide_) + Held(NewVortexes) +
                   Held(snapshot_.vortexes) + Held(moveTarget_) + Held(moveVelocity_) +
                   Held(freeSplit_) + Held(moveRemoved_) + factorization_.HeldBytes();
    for (const TRealMatr* m : {&SysMatr, &SysMatrCopy})
        for (const TRealArray& row : *m)
            bytes += Held(row);
    return bytes;
}

void RoomEngine::TakeSnapshot() {
    // Only the places in use: the rest of the list is free room whose content does not matter.
    snapshot_.size = Vortexes.size();
    snapshot_.vortexes.assign(
        Vortexes.begin(),
        Vortexes.begin() + std::min<size_t>(Vortexes.size(), FixedVortexCount + FreeVortexCount));
    snapshot_.freeCount = FreeVortexCount;
    snapshot_.time = CurTime;
    snapshot_.breakPoints = BreakPoints;
}

void RoomEngine::RestoreSnapshot() {
    Vortexes.resize(snapshot_.size);
    std::copy(snapshot_.vortexes.begin(), snapshot_.vortexes.end(), Vortexes.begin());
    FreeVortexCount = snapshot_.freeCount;
    CurTime = snapshot_.time;
    BreakPoints = snapshot_.breakPoints;
}

void RoomEngine::FillSysMatr() {
    const int N = FixedVortexCount;
    CreateRealMatr(SysMatr, N + 1, N + 2);
    ParallelFor(N, Threads(), [&](int i) {
        const room::TCalcPoint& c = CalcPoints[i];
        TRealArray& row = SysMatr[i];
        for (int b = 0; b < N; ++b)
            row[b] = room::VortexInfluence(c.P, Vortexes[b].P, c.N);
        row[N] = 1;
        row[N + 1] = c.Vn;
    });
    for (int b = 0; b < N; ++b)
        SysMatr[N][b] = 1;
    SysMatr[N][N] = 0;
    SysMatr[N][N + 1] = 0;
    CreateRealMatr(SysMatrCopy, N + 1, N + 2);
    CopyRealMatr(SysMatr, SysMatrCopy, N + 1, N + 2);
    if (!LiteralPath) {
        factorization_.Factor(SysMatr, N + 1, Threads());
        rightSide_.resize(N + 1);
        for (int i = 0; i <= N; ++i)
            rightSide_[i] = SysMatr[i][N + 1];
    }
}

void RoomEngine::FillRightSide() {
    const int N = FixedVortexCount, M = FreeVortexCount;
    const room::TVortex* free = Vortexes.data() + N;
    auto rightSideOf = [&](int i, const auto& positionOf) {
        const room::TCalcPoint& c = CalcPoints[i];
        Extended rhs = c.Vn;
        for (int k = 0; k < M; ++k)
            rhs = rhs - static_cast<Extended>(room::VortexInfluence(c.P, positionOf(k), c.N)) *
                            free[k].Gamma;
        return rhs;
    };
    auto position = [&](int k) { return free[k].P; };
    Extended total = 0;
    for (int k = 0; k < M; ++k)
        total = total - free[k].Gamma;
    if (LiteralPath) {
        for (int i = 0; i < N; ++i)
            SysMatr[i][N + 1] = rightSideOf(i, position);
        SysMatr[N][N + 1] = total;
        return;
    }
    // The hot loop reads the positions as split doubles when they all split exactly.
    freeSplit_.resize(M);
    bool split = true;
    for (int k = 0; split && k < M; ++k)
        split = freeSplit_[k].Split(free[k].P);
    auto splitPosition = [&](int k) { return freeSplit_[k].Value(); };
    if (split)
        ParallelFor(N, Threads(), [&](int i) { rightSide_[i] = rightSideOf(i, splitPosition); });
    else
        ParallelFor(N, Threads(), [&](int i) { rightSide_[i] = rightSideOf(i, position); });
    rightSide_[N] = total;
}

void RoomEngine::SolveSystem() {
    const int N = FixedVortexCount;
    // A singular system leaves the previous solution in place: the circulations are taken from
    // it unchanged.
    if (LiteralPath) {
        SolveGauss(SysMatr, N + 1, SysSolution);
        CopyRealMatr(SysMatrCopy, SysMatr, N + 1, N + 2);
    } else {
        factorization_.Solve(rightSide_, SysSolution);
    }
    for (int d = 0; d < N; ++d)
        Vortexes[d].Gamma = static_cast<double>(SysSolution[d]);
}

int RoomEngine::FindBreakIndex(int RangeFrom, int RangeTo) {
    const int step = RangeTo < RangeFrom ? -1 : 1;
    if (LiteralPath || RangeFrom == RangeTo) {
        auto signAt = [&](int i) { return SignOf(VelocityAt(CalcPoints[i].P, kUnitX, -1)); };
        const int s0 = signAt(RangeFrom);
        int i = RangeFrom;
        while (i != RangeTo) {
            if (signAt(i) != s0) break;
            i += step;
        }
        return i - step;
    }
    // The same walk, with the signs of the next few points (the first of them gives the sign to
    // compare with) computed ahead, a few points in step on each thread; a few of them are
    // wasted where the walk stops.
    const int threads = Threads();
    const int perThread = 4;
    const int chunk = perThread * threads;
    std::vector<TRealPoint> points(chunk);
    std::vector<double> speeds(chunk);
    int i = RangeFrom, s0 = 0;
    while (i != RangeTo) {
        const int ahead = std::min(chunk, (RangeTo - i) * step);
        for (int k = 0; k < ahead; ++k)
            points[k] = CalcPoints[i + k * step].P;
        ParallelFor((ahead + perThread - 1) / perThread, threads, [&](int t) {
            const int from = t * perThread, count = std::min(perThread, ahead - from);
            room::VelocityXAtPoints(AllVortexes(), H, {&points[from], static_cast<size_t>(count)},
                                    {&speeds[from], static_cast<size_t>(count)}, &distanceFault_);
        });
        if (i == RangeFrom) s0 = SignOf(speeds[0]);
        for (int k = 0; k < ahead; ++k, i += step)
            if (SignOf(speeds[k]) != s0) return i - step;
    }
    return i - step;
}

void RoomEngine::MoveFreeVortexes() {
    const int N = FixedVortexCount, M = FreeVortexCount;
    const Extended halfH = static_cast<Extended>(H) / 2;
    // All velocities of a step come from the positions before the move.
    moveVelocity_.resize(M);
    if (LiteralPath)
        for (int k = 0; k < M; ++k)
            moveVelocity_[k] = VelocityXYAt(Vortexes[N + k].P, N + k);
    else
        room::FreeVortexVelocities(AllVortexes(), N, H, moveVelocity_, Threads(), &distanceFault_);
    moveRemoved_.assign(M, 0);
    moveTarget_.resize(M);
    const std::array<WallReach, kRoomRibCount> reach = WallReaches();
    ParallelFor(M, Threads(), [&](int k) {
        const TRealPoint p = Vortexes[N + k].P;
        const VelocityXY vel = moveVelocity_[k];
        TRealPoint Q{p.X + static_cast<Extended>(vel.U) * Dt,
                     p.Y + static_cast<Extended>(vel.V) * Dt};
        for (int j = 0; j < RibCount; ++j) {
            if (!LiteralPath && reach[j].Misses(p, Q)) continue;
            TRealPoint X;
            bool f1, f2, f3;
            room::ClipStepByRibs(p, Q, RibBands[j], X, f1);
            Q = X;
            room::PushOutOfCircle(Q, Ribs[j].P1, halfH, X, f2);
            Q = X;
            room::PushOutOfCircle(Q, Ribs[j].P2, halfH, X, f3);
            Q = X;
            if (j == ExhaustRib && (f1 || f2 || f3)) {
                moveRemoved_[k] = 1;  // drawn into the exhaust
                break;
            }
        }
        moveTarget_[k] = Q;
    });
    int survivors = 0;
    for (int k = 0; k < M; ++k)
        if (!moveRemoved_[k]) NewVortexes[survivors++] = {moveTarget_[k], Vortexes[N + k].Gamma};
    FreeVortexCount = survivors;
    std::copy_n(NewVortexes.begin(), survivors, Vortexes.begin() + N);
}

void RoomEngine::ShedVortexes() {
    const int N = FixedVortexCount;
    int shed = 0;
    for (const TBreakPoint& b : BreakPoints) {
        if (FreeVortexCount >= MaxFreeVortex || !b.Enabled) continue;
        room::TVortex born;
        if (b.Kind == 0) {
            const room::TVortex& a = Vortexes[b.Index];
            // The vortices shed earlier in this step do not act on this corner.
            FreeVortexCount -= shed;
            const VelocityXY vel = VelocityXYAt(a.P, b.Index);
            FreeVortexCount += shed;
            const double w = static_cast<double>(std::sqrt(static_cast<Extended>(vel.U) * vel.U +
                                                           static_cast<Extended>(vel.V) * vel.V));
            // Still air at the corner gives no direction to shed in: nothing leaves it this step.
            if (w == 0) continue;
            TRealPoint p{a.P.X + static_cast<Extended>(CoreRadius) * vel.U / w,
                         a.P.Y + static_cast<Extended>(CoreRadius) * vel.V / w};
            for (int j = 0; j < RibCount; ++j) {
                TRealPoint X;
                room::PushOutOfBand(p, RibBands[j], X);
                p = X;
            }
            born = {p, a.Gamma};
        } else {
            const room::TCalcPoint& c = CalcPoints[b.Index];
            const int sigma = (b.RangeTo > b.RangeFrom) - (b.RangeTo < b.RangeFrom);
            const Extended halfH = static_cast<Extended>(H) / 2;
            born = {{c.P.X + halfH * sigma, c.P.Y - (halfH + kShedClearance) * c.N.Y},
                    Vortexes[b.Index].Gamma};
        }
        FreeVortexCount += 1;
        Vortexes[N + FreeVortexCount - 1] = born;
        shed += 1;
    }
}
