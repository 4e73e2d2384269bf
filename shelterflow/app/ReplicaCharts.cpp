/*
 * Turns the replicas' results into two Qt charts that are emptied and refilled in place. Each Show
 * function clears the chart, returns early on empty input, adds its series and calls SetAxes last,
 * because axes can be attached only to series the chart already holds. The chart owns the series
 * and axes given to it, which is why Clear has to delete the axes it takes back.
 */
#include "shelterflow/app/ReplicaCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/NumberText.h"

namespace replica_charts {
namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

/// "10⁻⁵": the power of ten that the axis counts in.
QString PowerOfTen(int exponent) {
    // Indexed by digit value: the sign is stripped beforehand, so the characters are all digits.
    // For -12 the loop turns "12" into "¹²" and the minus is put in front afterwards.
    static const char16_t digits[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    QString power = QString::number(std::abs(exponent));
    for (QChar& c : power)
        c = QChar(digits[c.digitValue()]);
    return QStringLiteral("10") + (exponent < 0 ? QStringLiteral("⁻") : QString()) + power;
}

void Clear(QChart& chart) {
    chart.removeAllSeries();
    // removeAllSeries deletes the series, but removeAxis hands the axis back to the caller, hence
    // the delete. The loop runs over a list of its own, so removing axes does not disturb it.
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

/// The category axis along the bottom and a value axis from 0 to `top` on the left, both
/// attached to every series of the chart.
void SetAxes(QChart& chart, const QStringList& categories, const QString& bottomTitle, double top,
             const QString& leftTitle, const char* labelFormat) {
    auto* bottom = new QBarCategoryAxis;
    bottom->append(categories);
    bottom->setTitleText(bottomTitle);
    auto* left = new QValueAxis;
    left->setRange(0, top);
    left->setLabelFormat(QString::fromUtf8(labelFormat));
    // Counts read best at whole numbers: a tick at each while they are few.
    if (std::string_view(labelFormat) == "%d" && top <= 10) left->setTickCount(int(top) + 1);
    left->setTitleText(leftTitle);
    chart.addAxis(bottom, Qt::AlignBottom);
    chart.addAxis(left, Qt::AlignLeft);
    // attachAxis needs the axis to be in the chart already, so both addAxis calls come first.
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(bottom);
        series->attachAxis(left);
    }
}

}  // namespace

QChart* NewChart(const char* title) {
    auto* chart = new QChart;
    chart->setTitle(QString::fromUtf8(title));
    chart->setBackgroundBrush(Qt::white);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    return chart;
}

void ShowConcentrationHistogram(QChart& chart, const std::vector<shelter::ReplicaResult>& results) {
    Clear(chart);
    if (results.empty()) return;
    std::vector<double> values;
    for (const shelter::ReplicaResult& r : results)
        values.push_back(static_cast<double>(r.OutConcentration));
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // The rounded root, held to 3 to 15: 4 replicas give 2, raised to 3; 100 give 10; 1000 give
    // 32, cut to 15.
    const int bins =
        std::clamp(static_cast<int>(std::lround(std::sqrt(double(values.size())))), 3, 15);
    const std::vector<int> counts = HistogramCounts(values, *low, *high, bins);
    const double largest = std::max(std::fabs(*low), std::fabs(*high));
    // Brings the largest magnitude to between 1 and 10 on the axis: 3.2e-5 has a logarithm of
    // about -4.49, floored to -5, and is labelled near 3.2. When all values are zero the exponent
    // is 0, as zero has no logarithm.
    const int exponent = largest > 0 ? static_cast<int>(std::floor(std::log10(largest))) : 0;
    const double unit = std::pow(10.0, exponent);
    auto* set = new QBarSet(QStringLiteral("Повторов"));
    QStringList centres;
    const double width = (*high - *low) / bins;
    for (int b = 0; b < bins; ++b) {
        *set << counts[b];
        centres << Text(numtext::FormatFixed((*low + (b + 0.5) * width) / unit, 2, 3));
    }
    auto* series = new QBarSeries;
    // Full category width, so neighbouring bins touch as in a histogram.
    series->setBarWidth(1);
    series->append(set);
    chart.addSeries(series);
    // One more than the tallest bin is the axis's top, leaving space over it: with 6 the axis runs
    // to 7 and SetAxes gives it 8 ticks, 0 to 7.
    const int most = *std::max_element(counts.begin(), counts.end());
    SetAxes(chart, centres,
            QStringLiteral("Выходная концентрация, %1 кг/м³").arg(PowerOfTen(exponent)), most + 1,
            QStringLiteral("Повторов"), "%d");
}

void ShowComposition(QChart& chart, const std::vector<SampleSummary>& shares) {
    Clear(chart);
    if (shares.empty()) return;
    auto* set = new QBarSet(QStringLiteral("Доля"));
    QStringList fractions;
    double top = 0;
    for (size_t j = 0; j < shares.size(); ++j) {
        *set << shares[j].Mean;
        fractions << QString::number(j + 1);
        // The axis must reach the top of the highest error bar, not just the highest mean. A
        // half-width that is not finite counts as zero, and no error bar is drawn for it below.
        top =
            std::max(top, shares[j].Mean +
                              (std::isfinite(shares[j].HalfWidth95) ? shares[j].HalfWidth95 : 0.0));
    }
    auto* bars = new QBarSeries;
    bars->append(set);
    chart.addSeries(bars);
    // Each interval as an I-beam over its bar: caps a fifth of a category wide.
    for (size_t j = 0; j < shares.size(); ++j) {
        const SampleSummary& s = shares[j];
        if (!std::isfinite(s.HalfWidth95)) continue;
        // A category axis puts category j at x = j, so the error bar stands on the middle of its
        // bar.
        const double x = static_cast<double>(j), low = s.Mean - s.HalfWidth95,
                     high = s.Mean + s.HalfWidth95;
        auto* bar = new QLineSeries;
        bar->setObjectName(QStringLiteral("errorBar%1").arg(j + 1));
        bar->setPen(QPen(Qt::black, 1));
        *bar << QPointF(x - 0.1, low) << QPointF(x + 0.1, low) << QPointF(x, low)
             << QPointF(x, high) << QPointF(x - 0.1, high) << QPointF(x + 0.1, high);
        chart.addSeries(bar);
    }
    // Adds 15 % and a little more, but stops at 1, the largest share: 0.40 gives 0.47, while 0.90
    // would give 1.045 and is cut. The added 0.01 keeps the axis from collapsing when the shares
    // are all zero.
    SetAxes(chart, fractions, QStringLiteral("Фракция"), std::min(1.0, top * 1.15 + 0.01),
            QStringLiteral("Доля частиц"), "%.2f");
}

}  // namespace replica_charts
