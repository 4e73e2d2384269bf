#include "shelterflow/engine/DustTransport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "core/Geometry.h"
#include "core/Parallel.h"
#include "core/Vectors.h"

namespace shelter {
namespace {

/// Velocity terms below which a particle step sums on one thread.
constexpr size_t kSerialWork = 20000;

/// Wall segments by their place in WallRibs.
enum Wall { AB = 0, BC, CD, DE, EF, FG, GH, HA };

bool Solid(const TRib& r) {
    return r.Speed == 0;
}

/// The motion of one particle through air that is frozen over the step: Stokes drag on the
/// velocity relative to the air, with the shape coefficient as a factor, and gravity. The state
/// is (Vx, x, Vy, y).
struct ParticleMotion {
    Extended Mass;      ///< kg
    Extended DragCoef;  ///< 3*pi*mu*chi*D, kg/s
    Extended AirU, AirV;

    template <class State>
    double operator()(int i, const State& Y, int, double) const {
        switch (i) {
            case 0:
                return static_cast<double>(-DragCoef * (Y[0] - AirU) / Mass);
            case 1:
                return static_cast<double>(Y[0]);
            case 2:
                return static_cast<double>(-DustTransport::kGravity -
                                           (Y[2] - AirV) * DragCoef / Mass);
            default:
                return static_cast<double>(Y[2]);
        }
    }
};

/// A particle step of the classical Runge-Kutta method with the air taken where each stage puts
/// the particle, so that the path through a varying flow is of fourth order: the same operations
/// as RungeKuttaStepWith, which it turns into when the air is the same at every stage. The stages
/// go in turn: each needs the air at Place() before TakeAir.
class StagedParticleStep {
  public:
    void Start(const TParticle& p, Extended mass, Extended dragCoef, double tau) {
        Y_ = {p.V.X, p.P.X, p.V.Y, p.P.Y};
        temp_ = Y_;
        mass_ = mass;
        dragCoef_ = dragCoef;
        tau_ = tau;
        stage_ = 0;
    }
    /// Where the present stage needs the air.
    TRealPoint Place() const { return {temp_[1], temp_[3]}; }
    void TakeAir(Velocity air) {
        const ParticleMotion motion{mass_, dragCoef_, air.U, air.V};
        for (int i = 0; i < 4; ++i)
            K_[i][stage_] = tau_ * motion(i, temp_, 4, 0);
        ++stage_;
        if (stage_ < 3) {
            for (int j = 0; j < 4; ++j)
                temp_[j] = Y_[j] + K_[j][stage_ - 1] / 2;
        } else if (stage_ == 3) {
            for (int j = 0; j < 4; ++j)
                temp_[j] = Y_[j] + K_[j][2];
        } else {
            for (int i = 0; i < 4; ++i)
                Y_[i] = ((K_[i][1] + K_[i][2]) * 2 + K_[i][0] + K_[i][3]) / 6 + Y_[i];
        }
    }
    bool Done() const { return stage_ == 4; }
    TRealPoint Position() const { return {Y_[1], Y_[3]}; }
    TRealPoint ParticleVelocity() const { return {Y_[0], Y_[2]}; }

  private:
    std::array<Extended, 4> Y_{}, temp_{};
    Extended K_[4][4] = {};
    Extended mass_ = 0, dragCoef_ = 0, tau_ = 0;
    int stage_ = 0;
};

/// Whether the direction d from the cylinder's centre falls in its suction opening.
bool InOpeningSector(const ParticleSurroundings& w, TRealPoint d) {
    const Extended phi = Angle(d, w.Cylinder.Functions);
    const Extended from = w.CylinderAngle;
    const Extended to = w.CylinderAngle + w.CylExhaustAngle;
    return (from <= phi && phi <= to) || (from <= phi + kTwoPi && phi + kTwoPi <= to);
}

}  // namespace

Velocity ParticleSurroundings::AirAt(TRealPoint P) const {
    const CylinderField* cylinder = AreaWithCylinder ? &Cylinder : nullptr;
    return {VelocityAt(Vortexes, H, cylinder, P, kUnitX, OnFault),
            VelocityAt(Vortexes, H, cylinder, P, kUnitY, OnFault)};
}

void DustTransport::RemoveParticle(int32_t I) {
    std::copy(Particles.begin() + I + 1, Particles.begin() + ParticleCount, Particles.begin() + I);
    std::copy(ParticleMoments.begin() + I + 1, ParticleMoments.begin() + ParticleCount,
              ParticleMoments.begin() + I);
    --ParticleCount;
}

void DustTransport::CountOutParticle(int32_t I) {
    const Extended D = Particles[I].D;
    const TFractionArray& fractions = Properties.Fractions;
    size_t j = 0;
    while (j + 1 < fractions.size() && !(fractions[j].Upper >= D))
        ++j;
    OutCounts[j] += 1;
    OutMass += CountedMass(D, Properties.ParticleDensity);
}

void DustTransport::BounceParticle(int32_t I, const TParticle& Old, Extended Phi) {
    // In the frame of the wall: the wall along +x, the particle approaching along +y.
    TRealPoint w;
    Rotate(Old.V, w, static_cast<double>(-Phi), Functions);
    Extended u = w.X, v = w.Y;
    // A particle that was not moving into the wall has no impact: a step that ends inside the
    // wall's band while leaving it keeps its velocity (the classic rule bounced it back in).
    if (!ClassicModel && !(v > 0)) return;
    const Extended k = Properties.KoefK, f = Properties.KoefF;
    const Extended a = (k + 1) * f * v;
    if (ClassicModel) {
        if (std::fabs(a) < kZeroTolerance)
            u = u * 5 / 7;
        else
            u = u + a * std::min<Extended>(1, -2 * u / (7 * a));
    } else {
        // The friction impulse (k + 1) f v opposes the sliding until the sphere rolls, which it
        // does once 2/7 of its tangential speed is gone; without friction nothing is lost.
        const Extended sign = (u > 0) - (u < 0);
        u = u - sign * std::min<Extended>(std::fabs(a), 2 * std::fabs(u) / 7);
    }
    v = -k * v;
    Rotate(TRealPoint{u, v}, Particles[I].V, static_cast<double>(Phi), Functions);
}

bool DustTransport::AddParticle(const TParticle& p, int32_t moment) {
    try {
        if (static_cast<size_t>(ParticleCount) >= Particles.size()) {
            const size_t room = std::max<size_t>(1024, Particles.size() * 2);
            Particles.resize(room);
            ParticleMoments.resize(room);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    Particles[ParticleCount] = p;
    ParticleMoments[ParticleCount] = moment;
    ++ParticleCount;
    return true;
}

Extended DustTransport::StableStepBound() const {
    const TDustProperties& d = Properties;
    Extended finest = 0;
    for (const TFraction& f : d.Fractions)
        if (finest == 0 || f.Lower < finest) finest = f.Lower;
    return d.ParticleDensity * finest * finest / (18 * d.Mu * d.Hi);
}

int64_t DustTransport::SubStepsFor(Extended tau) const {
    const Extended bound = StableStepBound();
    if (!(tau > bound)) return 1;
    const Extended n = std::ceil(tau / bound);
    return n < static_cast<Extended>(INT64_MAX) ? static_cast<int64_t>(n) : INT64_MAX;
}

Extended DustTransport::ParticleMass(Extended D) const {
    return Properties.ParticleDensity * kPi * D * D * D / 6;
}

Extended DustTransport::DragCoefficient(Extended D) const {
    return kThreePi * Properties.Mu * Properties.Hi * D;
}

void DustTransport::FrozenAirStep(int32_t i, Velocity air, double tau) {
    TParticle& p = Particles[i];
    const ParticleMotion motion{ParticleMass(p.D), DragCoefficient(p.D), air.U, air.V};
    TRealArray& Y = state_;
    Y = {p.V.X, p.P.X, p.V.Y, p.P.Y};
    // The integrator's time plays no part in the motion.
    Extended T = 0;
    RungeKuttaStepWith(rkWork_, T, Y, motion, tau, 4);
    p.P = {Y[1], Y[3]};
    p.V = {Y[0], Y[2]};
}

ParticleFate DustTransport::MeetBoundaries(const ParticleSurroundings& world, int32_t i,
                                           const TParticle& Old, int32_t& where) {
    TParticle& p = Particles[i];
    // How far from a wall the particle's centre is when it meets the wall: in the sound model
    // its radius, so that it settles, bounces and is drawn off at the walls and openings
    // themselves; in the classic model H/2, the offset lines of the vortex boundary, which move
    // with the spacing of the attached vortices.
    const Extended r = ClassicModel ? world.H / 2 : p.D / 2;
    const auto& wall = world.WallRibs;
    const auto& inner = world.InnerRibs;

    // Floor: a particle that comes within r of the floor over a solid segment settles there.
    if (p.P.Y < r) {
        const Extended x = p.P.X;
        where = -1;
        if (x < wall[GH].P1.X && Solid(wall[GH]))
            where = GH;
        else if (wall[FG].P2.X < x && x < wall[FG].P1.X && Solid(wall[FG]))
            where = FG;
        else if (x > wall[EF].P2.X && Solid(wall[EF]))
            where = EF;
        if (where >= 0) return ParticleFate::Settled;
    }

    // Suction openings: the walls' openings themselves (the sound model; the cylinder's opening
    // follows below), or their offset lines and the cylinder's opening chord offset likewise.
    if (!ClassicModel) {
        for (size_t k = 0; k < wall.size(); ++k) {
            if (wall[k].Speed > 0 && SegmentsIntersect(Old.P, p.P, wall[k].P1, wall[k].P2)) {
                where = static_cast<int32_t>(k);
                CountOutParticle(i);
                return ParticleFate::DrawnOffWall;
            }
        }
    }
    for (size_t k = 0; ClassicModel && k < inner.size(); ++k) {
        const TRib& rib = inner[k];
        if (rib.Speed > 0 && SegmentsIntersect(Old.P, p.P, rib.P1, rib.P2) && rib.P1.Y > 0) {
            where = static_cast<int32_t>(k);
            CountOutParticle(i);
            return where < world.InnerExhaustRib ? ParticleFate::DrawnOffWall
                                                 : ParticleFate::DrawnOffCylinder;
        }
    }

    // A solid wall stops the step at the line r off it, and the particle bounces off it (if it
    // moves into it, in the sound model).
    auto hitWall = [&](int k, Extended phi) {
        TRib w = inner[k];
        if (!ClassicModel) {
            // The wall moved into the shelter by r: down from the roof, in from the sides.
            w = wall[k];
            const TRealPoint in = k == HA   ? TRealPoint{r, 0}
                                  : k == DE ? TRealPoint{-r, 0}
                                            : TRealPoint{0, -r};
            w.P1 = w.P1 + in;
            w.P2 = w.P2 + in;
        }
        TRealPoint X;
        bool crossed;
        ClipStep(Old.P, p.P, w, X, crossed);
        p.P = X;
        BounceParticle(i, Old, phi);
    };

    // Roof.
    if (p.P.Y > world.RoomHeight - r) {
        const Extended x = p.P.X;
        if (Solid(wall[AB]) && x < wall[AB].P2.X)
            hitWall(AB, 0);
        else if (Solid(wall[BC]) && wall[BC].P1.X < x && x < wall[BC].P2.X)
            hitWall(BC, 0);
        else if (Solid(wall[CD]) && x > wall[CD].P1.X)
            hitWall(CD, 0);
    }

    // Side walls.
    if (p.P.X < r) {
        if (Solid(wall[HA])) hitWall(HA, kHalfPi);
    } else if (p.P.X > world.RoomWidth - r && Solid(wall[DE])) {
        hitWall(DE, -kHalfPi);
    }

    if (world.AreaWithCylinder && !ClassicModel) {
        // The cylinder itself, a circle: within r of it the particle meets it. In the opening,
        // once past the opening's chord, it is drawn off; elsewhere it is put back r off the
        // surface and bounces off the tangent there.
        const TRealPoint centre{world.CylinderX, world.CylinderY};
        const TRealPoint e = p.P - centre;
        const Extended rho = VectorLength(e);
        const Extended contact = world.CylinderR + r;
        if (rho < contact) {
            if (rho > 0 && !InOpeningSector(world, e)) {
                const Extended push = kWallSetBack + contact - rho;
                p.P = {p.P.X + e.X / rho * push, p.P.Y + e.Y / rho * push};
                BounceParticle(i, Old, Angle(e, Functions) + kHalfPi);
            } else {
                const Extended a = world.CylinderAngle, b = a + world.CylExhaustAngle;
                const Extended R = world.CylinderR;
                const TRealPoint from{centre.X + R * Functions.Cos(a),
                                      centre.Y + R * Functions.Sin(a)};
                const TRealPoint to{centre.X + R * Functions.Cos(b),
                                    centre.Y + R * Functions.Sin(b)};
                if (rho == 0 || !SegmentsIntersect(p.P, centre, from, to)) {
                    where = world.InnerExhaustRib;
                    CountOutParticle(i);
                    return ParticleFate::DrawnOffCylinder;
                }
            }
        }
    }

    if (world.AreaWithCylinder && ClassicModel) {
        // The cylinder's surface: set back from where the step met it, and bounce.
        for (size_t k = world.InnerExhaustRib + 1; k < inner.size(); ++k) {
            TRealPoint X;
            if (SegmentsIntersect(Old.P, p.P, inner[k].P1, inner[k].P2, &X)) {
                const TRealPoint d = Old.P - X;
                const Extended len = VectorLength(d);
                // A step that starts on the surface has no way back: it stays where it met it.
                p.P = len > 0 ? TRealPoint{X.X + d.X * (kWallSetBack / len),
                                           X.Y + d.Y * (kWallSetBack / len)}
                              : X;
                BounceParticle(i, Old, Angle(inner[k].P2 - inner[k].P1, Functions));
                break;
            }
        }
        // Within the band around the cylinder: out through the opening, or back onto the band.
        const TRealPoint centre{world.CylinderX, world.CylinderY};
        const TRealPoint e = p.P - centre;
        const Extended rho = VectorLength(e);
        if (rho < world.CylinderR + r) {
            if (!InOpeningSector(world, e)) {
                const Extended push = kWallSetBack + world.CylinderR + r - rho;
                p.P = {p.P.X + e.X / rho * push, p.P.Y + e.Y / rho * push};
            } else {
                const TRib& chord = inner[world.InnerExhaustRib];
                if (!SegmentsIntersect(p.P, centre, chord.P1, chord.P2)) {
                    where = world.InnerExhaustRib;
                    CountOutParticle(i);
                    return ParticleFate::DrawnOffCylinder;
                }
            }
        }
    }

    // Out of the shelter's rectangle: what fell through an opening where air comes in is gone
    // (the walls and the suction openings have had their say above).
    if (p.P.X < 0 || p.P.X > world.RoomWidth || p.P.Y < 0 || p.P.Y > world.RoomHeight) {
        const Extended x = p.P.X;
        if (p.P.Y < 0)
            where = x > wall[EF].P2.X ? EF : x > wall[GH].P1.X ? FG : GH;
        else if (p.P.Y > world.RoomHeight)
            where = x < wall[AB].P2.X ? AB : x < wall[BC].P2.X ? BC : CD;
        else
            where = p.P.X < 0 ? HA : DE;
        // Out through a suction opening, however it got there (past the end of the opening's
        // offset line in a corner, or through a solid floor's band beside it): drawn off.
        if (!ClassicModel && wall[where].Speed > 0) {
            CountOutParticle(i);
            return ParticleFate::DrawnOffWall;
        }
        return ParticleFate::FellOut;
    }

    // At rest in the air: dropped without being counted.
    if (std::fabs(Old.V.X) < kZeroTolerance && std::fabs(Old.V.Y) < kZeroTolerance &&
        std::fabs(p.V.X) < kZeroTolerance && std::fabs(p.V.Y) < kZeroTolerance)
        return ParticleFate::Rested;
    return ParticleFate::InFlight;
}

void DustTransport::ParticleStep(const ParticleSurroundings& world) {
    ++ParticleSteps;
    // The air is taken anew and the walls are met after every sub-step.
    const int64_t n = std::max<int64_t>(SubSteps, 1);
    const double tau = static_cast<double>(n == 1 ? ParticleDt : ParticleDt / n);
    for (int64_t s = 0; s < n && ParticleCount > 0; ++s)
        ParticleSubStep(world, tau);
}

void DustTransport::ParticleSubStep(const ParticleSurroundings& world, double tau) {
    if (ParticleCount == 0) return;
    const int32_t count = ParticleCount;
    before_.assign(Particles.begin(), Particles.begin() + count);
    // The air depends only on the vortex structure, which a particle step does not change, and
    // on where the particles are: on the fast path it is had for all of them at once, spread
    // over the threads when the sums are long enough to outweigh handing them out.
    const size_t terms = world.Vortexes.size() + world.Cylinder.Elements.size() + 1;
    const int threads = static_cast<size_t>(count) * terms < kSerialWork ? 1 : Threads;
    auto airAt = [&](std::span<const TRealPoint> points, std::span<Velocity> out) {
        if (world.AirAtPoints)
            world.AirAtPoints(points, out, threads);
        else
            ParallelFor(static_cast<int>(points.size()), threads,
                        [&](int k) { out[k] = world.AirAt(points[k]); });
    };
    places_.resize(count);
    air_.resize(count);
    if (ClassicModel) {
        // The air frozen over the step at the particle's starting place.
        rkWork_.AllocRKWork(4);
        if (!LiteralPath) {
            for (int32_t k = 0; k < count; ++k)
                places_[k] = Particles[k].P;
            airAt(places_, air_);
        }
        for (int32_t k = 0; k < count; ++k)
            FrozenAirStep(k, LiteralPath ? world.AirAt(Particles[k].P) : air_[k], tau);
        rkWork_.FreeRKWork(4);
    } else {
        // The air where each stage puts the particle: the stages of all particles in step.
        std::vector<StagedParticleStep> steps(count);
        for (int32_t k = 0; k < count; ++k) {
            const Extended D = Particles[k].D;
            steps[k].Start(Particles[k], ParticleMass(D), DragCoefficient(D), tau);
            if (LiteralPath)
                while (!steps[k].Done())
                    steps[k].TakeAir(world.AirAt(steps[k].Place()));
        }
        if (!LiteralPath) {
            for (int stage = 0; stage < 4; ++stage) {
                for (int32_t k = 0; k < count; ++k)
                    places_[k] = steps[k].Place();
                airAt(places_, air_);
                for (int32_t k = 0; k < count; ++k)
                    steps[k].TakeAir(air_[k]);
            }
        }
        for (int32_t k = 0; k < count; ++k) {
            Particles[k].P = steps[k].Position();
            Particles[k].V = steps[k].ParticleVelocity();
        }
    }

    // Survivors are moved forward as the step goes, keeping their order: the same array as
    // removing each finished particle at once.
    int32_t kept = 0;
    for (int32_t k = 0; k < count; ++k) {
        int32_t where = -1;
        const ParticleFate fate = MeetBoundaries(world, k, before_[k], where);
        if (fate == ParticleFate::FellOut) ++EscapedCount;
        if (fate == ParticleFate::InFlight) {
            if (kept != k) {
                Particles[kept] = Particles[k];
                ParticleMoments[kept] = ParticleMoments[k];
            }
            ++kept;
        } else if (OnFlightEnded) {
            OnFlightEnded({Particles[k], ParticleMoments[k], fate, where,
                           static_cast<Extended>(ParticleSteps) * ParticleDt});
        }
    }
    ParticleCount = kept;
}

}  // namespace shelter
