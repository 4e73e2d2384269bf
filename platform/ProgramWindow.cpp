#include "platform/ProgramWindow.h"

#include <omp.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include "core/FlowLineDrawer.h"
#include "core/RunTexts.h"
#include "platform/AboutDialog.h"
#include "platform/CanvasView.h"
#include "platform/FlowLineNote.h"
#include "platform/NumberFields.h"
#include "platform/PictureNavigation.h"
#include "platform/QtUserDialogs.h"
#include "platform/ResultExport.h"
#include "platform/RunPauseNote.h"

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

ProgramWindow::ProgramWindow(UserDialogs& dialogs, WindowEngine& engine, ProgramWindowSetup setup,
                             QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      reporter_(dialogs),
      engine_(engine),
      setup_(std::move(setup)),
      canvas_(setup_.PictureWidth, setup_.PictureHeight) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(setup_.Title);
    view_ = {setup_.InitialScale, setup_.InitialOriginX,
             canvas_.Height() - setup_.InitialOriginAboveBottom};
}

ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::Open(QSize least, bool heightBelowMenu) {
    statusPanel_ = new QLabel;
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(statusPanel_, 1);
    new RunPauseNote(
        statusPanel_, [this] { return betweenSteps_ > 0; }, [this] { UpdateStatus(); }, this);

    // At least `least`, or what the controls need in the font of the platform when that is more:
    // their whole height, and across only the least the rows of tools take when they fold their
    // last tools behind an arrow, so that a small screen holds the window. It opens as wide as
    // the controls would like, within the screen; the picture has at least its starting size and
    // takes whatever the window grows by.
    ensurePolished();  // the style's fonts and margins, as the window will be shown
    if (heightBelowMenu) least.rheight() += menuBar()->sizeHint().height();
    const QSize needed = sizeHint();
    setMinimumSize(least.expandedTo({minimumSizeHint().width(), needed.height()}));
    QSize size = least.expandedTo(needed);
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size()).expandedTo(minimumSize());
    resize(size);

    // The program's other windows, in the order the program creates them.
    about_ = new AboutDialog(setup_.AboutText, setup_.AboutVersion, this);
    CreateDialogs();
    fieldExport_ = new FieldExportDialog(dialogs_, this);

    engine_.Attach(this, &reporter_);
    RunCommand(dialogs_, [this] {
        engine_.BuildArea();
        Redraw();
    });
}

void ProgramWindow::UpdateStatus() {
    statusPanel_->setText(Text(engine_.StatusText()));
}

void ProgramWindow::ShowProgress() {
    lbTime_->setText(Text(engine_.ElapsedTimeLabel()));
    lbVortexCount_->setText(Text(FreeVortexCountText(engine_.FreeVortexCount())));
}

void ProgramWindow::Redraw() {
    const DrawOptions options = Options();
    const SpeedLayerKind kind = SpeedLayer();
    std::function<void(Canvas&)> underlay;
    if (options.SpeedMap && kind == SpeedLayerKind::Instantaneous) {
        const int width = canvas_.Width(), height = canvas_.Height();
        const SpeedMapLayer& layer = speedMap_.For(
            view_.Scale, view_.OriginX, view_.OriginY, width, height, flowGeneration_, [&] {
                SpeedMapLayer sampled = engine_.SampleSpeedMap(view_, width, height);
                sampled.Caption = SpeedLayerCaption(kind);
                return sampled;
            });
        underlay = [&layer](Canvas& canvas) { layer.Draw(canvas); };
    } else if (options.SpeedMap) {
        // The averages' own grid, drawn under any view: nothing to sample again.
        averagedLayer_ =
            AveragedMapLayer(averaging_.Result(), kind, view_.Scale, view_.OriginX, view_.OriginY);
        if (!averagedLayer_.Field.Values.empty())
            underlay = [this](Canvas& canvas) { averagedLayer_.Draw(canvas); };
    }
    engine_.DrawArea(canvas_, view_, options, std::move(underlay));
    UpdateStatus();
    if (options.SpeedMap && kind != SpeedLayerKind::Instantaneous && !averaging_.HasSamples())
        statusPanel_->setText(
            QStringLiteral("Осредненного поля нет: отметьте «Осреднять поле» и выполните расчет"));
    paintBox1_->repaint();
}

SpeedLayerKind ProgramWindow::SpeedLayer() const {
    return static_cast<SpeedLayerKind>(std::max(cbSpeedLayer_->currentIndex(), 0));
}

std::optional<double> ProgramWindow::AverageFrom() const {
    if (edAverageFrom_->text().trimmed().isEmpty()) return std::nullopt;
    return ReadRealField(edAverageFrom_);
}

void ProgramWindow::RepaintPicture() {
    paintBox1_->repaint();
}

// --- Runs ---------------------------------------------------------------------------------------

void ProgramWindow::StartCommand() {
    RunVortexes(false);
}

void ProgramWindow::ContinueCommand() {
    RunVortexes(true);
}

void ProgramWindow::RunVortexes(bool continuing) {
    bool ran = false;
    const auto run = [&] {
        BeforeVortexRun();
        // Everything is read and checked before the labels, the buttons or the engine change: a
        // refused run leaves them as they were.
        const PlannedRun planned =
            engine_.PlanRun({edMaxFreeVortex_, edMaxTime_, edDt_}, continuing);
        const bool averaging = cbAverageField_->isChecked();
        const std::optional<double> from = AverageFrom();
        const WindowAveraging::Run window{planned.Start, planned.End, planned.Dt, continuing};
        WindowAveraging::Check(averaging, from, window);
        // A smaller maximum drops the newest free vortices, keeping the oldest: only when asked.
        if (planned.Dropped > 0 &&
            !dialogs_.Confirm(
                Text(DroppedVortexesText(planned.FreeCount, planned.MaxFree) + "\nПродолжить?")))
            return;
        const FieldExportRegion region = engine_.ExportRegion();
        const NodeCounts grid = engine_.AverageGrid();
        averaging_.Begin(averaging, from, window, region.GridByCounts(grid.NX, grid.NY),
                         region.Probe, omp_get_max_threads());
        Redraw();
        SetRunState(RunKind::Vortexes);
        VortexRunStarting(continuing);
        ran = true;
        planned.Go();
    };
    RunExclusive(RunKind::Vortexes, run, [&] { return ran; });
    averaging_.End();
}

void ProgramWindow::RunExclusive(RunKind kind, const std::function<void()>& command,
                                 const std::function<bool()>& continuable) {
    // A click that came through the message processing of a run that is just ending.
    if (RunInProgress()) return;
    runKind_ = kind;
    const bool couldContinue = btnContinue_->isEnabled();
    RunCommand(dialogs_, command);
    // Also after a failed command the buttons are left as after a run, never stuck; a run that
    // never started leaves Continue as it was.
    runKind_ = RunKind::None;
    SetRunState(RunKind::None);
    btnContinue_->setEnabled(continuable() || couldContinue);
    UpdateStatus();
    // The per-step repaints wipe the speed picture and leave marks where a particle or a vortex
    // crossed the edge of the erased interior: the state reached is drawn whole.
    Redraw();
    if (closePending_) close();
}

void ProgramWindow::SetRunState(RunKind kind) {
    const bool idle = kind == RunKind::None;
    btnStart_->setEnabled(idle);
    btnStop_->setEnabled(kind == RunKind::Vortexes);
    // Continue is set by the runs themselves: it comes back after a vortex run and as it was
    // after a run that did not start or was the program's own.
    if (!idle) btnContinue_->setEnabled(false);
    for (QWidget* control : busyControls_)
        control->setEnabled(idle);
    for (QAction* command : busyCommands_)
        command->setEnabled(idle);
    RunStateChanged(kind);
}

void ProgramWindow::DisableDuringRuns(std::initializer_list<QWidget*> controls) {
    busyControls_.insert(busyControls_.end(), controls);
}

void ProgramWindow::DisableDuringRuns(std::initializer_list<QAction*> commands) {
    busyCommands_.insert(busyCommands_.end(), commands);
}

void ProgramWindow::StopCommand() {
    engine_.StopRun();
    // Start and Continue come back when the run has ended, right after its current step.
    btnStop_->setEnabled(false);
}

void ProgramWindow::AfterStep() {
    ++flowGeneration_;
    averaging_.AfterStep(engine_.CurrentTime());
    engine_.DrawMoving(canvas_);
    paintBox1_->repaint();
    ShowProgress();
    lbTime_->repaint();
    lbVortexCount_->repaint();
    ProcessEventsBetweenSteps();
}

void ProgramWindow::ProcessEventsBetweenSteps() {
    ++betweenSteps_;
    QCoreApplication::processEvents();
    --betweenSteps_;
}

void ProgramWindow::AreaReplaced() {
    lbTime_->setText(QStringLiteral("Прошло времени: "));
    lbVortexCount_->setText(QStringLiteral("Свободных вихрей: "));
    btnContinue_->setEnabled(false);
    engine_.EraseFlowLines();
    engine_.ResetRun();
    averaging_.Reset();
    ++flowGeneration_;
    Redraw();
}

void ProgramWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownBefore_) return;
    shownBefore_ = true;
    // The layout has given the picture its size in the platform's font: the initial origin lies
    // above its bottom by the program's distance. From here on a resize keeps the view.
    view_.OriginY = canvas_.Height() - setup_.InitialOriginAboveBottom;
    Redraw();
}

void ProgramWindow::closeEvent(QCloseEvent* event) {
    if (RunInProgress()) {
        // The run ends after its current step and the window closes then.
        engine_.StopAllRuns();
        closePending_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// --- The picture --------------------------------------------------------------------------------

void ProgramWindow::ZoomIn() {
    view_.Scale = view_.Scale * setup_.ZoomFactor;
    if (setup_.ZoomAboutCentre) {
        view_.OriginX = OriginZoomedIn(view_.OriginX, canvas_.Width(), setup_.ZoomFactor);
        view_.OriginY = OriginZoomedIn(view_.OriginY, canvas_.Height(), setup_.ZoomFactor);
    }
    Redraw();
}

void ProgramWindow::ZoomOut() {
    view_.Scale = view_.Scale / setup_.ZoomFactor;
    if (setup_.ZoomAboutCentre) {
        view_.OriginX = OriginZoomedOut(view_.OriginX, canvas_.Width(), setup_.ZoomFactor);
        view_.OriginY = OriginZoomedOut(view_.OriginY, canvas_.Height(), setup_.ZoomFactor);
    }
    Redraw();
}

void ProgramWindow::RestorePosition() {
    SetView({setup_.InitialScale, setup_.InitialOriginX,
             canvas_.Height() - setup_.InitialOriginAboveBottom});
}

void ProgramWindow::FitPicture() {
    // The field export samples the area's bounding box: its corners are the box's.
    const GridSpec box = engine_.ExportRegion().GridByCounts(2, 2);
    SetView(FitView(box.X0, box.Y0, box.DX, box.DY, canvas_.Width(), canvas_.Height(),
                    setup_.FitMargins));
}

void ProgramWindow::SetView(const PictureView& view) {
    view_ = view;
    Redraw();
}

void ProgramWindow::PictureResized(QSize size) {
    if (size.width() == canvas_.Width() && size.height() == canvas_.Height()) return;
    // The picture grows or shrinks at its right and bottom edges; scale and origin stay.
    canvas_.Resize(size.width(), size.height());
    Redraw();
}

void ProgramWindow::Pan(int dx, int dy) {
    view_.OriginX += dx;
    view_.OriginY += dy;
    Redraw();
}

void ProgramWindow::FlowLineCommand() {
    RunCommand(dialogs_, [this] {
        const double x = ReadRealField(edX_);
        const double y = ReadRealField(edY_);
        const double step = ReadRealField(edStep_);
        const double maxLen = ReadRealField(edMaxLen_);
        FlowLineDrawer drawer(engine_.Mapping(), {&canvas_});
        engine_.BuildFlowLine(x, y, step, maxLen, &drawer);
        paintBox1_->repaint();
        // A line that shows nothing of the flow is kept as traced, but the window says why. The
        // free vortices are the sign of a run that has computed the flow.
        const std::string note =
            FlowLineWithoutStepNote(engine_.FlowLines().back(), step, maxLen,
                                    engine_.FreeVortexCount() > 0, engine_.ExportRegion());
        if (note.empty())
            UpdateStatus();
        else
            statusPanel_->setText(Text(note));
    });
}

void ProgramWindow::EraseFlowLinesCommand() {
    RunCommand(dialogs_, [this] {
        engine_.EraseFlowLines();
        Redraw();
    });
}

// --- Files and results --------------------------------------------------------------------------

void ProgramWindow::LoadCommand() {
    RunCommand(dialogs_, [this] {
        const QString name = dialogs_.OpenFileName(setup_.LoadRequest);
        if (!name.isEmpty()) LoadVortexFile(name);
        btnContinue_->setEnabled(true);
    });
}

void ProgramWindow::OpenFile(const QString& fileName) {
    RunCommand(dialogs_, [this, &fileName] {
        LoadVortexFile(fileName);
        btnContinue_->setEnabled(true);
    });
}

void ProgramWindow::LoadVortexFile(const QString& fileName) {
    // A refused file throws here and leaves everything as it was.
    engine_.LoadVortexFile(LocalPath(fileName));
    averaging_.Reset();
    ++flowGeneration_;
    Redraw();
    ShowProgress();
    const RunProposalTexts next = engine_.ProposalsAfterLoad();
    edMaxTime_->setText(Text(next.MaxTime));
    edMaxFreeVortex_->setText(Text(next.MaxFreeVortex));
    edDt_->setText(Text(next.Dt));
}

void ProgramWindow::SaveCommand() {
    RunCommand(dialogs_, [this] {
        const FileDialogRequest& request = setup_.SaveRequest;
        const QString name = dialogs_.SaveFileName(request);
        if (!name.isEmpty())
            engine_.SaveVortexFile(LocalPath(WithDefaultExtension(name, request.DefaultExtension)));
    });
}

void ProgramWindow::SavePictureCommand() {
    RunCommand(dialogs_, [this] {
        ::SavePictureCommand(dialogs_, canvas_, [this](Canvas& vector) {
            engine_.DrawCopy(vector, view_, Options());
        });
    });
}

void ProgramWindow::ExportFieldCommand() {
    RunCommand(dialogs_, [this] {
        fieldExport_->OfferAverages(averaging_.HasSamples(), engine_.AverageGrid());
        if (fieldExport_->exec() != QDialog::Accepted) return;
        const FieldExportChoice choice = fieldExport_->Choice();
        const FieldExportRegion region = engine_.ExportRegion();
        if (choice.Averaged)
            ExportAveragedField(choice, averaging_.Result(), region.AveragedTitle);
        else
            ExportVelocityField(this, choice, region);
    });
}

void ProgramWindow::SaveFlowLinesCommand() {
    RunCommand(dialogs_, [this] { ::SaveFlowLinesCommand(dialogs_, engine_.FlowLines()); });
}

void ProgramWindow::AboutCommand() {
    about_->exec();
}
