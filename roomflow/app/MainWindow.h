#pragma once

#include <QMainWindow>
#include <memory>

#include "core/Numeric.h"
#include "core/SpeedMap.h"
#include "platform/DialogsReporter.h"
#include "platform/QtCanvas.h"
#include "platform/UserDialogs.h"
#include "roomflow/engine/RoomEngine.h"
#include "roomflow/engine/RoomScene.h"

class AboutDialog;
class AreaParamsDialog;
class FieldExportDialog;
class CanvasView;
class PulsateParamDialog;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpinField;
class ViewPulsateDialog;

/// The room flow's main window: run parameters, Start / Continue / Stop with the progress labels,
/// flow lines, drawing options, the picture with zoom and pan, and the menu commands. It owns the
/// engine and the program's dialogs.
///
/// Every command runs through RunCommand: a text that is not a number, a refused file or a failed
/// run ends the command with an error box and the window goes on. A run processes pending events
/// after every step; meanwhile the commands that would change or replace the engine's state are
/// disabled, and closing the window stops the run and closes after its step.
class MainWindow : public QMainWindow, private RoomRunObserver {
    Q_OBJECT
  public:
    static constexpr int kPaintWidth = 690;
    static constexpr int kPaintHeight = 409;
    static constexpr double kInitialScale = 120;
    static constexpr int kInitialOriginX = 40;
    /// The origin's initial distance from the drawing area's bottom, pixels.
    static constexpr int kInitialOriginAboveBottom = 20;

    explicit MainWindow(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    RoomEngine& Engine() { return engine_; }
    const RoomScene& Scene() const { return *scene_; }
    /// The off-screen picture that the drawing area shows.
    const QtCanvas& Picture() const { return canvas_; }
    /// The view of the next full redraw.
    RoomView View() const;
    bool RunInProgress() const { return running_; }

    AreaParamsDialog& AreaParams() const { return *areaParams_; }
    PulsateParamDialog& PulsateParams() const { return *pulsateParams_; }
    ViewPulsateDialog& PulsationViewer() const { return *viewPulsate_; }
    AboutDialog& About() const { return *about_; }
    FieldExportDialog& FieldExport() const { return *fieldExport_; }

    // --- Commands, as the buttons, the menu and the drawing area run them ---
    void StartCommand();
    void ContinueCommand();
    void StopCommand();
    /// Full redraw of the picture with the present view and drawing options.
    void Redraw();
    void ZoomIn();
    void ZoomOut();
    void RestorePosition();
    /// The whole room as large as it fits into the picture.
    void FitRoom();
    void FlowLineCommand();
    void EraseFlowLinesCommand();
    void LoadCommand();
    void SaveCommand();
    void InformationCommand();
    void SavePictureCommand();
    void ExportFieldCommand();
    void SaveFlowLinesCommand();
    void ConfigurationCommand();
    void PulsationSetupCommand();
    void PulsationViewerCommand();
    void AboutCommand();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void BuildMenu();
    QWidget* BuildPictureArea();
    /// Start (continuing = false) or Continue.
    void RunSimulation(bool continuing);
    void SetRunState(bool running);
    void UpdateStatus();
    void AfterStep() override;
    void PictureResized(QSize size);
    /// Moves the picture's origin by a drag's movement.
    void Pan(int dx, int dy);

    UserDialogs& dialogs_;
    DialogsReporter reporter_;
    RoomEngine engine_;
    QtCanvas canvas_;
    std::unique_ptr<RoomScene> scene_;

    // View state: pixels per metre and the pixel of the room origin.
    Extended scale_ = kInitialScale;
    int originX_ = kInitialOriginX;
    int originY_ = kPaintHeight - kInitialOriginAboveBottom;

    // The speed picture of the last full redraw; flowGeneration_ counts the changes of the flow.
    SpeedMapCache speedMap_;
    int flowGeneration_ = 0;

    bool running_ = false;
    bool closePending_ = false;
    bool shownBefore_ = false;

    // Controls (owned by Qt's parent chain).
    QLineEdit* edMaxFreeVortex_ = nullptr;
    QLineEdit* edMaxTime_ = nullptr;
    QLineEdit* edDt_ = nullptr;
    QPushButton* btnStart_ = nullptr;
    QPushButton* btnContinue_ = nullptr;
    QPushButton* btnStop_ = nullptr;
    QLabel* lbTime_ = nullptr;
    QLabel* lbVortexCount_ = nullptr;
    QLineEdit* edX_ = nullptr;
    QLineEdit* edY_ = nullptr;
    QLineEdit* edStep_ = nullptr;
    QLineEdit* edMaxLen_ = nullptr;
    QPushButton* button2_ = nullptr;
    QPushButton* btnEraseFlowLines_ = nullptr;
    QCheckBox* cbDrawFreeVortexes_ = nullptr;
    QCheckBox* cbDrawAxes_ = nullptr;
    QCheckBox* cbDrawFixedVortexes_ = nullptr;
    QCheckBox* cbDrawSpeedMap_ = nullptr;
    SpinField* edVortexSize_ = nullptr;
    QPushButton* btnDraw_ = nullptr;
    CanvasView* paintBox1_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QAction* miLoad_ = nullptr;
    QAction* miInformation_ = nullptr;
    QAction* miConfiguration_ = nullptr;
    QAction* miPulsationSetup_ = nullptr;

    // The program's other windows, created after this one.
    AboutDialog* about_ = nullptr;
    PulsateParamDialog* pulsateParams_ = nullptr;
    ViewPulsateDialog* viewPulsate_ = nullptr;
    AreaParamsDialog* areaParams_ = nullptr;
    FieldExportDialog* fieldExport_ = nullptr;
};
