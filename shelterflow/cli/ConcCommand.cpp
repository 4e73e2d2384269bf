/*
 * Carries out the dust concentration command: checks the options, runs the calculation and prints
 * the results as text or JSON. ApplyDustOptions has to come first, since the run functions rely on
 * the ranges and option combinations it enforces. RunConcentrationCommand then either makes a
 * single run, with progress and optional per-particle records, or hands over to
 * RunReplicasCommand, which gathers replicas in rounds and ends in PrintReplicas. Wrong options
 * leave as UsageError, while the run functions report through their exit codes. Results go to
 * standard output, and progress and warnings are kept off it.
 */
#include "shelterflow/cli/ConcCommand.h"

#include <omp.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <sstream>

#include "cli/common/CliCommon.h"
#include "cli/common/JsonText.h"
#include "cli/common/OptionValues.h"
#include "core/BinaryIO.h"
#include "core/NumberText.h"
#include "core/ParameterTable.h"
#include "shelterflow/engine/DustReplicas.h"
#include "shelterflow/engine/DustTexts.h"

namespace {

using cli::UsageError;

// Looks up the part before '='. Without a '=' the whole text is taken as the name, so a bare name
// is found here too and its missing value is refused in ApplyDustOptions.
const shelter::DustParameterField* FindDustField(const std::string& setting) {
    return shelter::FindDustParameterField(setting.substr(0, setting.find('=')));
}

/// Most replicas a run may ask for.
constexpr int kMaxReplicas = 100000;

/// The largest number of a first replica: far more than any study runs.
constexpr int64_t kMaxFirstReplica = int64_t{1} << 40;

/// Most particles whose records are kept for the --records file.
constexpr int64_t kMaxRecordedParticles = 10'000'000;

/// Progress on standard error; Ctrl-C stops the run as the Stop button does.
class ConcProgress : public shelter::ConcentrationObserver {
  public:
    // Keeps a reference to the engine, which must outlive this object.
    ConcProgress(ShelterEngine& engine, int moments) : engine_(engine), moments_(moments) {}
    void AfterInjection(int32_t moment) override {
        moment_ = moment;
        Show();
    }
    void AfterDrainSteps() override { Show(); }
    void Finish() const { line_.Finish(); }

  private:
    // Runs after an injection and after drain steps, and these are the points where a single run
    // notices Ctrl-C. It raises the flag and still shows the line; ending the run is left to the
    // transport.
    void Show() {
        shelter::DustTransport& dust = engine_.Dust;
        if (cli::Interrupted()) dust.ConcStopFlag = true;
        // The counts are 32-bit, one per entry of OutCounts, so they are added up in 64 bits.
        int64_t out = 0;
        for (int32_t c : dust.OutCounts)
            out += c;
        // While the dust is released, the moments; after the last one, the drain steps against
        // their bound, which may end the run before the air is clear.
        const std::string phase =
            dust.DrainSteps == 0
                ? "момент " + std::to_string(moment_) + "/" + std::to_string(moments_)
                : "после выпуска: шаг " + std::to_string(dust.DrainSteps) + " из " +
                      std::to_string(dust.DrainStepBound);
        line_.Show(phase + "  в полете " + std::to_string(dust.ParticleCount) + "  отсосано " +
                   std::to_string(out));
    }
    ShelterEngine& engine_;
    int moments_;
    int moment_ = 0;
    cli::ProgressLine line_;
};

// Indexed by segment number, the same number that ParticleFlightEnd::Where carries, so the order
// must follow the segment constants, with HA last.
const char* const kSegmentNames[kShelterWallRibCount] = {"AB", "BC", "CD", "DE",
                                                         "EF", "FG", "GH", "HA"};

std::string Real(Extended v) {
    return cli::JsonReal(v);
}

/// One row of the records file.
std::string RecordRow(const shelter::ParticleFlightEnd& e) {
    std::string fate, where;
    switch (e.Fate) {
        // Both kinds of suction share the fate "drawn_off"; the next column tells the wall segment
        // from the cylinder.
        case shelter::ParticleFate::DrawnOffWall:
            fate = "drawn_off";
            where = e.Where >= 0 && e.Where < kShelterWallRibCount ? kSegmentNames[e.Where] : "";
            break;
        case shelter::ParticleFate::DrawnOffCylinder:
            fate = "drawn_off";
            where = "cylinder";
            break;
        case shelter::ParticleFate::Settled:
            fate = "settled";
            where = kSegmentNames[e.Where];
            break;
        // A rested particle has no segment to name. Its `where` stays empty, which leaves two
        // commas side by side and keeps the row at seven columns.
        case shelter::ParticleFate::Rested:
            fate = "rested";
            break;
        case shelter::ParticleFate::FellOut:
            fate = "fell_out";
            where = kSegmentNames[e.Where];
            break;
        case shelter::ParticleFate::InFlight:
            fate = "in_flight";
            break;
    }
    // The columns must keep the order of the heading written in RunConcentrationCommand. The
    // diameter is turned from metres into micrometres: 0.00002 becomes 20.
    return std::to_string(e.Moment) + ',' + Real(e.Particle.D * 1e6L) + ',' + Real(e.Time) + ',' +
           fate + ',' + where + ',' + Real(e.Particle.P.X) + ',' + Real(e.Particle.P.Y) + '\n';
}

// Splits "lower,upper,share;lower,upper,share" into cell texts without reading the numbers;
// ReadComposition does that later. A semicolon after the last fraction adds no row, because
// getline finds nothing behind it, but an empty fraction between two semicolons gives a row
// without cells and is refused.
std::vector<shelter::TCompositionRowTexts> FractionRows(const std::string& text) {
    std::vector<shelter::TCompositionRowTexts> rows;
    std::stringstream all(text);
    std::string row;
    while (std::getline(all, row, ';')) {
        std::stringstream cells(row);
        shelter::TCompositionRowTexts r;
        int n = 0;
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            if (n == 3) n = 4;
            if (n < 3) r[n] = cell;
            ++n;
        }
        // Exactly three cells pass: "1,5,0.5" leaves n at 3, while "1,5" leaves it at 2 and a
        // fourth cell pushes it beyond 3.
        if (n != 3)
            throw UsageError(
                "--fractions: каждая фракция — нижняя,верхняя граница (мкм),доля, не " + row);
        rows.push_back(r);
    }
    if (rows.empty() || rows.size() > static_cast<size_t>(shelter::kMaxFractionCount))
        throw UsageError("--fractions: от 1 до 100 фракций");
    return rows;
}

}  // namespace

// Judges the name alone; a known name with an unreadable value still counts as a dust setting.
bool IsDustSetting(const std::string& setting) {
    return FindDustField(setting) != nullptr;
}

// Checks the options and writes them into `dust` as it goes, so a UsageError thrown late can leave
// earlier settings already changed. The order matters: single settings and fractions go in first,
// and then the properties are checked as a whole.
void ApplyDustOptions(shelter::DustTransport& dust, const ConcOptions& o, bool classic) {
    if (o.particles < 2 || o.particles > 20000) throw UsageError("--particles: от 2 до 20000");
    if (o.moments < 2 || o.moments > 20000) throw UsageError("--moments: от 2 до 20000");
    // Here -1 stands for an option that was not given, so it passes the check and is replaced by a
    // default further down.
    if (o.drainLimit != -1 && o.drainLimit < 1) throw UsageError("--drain-limit: не меньше 1");
    Extended drainTime = classic ? 0 : kDefaultDrainTime;
    if (!o.drainTime.empty()) {
        if (classic)
            throw UsageError(
                "--drain-time: классическая модель ограничивает слив только числом шагов "
                "(--drain-limit)");
        drainTime = cli::ParseReal(o.drainTime, "--drain-time");
        // The comparison is negated so that a value that is not a number is refused along with
        // zero and negatives.
        if (!(drainTime > 0) || !std::isfinite(drainTime) || drainTime > 1e6)
            throw UsageError("--drain-time: от 0 до 1000000 с, больше нуля");
    }
    cli::RefuseBesideDataOnStdout("--json", o.json, cli::IsStandardOutput(o.records));
    // The records are gathered in memory until the run ends, hence the bound. With 20000 particles
    // a moment, 500 moments make exactly 10000000 and pass, while 501 are refused.
    if (!o.records.empty() && int64_t(o.particles) * o.moments > kMaxRecordedParticles)
        throw UsageError("--records: не больше " + std::to_string(kMaxRecordedParticles) +
                         " частиц; выпустите меньше");
    for (const std::string& s : o.dustSettings) {
        const shelter::DustParameterField* f = FindDustField(s);
        const size_t eq = s.find('=');
        Extended value;
        // The tests run left to right, so a value is read only after the name and the '=' are
        // known to be there. Without a '=', eq + 1 wraps round to 0 and the message quotes the
        // whole setting.
        if (!f || eq == std::string::npos || !numtext::TryReadReal(s.substr(eq + 1), value))
            throw UsageError("--set " + s + ": " + cli::NotANumberText(s.substr(eq + 1)));
        // As the dust dialog's field passes it on: rounded to its decimals.
        value = AsFieldPassesIt(value, f->Decimals);
        // The table entry holds a pointer to the member, so new parameters need no code here. A
        // name given twice keeps its later value.
        dust.Properties.*(f->Member) = value;
    }
    if (!o.fractions.empty()) {
        const auto rows = FractionRows(o.fractions);
        if (auto message = shelter::ReadComposition(rows, dust.Properties.Fractions))
            throw UsageError("--fractions: " + *message);
        const auto& f = dust.Properties.Fractions;
        // Written as j + 1 < size because size() - 1 would wrap round for an empty list.
        // Neighbours must meet exactly: 0–5 and 5–10 pass, 0–5 and 6–10 do not.
        for (size_t j = 0; j + 1 < f.size(); ++j)
            if (f[j].Upper != f[j + 1].Lower)
                throw UsageError(
                    "--fractions: верхняя граница каждой фракции должна быть нижней границей "
                    "следующей");
    }
    // Comes after the settings and the fractions, so it judges the final combination, including
    // values the user left alone.
    if (auto problem = shelter::CheckDustProperties(dust.Properties)) {
        // A parameter's own range, or else the composition's checks.
        std::string option = "--fractions";
        // The problem comes back as text, so the option to blame is found by comparing it with
        // each parameter's own range message. No match leaves "--fractions" as the option.
        for (const shelter::DustParameterField& f : shelter::DustParameterFields())
            if (*problem == f.OutOfRange) option = std::string("--set ") + f.Name;
        throw UsageError(option + ": " + *problem);
    }
    // A given limit wins in both models. Otherwise the classic model takes the default step count,
    // and the other one gets 0 here and relies on the drain time set in the next line.
    dust.DrainLimit = o.drainLimit != -1 ? o.drainLimit : classic ? kDefaultDrainLimit : 0;
    dust.DrainTime = drainTime;
    if (o.replicas < 0 || o.replicas > kMaxReplicas)
        throw UsageError("--replicas: от 0 до " + std::to_string(kMaxReplicas));
    if (o.firstReplica < 0 || o.firstReplica > kMaxFirstReplica)
        throw UsageError("--first-replica: от 0 до " + std::to_string(kMaxFirstReplica));
    if (o.maxReplicas < 2 || o.maxReplicas > kMaxReplicas)
        throw UsageError("--max-replicas: от 2 до " + std::to_string(kMaxReplicas));
    // The same condition selects the replica run in RunConcentrationCommand; the two must stay
    // alike, or a run could start with options that were not checked for it.
    if (o.replicas > 0 || !o.untilCi.empty()) {
        if (o.move)
            throw UsageError(
                "--replicas и --until-ci: повторы считаются в замороженном потоке, "
                "без --move");
        if (!o.records.empty())
            throw UsageError("--records записывает один расчет; без --replicas и --until-ci");
        // RunReplicasCommand divides by this target and reads 0 as "no target", so zero must be
        // stopped here.
        if (!o.untilCi.empty() && !(cli::ParseReal(o.untilCi, "--until-ci") > 0))
            throw UsageError("--until-ci: процент должен быть больше нуля");
    } else if (o.firstReplica != 0) {
        throw UsageError("--first-replica: только вместе с --replicas или --until-ci");
    }
}

namespace {

// Returns an object that can still grow: PrintReplicas adds a fraction's bounds to it.
cli::JsonObject SummaryJson(const SampleSummary& s) {
    return cli::JsonObject()
        .Add("Mean", Extended(s.Mean))
        .Add("StdDev", Extended(s.StdDev))
        .Add("HalfWidth95", Extended(s.HalfWidth95));
}

}  // namespace

// Expects at least one result; RunReplicasCommand returns earlier when there are none. A stopped
// run is still printed with the replicas that finished, and the stop shows in the exit code and,
// for JSON, in "Stopped".
int PrintReplicas(const std::vector<shelter::ReplicaResult>& all,
                  const shelter::TFractionArray& fractions, bool json, bool stopped) {
    const shelter::ReplicaSummary summary = shelter::SummariseReplicas(all);
    if (json) {
        std::vector<cli::JsonObject> runs, shares;
        for (const shelter::ReplicaResult& r : all) {
            runs.push_back(cli::JsonObject()
                               .Add("Replica", static_cast<int64_t>(r.Replica))
                               .Add("OutConcentration", r.OutConcentration)
                               .Add("InConcentration", r.InConcentration)
                               .Add("Released", r.Released)
                               .Add("DrawnOff", r.DrawnOff)
                               .Add("Escaped", r.Escaped)
                               .Add("InFlight", r.InFlight)
                               .Add("Shares", r.Shares));
        }
        // A share and its fraction belong together by index, so the loop ends with the shorter of
        // the two lists.
        for (size_t j = 0; j < summary.Shares.size() && j < fractions.size(); ++j)
            shares.push_back(SummaryJson(summary.Shares[j])
                                 .Add("Lower", fractions[j].Lower)
                                 .Add("Upper", fractions[j].Upper));
        std::cout << cli::JsonObject()
                         .Add("Replicas", static_cast<int64_t>(all.size()))
                         .Add("OutConcentration", SummaryJson(summary.OutConcentration))
                         .Add("InConcentration", SummaryJson(summary.InConcentration))
                         .Add("DrawnOffFraction", SummaryJson(summary.DrawnOffFraction))
                         .Add("OutComposition", shares)
                         .Add("Stopped", stopped)
                         .Add("Runs", runs)
                         .Text()
                  << '\n';
        return stopped ? cli::kExitInterrupted : cli::kExitOk;
    }
    const int n = static_cast<int>(all.size());
    // The number of replicas goes into the text along with the mean and the half-width, so the
    // lambda carries it for both concentrations.
    auto interval = [n](const SampleSummary& s) {
        return shelter::ConcentrationIntervalText(s.Mean, s.HalfWidth95, n);
    };
    std::cout << "Полученная входная концентрация: " << interval(summary.InConcentration) << '\n'
              << "Выходная концентрация: " << interval(summary.OutConcentration) << '\n'
              << shelter::DrawnOffFractionText(summary.DrawnOffFraction) << '\n'
              << "Доли частиц по фракциям (среднее ± 95 %):\n";
    for (size_t j = 0; j < summary.Shares.size(); ++j)
        std::cout << j + 1 << '\t' << shelter::ShareIntervalText(summary.Shares[j]) << '\n';
    std::cout << "Повтор\tВыходная концентрация, кг/м3\tОтсосано\tВыпущено\n";
    for (const shelter::ReplicaResult& r : all)
        std::cout << r.Replica << '\t' << numtext::FormatFixed(r.OutConcentration, 10, 12) << '\t'
                  << r.DrawnOff << '\t' << r.Released << '\n';
    return stopped ? cli::kExitInterrupted : cli::kExitOk;
}

namespace {

/// The half-width of the output concentration's interval in percent of its mean.
double RelativeHalfWidth(const shelter::ReplicaSummary& s) {
    // For example, a half-width of 0.2 around a mean of 4 gives 5. The absolute value keeps the
    // sign of the mean out of it.
    return 100 * s.OutConcentration.HalfWidth95 / std::fabs(s.OutConcentration.Mean);
}

/// Replicas of the concentration run side by side on the threads, with their spread: a fixed
/// number, or added until the output concentration's interval is narrow enough.
int RunReplicasCommand(ShelterEngine& engine, const ConcOptions& o) {
    // A target of 0 means a fixed number of replicas and ends the loop below after its first
    // round.
    const double target = o.untilCi.empty() ? 0 : static_cast<double>(cli::ParseReal(o.untilCi));
    // With --until-ci alone the first round has 10 replicas. Given together, --replicas sets the
    // size of the first round and the target may still add more.
    const int first = o.replicas > 0 ? o.replicas : (o.untilCi.empty() ? 1 : 10);
    std::atomic<bool> stop = false;
    cli::ProgressLine line;
    shelter::ReplicaRun settings;
    settings.NumParticle = o.particles;
    settings.NumIteration = o.moments;
    settings.threads = omp_get_max_threads();
    // The replicas get a pointer to this local flag, so it has to live until the last
    // RunDustReplicas call has returned.
    settings.stop = &stop;
    std::vector<shelter::ReplicaResult> all;
    int finished = 0;  // counted as each replica ends, while `all` grows only after a round
    settings.finished = [&](const shelter::ReplicaResult&) {
        // Ctrl-C is looked up as a replica finishes; the flag then tells the others to stop.
        if (cli::Interrupted()) stop = true;
        line.Show("повторов готово: " + std::to_string(++finished));
    };
    // The maximum also caps a fixed number: 500 replicas with a maximum of 200 become 200.
    int wanted = std::min(first, o.maxReplicas);
    shelter::ReplicaSummary summary;
    while (true) {
        std::vector<shelter::ReplicaResult> more;
        const int count = wanted - static_cast<int>(all.size());
        // Numbering goes on where the last round ended, so no replica number is used twice:
        // starting at 0 with 10 done, the next round begins at 10. A failed round gives up the
        // whole command without printing earlier rounds.
        if (!shelter::RunDustReplicas(engine, o.firstReplica + all.size(), count, settings, more))
            return cli::kExitFailed;
        all.insert(all.end(), more.begin(), more.end());
        summary = shelter::SummariseReplicas(all);
        // The stop is tested first, so an interrupted round is not followed by another. Leaving at
        // the maximum also ensures that a further round has at least one replica to ask for.
        if (stop || target == 0 || static_cast<int>(all.size()) >= o.maxReplicas) break;
        const double now = RelativeHalfWidth(summary);
        if (now <= target) break;
        // The half-width falls as one over the root of the count: the count that would reach the
        // target, at most twice as many at a time, at least a round of all threads.
        const double needed = all.size() * (now / target) * (now / target);
        // With 10 replicas at 10 % and a target of 5 %, 40 would be needed, but doubling allows
        // 20. On 8 threads 20 stands, as 10 + 8 is less; on 16 threads it becomes 26. Taking the
        // minimum before the cast keeps a huge estimate within int.
        const int next = static_cast<int>(std::min<double>(needed, 2.0 * all.size()));
        wanted = std::min(o.maxReplicas,
                          std::max(next, static_cast<int>(all.size()) + settings.threads));
    }
    line.Finish();
    // Interrupted before a single replica was finished: there is nothing to summarise.
    if (all.empty()) return cli::kExitInterrupted;
    // Warns when the maximum ended the loop with the interval still too wide. After a stop by the
    // user the message would mislead, so it is left out. The results are printed either way.
    if (!o.untilCi.empty() && RelativeHalfWidth(summary) > target && !stop)
        std::cerr << "--until-ci: после " << all.size() << " повторов интервал "
                  << numtext::FormatFixed(RelativeHalfWidth(summary), 1, 6)
                  << " % от среднего, больше заданного\n";

    return PrintReplicas(all, engine.Dust.Properties.Fractions, o.json, stop);
}

}  // namespace

// Makes one run, or passes on to the replicas. The engine must already hold the flow and the
// settings from ApplyDustOptions.
int RunConcentrationCommand(ShelterEngine& engine, const ConcOptions& o) {
    if (o.replicas > 0 || !o.untilCi.empty()) return RunReplicasCommand(engine, o);
    shelter::DustTransport& dust = engine.Dust;
    std::string records;
    if (!o.records.empty()) {
        records = "moment,diameter_um,end_time_s,fate,where,x,y\n";
        // The callback writes into a local string, so it must be taken off the dust before this
        // function returns.
        dust.OnFlightEnded = [&](const shelter::ParticleFlightEnd& e) { records += RecordRow(e); };
    }
    ConcProgress progress(engine, o.moments);
    const bool started = engine.RunConcentration(o.particles, o.moments, o.move, &progress);
    progress.Finish();
    // Done ahead of the check for a failed start, so that both ways out leave no callback behind.
    dust.OnFlightEnded = nullptr;
    if (!started) return cli::kExitFailed;

    if (!o.records.empty()) {
        // Particles still in the air have had no flight end reported, so their rows are added
        // here. Their end time is the time covered by the run: 200 steps of 0.01 s give 2 s. The
        // -1 stands for no segment.
        for (int32_t k = 0; k < dust.ParticleCount; ++k)
            records += RecordRow({dust.Particles[k], dust.ParticleMoments[k],
                                  shelter::ParticleFate::InFlight, -1,
                                  static_cast<Extended>(dust.ParticleSteps) * dust.ParticleDt});
        WriteFileAtomically(
            o.records, std::span(reinterpret_cast<const uint8_t*>(records.data()), records.size()));
    }

    // Two causes count as stopped: the stop flag, or the bound on drain steps being reached with
    // dust still in the air.
    const bool stopped = dust.ConcStopFlag || dust.DrainLimitReached;
    if (dust.DrainLimitReached)
        std::cerr << "Расчет остановлен: сделано " << dust.DrainStepBound
                  << " шагов после последнего выпуска\n";
    if (stopped) std::cerr << "Частиц в полете: " << dust.ParticleCount << '\n';

    // ApplyDustOptions has refused --json together with records on standard output, so this object
    // does not get mixed with the rows.
    if (o.json) {
        std::vector<int64_t> counts(dust.OutCounts.begin(), dust.OutCounts.end());
        std::vector<cli::JsonObject> composition;
        for (const shelter::TFraction& f : dust.OutComposition)
            composition.push_back(cli::JsonObject()
                                      .Add("Lower", f.Lower)
                                      .Add("Upper", f.Upper)
                                      .Add("Share", f.Share));
        cli::JsonObject result;
        result.Add("OutConcentration", dust.OutConcentration)
            .Add("InConcentration", dust.InConcentration)
            .Add("ParticleDt", dust.ParticleDt)
            .Add("OutMass", dust.OutMass)
            .Add("OutCounts", counts)
            .Add("OutComposition", composition)
            .Add("InjectedMass", dust.InjectedMass)
            .Add("ParticleSteps", dust.ParticleSteps)
            .Add("EscapedCount", dust.EscapedCount)
            .Add("SubSteps", dust.SubSteps)
            .Add("ParticlesInFlight", dust.ParticleCount)
            .Add("Stopped", stopped)
            .Add("DrainLimitReached", dust.DrainLimitReached)
            .Add("DrainStepBound", dust.DrainStepBound)
            .Add("DrainTime", dust.DrainTime);
        std::cout << result.Text() << '\n';
        return cli::kExitOk;
    }
    // With the records on standard output, the results are notes beside them.
    std::ostream& results = cli::ResultStream(cli::IsStandardOutput(o.records));
    results << shelter::ParticleDtText(dust.ParticleDt) << '\n'
            << "Полученная входная концентрация: "
            << shelter::ConcentrationText(dust.InConcentration) << '\n'
            << "Выходная концентрация: " << shelter::ConcentrationText(dust.OutConcentration)
            << '\n'
            << shelter::EscapedCountText(dust.EscapedCount) << '\n'
            << "Доли частиц по фракциям:\n"
            << "№\tНижняя граница фракции, мкм\tВерхняя граница фракции, мкм\tДоля частиц\n";
    for (size_t j = 0; j < dust.OutComposition.size(); ++j) {
        // Fractions are numbered from 1 for the reader, and the four cells follow the heading
        // above.
        const auto cells =
            shelter::CompositionRowTexts(static_cast<int>(j + 1), dust.OutComposition[j]);
        results << cells[0] << '\t' << cells[1] << '\t' << cells[2] << '\t' << cells[3] << '\n';
    }
    return cli::kExitOk;
}
