#pragma once

#include <QDialog>
#include <vector>

#include "platform/QtCanvas.h"
#include "platform/UserDialogs.h"
#include "shelterflow/app/ShelterAreaPreview.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "shelterflow/engine/ShelterParameters.h"

class CanvasView;
class QCheckBox;
class QListWidget;
class SpinField;

/// The modal configuration dialog of the shelter: spacing and shedding distance, the shelter's
/// size, the eight segments' speeds and lengths, the cylinder with its suction opening and the
/// separation choices, with the derived lengths kept while typing and a preview that clicks
/// zoom. It never touches the engine itself: the main window loads it before showing it and
/// stores it after OK, then rebuilds the geometry.
class ShelterAreaParamsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ShelterAreaParamsDialog(UserDialogs& dialogs, QWidget* parent = nullptr);

    /// The configuration command's fill step: every field from the engine, one at a time in the
    /// command's order, each running the dialog's own reactions.
    void LoadFrom(const ShelterEngine& engine);
    /// The configuration command's copy-back after OK: sizes, segments placed from the lengths as
    /// entered, speeds, separation flags, and the cylinder's values only when it is switched on.
    /// Leaves the run state and the geometry build to the caller.
    void StoreInto(ShelterEngine& engine) const;

    /// The fields as they read now (typed texts unbounded, a text that is not a number as the
    /// field's minimum) and the check marks.
    ShelterParameters Parameters() const;

    /// The texts of the spacing, the shedding distance, the size and the cylinder's position,
    /// radius and speed all read as numbers.
    bool CheckNumbers() const;

    /// What OK does: the number check, the geometry check, the flow balance and whether the
    /// shelter can be built (each with its message), then the confirmation; the dialog closes
    /// with OK only on Yes.
    void TryAccept();

    SpinField* Field(const char* name) const;  ///< by object name, e.g. "edABWidth"
    const QtCanvas& PreviewCanvas() const { return previewCanvas_; }
    double PreviewScale() const { return preview_.Scale; }
    /// The model point (x, y) in the preview's pixels.
    PixelPoint PreviewPixel(Extended x, Extended y) const { return preview_.ToPixel(x, y); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    /// The reactions to a change: DE and HA follow the height; CD (top) and EF (bottom) take
    /// what the width leaves of the two others, when it leaves something; then the preview.
    void FieldChanged(bool top, bool bottom);
    /// Redraws the preview from the fields as they read (a text that is not a number as the
    /// field's minimum) when they pass the geometry checks; otherwise the preview keeps its last
    /// valid picture.
    void RefreshPreview();
    void DrawPreview();

    UserDialogs& dialogs_;
    std::vector<SpinField*> fields_;
    QCheckBox* cbAreaWithCylinder_ = nullptr;
    QListWidget* cbBreaks_ = nullptr;
    QtCanvas previewCanvas_;
    CanvasView* areaImage_ = nullptr;
    ShelterAreaPreview preview_;
    /// The values the preview shows: the last that passed the checks.
    ShelterParameters shown_;
};
