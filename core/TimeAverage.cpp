/*
 * Accumulates sampled velocity fields node by node into means, fluctuation rms, turbulence
 * intensity and errors of the mean, and writes the result as CSV or VTK text. RunFieldAverage
 * decides after each step whether the flow is sampled and hands the sample to its FieldAverager,
 * whose Add updates the sums that Result later turns into statistics. The sums are kept for the
 * whole window and also per batch, because the spread between batches gives the errors.
 * ExtendWindow regroups the batches when a run goes on, so it belongs between two samples.
 */
#include "core/TimeAverage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/DecimalText.h"
#include "core/NumberText.h"
#include "core/SampleStatistics.h"

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// The length of the mean vector, not the mean of the speeds: a node that swings between u = 1 and
// u = -1 has mean speed 0.
double AveragedNode::MeanSpeed() const {
    return std::hypot(MeanU, MeanV);
}

// Both counts are raised to at least 1, since BatchOf divides by the first and the second sizes
// the batch arrays. Each node starts as inside until a sample says otherwise.
FieldAverager::FieldAverager(const GridSpec& grid, int64_t expectedSamples, int batches)
    : grid_(grid),
      expected_(std::max<int64_t>(expectedSamples, 1)),
      batches_(std::max(batches, 1)),
      inside_(static_cast<size_t>(grid.NodeCount()), 1),
      nodes_(static_cast<size_t>(grid.NodeCount())),
      batchSums_(static_cast<size_t>(grid.NodeCount()) * batches_ * 2, 0.0),
      batchCounts_(batches_, 0) {}

// Scales the zero-based sample index to the batches still open. With 100 samples expected and 20
// batches, sample 7 goes to 7 * 20 / 100 = 1; the final minimum keeps samples past the expected
// count in the last batch.
int FieldAverager::BatchOf(int64_t sample) const {
    const int64_t open = batches_ - openBatch_;
    const int64_t batch =
        openBatch_ + (sample - openSample_) * open / std::max<int64_t>(expected_ - openSample_, 1);
    return static_cast<int>(std::min<int64_t>(batch, batches_ - 1));
}

// For example, 100 samples in 20 batches, extended to 200, keep (100 * 20 + 100) / 200 = 10
// batches. Old batch b moves to b * 10 / 20, so pairs merge, and sample 100 opens batch 10.
void FieldAverager::ExtendWindow(int64_t expectedSamples) {
    if (expectedSamples <= expected_) return;
    const int filled = static_cast<int>(
        std::count_if(batchCounts_.begin(), batchCounts_.end(), [](int64_t c) { return c > 0; }));
    expected_ = expectedSamples;
    if (filled == 0 || batches_ < 2) return;
    // The samples so far take the batches their share of the window asks for (at least one,
    // and one at least is left for the samples to come); their filled batches, consecutive from
    // the first, are merged in neighbouring groups.
    const int kept = static_cast<int>(
        std::clamp<int64_t>((samples_ * batches_ + expectedSamples / 2) / expectedSamples, 1,
                            std::min(filled, batches_ - 1)));
    std::vector<int64_t> counts(batches_, 0);
    for (int b = 0; b < filled; ++b)
        counts[static_cast<size_t>(b) * kept / filled] += batchCounts_[b];
    const size_t nodes = nodes_.size();
    for (size_t k = 0; k < nodes; ++k) {
        double* sums = &batchSums_[k * batches_ * 2];
        std::vector<double> merged(static_cast<size_t>(kept) * 2, 0.0);
        for (int b = 0; b < filled; ++b) {
            const size_t g = static_cast<size_t>(b) * kept / filled;
            merged[g * 2] += sums[b * 2];
            merged[g * 2 + 1] += sums[b * 2 + 1];
        }
        // The batches after the merged ones must be zero, because later samples add to whatever
        // stands there.
        std::fill(sums, sums + static_cast<size_t>(batches_) * 2, 0.0);
        std::copy(merged.begin(), merged.end(), sums);
    }
    // From here BatchOf counts from the samples already held, so new samples never fall into a
    // merged batch unless the last one is reached.
    batchCounts_ = std::move(counts);
    openBatch_ = kept;
    openSample_ = samples_;
}

void FieldAverager::Add(const VelocityGridField& sample, double time) {
    // Checked before any counter changes, so a rejected sample leaves the averages as they were.
    if (sample.Nodes.size() != nodes_.size())
        throw std::invalid_argument("FieldAverager: a sample of another grid");
    // Taken before samples_ grows, because BatchOf expects an index that starts at 0.
    const int batch = BatchOf(samples_);
    ++samples_;
    ++batchCounts_[batch];
    if (samples_ == 1) from_ = time;
    to_ = time;
    const int64_t count = static_cast<int64_t>(nodes_.size());
    // Every node's sums are its own: the nodes are shared out between threads freely.
#pragma omp parallel for schedule(static) if (count >= 4096)
    for (int64_t k = 0; k < count; ++k) {
        const GridVelocity& v = sample.Nodes[k];
        // The flag is never set back to 1, so one sample outside excludes the node for good,
        // whatever its sums hold.
        if (!v.Inside) {
            inside_[k] = 0;
            continue;
        }
        const double u = static_cast<double>(v.U), w = static_cast<double>(v.V);
        NodeSums& s = nodes_[k];
        if (samples_ == 1) {
            s.FirstU = u;
            s.FirstV = w;
        }
        // With samples 10 and 12 the deviations are 0 and 2, so the sum is 2 and the squares 4.
        // Result then gets the mean 10 + 2 / 2 = 11 and the rms sqrt(4 / 2 - 1) = 1.
        const double du = u - s.FirstU, dw = w - s.FirstV;
        s.SumU += du;
        s.SumV += dw;
        s.SquaresU += du * du;
        s.SquaresV += dw * dw;
        // Batch sums hold deviations as well; the shift is the same for all batches of a node, so
        // it does not alter the spread between their means.
        double* sums = &batchSums_[(static_cast<size_t>(k) * batches_ + batch) * 2];
        sums[0] += u - s.FirstU;
        sums[1] += w - s.FirstV;
    }
}

AveragedField FieldAverager::Result() const {
    AveragedField out;
    out.Grid = grid_;
    out.Samples = samples_;
    out.From = from_;
    out.To = to_;
    out.Batches = static_cast<int>(
        std::count_if(batchCounts_.begin(), batchCounts_.end(), [](int64_t c) { return c > 0; }));
    out.Nodes.resize(nodes_.size());
    // Without samples the nodes keep their defaults, Inside false included, and the divisions by n
    // are not reached.
    if (samples_ == 0) return out;
    const double n = static_cast<double>(samples_);
    for (size_t k = 0; k < nodes_.size(); ++k) {
        AveragedNode& a = out.Nodes[k];
        a.Inside = inside_[k] != 0;
        if (!a.Inside) continue;
        const NodeSums& s = nodes_[k];
        a.MeanU = s.FirstU + s.SumU / n;
        a.MeanV = s.FirstV + s.SumV / n;
        // Variance about the mean from the shifted sums; never below zero by rounding.
        a.RmsU = std::sqrt(std::max(0.0, s.SquaresU / n - (s.SumU / n) * (s.SumU / n)));
        a.RmsV = std::sqrt(std::max(0.0, s.SquaresV / n - (s.SumV / n) * (s.SumV / n)));
        const double speed = a.MeanSpeed();
        a.Intensity = speed > 0 ? std::sqrt((a.RmsU * a.RmsU + a.RmsV * a.RmsV) / 2) / speed : kNaN;
        std::vector<double> sumsU(batches_), sumsV(batches_);
        for (int b = 0; b < batches_; ++b) {
            sumsU[b] = batchSums_[(k * batches_ + b) * 2];
            sumsV[b] = batchSums_[(k * batches_ + b) * 2 + 1];
        }
        a.ErrorU = WindowMeanErrorOfSums(sumsU, batchCounts_);
        a.ErrorV = WindowMeanErrorOfSums(sumsV, batchCounts_);
    }
    return out;
}

namespace {
// Counts the sampled steps with both ends included: 1 s at dt = 0.005 is 200 steps, and every
// fifth gives 200 / 5 + 1 = 41. A window that ends before it starts, or a quotient that is not
// finite, counts as one sample.
int64_t SamplesOfWindow(double from, double to, double dt, int every) {
    const double steps = std::floor((to - from) / dt + 0.5);
    return steps >= 0 && std::isfinite(steps) ? static_cast<int64_t>(steps) / every + 1 : 1;
}
}  // namespace

RunFieldAverage::RunFieldAverage(const GridSpec& grid, FlowProbe probe, double from, double to,
                                 double dt, int every, int threads)
    : probe_(std::move(probe)),
      from_(from),
      halfStep_(dt / 2),
      every_(std::max(every, 1)),
      threads_(threads),
      averager_(grid, SamplesOfWindow(from, to, dt, std::max(every, 1))) {}

// stepsInWindow_ is left alone, which keeps the sampling rhythm across the continuation. A window
// that has not begun by `now` is still counted from its own start.
void RunFieldAverage::ExtendWindow(double now, double to, double dt) {
    halfStep_ = dt / 2;
    averager_.ExtendWindow(averager_.Samples() +
                           SamplesOfWindow(std::max(now, from_), to, dt, every_));
}

void RunFieldAverage::AfterStep(double time) {
    // Half a step of tolerance lets the step that reaches the start count even when rounding
    // leaves its time slightly short.
    if (time < from_ - halfStep_) return;
    // Counting starts inside the window, so its first step is sampled, then with every_ = 5 the
    // steps 5, 10 and so on.
    if (stepsInWindow_++ % every_ != 0) return;
    averager_.Add(SampleVelocityGrid(averager_.Grid(), probe_, threads_), time);
}

namespace {
/// A value's text, or nothing where it does not exist.
std::string Cell(double v) {
    return std::isfinite(v) ? ExactDecimal(v) : std::string();
}
/// For VTK, which has no empty value: 0 where a value does not exist.
std::string VtkValue(double v) {
    return std::isfinite(v) ? ExactDecimal(v) : std::string("0");
}
}  // namespace

std::string AveragedFieldTitle(const std::string& flow, Extended time) {
    return flow + " averaged over the run to " + numtext::FormatFixed(time, 3, 6) + " s";
}

std::string AveragedFieldCsv(const AveragedField& field) {
    std::string out = "x,y,mean_u,mean_v,mean_speed,rms_u,rms_v,intensity,error_u,error_v,inside\n";
    const GridSpec& g = field.Grid;
    for (int32_t j = 0; j < g.NY; ++j)
        for (int32_t i = 0; i < g.NX; ++i) {
            const TRealPoint p = g.Node(i, j);
            const AveragedNode& a = field.Nodes[int64_t(j) * g.NX + i];
            out += ExactDecimal(p.X) + ',' + ExactDecimal(p.Y) + ',';
            // Eight empty cells stand for the eight statistics, so the row has as many columns as
            // the header. With no samples at all, each node is written this way.
            if (!a.Inside || field.Samples == 0) {
                out += ",,,,,,,,0\n";
                continue;
            }
            for (const double v :
                 {a.MeanU, a.MeanV, a.MeanSpeed(), a.RmsU, a.RmsV, a.Intensity, a.ErrorU, a.ErrorV})
                out += Cell(v) + ',';
            out += "1\n";
        }
    return out;
}

std::string AveragedFieldVtk(const AveragedField& field, const std::string& title) {
    std::string out = VtkGridHeader(field.Grid, title);
    const bool any = field.Samples > 0;
    // Takes pointers to members, so one loop serves both vector arrays; the third component is 0
    // because the field is plane.
    auto vectors = [&](const char* name, double AveragedNode::*u, double AveragedNode::*v) {
        out += std::string("VECTORS ") + name + " double\n";
        for (const AveragedNode& a : field.Nodes)
            out += a.Inside && any ? VtkValue(a.*u) + ' ' + VtkValue(a.*v) + " 0\n" : "0 0 0\n";
    };
    // Takes a callable instead, since the mean speed is computed and not stored.
    auto scalars = [&](const char* name, auto value) {
        out += std::string("SCALARS ") + name + " double 1\nLOOKUP_TABLE default\n";
        for (const AveragedNode& a : field.Nodes)
            out += (a.Inside && any ? VtkValue(value(a)) : std::string("0")) + "\n";
    };
    vectors("mean_velocity", &AveragedNode::MeanU, &AveragedNode::MeanV);
    vectors("error_velocity", &AveragedNode::ErrorU, &AveragedNode::ErrorV);
    scalars("mean_speed", [](const AveragedNode& a) { return a.MeanSpeed(); });
    scalars("rms_u", [](const AveragedNode& a) { return a.RmsU; });
    scalars("rms_v", [](const AveragedNode& a) { return a.RmsV; });
    scalars("intensity", [](const AveragedNode& a) { return a.Intensity; });
    // Tells a true 0 in the arrays above from the 0 written for a node outside, but not from a
    // value that does not exist at an inside node.
    out += "SCALARS inside int 1\nLOOKUP_TABLE default\n";
    for (const AveragedNode& a : field.Nodes)
        out += a.Inside && any ? "1\n" : "0\n";
    return out;
}
