#pragma once
/// Statistics of repeated and of time-correlated results: the spread of independent replicas
/// with its confidence interval, the standard error of a time average by batch means, and the
/// integral time scale of a fluctuating signal.

#include <cstdint>
#include <span>
#include <vector>

/// The quantile of Student's t distribution with `dof` degrees of freedom (dof >= 1) at
/// probability p in (0, 1): StudentTQuantile(0.975, 19) = 2.093.
double StudentTQuantile(double p, int dof);

/// Mean, sample standard deviation and the half-width of the 95 % confidence interval of the mean
/// of independent values (Student's t). With one value the spread is unknown: StdDev and
/// HalfWidth95 are NaN.
struct SampleSummary {
    int Count = 0;
    double Mean = 0;
    double StdDev = 0;
    double HalfWidth95 = 0;
};
SampleSummary Summarise(std::span<const double> values);

/// Standard error of the mean of a correlated series by batch means: the series is cut into
/// `batches` consecutive batches of (nearly) equal length, and the spread of the batch means
/// stands for the spread of the whole mean. NaN with fewer than two non-empty batches.
double BatchMeansError(std::span<const double> series, int batches);

/// The same from the batches already summed: each batch's sum and count of samples (empty
/// batches left out), each batch mean weighed by its share of the samples.
double BatchMeansErrorOfSums(std::span<const double> sums, std::span<const int64_t> counts);

/// The standard error of a window's mean that slow swings do not hide. Batches shorter than the
/// flow's slowest swings hold means that lie together, so their spread understates the error:
/// the batches are also grouped, consecutively, into half as many, a quarter as many and so on
/// down to four groups, and into two halves, and the largest of the batch-means estimates is
/// taken. From 20 batches it comes within a third of the true error for correlation times up to
/// a tenth of the window (up to 1.3 times it for uncorrelated samples), where the 20 batches
/// alone give 0.6 of it at a twentieth and 0.4 at a tenth; swings as long as the window itself
/// no estimate from within it can see. NaN with fewer than two non-empty batches.
double WindowMeanErrorOfSums(std::span<const double> sums, std::span<const int64_t> counts);

/// The same for a series cut into `batches` consecutive batches of (nearly) equal length.
double WindowMeanError(std::span<const double> series, int batches);

/// The integral time scale of a fluctuating signal sampled `dt` apart: the integral of its
/// autocorrelation about its own mean up to the first lag where it falls to zero or below
/// (trapezoid rule). NaN for a signal without fluctuation or with fewer than two samples.
double IntegralTimeScale(std::span<const double> fluctuation, double dt);

/// How many of the values fall into each of `bins` equal bins over [low, high]; the top edge
/// belongs to the last bin, values outside the range are left out. With high == low every value
/// equal to it falls into the first bin.
std::vector<int> HistogramCounts(std::span<const double> values, double low, double high, int bins);
