#include "shelterflow/cli/ConcCommand.h"

#include <iostream>
#include <sstream>

#include "cli/common/CliCommon.h"
#include "cli/common/JsonText.h"
#include "core/BinaryIO.h"
#include "core/NumberText.h"
#include "core/ParameterTable.h"
#include "shelterflow/engine/DustTexts.h"

namespace {

using cli::UsageError;

/// A dust parameter as --set names it, with the decimals of its field in the dust dialog.
struct DustField {
    const char* name;
    Extended shelter::TDustProperties::*value;
    int decimals;
};

const DustField kDustFields[] = {
    {"InputConcentration", &shelter::TDustProperties::InputConcentration, 7},
    {"ParticleDensity", &shelter::TDustProperties::ParticleDensity, 2},
    {"Mu", &shelter::TDustProperties::Mu, 8},
    {"Hi", &shelter::TDustProperties::Hi, 2},
    {"KoefF", &shelter::TDustProperties::KoefF, 2},
    {"KoefK", &shelter::TDustProperties::KoefK, 2},
};

const DustField* FindDustField(const std::string& setting) {
    const std::string name = setting.substr(0, setting.find('='));
    for (const DustField& f : kDustFields)
        if (name == f.name) return &f;
    return nullptr;
}

/// Most particles whose records are kept for the --records file.
constexpr int64_t kMaxRecordedParticles = 10'000'000;

/// Progress on standard error; Ctrl-C stops the run as the Stop button does.
class ConcProgress : public shelter::ConcentrationObserver {
  public:
    ConcProgress(ShelterEngine& engine, int moments) : engine_(engine), moments_(moments) {}
    void AfterInjection(int32_t moment) override {
        moment_ = moment;
        Show();
    }
    void AfterDrainSteps() override { Show(); }
    void Finish() const { line_.Finish(); }

  private:
    void Show() {
        shelter::DustTransport& dust = engine_.Dust;
        if (cli::Interrupted()) dust.ConcStopFlag = true;
        int64_t out = 0;
        for (int32_t c : dust.OutCounts)
            out += c;
        line_.Show("момент " + std::to_string(moment_) + "/" + std::to_string(moments_) +
                   "  в полете " + std::to_string(dust.ParticleCount) + "  отсосано " +
                   std::to_string(out));
    }
    ShelterEngine& engine_;
    int moments_;
    int moment_ = 0;
    cli::ProgressLine line_;
};

const char* const kSegmentNames[kShelterWallRibCount] = {"AB", "BC", "CD", "DE",
                                                         "EF", "FG", "GH", "HA"};

std::string Real(Extended v) {
    return cli::JsonReal(v);
}

/// One row of the records file.
std::string RecordRow(const shelter::ParticleFlightEnd& e) {
    std::string fate, where;
    switch (e.Fate) {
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
    return std::to_string(e.Moment) + ',' + Real(e.Particle.D * 1e6L) + ',' + Real(e.Time) + ',' +
           fate + ',' + where + ',' + Real(e.Particle.P.X) + ',' + Real(e.Particle.P.Y) + '\n';
}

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
        if (n != 3)
            throw UsageError("--fractions: every fraction is lower,upper,share (micrometres): " +
                             row);
        rows.push_back(r);
    }
    if (rows.empty() || rows.size() > static_cast<size_t>(shelter::kMaxFractionCount))
        throw UsageError("--fractions: from 1 to 100 fractions");
    return rows;
}

}  // namespace

bool IsDustSetting(const std::string& setting) {
    return FindDustField(setting) != nullptr;
}

void ApplyDustOptions(shelter::DustTransport& dust, const ConcOptions& o) {
    if (o.particles < 2 || o.particles > 20000)
        throw UsageError("--particles must lie in 2 … 20000");
    if (o.moments < 2 || o.moments > 20000) throw UsageError("--moments must lie in 2 … 20000");
    if (o.drainLimit < 1) throw UsageError("--drain-limit must be at least 1");
    if (!o.records.empty() && int64_t(o.particles) * o.moments > kMaxRecordedParticles)
        throw UsageError("--records keeps at most " + std::to_string(kMaxRecordedParticles) +
                         " particles; release fewer");
    for (const std::string& s : o.dustSettings) {
        const DustField* f = FindDustField(s);
        const size_t eq = s.find('=');
        Extended value;
        if (!f || eq == std::string::npos || !numtext::TryReadReal(s.substr(eq + 1), value))
            throw UsageError("--set " + s + ": not a number");
        // As the dust dialog's field passes it on: rounded to its decimals.
        value = AsFieldPassesIt(value, f->decimals);
        dust.Properties.*(f->value) = value;
    }
    if (!o.fractions.empty()) {
        const auto rows = FractionRows(o.fractions);
        if (auto message = shelter::ReadComposition(rows, dust.Properties.Fractions))
            throw UsageError("--fractions: " + *message);
        const auto& f = dust.Properties.Fractions;
        for (size_t j = 0; j + 1 < f.size(); ++j)
            if (f[j].Upper != f[j + 1].Lower)
                throw UsageError(
                    "--fractions: the upper bound of each fraction must be the lower bound of the "
                    "next");
    }
    if (auto problem = shelter::CheckDustProperties(dust.Properties)) throw UsageError(*problem);
    dust.DrainLimit = o.drainLimit;
}

int RunConcentrationCommand(ShelterEngine& engine, const ConcOptions& o) {
    shelter::DustTransport& dust = engine.Dust;
    std::string records;
    if (!o.records.empty()) {
        records = "moment,diameter_um,end_time_s,fate,where,x,y\n";
        dust.OnFlightEnded = [&](const shelter::ParticleFlightEnd& e) { records += RecordRow(e); };
    }
    ConcProgress progress(engine, o.moments);
    const bool started = engine.RunConcentration(o.particles, o.moments, o.move, &progress);
    progress.Finish();
    dust.OnFlightEnded = nullptr;
    if (!started) return cli::kExitFailed;

    if (!o.records.empty()) {
        for (int32_t k = 0; k < dust.ParticleCount; ++k)
            records += RecordRow({dust.Particles[k], dust.ParticleMoments[k],
                                  shelter::ParticleFate::InFlight, -1,
                                  static_cast<Extended>(dust.ParticleSteps) * dust.ParticleDt});
        WriteFileAtomically(
            o.records, std::span(reinterpret_cast<const uint8_t*>(records.data()), records.size()));
    }

    const bool stopped = dust.ConcStopFlag || dust.DrainLimitReached;
    if (dust.DrainLimitReached)
        std::cerr << "Расчет остановлен: сделано " << o.drainLimit
                  << " шагов после последнего выпуска\n";
    if (stopped) std::cerr << "Частиц в полете: " << dust.ParticleCount << '\n';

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
            .Add("DrainLimitReached", dust.DrainLimitReached);
        std::cout << result.Text() << '\n';
        return cli::kExitOk;
    }
    std::cout << shelter::ParticleDtText(dust.ParticleDt) << '\n'
              << "Полученная входная концентрация: "
              << shelter::ConcentrationText(dust.InConcentration) << '\n'
              << "Выходная концентрация: " << shelter::ConcentrationText(dust.OutConcentration)
              << '\n'
              << shelter::EscapedCountText(dust.EscapedCount) << '\n'
              << "Доли частиц по фракциям:\n"
              << "№\tНижняя граница фракции, мкм\tВерхняя граница фракции, мкм\tДоля частиц\n";
    for (size_t j = 0; j < dust.OutComposition.size(); ++j) {
        const auto cells =
            shelter::CompositionRowTexts(static_cast<int>(j + 1), dust.OutComposition[j]);
        std::cout << cells[0] << '\t' << cells[1] << '\t' << cells[2] << '\t' << cells[3] << '\n';
    }
    return cli::kExitOk;
}
