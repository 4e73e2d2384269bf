#pragma once
/// The pulsation file: velocity samples at fixed points of the room, one per time step, and the
/// statistics that the pulsation viewer shows for one point.

#include <filesystem>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/Records.h"

/// The most points a run records at (the set-up dialog's range is 1 … 100).
inline constexpr int32_t kMaxPulsePoints = 100;

/// The content of a pulsation file.
struct PulsationRecord {
    double T0 = 0;  ///< time of sample 0, s
    double Dt = 0;  ///< sampling interval, s
    TRealPointArray Points;
    int32_t Samples = 0;  ///< S: samples per point
    TRealMatr U;          ///< x components: one row of S samples per point
    TRealMatr V;          ///< y components
};

/// File length for P points of S samples: 24 + 24*P + 20*S*P bytes.
inline uint64_t PulsationFileSize(uint64_t points, uint64_t samples) {
    return 24 + 24 * points + 20 * samples * points;
}

/// Encodes the first `samples` entries of every row of u and v.
ByteBuffer EncodePulsationFile(double t0, double dt, const TRealPointArray& points, int32_t samples,
                               const TRealMatr& u, const TRealMatr& v);

/// Reads a pulsation file. Only what a run could have written is taken: a start time from 0 on
/// that the step advances, a step above 0, 1 … 100 finite points, a length that matches the
/// counts and finite samples that are doubles. Anything else throws BinaryIOError whose message
/// names the file and the field.
PulsationRecord ReadPulsationFile(const std::filesystem::path& path);
PulsationRecord DecodePulsationFile(std::span<const uint8_t> bytes);
/// Throws BinaryIOError naming the file when the record has no point or no sample: there is no
/// mean to show (a run without steps writes such a file).
void RequireSamples(const PulsationRecord& record, const std::filesystem::path& path);

/// Mean and root-mean-square fluctuation of both components at one point.
struct PulsationStats {
    double MeanU = 0, MeanV = 0;
    double RmsU = 0, RmsV = 0;
    /// Standard errors of the means by batch means (NaN with fewer than two samples) and the
    /// integral time scales of the fluctuations, s (NaN without fluctuation); filled only by
    /// AddPulsationSpread.
    double ErrorU = 0, ErrorV = 0;
    double TimeScaleU = 0, TimeScaleV = 0;
    std::vector<double> Times;  ///< t0 + m*dt
    std::vector<double> FluctuationU, FluctuationV;
};

/// Statistics of point k; the record must have at least one sample. A floating-point fault while
/// forming them (samples whose sums overflow) throws ArithmeticFault.
PulsationStats ComputePulsationStats(const PulsationRecord& record, int k);

/// Adds the standard errors of the means and the integral time scales of point k to its
/// statistics (the autocorrelation costs up to samples² operations: asked for, not formed for
/// every chart).
void AddPulsationSpread(const PulsationRecord& record, int k, PulsationStats& stats);

/// The viewer's four label texts: "<Vx> = ", "<Vy> = " and the two root-mean-square lines.
std::vector<std::string> PulsationLabelTexts(const PulsationStats& stats);

/// One line of the viewer's point list: "1: (0,5; 1,25)".
std::string PulsationPointText(int k, TRealPoint p);
