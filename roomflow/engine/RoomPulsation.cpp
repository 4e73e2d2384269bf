/*
 * Writes and reads the pulsation file, forms the statistics of one point and collects the samples
 * during a run. TakePulsationSample adds one column per call to the engine's two tables, and
 * WritePulsationFile encodes the filled part. On the way back the bytes are decoded with each
 * count checked before it is used, then ComputePulsationStats gives means and fluctuations.
 * AddPulsationSpread comes after it, since it works on those fluctuations.
 */
#include "roomflow/engine/RoomPulsation.h"

#include <cmath>

#include "core/Matrix.h"
#include "core/NumberText.h"
#include "core/RecordIO.h"
#include "core/SampleStatistics.h"
#include "core/TimeAverage.h"
#include "roomflow/engine/RoomEngine.h"

// The order is start time, step, point count, points, sample count, then the whole U table and the
// whole V table. DecodePulsationFile reads the same order, so the two must change together. Rows
// may be longer than the sample count, as the engine's tables keep spare columns.
ByteBuffer EncodePulsationFile(double t0, double dt, const TRealPointArray& points, int32_t samples,
                               const TRealMatr& u, const TRealMatr& v) {
    BinaryWriter w;
    w.WriteDouble(t0);
    w.WriteDouble(dt);
    w.WriteInt32(static_cast<int32_t>(points.size()));
    for (const TRealPoint& p : points)
        WriteRealPoint(w, p);
    w.WriteInt32(samples);
    for (const TRealMatr* table : {&u, &v})
        for (const TRealArray& row : *table)
            for (int m = 0; m < samples; ++m)
                w.WriteExtended(row[m]);
    return w.Data();
}

namespace {
/// A finite value the processor computes with: an "unnormal" (exponent set, integer bit clear)
/// passes isfinite but compares unordered even with itself.
bool UsableExtended(Extended v) {
    return std::isfinite(v) && v == v;
}
}  // namespace

PulsationRecord DecodePulsationFile(std::span<const uint8_t> bytes) {
    const std::string damaged = "Файл пульсаций поврежден: ";
    auto refuseField = [&](const std::string& field, Extended value) {
        throw BinaryIOError(damaged + "недопустимое значение поля " + field + " (" +
                            numtext::FormatGeneral(value) + ")");
    };
    // The size for no points and no samples is the 24 bytes of the two doubles and two counts.
    if (bytes.size() < PulsationFileSize(0, 0))
        throw BinaryIOError(damaged + "он короче своего заголовка");
    BinaryReader r(bytes);
    PulsationRecord rec;
    rec.T0 = r.ReadDouble();
    rec.Dt = r.ReadDouble();
    // The negated comparison catches NaN, the second test infinity.
    if (!(rec.Dt > 0) || !std::isfinite(rec.Dt)) refuseField("Dt", rec.Dt);
    // The start time of a run: from 0 on, and one that a step advances.
    if (!(rec.T0 >= 0) || !std::isfinite(rec.T0) ||
        !(static_cast<double>(static_cast<Extended>(rec.T0) + rec.Dt) > rec.T0))
        refuseField("t0", rec.T0);
    const int32_t points = r.ReadInt32();
    if (points < 1 || points > kMaxPulsePoints) refuseField("P", points);
    // Makes sure that the points and the sample count can be read; one point needs at least 48
    // bytes.
    if (bytes.size() < PulsationFileSize(points, 0))
        throw BinaryIOError(damaged + "он короче, чем требуют его точки (" +
                            std::to_string(points) + ")");
    rec.Points.resize(points);
    for (int k = 0; k < points; ++k) {
        rec.Points[k] = ReadRealPoint(r);
        for (const Extended v : {rec.Points[k].X, rec.Points[k].Y})
            if (!UsableExtended(v)) refuseField("точка " + std::to_string(k + 1), v);
    }
    // A negative count is refused before it enters the unsigned size formula. The length must
    // match exactly, so trailing bytes are refused as well: one point with 3 samples takes 24 + 24
    // + 60 = 108 bytes.
    rec.Samples = r.ReadInt32();
    // Checked against the length before anything is sized by it.
    if (rec.Samples < 0 || PulsationFileSize(points, rec.Samples) != bytes.size())
        throw BinaryIOError(damaged + "его длина (" + std::to_string(bytes.size()) +
                            " байт) не соответствует количеству точек (" + std::to_string(points) +
                            ") и отсчетов (" + std::to_string(rec.Samples) + ")");
    for (const auto& [name, tablePointer] : {std::pair{"U", &rec.U}, std::pair{"V", &rec.V}}) {
        TRealMatr& table = *tablePointer;
        table.assign(points, TRealArray(rec.Samples));
        for (int k = 0; k < points; ++k)
            for (int m = 0; m < rec.Samples; ++m) {
                // A sample is a velocity component, a double stored in the extended format.
                const Extended value = r.ReadExtended();
                // The round trip through double refuses a value with more digits than a double
                // holds, or one beyond its range.
                if (!std::isfinite(value) ||
                    static_cast<Extended>(static_cast<double>(value)) != value)
                    refuseField(std::string(name) + "[" + std::to_string(k + 1) + "][" +
                                    std::to_string(m) + "]",
                                value);
                table[k][m] = value;
            }
    }
    return rec;
}

PulsationRecord ReadPulsationFile(const std::filesystem::path& path) {
    // Read outside the try block, so that only decoding errors get the path put in front.
    const ByteBuffer bytes = ReadWholeFile(path);
    try {
        return DecodePulsationFile(bytes);
    } catch (const BinaryIOError& e) {
        throw BinaryIOError(path.string() + ": " + e.what());
    }
}

// The decoder already refuses a file without points but accepts one without samples, so a record
// from a file can fail only the second test.
void RequireSamples(const PulsationRecord& record, const std::filesystem::path& path) {
    if (record.Points.empty())
        throw BinaryIOError(path.string() + ": В файле пульсаций нет ни одной точки");
    if (record.Samples <= 0)
        throw BinaryIOError(path.string() + ": В файле пульсаций нет ни одного отсчета");
}

namespace {
/// Mean and fluctuations of one row, sums and results held as doubles.
void Fluctuations(const TRealArray& row, int samples, double& mean, double& rms,
                  std::vector<double>& fluctuation) {
    // Two passes, as the deviations need the finished mean. Samples 1, 2, 3 give mean 2,
    // deviations -1, 0, 1 and rms sqrt(2 / 3), about 0.816; the divisor is the sample count, not
    // one less.
    double sum = 0;
    for (int m = 0; m < samples; ++m)
        sum = static_cast<double>(sum + row[m]);
    mean = static_cast<double>(static_cast<Extended>(sum) / samples);
    double squares = 0;
    fluctuation.resize(samples);
    for (int m = 0; m < samples; ++m) {
        const Extended d = row[m] - mean;
        fluctuation[m] = static_cast<double>(d);
        // Squares the deviation before its rounding to double; the stored fluctuation is the
        // rounded one.
        squares = static_cast<double>(squares + d * d);
    }
    rms = static_cast<double>(std::sqrt(static_cast<Extended>(squares) / samples));
}
}  // namespace

/// The batches of the means' standard errors, as for the averaged fields.
constexpr int kPulsationBatches = FieldAverager::kDefaultBatches;

PulsationStats ComputePulsationStats(const PulsationRecord& record, int k) {
    // Clears earlier faults, so that the check at the end reports only those of this computation.
    ClearFaults();
    PulsationStats s;
    const int samples = record.Samples;
    Fluctuations(record.U[k], samples, s.MeanU, s.RmsU, s.FluctuationU);
    Fluctuations(record.V[k], samples, s.MeanV, s.RmsV, s.FluctuationV);
    s.Times.resize(samples);
    // Each time is formed from T0 directly, so rounding errors do not add up along the record.
    for (int m = 0; m < samples; ++m)
        s.Times[m] = static_cast<double>(record.T0 + static_cast<Extended>(m) * record.Dt);
    ThrowIfFaulted();
    return s;
}

namespace {
/// Five decimals, as every velocity the program shows; a value below 0.001 (the calm room's
/// fluctuations are about 1e-6 m/s) would keep fewer than three significant digits or none,
/// so it is written with five significant digits instead.
std::string StatisticText(double value) {
    // Zero must leave here, as it has no logarithm.
    if (value == 0 || std::fabs(value) >= 1e-3) return numtext::FormatFixed(value, 5, 7);
    // For 0.0000025 the magnitude is -6, which gives 10 decimals and the text digits 25000 after
    // the leading zeros.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    return numtext::FormatFixed(value, 4 - magnitude, 5);
}
}  // namespace

// Needs the statistics that ComputePulsationStats formed for the same record and point, because
// the time scales are taken from their fluctuations.
void AddPulsationSpread(const PulsationRecord& record, int k, PulsationStats& s) {
    const std::vector<double> u(record.U[k].begin(), record.U[k].begin() + record.Samples);
    const std::vector<double> v(record.V[k].begin(), record.V[k].begin() + record.Samples);
    s.ErrorU = WindowMeanError(u, kPulsationBatches);
    s.ErrorV = WindowMeanError(v, kPulsationBatches);
    s.TimeScaleU = IntegralTimeScale(s.FluctuationU, record.Dt);
    s.TimeScaleV = IntegralTimeScale(s.FluctuationV, record.Dt);
}

std::vector<std::string> PulsationLabelTexts(const PulsationStats& s) {
    auto f = StatisticText;
    return {"<Vx> = " + f(s.MeanU), "<Vy> = " + f(s.MeanV),
            "Среднекв. значение прод. пульсации = " + f(s.RmsU),
            "Среднекв. значение попереч. пульсации = " + f(s.RmsV)};
}

std::string PulsationPointText(int k, TRealPoint p) {
    return numtext::FormatInteger(k + 1) + ": (" + numtext::FormatGeneral(p.X) + "; " +
           numtext::FormatGeneral(p.Y) + ")";
}

// Both tables need at least one row beforehand, since the length of the first U row decides
// whether they are full. They grow 20 columns at a time, not at every step.
void RoomEngine::TakePulsationSample() {
    if (pulseSamples_ == static_cast<int32_t>(pulseU_[0].size())) {
        CreateRealMatr(pulseU_, PulsePointCnt, pulseSamples_ + 20);
        CreateRealMatr(pulseV_, PulsePointCnt, pulseSamples_ + 20);
    }
    for (int i = 0; i < PulsePointCnt; ++i) {
        const VelocityXY vel = VelocityXYAt(PulsePoints[i], -1);
        pulseU_[i][pulseSamples_] = vel.U;
        pulseV_[i][pulseSamples_] = vel.V;
    }
    // Raised after all points are stored, so that one step fills the same column in every row.
    ++pulseSamples_;
}

void RoomEngine::WritePulsationFile() const {
    // Only the first PulsePointCnt entries are points in use, and the count written to the file is
    // the length of this copy.
    const TRealPointArray points(PulsePoints.begin(), PulsePoints.begin() + PulsePointCnt);
    WriteFileAtomically(PulseFileName, EncodePulsationFile(pulseStart_, Dt, points, pulseSamples_,
                                                           pulseU_, pulseV_));
}
