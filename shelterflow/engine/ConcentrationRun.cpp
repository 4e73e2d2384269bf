// The concentration run: dust released through the inflow opening CD, carried through the shelter
// until it is drawn off, settles or stops, and the output concentration found from what left.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "core/FaultFlags.h"
#include "shelterflow/engine/DustRandom.h"
#include "shelterflow/engine/DustTransport.h"

namespace shelter {
namespace {

constexpr int kCD = 2;  // the inflow opening in the roof, in the order of the wall segments

const char* const kNoInflowMessage =
    "Расчет концентрации возможен только в случае,\nкогда на отрезке CD происходит приток воздуха";
const char* const kGeneratorMessage = "Ошибка в параметрах генератора случайных чисел";

/// Particles are released this far from C along CD, beyond the band H/2 of the wall.
constexpr Extended kReleaseClearance = 0.0001L;

/// Most sub-steps a particle step may be split into: beyond, a run would not end in any time.
constexpr int64_t kMaxSubSteps = 100000;

/// Ends the run's use of the moving vortices however the run ends.
class VortexStepsScope {
  public:
    VortexStepsScope(DustCarrier& air, bool active) : air_(air), active_(active) {}
    ~VortexStepsScope() {
        if (active_) air_.EndVortexSteps();
    }

  private:
    DustCarrier& air_;
    bool active_;
};

}  // namespace

int64_t DustTransport::DrainStepsFor(Extended tau) const {
    int64_t bound = DrainLimit;
    if (ClassicModel || !(DrainTime > 0)) return bound;
    const Extended steps = std::ceil(DrainTime / tau);
    const int64_t timed =
        steps < static_cast<Extended>(INT64_MAX) ? static_cast<int64_t>(steps) : INT64_MAX;
    return bound > 0 ? std::min(bound, timed) : timed;
}

void DustTransport::ComputeOutput() {
    const TFractionArray& fractions = Properties.Fractions;
    OutComposition.resize(fractions.size());
    int64_t counted = 0;
    for (int32_t c : OutCounts)
        counted += c;
    for (size_t j = 0; j < fractions.size(); ++j) {
        OutComposition[j].Lower = fractions[j].Lower;
        OutComposition[j].Upper = fractions[j].Upper;
        OutComposition[j].Share =
            counted == 0 ? 0 : static_cast<Extended>(OutCounts[j]) / static_cast<Extended>(counted);
    }
    // The air that entered through the release span while particles were being released.
    const Extended volume = InflowSpeed * InjectionSpan * ParticleDt * Iterations;
    OutConcentration = OutMass / volume;
    InConcentration = InjectedMass / volume;
}

bool DustTransport::RunConcentration(DustCarrier& air, int32_t NumParticle, int32_t NumIteration,
                                     bool MoveVortexes, MessageReporter* reporter,
                                     ConcentrationObserver* observer) {
    auto refuse = [reporter](const std::string& message) {
        if (reporter) reporter->ShowMessage(message);
        return false;
    };
    if (NumParticle < 1 || NumIteration < 1)
        return refuse("Число частиц и число моментов выпуска должны быть положительными");
    const ParticleSurroundings start = air.Surroundings();
    const TRib& cd = start.WallRibs[kCD];
    if (!(cd.Speed < 0)) return refuse(kNoInflowMessage);
    if (auto problem = CheckDustProperties(Properties)) return refuse(*problem);

    // The diameters: uniform within each fraction, the fractions with their shares.
    const TFractionArray& fractions = Properties.Fractions;
    const int32_t L = static_cast<int32_t>(fractions.size());
    TBarRandom diameters;
    if (ClassicModel)
        diameters.Uniform.StartReplica(Replica);
    else
        diameters.Uniform.StartStream(Replica);
    diameters.SetBarCount(L);
    for (int32_t j = 0; j < L; ++j)
        diameters.SetEdge(j, static_cast<double>(fractions[j].Lower));
    diameters.SetEdge(L, static_cast<double>(fractions[L - 1].Upper));
    for (int32_t j = 0; j < L; ++j)
        diameters.SetHeight(
            j, static_cast<double>(fractions[j].Share / (fractions[j].Upper - fractions[j].Lower)));
    // A rejected table would give diameters of zero: particles without mass.
    if (!diameters.Prepare()) return refuse(kGeneratorMessage);

    // The release span and the particle time step: in one step the air entering through the span
    // carries, at the input concentration, the mass of NumParticle particles of mean size.
    // The classic model releases the dust on the offset line H/2 below CD, and keeps it H/2 off
    // the corner D; the sound model at the opening itself, whatever the spacing H.
    const Extended band = ClassicModel ? start.H / 2 : 0;
    const Extended span = (cd.P2.X - cd.P1.X) - (band + kReleaseClearance);
    if (!(span > 0)) return refuse("Отрезок CD слишком короток для выпуска частиц");
    const Extended inflow = std::fabs(cd.Speed);
    const Extended x0 = cd.P1.X;
    Extended S = 0;  // four times the mean cube of the diameter
    for (const TFraction& f : fractions)
        S += (f.Upper * f.Upper + f.Lower * f.Lower) * ((f.Lower + f.Upper) * f.Share);
    const Extended tau = NumParticle * kPi * S * Properties.ParticleDensity /
                         (Properties.InputConcentration * 24 * inflow * span);
    if (!std::isfinite(tau) || !(tau > 0))
        return refuse("Шаг по времени для частиц не может быть вычислен: " +
                      std::string("проверьте характеристики пыли"));

    // Steps beyond the drag relaxation's stability bound are split; a split so fine that the run
    // could not end is refused.
    const int64_t subSteps = SubStepsFor(tau);
    if (subSteps > kMaxSubSteps)
        return refuse(
            "Шаг по времени для частиц слишком велик для самых мелких частиц: "
            "понадобилось бы " +
            std::to_string(subSteps) +
            " подшагов на шаг;\nувеличьте входную концентрацию или уменьшите число "
            "частиц");

    ClearFaults();
    SubSteps = subSteps;
    ParticleDt = tau;
    InjectionSpan = span;
    InflowSpeed = inflow;
    Iterations = NumIteration;
    if (observer) observer->ParticleDtKnown(tau);
    if (MoveVortexes) air.BeginVortexSteps(tau);
    VortexStepsScope vortexSteps(air, MoveVortexes);
    ThrowIfFaulted();

    OutCounts.assign(L, 0);
    OutMass = 0;
    EscapedCount = 0;
    InjectedMass = 0;
    ParticleSteps = 0;
    DrainSteps = 0;
    DrainLimitReached = false;
    DrainStepBound = DrainStepsFor(tau);
    ConcStopFlag = false;
    ParticleCount = 0;

    auto oneStep = [&]() {
        ClearFaults();
        ParticleStep(air.Surroundings());
        if (MoveVortexes) air.VortexStep();
        ThrowIfFaulted();
    };

    const Extended releaseY =
        ClassicModel ? start.RoomHeight - start.H / 2 : start.RoomHeight - kReleaseClearance;
    for (int32_t moment = 1; moment <= NumIteration && !ConcStopFlag; ++moment) {
        oneStep();
        ClearFaults();
        for (int32_t j = 0; j < NumParticle; ++j) {
            TParticle p;
            p.D = diameters.NextValue();
            p.P = {(j + 0.5L) * span / NumParticle + x0, releaseY};
            p.V = {0, -inflow};
            if (!AddParticle(p, moment)) {
                if (reporter)
                    reporter->ShowMessage(
                        "Недостаточно памяти для частиц в полете; расчет остановлен");
                ConcStopFlag = true;
                break;
            }
            InjectedMass += CountedMass(p.D, Properties.ParticleDensity);
        }
        ThrowIfFaulted();
        if (observer) observer->AfterInjection(moment);
    }

    int c = 0;
    while (ParticleCount > 0 && !ConcStopFlag) {
        if (DrainStepBound > 0 && DrainSteps >= DrainStepBound) {
            DrainLimitReached = true;
            break;
        }
        oneStep();
        ++DrainSteps;
        if (++c == 2) {
            if (observer) observer->AfterDrainSteps();
            if (ShowConcRequest) {
                ComputeOutput();
                if (observer) observer->ShowCurrentConcentration();
                ShowConcRequest = false;
            }
            c = 0;
        }
    }
    ClearFaults();
    ComputeOutput();
    ThrowIfFaulted();
    return true;
}

}  // namespace shelter
