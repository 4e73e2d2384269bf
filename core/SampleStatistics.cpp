#include "core/SampleStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The continued fraction of the regularised incomplete beta function (modified Lentz), valid
/// for x < (a + 1) / (a + b + 2).
double BetaContinuedFraction(double a, double b, double x) {
    constexpr double tiny = 1e-300;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < tiny) d = tiny;
    d = 1 / d;
    double fraction = d;
    for (int m = 1; m <= 300; ++m) {
        const double even = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m));
        for (const double term :
             {even, -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))}) {
            d = 1 + term * d;
            if (std::fabs(d) < tiny) d = tiny;
            c = 1 + term / c;
            if (std::fabs(c) < tiny) c = tiny;
            d = 1 / d;
            fraction *= d * c;
        }
        if (std::fabs(d * c - 1) < 1e-15) break;
    }
    return fraction;
}

/// I_x(a, b).
double RegularisedIncompleteBeta(double a, double b, double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1) / (a + b + 2)) return front * BetaContinuedFraction(a, b, x) / a;
    return 1 - front * BetaContinuedFraction(b, a, 1 - x) / b;
}

/// P(T <= t) for Student's t with `dof` degrees of freedom.
double StudentTDistribution(double t, int dof) {
    const double tail = 0.5 * RegularisedIncompleteBeta(dof / 2.0, 0.5, dof / (dof + t * t));
    return t >= 0 ? 1 - tail : tail;
}

}  // namespace

double StudentTQuantile(double p, int dof) {
    if (!(p > 0 && p < 1) || dof < 1)
        throw std::invalid_argument("StudentTQuantile: p must lie in (0, 1) and dof be >= 1");
    if (p < 0.5) return -StudentTQuantile(1 - p, dof);
    // The distribution function is monotonic: bisection on a bracket that surely holds the
    // quantile (t = 1e7 leaves a tail far below any p a caller asks for, even for one degree).
    double low = 0, high = 1e7;
    for (int k = 0; k < 200 && high - low > 1e-13 * high; ++k) {
        const double mid = 0.5 * (low + high);
        (StudentTDistribution(mid, dof) < p ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

SampleSummary Summarise(std::span<const double> values) {
    SampleSummary s;
    s.Count = static_cast<int>(values.size());
    if (values.empty()) return {0, kNaN, kNaN, kNaN};
    double sum = 0;
    for (const double v : values)
        sum += v;
    s.Mean = sum / s.Count;
    if (s.Count < 2) {
        s.StdDev = s.HalfWidth95 = kNaN;
        return s;
    }
    double squares = 0;
    for (const double v : values)
        squares += (v - s.Mean) * (v - s.Mean);
    s.StdDev = std::sqrt(squares / (s.Count - 1));
    s.HalfWidth95 = StudentTQuantile(0.975, s.Count - 1) * s.StdDev / std::sqrt(double(s.Count));
    return s;
}

namespace {
/// The series cut into `batches` consecutive batches of (nearly) equal length: each batch's sum
/// of deviations from the first value (a steady series has no spread at all, and a large mean
/// costs no digits) and its count. Empty when there is nothing to spread.
struct SeriesBatches {
    std::vector<double> Sums;
    std::vector<int64_t> Counts;
};
SeriesBatches CutIntoBatches(std::span<const double> series, int batches) {
    const size_t n = series.size();
    SeriesBatches out;
    if (batches < 2 || n < 2) return out;
    if (static_cast<size_t>(batches) > n) batches = static_cast<int>(n);
    const double first = series[0];
    for (int b = 0; b < batches; ++b) {
        const size_t from = n * b / batches, to = n * (b + 1) / batches;
        double sum = 0;
        for (size_t k = from; k < to; ++k)
            sum += series[k] - first;
        out.Sums.push_back(sum);
        out.Counts.push_back(static_cast<int64_t>(to - from));
    }
    return out;
}
}  // namespace

double BatchMeansError(std::span<const double> series, int batches) {
    const SeriesBatches cut = CutIntoBatches(series, batches);
    return BatchMeansErrorOfSums(cut.Sums, cut.Counts);
}

double WindowMeanError(std::span<const double> series, int batches) {
    const SeriesBatches cut = CutIntoBatches(series, batches);
    return WindowMeanErrorOfSums(cut.Sums, cut.Counts);
}

double WindowMeanErrorOfSums(std::span<const double> sums, std::span<const int64_t> counts) {
    std::vector<double> filledSums;
    std::vector<int64_t> filledCounts;
    for (size_t b = 0; b < sums.size(); ++b)
        if (counts[b] != 0) {
            filledSums.push_back(sums[b]);
            filledCounts.push_back(counts[b]);
        }
    const int filled = static_cast<int>(filledSums.size());
    if (filled < 2) return kNaN;
    // Consecutive groups of the batches (sums and counts add exactly), `groups` of them.
    auto grouped = [&](int groups) {
        std::vector<double> s(groups, 0.0);
        std::vector<int64_t> c(groups, 0);
        for (int b = 0; b < filled; ++b) {
            const size_t g = static_cast<size_t>(b) * groups / filled;
            s[g] += filledSums[b];
            c[g] += filledCounts[b];
        }
        return BatchMeansErrorOfSums(s, c);
    };
    double largest = BatchMeansErrorOfSums(filledSums, filledCounts);
    for (int groups = filled / 2; groups >= 4; groups /= 2)
        largest = std::max(largest, grouped(groups));
    if (filled > 2) largest = std::max(largest, grouped(2));
    return largest;
}

double BatchMeansErrorOfSums(std::span<const double> sums, std::span<const int64_t> counts) {
    double total = 0, n = 0;
    int filled = 0;
    for (size_t b = 0; b < sums.size(); ++b) {
        if (counts[b] == 0) continue;
        total += sums[b];
        n += static_cast<double>(counts[b]);
        ++filled;
    }
    if (filled < 2) return kNaN;
    const double mean = total / n;
    // Batches may differ in length: each batch mean weighs by its share of the samples.
    double spread = 0;
    for (size_t b = 0; b < sums.size(); ++b) {
        if (counts[b] == 0) continue;
        const double count = static_cast<double>(counts[b]), share = count / n;
        spread += share * share * (sums[b] / count - mean) * (sums[b] / count - mean);
    }
    return std::sqrt(spread * filled / (filled - 1));
}

double IntegralTimeScale(std::span<const double> fluctuation, double dt) {
    const size_t n = fluctuation.size();
    if (n < 2) return kNaN;
    // Centred on its own mean: fluctuations formed about a mean that carries the rounding of its
    // sum are offset by that rounding, and a steady signal must have no time scale at all.
    double mean = 0;
    for (const double f : fluctuation)
        mean += f;
    mean /= double(n);
    std::vector<double> x(fluctuation.begin(), fluctuation.end());
    double variance = 0;
    for (double& f : x) {
        f -= mean;
        variance += f * f;
    }
    if (!(variance > 0)) return kNaN;
    auto correlation = [&](size_t lag) {
        double sum = 0;
        for (size_t k = 0; k + lag < n; ++k)
            sum += x[k] * x[k + lag];
        return sum / variance;
    };
    double integral = 0, previous = 1;
    for (size_t lag = 1; lag < n; ++lag) {
        const double r = correlation(lag);
        if (r <= 0) {
            // Up to the zero crossing, found on the straight line between the two lags.
            integral += 0.5 * previous * (previous / (previous - r)) * dt;
            return integral;
        }
        integral += 0.5 * (previous + r) * dt;
        previous = r;
    }
    return integral;
}

std::vector<int> HistogramCounts(std::span<const double> values, double low, double high,
                                 int bins) {
    std::vector<int> counts(static_cast<size_t>(std::max(bins, 1)), 0);
    const int last = static_cast<int>(counts.size()) - 1;
    for (const double v : values) {
        if (!(v >= low && v <= high)) continue;
        const int bin = high > low ? static_cast<int>((v - low) / (high - low) * (last + 1)) : 0;
        ++counts[static_cast<size_t>(std::min(bin, last))];
    }
    return counts;
}
