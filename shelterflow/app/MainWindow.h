#pragma once

#include "platform/ProgramWindow.h"
#include "shelterflow/app/ShelterWindowEngine.h"

class DustPropertiesDialog;
class OutputConcentrationWindow;
class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;
class QTabWidget;
class ShelterAreaParamsDialog;
class SpinField;

/// The shelter flow's main window. Two pages: the concentration run of the dust (page 0) and the
/// shell's vortex run with flow lines (page 1, shown at start); beside them the picture with
/// zoom, pan and drawing toggles, and the menu commands for files, the shelter's configuration,
/// the dust and the last concentration result. It owns the engine and the program's dialogs.
///
/// The page cannot be switched during a run of the page being left; the concentration run is a
/// run of the window's own, with the vortex run's refusals and deferrals.
class ShelterMainWindow : public ProgramWindow, private shelter::ConcentrationObserver {
    Q_OBJECT
  public:
    static constexpr Extended kInitialScale = 400;
    static constexpr int kInitialOriginX = 30;
    /// The origin's initial distance from the picture's bottom, pixels.
    static constexpr int kInitialOriginAboveBottom = 30;
    /// Each zoom step scales the picture by this factor about its centre.
    static constexpr Extended kZoomFactor = 1.2L;

    explicit ShelterMainWindow(UserDialogs& dialogs, QWidget* parent = nullptr);

    ShelterEngine& Engine() { return shelter_.TheEngine; }
    const ShelterScene& Scene() const { return shelter_.TheScene; }
    /// The view of the next full redraw.
    ShelterView View() const { return ShelterViewOf(ViewOfPicture()); }

    ShelterAreaParamsDialog& AreaParams() const { return *areaParams_; }
    DustPropertiesDialog& DustProperties() const { return *dustProperties_; }
    OutputConcentrationWindow& OutputConcentration() const { return *outputConcentration_; }

    // --- The shelter's own commands ---
    void StartConcentrationCommand();
    void StopConcentrationCommand();
    void ShowCurrentConcentrationCommand();
    void ConfigurationCommand();
    void DustCommand();
    void ShowLastConcentrationCommand();

  protected:
    DrawOptions Options() const override;
    void CreateDialogs() override;
    void RunStateChanged(RunKind kind) override;

  private:
    void BuildControls();
    QWidget* BuildConcentrationPage();
    QWidget* BuildVelocityPage();
    QLayout* BuildPictureTools();
    void BuildMenu();
    /// The page control's change: refused during a run of the page being left; entering the
    /// velocity page clears the particles of a concentration run.
    void PageChanged(int page);
    /// K > 1 replicas of the concentration run on the frozen flow, side by side on the threads
    /// while the window stays responsive; their spread goes to the result window.
    void RunReplicas(int32_t numParticle, int32_t numIteration, int replicas);
    /// The moving part of the picture after a step, on screen at once.
    void RepaintMoving(bool withParticles);

    // ConcentrationObserver
    void ParticleDtKnown(Extended particleDt) override;
    void AfterInjection(int32_t moment) override;
    void AfterDrainSteps() override;
    void ShowCurrentConcentration() override;

    ShelterWindowEngine shelter_;
    int page_ = 1;

    // Controls (owned by Qt's parent chain).
    QTabWidget* pageControl1_ = nullptr;
    SpinField* edNumParticle_ = nullptr;
    SpinField* edNumIteration_ = nullptr;
    SpinField* edReplicas_ = nullptr;
    QButtonGroup* rgMoveVortexes_ = nullptr;
    QPushButton* btnStartCountConcentration_ = nullptr;
    QPushButton* btnStopCountConcentration_ = nullptr;
    QPushButton* btnShowCurConcentration_ = nullptr;
    QLabel* lbStep_ = nullptr;
    QLabel* lbVortexCount2_ = nullptr;
    QAction* tbDrawFreeVortexes_ = nullptr;
    QAction* tbDrawFixedVortexes_ = nullptr;
    QAction* tbDrawAxes_ = nullptr;
    QAction* tbDrawSpeedMap_ = nullptr;
    QAction* miShowLastConcentration_ = nullptr;

    // The program's other windows, created after this one.
    ShelterAreaParamsDialog* areaParams_ = nullptr;
    DustPropertiesDialog* dustProperties_ = nullptr;
    OutputConcentrationWindow* outputConcentration_ = nullptr;
};
