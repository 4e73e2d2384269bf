// The dust run on the shelter's vortex flow: the engine as the carrier of the particles.

#include <stdexcept>

#include "shelterflow/engine/ShelterEngine.h"

namespace {

/// The shelter's flow seen by the concentration run; moving vortices step as a run does.
class ShelterCarrier : public shelter::DustCarrier {
  public:
    // The three callbacks are made inside ShelterEngine's own member function because they use its
    // private members, which this class cannot reach. The engine is held by reference and must
    // outlive the carrier.
    ShelterCarrier(ShelterEngine& engine, std::function<void()> begin, std::function<void()> step,
                   std::function<void()> end)
        : engine_(engine), begin_(std::move(begin)), step_(std::move(step)), end_(std::move(end)) {}
    shelter::ParticleSurroundings Surroundings() override { return engine_.ParticleWorld(); }
    void BeginVortexSteps(Extended Dt) override {
        engine_.Dt = Dt;
        begin_();
    }
    void VortexStep() override { step_(); }
    void EndVortexSteps() override { end_(); }
    int32_t FreeVortexCount() const override { return engine_.FreeVortexCount; }

  private:
    ShelterEngine& engine_;
    std::function<void()> begin_, step_, end_;
};

}  // namespace

// Gathers a view, not a copy, of the walls, inner ribs and vortices: the spans point into the
// engine's arrays, so a resize of those arrays invalidates them and the view must be taken again.
// The fault pointer and the AirAtPoints lambda likewise refer to this engine.
shelter::ParticleSurroundings ShelterEngine::ParticleWorld() const {
    FlushMessages();  // what the last particle step's sums reported
    shelter::ParticleSurroundings w;
    w.RoomHeight = RoomHeight;
    w.RoomWidth = RoomWidth;
    w.H = H;
    w.WallRibs = WallRibs;
    // Only the first InnerRibCount entries are passed on, whatever the array's length.
    w.InnerRibs = {InnerRibs.data(), static_cast<size_t>(InnerRibCount)};
    w.InnerExhaustRib = InnerExhaustRib;
    w.AreaWithCylinder = AreaWithCylinder;
    w.CylinderX = CylinderX;
    w.CylinderY = CylinderY;
    w.CylinderR = CylinderR;
    w.CylinderAngle = CylinderAngle;
    w.CylExhaustAngle = CylExhaustAngle;
    w.Vortexes = AllVortexes();
    w.Cylinder = CylinderNow();
    w.OnFault = &distanceFault_;
    w.AirAtPoints = [this](std::span<const TRealPoint> points, std::span<shelter::Velocity> out,
                           int threads) { VelocitiesAt(points, out, threads); };
    return w;
}

void ShelterEngine::SolvePresentStructure() {
    // One unknown for each attached vortex and each cylinder element, plus the free constant: 100
    // vortices and 30 elements give 131. FillSysMatr relies on this size being set.
    SysSize = FixedVortexCount + EdgeElementCount + 1;
    SysSolution.resize(SysSize);
    FillSysMatr();
    FillRightSide();
    SolveSystem();
}

void ShelterEngine::SolveStructure() {
    if (running_) throw std::logic_error("a run is already in progress");
    ClearFaults();
    // Taken before the solve overwrites anything, since a fault must leave the structure as it
    // was.
    TakeSnapshot();
    running_ = true;
    try {
        SolvePresentStructure();
        CheckFaults();
    } catch (...) {
        ReleaseRunStorage();
        throw;
    }
    ReleaseRunStorage();
    FlushMessages();
}

bool ShelterEngine::RunConcentration(int32_t NumParticle, int32_t NumIteration, bool MoveVortexes,
                                     shelter::ConcentrationObserver* observer) {
    if (running_) throw std::logic_error("a run is already in progress");
    ShelterCarrier carrier(
        *this,
        [this] {
            // The structure as it stands, solved once more; the matrix then stays for the run.
            running_ = true;
            // Room for the attached vortices and the full maximum of free ones, so 200 attached
            // and a maximum of 400 make 600 entries.
            Vortexes.resize(static_cast<size_t>(FixedVortexCount) + MaxFreeVortex);
            NewVortexes.resize(MaxFreeVortex);
            SolvePresentStructure();
            FlushMessages();
        },
        [this] {
            // Each step gets its own snapshot, so a fault costs that step and not the ones before
            // it.
            TakeSnapshot();
            DoTimeStep(FreeVortexCount, MaxFreeVortex);
            // Must follow DoTimeStep directly: with a turning cylinder in the sound model, the
            // step leaves its solve to this call, and the fault check has to cover both.
            RotateCylinder();
            CheckFaults();
            FlushMessages();
        },
        [this] {
            NewVortexes.clear();
            ReleaseRunStorage();
        });
    // Copied at every run, so the dust follows the engine's present model and path even when these
    // were switched since the last one.
    Dust.LiteralPath = LiteralPath;
    Dust.ClassicModel = ClassicModel;
    Dust.Functions = Functions();
    Dust.Threads = Threads();
    const bool started =
        Dust.RunConcentration(carrier, NumParticle, NumIteration, MoveVortexes, Reporter, observer);
    FlushMessages();
    return started;
}
