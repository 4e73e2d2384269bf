#pragma once

#include <QDialog>

#include "shelterflow/engine/DustTransport.h"

class QLabel;
class QTableWidget;

/// The results of the last concentration run: the input concentration obtained, the output
/// concentration and the composition of the dust drawn off. Holds nothing of its own: every
/// showing rebuilds its labels and table from the results.
class OutputConcentrationWindow : public QDialog {
    Q_OBJECT
  public:
    /// `results` is the dust model whose results are shown; it must outlive the window.
    explicit OutputConcentrationWindow(const shelter::DustTransport& results,
                                       QWidget* parent = nullptr);

    /// Rewrites the labels and the table from the results (done on every showing).
    void Refresh();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    const shelter::DustTransport& results_;
    QLabel* lbRealInputConcentration_ = nullptr;
    QLabel* lbEscaped_ = nullptr;
    QLabel* lbInFlight_ = nullptr;
    QLabel* lbOutputConcentration_ = nullptr;
    QTableWidget* table_ = nullptr;
};
