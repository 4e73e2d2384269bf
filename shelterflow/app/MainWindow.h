#pragma once

#include <QMainWindow>
#include <memory>

#include "core/SpeedMap.h"
#include "platform/DialogsReporter.h"
#include "platform/QtCanvas.h"
#include "platform/UserDialogs.h"
#include "shelterflow/engine/ShelterEngine.h"
#include "shelterflow/engine/ShelterScene.h"

class AboutDialog;
class CanvasView;
class DustPropertiesDialog;
class FieldExportDialog;
class OutputConcentrationWindow;
class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ShelterAreaParamsDialog;
class SpinField;

/// The shelter flow's main window. Two pages: the concentration run of the dust (page 0) and the
/// vortex run with flow lines (page 1, shown at start); beside them the picture with zoom, pan
/// and drawing toggles, and the menu commands for files, the shelter's configuration, the dust
/// and the last concentration result. It owns the engine and the program's dialogs.
///
/// Every command runs through RunCommand: a text that is not a number, a refused file or a failed
/// run ends the command with an error box and the window goes on. A run processes pending events
/// after every step; meanwhile the commands that would change or replace the engine's state are
/// disabled, the page cannot be switched, and closing the window stops the run and closes after
/// its step.
class ShelterMainWindow : public QMainWindow,
                          private RunObserver,
                          private shelter::ConcentrationObserver {
    Q_OBJECT
  public:
    static constexpr Extended kInitialScale = 400;
    static constexpr int kInitialOriginX = 30;
    /// The origin's initial distance from the picture's bottom, pixels.
    static constexpr int kInitialOriginAboveBottom = 30;
    /// Each zoom step scales the picture by this factor about its centre.
    static constexpr Extended kZoomFactor = 1.2L;

    explicit ShelterMainWindow(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~ShelterMainWindow() override;

    ShelterEngine& Engine() { return engine_; }
    const ShelterScene& Scene() const { return *scene_; }
    /// The off-screen picture that the drawing area shows.
    const QtCanvas& Picture() const { return canvas_; }
    /// The view of the next full redraw.
    const ShelterView& View() const { return view_; }
    bool RunInProgress() const { return runKind_ != RunKind::None; }

    AboutDialog& About() const { return *about_; }
    ShelterAreaParamsDialog& AreaParams() const { return *areaParams_; }
    DustPropertiesDialog& DustProperties() const { return *dustProperties_; }
    OutputConcentrationWindow& OutputConcentration() const { return *outputConcentration_; }

    // --- Commands, as the buttons, the menu and the drawing area run them ---
    void StartCommand();
    void ContinueCommand();
    void StopCommand();
    void StartConcentrationCommand();
    void StopConcentrationCommand();
    void ShowCurrentConcentrationCommand();
    /// Full redraw of the picture with the present view, toggles and particles.
    void Redraw();
    void ZoomIn();
    void ZoomOut();
    void RestorePosition();
    void FlowLineCommand();
    void EraseFlowLinesCommand();
    void LoadCommand();
    void SaveCommand();
    void SavePictureCommand();
    void ExportFieldCommand();
    void SaveFlowLinesCommand();
    void ConfigurationCommand();
    void DustCommand();
    void ShowLastConcentrationCommand();
    void AboutCommand();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    enum class RunKind { None, Vortexes, Concentration };

    void BuildControls();
    QWidget* BuildConcentrationPage();
    QWidget* BuildVelocityPage();
    QWidget* BuildPictureArea();
    void BuildMenu();
    /// Start (continuing = false) or Continue.
    void RunVortexes(bool continuing);
    void SetRunState(RunKind kind);
    void UpdateStatus();
    void ShowElapsedTime();
    /// The page control's change: refused during a run of the page being left; entering the
    /// velocity page clears the particles of a concentration run.
    void PageChanged(int page);
    void PictureResized(QSize size);
    void Pan(int dx, int dy);
    /// The moving part of the picture after a step, on screen at once.
    void RepaintMoving(bool withParticles);

    // RunObserver: after every step of a vortex run.
    void AfterStep() override;
    // ConcentrationObserver
    void ParticleDtKnown(Extended particleDt) override;
    void AfterInjection(int32_t moment) override;
    void AfterDrainSteps() override;
    void ShowCurrentConcentration() override;

    UserDialogs& dialogs_;
    DialogsReporter reporter_;
    ShelterEngine engine_;
    QtCanvas canvas_;
    std::unique_ptr<ShelterScene> scene_;
    ShelterView view_;
    // The speed picture of the last full redraw; flowGeneration_ counts the changes of the flow.
    SpeedMapCache speedMap_;
    int flowGeneration_ = 0;

    RunKind runKind_ = RunKind::None;
    bool closePending_ = false;
    bool shownBefore_ = false;
    int page_ = 1;

    // Controls (owned by Qt's parent chain).
    QTabWidget* pageControl1_ = nullptr;
    SpinField* edNumParticle_ = nullptr;
    SpinField* edNumIteration_ = nullptr;
    QButtonGroup* rgMoveVortexes_ = nullptr;
    QPushButton* btnStartCountConcentration_ = nullptr;
    QPushButton* btnStopCountConcentration_ = nullptr;
    QPushButton* btnShowCurConcentration_ = nullptr;
    QLabel* lbStep_ = nullptr;
    QLabel* lbVortexCount2_ = nullptr;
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
    QPushButton* btnBuildFlowLine_ = nullptr;
    QPushButton* btnEraseFlowLines_ = nullptr;
    QAction* tbDrawFreeVortexes_ = nullptr;
    QAction* tbDrawFixedVortexes_ = nullptr;
    QAction* tbDrawAxes_ = nullptr;
    QAction* tbDrawSpeedMap_ = nullptr;
    SpinField* edVortexSize_ = nullptr;
    CanvasView* paintBox1_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QAction* miLoad_ = nullptr;
    QAction* miAreaConfiguration_ = nullptr;
    QAction* miDustCharacteristics_ = nullptr;
    QAction* miShowLastConcentration_ = nullptr;

    // The program's other windows, created after this one.
    AboutDialog* about_ = nullptr;
    ShelterAreaParamsDialog* areaParams_ = nullptr;
    DustPropertiesDialog* dustProperties_ = nullptr;
    OutputConcentrationWindow* outputConcentration_ = nullptr;
    FieldExportDialog* fieldExport_ = nullptr;
};
