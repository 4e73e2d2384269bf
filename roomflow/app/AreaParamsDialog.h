#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "platform/QtCanvas.h"
#include "platform/UserDialogs.h"
#include "roomflow/app/AreaPreview.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomParameters.h"

class CanvasView;
class QLabel;
class QListWidget;
class QPushButton;
class SpinField;

/// The modal room configuration dialog: the spacing, the exhaust speed, the nine room dimensions
/// and the separation points, with the derived inflow speed and a scalable preview. It only
/// validates and confirms; the main window loads it from the engine and applies it after OK.
class AreaParamsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AreaParamsDialog(UserDialogs& dialogs, QWidget* parent = nullptr);

    /// Puts the engine's eleven parameters and seven separation flags into the controls.
    void LoadFrom(const RoomEngine& engine);
    /// The field values as shown.
    RoomParameters Parameters() const;
    /// The check marks of the separation points, in record order.
    std::array<bool, kBreakPointCount> Breaks() const;

    /// Every field holds a text that reads as a real number.
    bool TextsAreNumbers() const;
    /// The text check and the validity check both pass.
    bool InputValid() const;

    SpinField* Field(const char* parameterName) const;
    const QtCanvas& PreviewCanvas() const { return previewCanvas_; }
    double PreviewScale() const { return preview_.Scale; }

    /// What OK does: the two checks (each with its message), then the confirmation.
    void TryAccept();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    /// Redraws the preview when the input is valid; otherwise it keeps its last valid picture.
    void RoomChanged();
    void SpeedChanged();
    void DrawPreview();

    UserDialogs& dialogs_;
    std::vector<std::pair<const RoomParameterField*, SpinField*>> fields_;
    QLabel* lbInflowSpeed_ = nullptr;
    QListWidget* cbBreaks_ = nullptr;
    QtCanvas previewCanvas_;
    CanvasView* image1_ = nullptr;
    AreaPreview preview_;
    /// The values that the preview shows: the last that passed both checks.
    RoomParameters shown_;
    bool loading_ = false;
};
