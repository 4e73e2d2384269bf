#pragma once
/// Dust particles carried through the shelter by the air of the vortex structure: Stokes drag and
/// gravity, settling on solid floor segments, impacts on walls and the cylinder, and counting of
/// the particles drawn off through the suction openings.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/Kernels.h"
#include "core/Records.h"
#include "core/Reporter.h"
#include "shelterflow/engine/DustProperties.h"
#include "shelterflow/engine/RungeKutta.h"

namespace shelter {

/// What a dust particle meets in the shelter: the walls with their speeds, the boundary offset by
/// H/2 into the flow that particles are kept inside, the cylinder, and the air.
struct ParticleSurroundings {
    Extended RoomHeight = 0;         ///< m
    Extended RoomWidth = 0;          ///< m
    Extended H = 0;                  ///< spacing of the attached vortices, m
    std::span<const TRib> WallRibs;  ///< AB, BC, CD, DE, EF, FG, GH, HA
    /// The walls offset by H/2 (same order), then the cylinder's opening chord at
    /// InnerExhaustRib, then the cylinder's surface, all offset by H/2 into the flow.
    std::span<const TRib> InnerRibs;
    int32_t InnerExhaustRib = 8;
    bool AreaWithCylinder = false;
    Extended CylinderX = 0, CylinderY = 0, CylinderR = 0;  ///< m
    Extended CylinderAngle = 0;    ///< where the suction opening begins, rad
    Extended CylExhaustAngle = 0;  ///< the angle the opening spans, rad
    /// The air: every vortex that induces velocity, and the cylinder (read with the cylinder on).
    std::span<const TVortex> Vortexes;
    CylinderField Cylinder;
    const DistanceFaultReport* OnFault = nullptr;
    /// The air velocity at many points at once, identical bit for bit to VelocityAt point by
    /// point, on up to the given number of threads; when empty, points are taken one at a time.
    std::function<void(std::span<const TRealPoint>, std::span<Velocity>, int threads)> AirAtPoints;

    /// The air velocity at P as VelocityAt gives it, one component at a time.
    Velocity AirAt(TRealPoint P) const;
};

/// Drain steps after the last release before a run gives up on the particles still in flight: a
/// particle held in a closed eddy, or hovering where the air rises at its settling speed, never
/// leaves a frozen flow. The classic model's bound.
inline constexpr int64_t kDefaultDrainLimit = 20000;

/// The sound model's bound of the drain phase in physical time, s: the particle step follows the
/// input concentration, so a bound in steps made the run's duration depend on it. 14 s is the
/// classic bound of the default run (20000 steps of 0.0007 s).
inline constexpr Extended kDefaultDrainTime = 14;

/// How the flight of a particle ended.
enum class ParticleFate : uint8_t {
    InFlight,          ///< still in the air
    DrawnOffWall,      ///< counted out through the suction opening of wall segment Where
    DrawnOffCylinder,  ///< counted out through the cylinder's suction opening
    Settled,           ///< settled on the solid floor segment Where (4 EF, 5 FG, 6 GH)
    Rested,            ///< stopped moving in the air and was dropped, not counted
    FellOut,  ///< left the shelter through an opening where air comes in (Where), not counted
};

/// One particle whose flight has ended, as the step tells its observer.
struct ParticleFlightEnd {
    TParticle Particle;  ///< as it was when its flight ended
    int32_t Moment = 0;  ///< the injection moment it was released at, from 1
    ParticleFate Fate = ParticleFate::InFlight;
    int32_t Where = -1;  ///< the wall segment, for the wall fates
    Extended Time = 0;   ///< particle steps made so far times the particle time step, s
};

/// The vortex flow that carries the dust, as the concentration run needs it.
class DustCarrier {
  public:
    virtual ~DustCarrier() = default;
    /// The shelter and the air as they are now.
    virtual ParticleSurroundings Surroundings() = 0;
    /// Moving vortices: makes the flow ready for vortex steps of Dt (sizes its arrays, assembles
    /// and solves the system for the present structure).
    virtual void BeginVortexSteps(Extended Dt) = 0;
    /// One vortex step and the cylinder's turn.
    virtual void VortexStep() = 0;
    /// Releases what BeginVortexSteps took.
    virtual void EndVortexSteps() = 0;
    virtual int32_t FreeVortexCount() const = 0;
};

/// What the concentration run tells the outside world: the window redraws and processes events
/// here, and may set ConcStopFlag or ShowConcRequest.
class ConcentrationObserver {
  public:
    virtual ~ConcentrationObserver() = default;
    /// The particle time step is known: the window shows it.
    virtual void ParticleDtKnown(Extended /*ParticleDt*/) {}
    /// After every injection moment.
    virtual void AfterInjection(int32_t /*moment*/) {}
    /// After every second step of the drain phase.
    virtual void AfterDrainSteps() {}
    /// The results so far are computed, because ShowConcRequest was set: show them.
    virtual void ShowCurrentConcentration() {}
};

/// The dust in flight and what has been counted out of it.
class DustTransport {
  public:
    TDustProperties Properties;

    /// Particles in flight are Particles[0 .. ParticleCount-1]; the array grows as particles
    /// are released and keeps its room between steps.
    TParticleArray Particles;
    int32_t ParticleCount = 0;
    /// The injection moment of every particle, beside Particles.
    std::vector<int32_t> ParticleMoments;

    Extended ParticleDt = 0;                     ///< the particle time step, s
    static constexpr Extended kGravity = 9.81L;  ///< m/s^2, along -y

    std::vector<int32_t> OutCounts;  ///< particles counted out, per fraction
    Extended OutMass = 0;            ///< mass counted out, kg per metre of depth
    /// Particles that fell out of the shelter through an opening where air comes in: gone, and
    /// not part of the dust drawn off.
    int64_t EscapedCount = 0;

    /// The classic model's dust: the impact rule with the friction term's rolling limit as
    /// written for a particle that approaches from the left, applied whatever its direction
    /// along the wall and whether or not it moves into the wall; the diameters from the lagged
    /// sum (replica k from a state derived from k), where the sound model gives replica k its
    /// own Philox stream; a particle that leaves the shelter's rectangle through a suction
    /// opening taken as fallen out, where the sound model counts it as drawn off.
    bool ClassicModel = false;
    /// The model's sine and cosine for turning velocities into a wall's frame.
    Elementary Functions;

    /// Particle steps longer than this make the drag relaxation of the finest particle of the
    /// composition unstable: RK4 on dv/dt = -v/tp is stable only for steps below 2.785 tp, and
    /// tp of the finest lower bound is taken as the bound, a margin of that factor.
    Extended StableStepBound() const;
    /// How many equal sub-steps a particle step of tau is taken in: 1 within the bound, else
    /// the least count that brings each within it.
    int64_t SubStepsFor(Extended tau) const;
    /// Sub-steps of every particle step of the present run.
    int64_t SubSteps = 1;

    /// Literal path: each particle's air velocity computed in turn as it is moved, on one thread.
    /// Otherwise all of them first, in parallel; the results are the same bit for bit.
    bool LiteralPath = false;
    int Threads = 2;
    /// Which replica of the experiment a run is: its diameters are drawn from the generator's
    /// sequence of that replica (0: the fixed initial state).
    uint64_t Replica = 0;

    /// Told of every particle whose flight ends in a step (settled, drawn off, dropped at rest).
    std::function<void(const ParticleFlightEnd&)> OnFlightEnded;

    /// One time step of ParticleDt for every particle in flight, followed by the boundary
    /// checks: floor, suction openings, top and side walls, cylinder, rest.
    void ParticleStep(const ParticleSurroundings& world);

    /// Drops particle I; the ones behind it move one place forward in the same order.
    void RemoveParticle(int32_t I);
    /// Counts particle I as output dust, in the first fraction whose Upper is not below its
    /// diameter (the last fraction when there is none). Does not remove it.
    void CountOutParticle(int32_t I);
    /// The velocity of particle I after an impact on a wall at angle Phi to the x axis, from the
    /// velocity Old.V it had before the step: restitution across the wall, and along it Coulomb
    /// friction that slows the particle until it rolls (5/7 of its tangential speed), the same
    /// for either direction along the wall. A particle that was not moving into the wall keeps
    /// the velocity it has (the classic rule bounces it all the same).
    void BounceParticle(int32_t I, const TParticle& Old, Extended Phi);

    /// Appends a particle released at the given injection moment; false when no room could be
    /// had for it.
    bool AddParticle(const TParticle& p, int32_t moment);

    // --- The concentration run ---
    /// Releases NumParticle particles through the inflow opening CD at each of NumIteration
    /// moments, moving all particles one step before each release, then moves them until none is
    /// left, ConcStopFlag is set or DrainStepBound drain steps are made; then computes the
    /// results.
    /// With MoveVortexes the vortex structure takes a step of ParticleDt with every particle
    /// step. Returns false, with a message to the reporter and nothing changed, when the run
    /// cannot start: no inflow through CD, dust properties that make no sense, a composition the
    /// diameter generator rejects. Throws ArithmeticFault on a floating-point fault and
    /// std::length_error when the particles cannot be held.
    bool RunConcentration(DustCarrier& air, int32_t NumParticle, int32_t NumIteration,
                          bool MoveVortexes, MessageReporter* reporter,
                          ConcentrationObserver* observer);
    /// The output concentration, the input concentration injected and the output composition,
    /// from the counts so far.
    void ComputeOutput();
    /// The drain steps a run with the particle step tau allows (0: no bound).
    int64_t DrainStepsFor(Extended tau) const;

    bool ConcStopFlag = false;     ///< set to stop the run after the present step
    bool ShowConcRequest = false;  ///< set to see the results so far
    /// Most drain steps a run makes before it ends as a stopped run (0: no bound).
    int64_t DrainLimit = 0;
    /// The sound model: most time after the last release, s (0: no bound), a bound of
    /// DrainTime / ParticleDt steps beside DrainLimit. The classic model bounds steps only.
    Extended DrainTime = 0;
    /// The drain steps the run allows, from DrainLimit and DrainTime (0: no bound).
    int64_t DrainStepBound = 0;

    // Results of the last run, kept for showing them again.
    Extended OutConcentration = 0;  ///< kg/m3
    Extended InConcentration = 0;   ///< kg/m3, as injected
    TFractionArray OutComposition;  ///< the shares of the counted-out particles by fraction
    Extended InjectedMass = 0;      ///< kg per metre of depth
    int64_t ParticleSteps = 0;      ///< particle steps made by the run
    int64_t DrainSteps = 0;         ///< steps made after the last release, against DrainLimit
    bool DrainLimitReached = false;

    // What the run's results are computed from.
    Extended InjectionSpan = 0;  ///< E: the part of CD the particles are released from, m
    Extended InflowSpeed = 0;    ///< |v| of the air through CD, m/s
    int32_t Iterations = 0;      ///< injection moments of the run

  private:
    Extended ParticleMass(Extended D) const;     ///< kg
    Extended DragCoefficient(Extended D) const;  ///< 3*pi*mu*chi*D, kg/s
    /// Moves particle i one step through air frozen at the given velocity (the classic model).
    void FrozenAirStep(int32_t i, Velocity air, double tau);
    /// Applies the floor, the openings, the walls, the cylinder and the rest to particle i,
    /// which has just moved from Old; returns how its flight ends (InFlight when it goes on).
    ParticleFate MeetBoundaries(const ParticleSurroundings& world, int32_t i, const TParticle& Old,
                                int32_t& where);
    /// One sub-step of tau for every particle in flight: the classic model takes the air at
    /// each particle's starting place for the whole step, the sound model at each stage's place.
    void ParticleSubStep(const ParticleSurroundings& world, double tau);
    TRKWork rkWork_;
    TRealArray state_;
    std::vector<TParticle> before_;
    std::vector<TRealPoint> places_;
    std::vector<Velocity> air_;
};

/// pi rounded to the 64-bit significand, and 3*pi rounded on its own (not 3 times the rounded pi).
inline constexpr Extended kPi = kTwoPi / 2;
inline constexpr Extended kThreePi = 9.42477796076937971539L;

/// The mass of dust counted in or out for a particle of diameter D, kg.
inline Extended CountedMass(Extended D, Extended density) {
    return kPi * D * D * D / 6 * density;
}

}  // namespace shelter
