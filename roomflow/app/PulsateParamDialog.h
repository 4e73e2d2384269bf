#pragma once

#include <QDialog>

#include "platform/UserDialogs.h"
#include "roomflow/engine/RoomEngine.h"

class FileNameEdit;
class QCheckBox;
class QTableWidget;
class SpinField;

/// The modal pulsation set-up dialog: whether runs record pulsations, at which points, into
/// which file. Its values reach the engine only through ApplyTo.
class PulsateParamDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kMaxPoints = 100;

    explicit PulsateParamDialog(UserDialogs& dialogs, QWidget* parent = nullptr);

    /// The engine's recording settings from the dialog (called after OK and before every run):
    /// the check box always; the points and the file only when it is checked. A cell that is not
    /// a number throws numtext::NumberFormatError.
    void ApplyTo(RoomEngine& engine) const;
    /// Shows the engine's recording settings again (after Cancel): check box, point count, the
    /// points in general notation, file name. Rows past the engine's points are cleared.
    void LoadFrom(const RoomEngine& engine);

    /// The point count from its field, rounded and kept within 1..100.
    int PointCount() const;
    /// Every cell of the data rows reads as a real number.
    bool PointsValid() const;
    /// What OK does: with recording on, the point check and its message; then close with OK.
    void TryAccept();

  private:
    void UpdateEnabled();
    void UpdateRows();

    UserDialogs& dialogs_;
    QCheckBox* cbUsePulsation_;
    SpinField* sePointsCnt_;
    QTableWidget* sgPoints_;
    FileNameEdit* edFilename_;
};
