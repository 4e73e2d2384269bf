#pragma once

#include <QDialog>
#include <optional>

#include "platform/UserDialogs.h"
#include "roomflow/engine/RoomPulsation.h"

class QChart;
class QLabel;
class QLineSeries;
class QListWidget;
class QCategoryAxis;

/// The pulsation viewer: loads a pulsation file and charts the fluctuations of both velocity
/// components at one of its points, with their means and root-mean-square values.
class ViewPulsateDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ViewPulsateDialog(UserDialogs& dialogs, QWidget* parent = nullptr);

    /// What "Загрузить" does: asks for a file and loads it (errors go to the error box).
    void LoadCommand();
    /// Reads the file and shows its first point. A damaged or short file, or one without points
    /// or samples, throws and leaves the viewer as it was.
    void LoadFile(const QString& fileName);
    /// Shows point k of the loaded file: chart and the four labels.
    void ShowPoint(int k);

    QChart* Chart() const { return chart_; }
    QLineSeries* LongitudinalSeries() const { return seriesU_; }
    QLineSeries* TransverseSeries() const { return seriesV_; }

  private:
    /// Replaces an axis by one whose ticks cover [low, high], labelled in the chart's format.
    void SetAxis(QCategoryAxis*& axis, Qt::Alignment alignment, double low, double high,
                 const std::string& baseUnit);

    UserDialogs& dialogs_;
    std::optional<PulsationRecord> record_;
    QLabel* lbFileName_;
    QListWidget* lbPoints_;
    QChart* chart_;
    QLineSeries* seriesU_;
    QLineSeries* seriesV_;
    QCategoryAxis* axisX_ = nullptr;
    QCategoryAxis* axisY_ = nullptr;
    QLabel* labVx_;
    QLabel* labVy_;
    QLabel* labVx2_;
    QLabel* labVy2_;
};
