#pragma once

#include "platform/ProgramWindow.h"
#include "roomflow/app/RoomWindowEngine.h"

class AreaParamsDialog;
class PulsateParamDialog;
class QCheckBox;
class QGroupBox;
class SpinField;
class ViewPulsateDialog;

/// The room flow's main window: the shell's run, flow-line and picture controls beside the
/// drawing options (check boxes, the vortex size and a redraw button), its information report,
/// configuration and pulsation commands. It owns the engine and the program's dialogs.
class MainWindow : public ProgramWindow {
    Q_OBJECT
  public:
    static constexpr int kPaintWidth = 690;
    static constexpr int kPaintHeight = 409;
    static constexpr double kInitialScale = 120;
    static constexpr int kInitialOriginX = 40;
    /// The origin's initial distance from the drawing area's bottom, pixels.
    static constexpr int kInitialOriginAboveBottom = 20;

    explicit MainWindow(UserDialogs& dialogs, QWidget* parent = nullptr);

    RoomEngine& Engine() { return room_.TheEngine; }
    const RoomScene& Scene() const { return room_.TheScene; }
    /// The view of the next full redraw.
    RoomView View() const { return RoomViewOf(ViewOfPicture()); }

    AreaParamsDialog& AreaParams() const { return *areaParams_; }
    PulsateParamDialog& PulsateParams() const { return *pulsateParams_; }
    ViewPulsateDialog& PulsationViewer() const { return *viewPulsate_; }

    // --- The room's own commands ---
    void InformationCommand();
    void ConfigurationCommand();
    void PulsationSetupCommand();
    void PulsationViewerCommand();
    /// A pulsation file (.pls) opens in the pulsation viewer; any other as a vortex file.
    void OpenFile(const QString& fileName) override;

  protected:
    DrawOptions Options() const override;
    void CreateDialogs() override;
    /// Every run records the pulsations as the set-up dialog says.
    void BeforeVortexRun() override;
    /// A fresh run's labels start from zero at once.
    void VortexRunStarting(bool continuing) override;

  private:
    void BuildControls();
    QGroupBox* BuildPictureGroup();
    QLayout* BuildToolBar();
    void BuildMenu();

    RoomWindowEngine room_;

    // Controls (owned by Qt's parent chain).
    QCheckBox* cbDrawFreeVortexes_ = nullptr;
    QCheckBox* cbDrawAxes_ = nullptr;
    QCheckBox* cbDrawFixedVortexes_ = nullptr;
    QCheckBox* cbDrawSpeedMap_ = nullptr;

    // The program's other windows, created after this one.
    PulsateParamDialog* pulsateParams_ = nullptr;
    ViewPulsateDialog* viewPulsate_ = nullptr;
    AreaParamsDialog* areaParams_ = nullptr;
};
