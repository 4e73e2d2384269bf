#pragma once

#include <QMainWindow>
#include <QStyle>
#include <functional>
#include <optional>
#include <vector>

#include "core/SpeedMap.h"
#include "platform/DialogsReporter.h"
#include "platform/QtCanvas.h"
#include "platform/UserDialogs.h"
#include "platform/WindowAveraging.h"
#include "platform/WindowEngine.h"

class AboutDialog;
class CanvasView;
class FieldExportDialog;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class SpinField;

/// What one program's main window says and starts with, where the two programs differ.
struct ProgramWindowSetup {
    QString Title;
    QString AboutText, AboutVersion;

    // The picture: its view at start and after "restore", and the zoom.
    int PictureWidth = 640, PictureHeight = 480;
    Extended InitialScale = 100;
    int InitialOriginX = 0;
    /// The origin's initial distance from the picture's bottom, pixels.
    int InitialOriginAboveBottom = 0;
    /// Each zoom step scales the picture by this factor ...
    Extended ZoomFactor = 1.2L;
    /// ... about the picture's centre, or else about the origin.
    bool ZoomAboutCentre = true;
    /// What "Вписать" leaves free at the picture's edges for the axes' labels.
    PictureMargins FitMargins;

    // The run's controls.
    int FieldWidth = 60;
    const char* MaxFreeVortexDefault = "100";
    /// The maximum's caption may take two lines, so that the picture keeps its room.
    bool WrapMaxFreeCaption = false;
    QString ModellingTitle;
    QString TimeLabelAtStart, CountLabelAtStart;
    /// The flow-line group's build button (object name) and erase button (caption).
    const char* BuildFlowLineName = "btnBuildFlowLine";
    QString EraseFlowLinesCaption;

    // Files.
    FileDialogRequest LoadRequest, SaveRequest;
    const char* LoadCaption = "&Загрузить";
    const char* SaveCaption = "&Сохранить";
    const char* ExitCaption = "&Выход";
};

/// The main-window frame both programs are: the picture with zoom, pan, fit and its speed-map
/// layer, the vortex run's Start / Continue / Stop with their labels, flow lines, the vortex
/// files with their proposals, the results that leave the window, the status bar and the about
/// box. A program's window derives from it, builds its pages and menus with the builders below
/// and adds its own commands; its engine and scene come through a WindowEngine.
///
/// Every command runs through RunCommand: a text that is not a number, a refused file or a failed
/// run ends the command with an error box and the window goes on. A run processes pending events
/// after every step; meanwhile the commands that would change or replace the engine's state are
/// disabled, and closing the window stops the run and closes after its step.
class ProgramWindow : public QMainWindow, private RunObserver {
    Q_OBJECT
  public:
    /// What runs: nothing, the vortex run of Start and Continue, or a run of the program's own
    /// (the shelter's dust).
    enum class RunKind { None, Vortexes, Own };

    /// `engine` may be a member of the derived window: it is used only from Open on.
    ProgramWindow(UserDialogs& dialogs, WindowEngine& engine, ProgramWindowSetup setup,
                  QWidget* parent = nullptr);
    ~ProgramWindow() override;

    /// The off-screen picture that the drawing area shows.
    const QtCanvas& Picture() const { return canvas_; }
    const PictureView& ViewOfPicture() const { return view_; }
    bool RunInProgress() const { return runKind_ != RunKind::None; }
    AboutDialog& About() const { return *about_; }
    FieldExportDialog& FieldExport() const { return *fieldExport_; }
    /// The time averages of the field over the runs so far.
    const WindowAveraging& Averaging() const { return averaging_; }

    // --- Commands, as the buttons, the menu and the drawing area run them ---
    void StartCommand();
    void ContinueCommand();
    void StopCommand();
    /// Full redraw of the picture with the present view and drawing options.
    void Redraw();
    void ZoomIn();
    void ZoomOut();
    void RestorePosition();
    /// "Вписать": the whole area as large as it fits into the picture.
    void FitPicture();
    void FlowLineCommand();
    void EraseFlowLinesCommand();
    void LoadCommand();
    /// Opens a file named outside the window (on the command line, as a file manager passes it),
    /// as the load command loads it; a refused file is said in a box and changes nothing.
    virtual void OpenFile(const QString& fileName);
    void SaveCommand();
    void SavePictureCommand();
    void ExportFieldCommand();
    void SaveFlowLinesCommand();
    void AboutCommand();

  protected:
    /// Loads a vortex file and proposes the next Continue; throws when the file is refused.
    void LoadVortexFile(const QString& fileName);

    // --- What the program's window gives ---
    /// The drawing toggles' states.
    virtual DrawOptions Options() const = 0;
    /// Before a vortex run reads its fields (the room's pulsation settings).
    virtual void BeforeVortexRun() {}
    /// A vortex run has been checked and is about to start; its buttons are set.
    virtual void VortexRunStarting(bool /*continuing*/) {}
    /// The program's own controls for the run state (its own run's buttons).
    virtual void RunStateChanged(RunKind /*kind*/) {}
    /// The program's other windows, created after the about box and before the field export.
    virtual void CreateDialogs() {}

    // --- Construction, for the derived window's constructor ---
    /// Once the controls and menus are built: the least size (or what the controls need in the
    /// platform's font when that is more, `heightBelowMenu` adding the menu bar's height), the
    /// about box and the field export dialog, the engine attached and the first area drawn.
    void Open(QSize least, bool heightBelowMenu);
    /// The run's fields, and under them whether and from when the run averages the field.
    QGroupBox* BuildRunParametersGroup();
    /// What the speed layer shows (the present speed, the mean speed, the intensity), for the
    /// program to place beside its speed-map toggle.
    QComboBox* BuildSpeedLayerChoice();
    QGroupBox* BuildModellingGroup();
    QGroupBox* BuildFlowLineGroup();
    /// The central widget: a row that the program fills with its controls, then adds the
    /// picture area to.
    QHBoxLayout* BuildCentralRow();
    /// The picture area: `tools` over the framed drawing area.
    QWidget* BuildPictureArea(QLayout* tools);
    QToolBar* NewToolBar(const char* name);
    QAction* AddTool(QToolBar* toolBar, const char* name, QStyle::StandardPixmap icon,
                     const char* tip, const std::function<void()>& command);
    /// The vortex marks' size field (1 … 3); `redraws`: a change redraws the picture at once.
    SpinField* BuildVortexSizeField(int value, bool redraws);
    /// "Данные": load, save, the picture, the field and the flow lines out; the program adds its
    /// own commands and then AddExitCommand.
    QMenu* BuildDataMenu();
    void AddExitCommand(QMenu* data);
    void BuildHelpMenu();
    /// A menu command with its object name.
    QAction* AddCommand(QMenu* menu, const char* name, const char* text,
                        const std::function<void()>& command);
    /// Unavailable while any run goes.
    void DisableDuringRuns(std::initializer_list<QWidget*> controls);
    void DisableDuringRuns(std::initializer_list<QAction*> commands);

    // --- Pieces for the program's own commands ---
    /// Runs `command` as a run of `kind`: no second run inside a run, the buttons set back after
    /// it (Continue as it was unless `continuable()` says the run left a structure to continue),
    /// the speed map redrawn and a pending close done.
    void RunExclusive(RunKind kind, const std::function<void()>& command,
                      const std::function<bool()>& continuable);
    void SetRunState(RunKind kind);
    RunKind CurrentRun() const { return runKind_; }
    /// A new area (the configuration dialog's) replaced the old one: the run is forgotten
    /// (labels blank, no Continue), the flow lines traced in the old area are erased and the area
    /// is built anew.
    void AreaReplaced();
    /// The flow has changed: the speed map's cache is stale.
    void FlowChanged() { ++flowGeneration_; }
    void UpdateStatus();
    void ShowProgress();
    /// A run's look at the window between two steps: the pending events are processed, and a
    /// modal window opened meanwhile is noted in the status bar as holding the run.
    void ProcessEventsBetweenSteps();
    QtCanvas& PictureCanvas() { return canvas_; }
    void RepaintPicture();
    void SetView(const PictureView& view);
    UserDialogs& Dialogs() const { return dialogs_; }
    QPushButton* StartButton() const { return btnStart_; }
    QPushButton* ContinueButton() const { return btnContinue_; }
    QLabel* TimeLabel() const { return lbTime_; }
    QLabel* CountLabel() const { return lbVortexCount_; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void RunVortexes(bool continuing);
    /// The averaging window's start as the field says: none when it is empty (half-way through
    /// the run); throws for a text that is not a number.
    std::optional<double> AverageFrom() const;
    SpeedLayerKind SpeedLayer() const;
    void AfterStep() override;
    void PictureResized(QSize size);
    /// Moves the picture's origin by a drag's movement.
    void Pan(int dx, int dy);

    UserDialogs& dialogs_;
    DialogsReporter reporter_;
    WindowEngine& engine_;
    const ProgramWindowSetup setup_;
    QtCanvas canvas_;
    PictureView view_;
    // The speed picture of the last full redraw; flowGeneration_ counts the changes of the flow.
    SpeedMapCache speedMap_;
    int flowGeneration_ = 0;
    WindowAveraging averaging_;
    // The layer of the averages as the last full redraw drew it (the picture's copies draw it
    // again).
    SpeedMapLayer averagedLayer_;

    RunKind runKind_ = RunKind::None;
    bool closePending_ = false;
    bool shownBefore_ = false;
    int betweenSteps_ = 0;  // nesting of ProcessEventsBetweenSteps

    // Controls (owned by Qt's parent chain).
    QLineEdit* edMaxFreeVortex_ = nullptr;
    QLineEdit* edMaxTime_ = nullptr;
    QLineEdit* edDt_ = nullptr;
    QCheckBox* cbAverageField_ = nullptr;
    QLineEdit* edAverageFrom_ = nullptr;
    QComboBox* cbSpeedLayer_ = nullptr;
    QPushButton* btnStart_ = nullptr;
    QPushButton* btnContinue_ = nullptr;
    QPushButton* btnStop_ = nullptr;
    QLabel* lbTime_ = nullptr;
    QLabel* lbVortexCount_ = nullptr;
    QLineEdit* edX_ = nullptr;
    QLineEdit* edY_ = nullptr;
    QLineEdit* edStep_ = nullptr;
    QLineEdit* edMaxLen_ = nullptr;
    CanvasView* paintBox1_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    std::vector<QWidget*> busyControls_;
    std::vector<QAction*> busyCommands_;

    AboutDialog* about_ = nullptr;
    FieldExportDialog* fieldExport_ = nullptr;
};
