#pragma once

#include <QDialog>
#include <vector>

#include "shelterflow/engine/DustReplicas.h"
#include "shelterflow/engine/DustTransport.h"

class QChart;
class QChartView;
class QLabel;
class QTableWidget;

/// The results of the last concentration run: the input concentration obtained, the output
/// concentration and the composition of the dust drawn off. Every showing rebuilds its labels
/// and table from the results: of the dust model after a single run, or, when the run had
/// replicas, of their spread, each value with its 95 % interval, beside the histogram of the
/// replicas' output concentrations and the composition chart with its error bars.
class OutputConcentrationWindow : public QDialog {
    Q_OBJECT
  public:
    /// `results` is the dust model whose results are shown; it must outlive the window.
    explicit OutputConcentrationWindow(const shelter::DustTransport& results,
                                       QWidget* parent = nullptr);

    /// Rewrites the labels and the table from the results (done on every showing).
    void Refresh();
    /// The last run had these replicas (shown from the next showing on); `fractions` are the
    /// dust's fractions that the shares belong to.
    void ShowReplicas(std::vector<shelter::ReplicaResult> replicas,
                      shelter::TFractionArray fractions);
    /// The last run was a single one: the dust model's results are shown.
    void ShowSingleRun();
    bool HasReplicas() const { return !replicas_.empty(); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void RefreshSingleRun();
    void RefreshReplicas();
    void FillTable(const shelter::TFractionArray& composition, const QStringList& shares = {});

    const shelter::DustTransport& results_;
    std::vector<shelter::ReplicaResult> replicas_;
    shelter::TFractionArray fractions_;
    QLabel* lbDrawnOff_ = nullptr;
    QChart* histogram_ = nullptr;
    QChart* composition_ = nullptr;
    QChartView* chHistogram_ = nullptr;
    QChartView* chComposition_ = nullptr;
    QLabel* lbRealInputConcentration_ = nullptr;
    QLabel* lbEscaped_ = nullptr;
    QLabel* lbInFlight_ = nullptr;
    QLabel* lbOutputConcentration_ = nullptr;
    QTableWidget* table_ = nullptr;
    int shareColumnWidth_ = 0;
};
