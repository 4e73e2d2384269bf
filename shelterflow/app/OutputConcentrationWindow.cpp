/*
 * Builds the dialog's labels, table and two charts once, then refills them at each showing.
 * ShowReplicas and ShowSingleRun store or drop the replicas without touching a widget; showEvent
 * then calls Refresh, which takes one of two paths depending on whether replicas are held. A
 * single run is read straight from the referenced dust model, so its figures are those of the
 * moment of showing, while replicas are first summarised into intervals. Both paths fill the same
 * table, so each must reset the labels and column width that the other may have changed.
 */
#include "shelterflow/app/OutputConcentrationWindow.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shelterflow/app/CompositionTable.h"
#include "shelterflow/app/ReplicaCharts.h"
#include "shelterflow/engine/DustTexts.h"

OutputConcentrationWindow::OutputConcentrationWindow(const shelter::DustTransport& results,
                                                     QWidget* parent)
    : QDialog(parent), results_(results) {
    setObjectName(QStringLiteral("frmShowOutputConcentration"));
    setWindowTitle(QStringLiteral("Результаты расчета выходной концентрации"));
    setModal(true);

    lbRealInputConcentration_ = new QLabel;
    lbRealInputConcentration_->setObjectName(QStringLiteral("lbRealInputConcentration"));
    lbOutputConcentration_ = new QLabel;
    lbOutputConcentration_->setObjectName(QStringLiteral("lbOutputConcentration"));
    auto* labels = new QGridLayout;
    labels->addWidget(new QLabel(QStringLiteral("Полученная входная концентрация: ")), 0, 0);
    labels->addWidget(lbRealInputConcentration_, 0, 1);
    labels->addWidget(new QLabel(QStringLiteral("Выходная концентрация: ")), 1, 0);
    labels->addWidget(lbOutputConcentration_, 1, 1);
    lbEscaped_ = new QLabel;
    lbEscaped_->setObjectName(QStringLiteral("lbEscaped"));
    labels->addWidget(lbEscaped_, 2, 0, 1, 2);
    lbInFlight_ = new QLabel;
    lbInFlight_->setObjectName(QStringLiteral("lbInFlight"));
    labels->addWidget(lbInFlight_, 3, 0, 1, 2);
    lbDrawnOff_ = new QLabel;
    lbDrawnOff_->setObjectName(QStringLiteral("lbDrawnOff"));
    labels->addWidget(lbDrawnOff_, 4, 0, 1, 2);
    labels->setColumnStretch(1, 1);

    auto* group = new QGroupBox(QStringLiteral(" Дисперсный состав пыли в отсасываемом воздухе: "));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("Доли частиц по фракциям:")));
    table_ = composition::NewTable();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Taken before the table is first filled: RefreshReplicas fits the column to its interval
    // texts, and RefreshSingleRun needs this width to go back to.
    shareColumnWidth_ = table_->columnWidth(composition::kShareColumn);
    groupLayout->addWidget(table_);

    auto* close = new QPushButton(QStringLiteral("Закрыть"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    // The replicas' spread, shown only after a run with replicas.
    histogram_ = replica_charts::NewChart("Выходная концентрация по повторам");
    composition_ = replica_charts::NewChart("Доли фракций в отсасываемом воздухе (95 %)");
    chHistogram_ = new QChartView(histogram_);
    chHistogram_->setObjectName(QStringLiteral("chHistogram"));
    chComposition_ = new QChartView(composition_);
    chComposition_->setObjectName(QStringLiteral("chComposition"));
    auto* charts = new QHBoxLayout;
    for (QChartView* view : {chHistogram_, chComposition_}) {
        // Hidden views take no room in the layout, so after a single run the dialog closes up
        // around the table.
        view->setFixedSize(360, 260);
        view->setVisible(false);
        charts->addWidget(view);
    }

    auto* top = new QVBoxLayout(this);
    top->addLayout(labels);
    top->addWidget(group);
    top->addLayout(charts);
    top->addLayout(buttons);
    // Ties the dialog's size to its layout: it grows and shrinks as Refresh shows or hides labels
    // and charts, and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);
}

// Both arguments are moved in and wait for the next Refresh. An empty `replicas` counts as a
// single run, since HasReplicas tests nothing but emptiness.
void OutputConcentrationWindow::ShowReplicas(std::vector<shelter::ReplicaResult> replicas,
                                             shelter::TFractionArray fractions) {
    replicas_ = std::move(replicas);
    fractions_ = std::move(fractions);
}

// Emptying the replicas is what sends Refresh down the single-run path; the fractions go with them
// because RefreshReplicas is their one reader.
void OutputConcentrationWindow::ShowSingleRun() {
    replicas_.clear();
    fractions_.clear();
}

// Switches the widgets that belong to replicas alone. The escaped and in-flight labels are set in
// the two branches, as their visibility there depends on more than this flag.
void OutputConcentrationWindow::Refresh() {
    const bool replicas = HasReplicas();
    lbDrawnOff_->setVisible(replicas);
    chHistogram_->setVisible(replicas);
    chComposition_->setVisible(replicas);
    if (replicas)
        RefreshReplicas();
    else
        RefreshSingleRun();
}

void OutputConcentrationWindow::RefreshSingleRun() {
    lbOutputConcentration_->setText(
        QString::fromStdString(shelter::ConcentrationText(results_.OutConcentration)));
    lbRealInputConcentration_->setText(
        QString::fromStdString(shelter::ConcentrationText(results_.InConcentration)));
    lbEscaped_->setVisible(true);
    lbEscaped_->setText(QString::fromStdString(shelter::EscapedCountText(results_.EscapedCount)));
    // The count left in flight is told only when the drain stopped at its step limit; otherwise
    // the label stays hidden, though its text is still written.
    lbInFlight_->setVisible(results_.DrainLimitReached);
    lbInFlight_->setText(QString::fromStdString(
        shelter::InFlightAfterDrainText(results_.ParticleCount, results_.DrainStepBound)));
    // The share column as the table was made: a replicas' interval may have widened it.
    table_->setColumnWidth(composition::kShareColumn, shareColumnWidth_);
    FillTable(results_.OutComposition);
}

void OutputConcentrationWindow::RefreshReplicas() {
    // Summarised anew at each refresh, so nothing derived has to be kept in step with `replicas_`.
    const shelter::ReplicaSummary summary = shelter::SummariseReplicas(replicas_);
    const int count = static_cast<int>(replicas_.size());
    auto interval = [count](const SampleSummary& s) {
        return QString::fromStdString(
            shelter::ConcentrationIntervalText(s.Mean, s.HalfWidth95, count));
    };
    lbOutputConcentration_->setText(interval(summary.OutConcentration));
    lbRealInputConcentration_->setText(interval(summary.InConcentration));
    lbDrawnOff_->setText(
        QString::fromStdString(shelter::DrawnOffFractionText(summary.DrawnOffFraction)));
    // The escaped and the left-in-flight counts are those of single runs.
    lbEscaped_->setVisible(false);
    lbInFlight_->setVisible(false);
    QStringList shares;
    // Share j must belong to fraction j: FillTable pairs the two lists by row index alone.
    for (const SampleSummary& share : summary.Shares)
        shares << QString::fromStdString(shelter::ShareIntervalText(share));
    FillTable(fractions_, shares);
    // Must follow FillTable, since the width is measured from the cells now in the column.
    table_->resizeColumnToContents(composition::kShareColumn);
    replica_charts::ShowConcentrationHistogram(*histogram_, replicas_);
    replica_charts::ShowComposition(*composition_, summary.Shares);
}

// Makes one row per fraction, numbered from 1. `shares` replaces the share text for as many rows
// as it has entries; a row beyond its end keeps the share from the composition, so the default
// empty list leaves them all as they are.
void OutputConcentrationWindow::FillTable(const shelter::TFractionArray& composition,
                                          const QStringList& shares) {
    table_->setRowCount(static_cast<int>(composition.size()));
    for (size_t r = 0; r < composition.size(); ++r) {
        std::vector<std::string> cells =
            shelter::CompositionRowTexts(static_cast<int>(r) + 1, composition[r]);
        if (r < static_cast<size_t>(shares.size()))
            cells[composition::kShareColumn] = shares[static_cast<qsizetype>(r)].toStdString();
        for (int c = 0; c < composition::kColumnCount; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(cells[c]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);  // read-only
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // leaks nothing.
            table_->setItem(static_cast<int>(r), c, item);
        }
    }
}

void OutputConcentrationWindow::showEvent(QShowEvent* event) {
    // Done ahead of the base handler, so that the contents and visible widgets are those of the
    // last run when the dialog appears.
    Refresh();
    QDialog::showEvent(event);
}
