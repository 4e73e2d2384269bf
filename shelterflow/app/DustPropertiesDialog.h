#pragma once

#include <QDialog>
#include <QString>

#include "platform/UserDialogs.h"
#include "shelterflow/app/CompositionTable.h"
#include "shelterflow/engine/DustProperties.h"

class QTableWidget;
class SpinField;

/// The modal dialog of the dust carried in with the inflowing air: concentration, particle
/// density, air viscosity, the particle's shape coefficient, the two impact coefficients, and the
/// dispersed composition as a table of fractions (bounds in micrometres and shares). Each
/// fraction's upper bound but the last follows the next fraction's lower bound and is shown grey,
/// not editable. The main window loads it before showing it and stores it after OK.
class DustPropertiesDialog : public QDialog {
    Q_OBJECT
  public:
    using Column = composition::Column;
    static constexpr Column kNumberColumn = composition::kNumberColumn;
    static constexpr Column kLowerColumn = composition::kLowerColumn;
    static constexpr Column kUpperColumn = composition::kUpperColumn;
    static constexpr Column kShareColumn = composition::kShareColumn;
    static constexpr int kColumnCount = composition::kColumnCount;

    explicit DustPropertiesDialog(UserDialogs& dialogs, QWidget* parent = nullptr);

    /// The dust command's fill step: the six values, the fraction count (which sizes the table),
    /// and the bounds (µm, 1 decimal) and shares (3 decimals) of every fraction. The fraction
    /// numbers are left as they are.
    void LoadFrom(const shelter::TDustProperties& dust);
    /// The dust command's copy-back after OK: the six values as shown and the composition as the
    /// table holds it. Only for a dialog whose OK passed.
    void StoreInto(shelter::TDustProperties& dust) const;

    /// What OK does: the composition checks (every cell a positive number, shares adding up to
    /// 1, lower bounds below upper ones), then the checks a concentration run makes of the six
    /// values, each failure with its message; the dialog closes with OK when all pass.
    void TryAccept();

    /// The fractions in the table (rows of the table widget: fraction r is row r - 1).
    int FractionCount() const;
    QString CellText(int fraction, Column column) const;  ///< fraction from 1
    /// Puts text into a cell as an edit of the user does, with the edit's reaction.
    void EditCell(int fraction, Column column, const QString& text);
    /// Whether the user may edit the cell in place.
    bool CellEditable(int fraction, Column column) const;

  private:
    void BuildControls();
    void FractionCountChanged();
    void CountRaisedByArrow();
    void CellEdited(int row, int column, const QString& text);
    /// Grey, read-only upper bounds for all fractions but the last; the rest editable.
    void MarkFollowingCells();
    shelter::TDustProperties SingleValues() const;

    UserDialogs& dialogs_;
    SpinField* edInputConcentration_ = nullptr;
    SpinField* edParticleDencity_ = nullptr;
    SpinField* edMu_ = nullptr;
    SpinField* edHi_ = nullptr;
    SpinField* edKoefF_ = nullptr;
    SpinField* edKoefK_ = nullptr;
    SpinField* edFractionCnt_ = nullptr;
    QTableWidget* table_ = nullptr;
};
