#include "shelterflow/app/MainWindow.h"
#include "shelterflow/engine/ShelterField.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "core/NumberText.h"
#include "core/RunTexts.h"
#include "platform/AboutDialog.h"
#include "platform/CanvasView.h"
#include "platform/NumberFields.h"
#include "platform/PictureNavigation.h"
#include "platform/QtUserDialogs.h"
#include "platform/ResultExport.h"
#include "platform/SpinField.h"
#include "platform/VortexFileTypes.h"
#include "shelterflow/app/DustPropertiesDialog.h"
#include "shelterflow/app/OutputConcentrationWindow.h"
#include "shelterflow/app/ShelterAreaParamsDialog.h"
#include "shelterflow/engine/DustTexts.h"
#include "shelterflow/engine/ShelterParameters.h"

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

/// The elapsed time with at most 6 significant digits, as the shelter's labels show it.
constexpr int kElapsedTimeDigits = 6;

/// A spin field's value as a run takes it: within the field's range, as leaving the field would
/// have made it, and rounded to an integer.
int32_t IntegerValue(const SpinField* field) {
    return static_cast<int32_t>(
        RoundHalfEven(std::clamp(field->Value(), field->Minimum(), field->Maximum())));
}

}  // namespace

ShelterMainWindow::ShelterMainWindow(UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      reporter_(dialogs),
      canvas_(kShelterPictureWidth, kShelterPictureHeight),
      scene_(std::make_unique<ShelterScene>(engine_)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("КИРС - Расчет грохота - Версия 1.0.0"));
    engine_.Observer = this;
    engine_.Reporter = &reporter_;
    view_ = InitialShelterView(canvas_.Height());
    BuildControls();
    BuildMenu();
    // At least 800 x 544, or what the controls need in the font of the platform when that is
    // more; the picture has at least its starting size and takes whatever the window grows by.
    ensurePolished();
    const QSize needed = sizeHint();
    const QSize least(std::max(800, needed.width()), std::max(544, needed.height()));
    setMinimumSize(least);
    resize(least);

    // The other windows of the program, in the order the program creates them.
    about_ = new AboutDialog(QStringLiteral("Расчет пыле- и аэродинамики\n"
                                            "в аспирационном укрытии типа \"грохот\"\n"
                                            "на основе метода дискретных вихрей"),
                             QStringLiteral("Версия 1.0.0"), this);
    areaParams_ = new ShelterAreaParamsDialog(dialogs_, this);
    dustProperties_ = new DustPropertiesDialog(dialogs_, this);
    outputConcentration_ = new OutputConcentrationWindow(engine_.Dust, this);
    fieldExport_ = new FieldExportDialog(dialogs_, this);

    RunCommand(dialogs_, [this] {
        engine_.BuildArea();
        Redraw();
    });
}

ShelterMainWindow::~ShelterMainWindow() {
    engine_.Observer = nullptr;
    engine_.Reporter = nullptr;
}

void ShelterMainWindow::UpdateStatus() {
    statusPanel_->setText(Text(engine_.StatusText));
}

void ShelterMainWindow::ShowElapsedTime() {
    lbTime_->setText(Text(ElapsedTimeLabel(engine_.CurTime, kElapsedTimeDigits)));
    lbVortexCount_->setText(Text(FreeVortexCountText(engine_.FreeVortexCount)));
}

void ShelterMainWindow::Redraw() {
    scene_->Underlay = nullptr;
    if (tbDrawSpeedMap_->isChecked()) {
        const int width = canvas_.Width(), height = canvas_.Height();
        const SpeedMapLayer& layer =
            speedMap_.For(view_.Scale, view_.OriginX, view_.OriginY, width, height, flowGeneration_,
                          [&] { return SampleShelterSpeedMap(engine_, view_, width, height); });
        scene_->Underlay = [&layer](Canvas& canvas) { layer.Draw(canvas); };
    }
    scene_->DrawArea(canvas_, view_, tbDrawAxes_->isChecked(), tbDrawFixedVortexes_->isChecked(),
                     tbDrawFreeVortexes_->isChecked());
    scene_->DrawParticles(canvas_);
    UpdateStatus();
    paintBox1_->repaint();
}

void ShelterMainWindow::RepaintMoving(bool withParticles) {
    scene_->RepaintMoving(canvas_, withParticles);
    paintBox1_->repaint();
}

// --- Vortex runs --------------------------------------------------------------------------------

void ShelterMainWindow::StartCommand() {
    RunVortexes(false);
}

void ShelterMainWindow::ContinueCommand() {
    RunVortexes(true);
}

void ShelterMainWindow::RunVortexes(bool continuing) {
    // A click that came through the message processing of a run that is just ending.
    if (RunInProgress()) return;
    runKind_ = RunKind::Vortexes;
    const bool couldContinue = btnContinue_->isEnabled();
    bool ran = false;
    RunCommand(dialogs_, [&] {
        // Everything is read and checked before the buttons or the engine change: a refused run
        // leaves them as they were.
        const Extended dt = ReadExtendedField(edDt_);
        const Extended maxTime = ReadExtendedField(edMaxTime_);
        const int maxFree = ReadIntegerField(edMaxFreeVortex_);
        const int freeCount = continuing ? engine_.FreeVortexCount : 0;
        const Extended startTime = continuing ? engine_.CurTime : 0;
        engine_.CheckRunInput(maxFree, freeCount, dt, maxTime, startTime);
        // A smaller maximum drops the newest free vortices, keeping the oldest: only when asked.
        if (continuing && engine_.VortexesDroppedBy(maxFree) > 0 &&
            !dialogs_.Confirm(Text(DroppedVortexesText(freeCount, maxFree) + "\nПродолжить?")))
            return;
        Redraw();
        SetRunState(RunKind::Vortexes);
        ran = true;
        engine_.Run(maxFree, freeCount, dt, maxTime, startTime);
    });
    // Also after a failed command the buttons are left as after a run, never stuck; a run that
    // never started leaves Continue as it was.
    runKind_ = RunKind::None;
    SetRunState(RunKind::None);
    btnContinue_->setEnabled(ran || couldContinue);
    UpdateStatus();
    // The repaints of the run have wiped the speed picture; show the one of the flow reached.
    if (tbDrawSpeedMap_->isChecked()) Redraw();
    if (closePending_) close();
}

void ShelterMainWindow::SetRunState(RunKind kind) {
    const bool idle = kind == RunKind::None;
    btnStart_->setEnabled(idle);
    btnStop_->setEnabled(kind == RunKind::Vortexes);
    // Continue is set by the commands of the runs themselves: it comes back after a vortex run
    // and as it was after a concentration run.
    if (kind != RunKind::None) btnContinue_->setEnabled(false);
    btnStartCountConcentration_->setEnabled(idle);
    btnStopCountConcentration_->setEnabled(kind == RunKind::Concentration);
    btnShowCurConcentration_->setEnabled(kind == RunKind::Concentration);
    // Flow lines may be built and erased between two steps of a run: they read the flow as it
    // stands and change nothing the run uses.
    for (QAction* command : {miLoad_, miAreaConfiguration_, miDustCharacteristics_})
        command->setEnabled(idle);
}

void ShelterMainWindow::StopCommand() {
    engine_.StopFlag = true;
    // Start and Continue come back when the run has ended, right after its current step.
    btnStop_->setEnabled(false);
}

void ShelterMainWindow::AfterStep() {
    ++flowGeneration_;
    RepaintMoving(false);
    ShowElapsedTime();
    lbTime_->repaint();
    lbVortexCount_->repaint();
    QCoreApplication::processEvents();
}

// --- The concentration run ----------------------------------------------------------------------

void ShelterMainWindow::StartConcentrationCommand() {
    if (RunInProgress()) return;
    runKind_ = RunKind::Concentration;
    // The vortex structure is the run's air: no Continue of it meanwhile.
    const bool couldContinue = btnContinue_->isEnabled();
    btnContinue_->setEnabled(false);
    RunCommand(dialogs_, [this] {
        const int32_t numParticle = IntegerValue(edNumParticle_);
        const int32_t numIteration = IntegerValue(edNumIteration_);
        const bool moveVortexes = rgMoveVortexes_->checkedId() == 1;
        // Without free vortices the air is the potential flow of the shelter: no vortex run has
        // computed the flow yet (or it was reset), which the user may not have meant.
        if (engine_.FreeVortexCount == 0 &&
            !dialogs_.Confirm(QStringLiteral("Поле скоростей еще не рассчитано. Рассчитать "
                                             "концентрацию в потенциальном потоке?")))
            return;
        SetRunState(RunKind::Concentration);
        // A request left from a run's last moments is not for this run.
        engine_.Dust.ShowConcRequest = false;
        engine_.Dust.DrainLimit = shelter::kDefaultDrainLimit;  // every run ends
        if (!engine_.RunConcentration(numParticle, numIteration, moveVortexes, this)) return;
        miShowLastConcentration_->setVisible(true);
        // A run that went to its end shows its results; a stopped one does not.
        if (!engine_.Dust.ConcStopFlag) outputConcentration_->exec();
    });
    runKind_ = RunKind::None;
    SetRunState(RunKind::None);
    btnContinue_->setEnabled(couldContinue);
    if (tbDrawSpeedMap_->isChecked()) Redraw();
    if (closePending_) close();
}

void ShelterMainWindow::StopConcentrationCommand() {
    engine_.Dust.ConcStopFlag = true;
    btnStopCountConcentration_->setEnabled(false);
}

void ShelterMainWindow::ShowCurrentConcentrationCommand() {
    // Served by the run at its next look; the button is enabled only while a run goes.
    if (runKind_ == RunKind::Concentration) engine_.Dust.ShowConcRequest = true;
}

void ShelterMainWindow::ParticleDtKnown(Extended particleDt) {
    lbStep_->setText(Text(shelter::ParticleDtText(particleDt)));
    lbStep_->repaint();
}

void ShelterMainWindow::AfterInjection(int32_t) {
    ++flowGeneration_;  // the vortices may move with the particles
    RepaintMoving(true);
    QCoreApplication::processEvents();
}

void ShelterMainWindow::AfterDrainSteps() {
    RepaintMoving(true);
    lbVortexCount2_->setText(Text(FreeVortexCountText(engine_.FreeVortexCount)));
    lbVortexCount2_->repaint();
    QCoreApplication::processEvents();
}

void ShelterMainWindow::ShowCurrentConcentration() {
    outputConcentration_->exec();
}

void ShelterMainWindow::ShowLastConcentrationCommand() {
    outputConcentration_->exec();
}

// --- Pages and the window -----------------------------------------------------------------------

void ShelterMainWindow::PageChanged(int page) {
    if (page == page_) return;
    // A disabled Start button is the sign of a run on the page being left.
    const char* refusal = nullptr;
    if (page_ == 0 && !btnStartCountConcentration_->isEnabled())
        refusal = "Переключение режима невозможно во время расчета концентрации!";
    else if (page_ == 1 && !btnStart_->isEnabled())
        refusal = "Переключение режима невозможно во время моделирования движения вихрей!";
    if (refusal) {
        const QSignalBlocker block(pageControl1_);
        pageControl1_->setCurrentIndex(page_);
        dialogs_.ShowMessage(QString::fromUtf8(refusal));
        return;
    }
    page_ = page;
    if (page == 1 && engine_.Dust.ParticleCount != 0) {
        engine_.Dust.ParticleCount = 0;
        engine_.Dust.Particles.clear();
        engine_.Dust.ParticleMoments.clear();
        Redraw();
    }
}

void ShelterMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownBefore_) return;
    shownBefore_ = true;
    // The layout has given the picture its size in the platform's font: the initial origin lies
    // 30 pixels above its bottom. From here on a resize keeps the view.
    view_.OriginY = canvas_.Height() - kInitialOriginAboveBottom;
    Redraw();
}

void ShelterMainWindow::closeEvent(QCloseEvent* event) {
    if (RunInProgress()) {
        // The run ends after its current step and the window closes then.
        engine_.StopFlag = true;
        engine_.Dust.ConcStopFlag = true;
        closePending_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// --- The picture --------------------------------------------------------------------------------

void ShelterMainWindow::ZoomIn() {
    view_.Scale = view_.Scale * kZoomFactor;
    view_.OriginX = OriginZoomedIn(view_.OriginX, canvas_.Width(), kZoomFactor);
    view_.OriginY = OriginZoomedIn(view_.OriginY, canvas_.Height(), kZoomFactor);
    Redraw();
}

void ShelterMainWindow::ZoomOut() {
    view_.Scale = view_.Scale / kZoomFactor;
    view_.OriginX = OriginZoomedOut(view_.OriginX, canvas_.Width(), kZoomFactor);
    view_.OriginY = OriginZoomedOut(view_.OriginY, canvas_.Height(), kZoomFactor);
    Redraw();
}

void ShelterMainWindow::RestorePosition() {
    view_.Scale = kInitialScale;
    view_.OriginX = kInitialOriginX;
    view_.OriginY = canvas_.Height() - kInitialOriginAboveBottom;
    Redraw();
}

void ShelterMainWindow::PictureResized(QSize size) {
    if (size.width() == canvas_.Width() && size.height() == canvas_.Height()) return;
    // The picture grows or shrinks at its right and bottom edges; scale and origin stay.
    canvas_.Resize(size.width(), size.height());
    Redraw();
}

void ShelterMainWindow::Pan(int dx, int dy) {
    view_.OriginX += dx;
    view_.OriginY += dy;
    Redraw();
}

void ShelterMainWindow::FlowLineCommand() {
    RunCommand(dialogs_, [this] {
        const double x = ReadRealField(edX_);
        const double y = ReadRealField(edY_);
        const double step = ReadRealField(edStep_);
        const double maxLen = ReadRealField(edMaxLen_);
        FlowLineDrawer drawer(*scene_, {&canvas_});
        engine_.BuildFlowLine(x, y, step, maxLen, &drawer);
        paintBox1_->repaint();
    });
}

void ShelterMainWindow::EraseFlowLinesCommand() {
    RunCommand(dialogs_, [this] {
        engine_.EraseFlowLines();
        Redraw();
    });
}

// --- Files --------------------------------------------------------------------------------------

void ShelterMainWindow::LoadCommand() {
    RunCommand(dialogs_, [this] {
        FileDialogRequest request = VortexFileLoadRequest();
        request.StartFolder = QStringLiteral(".");
        const QString name = dialogs_.OpenFileName(request);
        if (!name.isEmpty()) {
            // A refused file throws here and leaves everything as it was, particles included.
            engine_.LoadVortexFile(LocalPath(name));
            ++flowGeneration_;
            engine_.Dust.ParticleCount = 0;
            engine_.Dust.Particles.clear();
            engine_.Dust.ParticleMoments.clear();
            Redraw();
            ShowElapsedTime();
            const ShelterEngine::LoadProposals next = engine_.ProposalsAfterLoad();
            edMaxTime_->setText(Text(numtext::FormatInteger(next.MaxTime)));
            edMaxFreeVortex_->setText(Text(numtext::FormatInteger(next.MaxFreeVortex)));
            edDt_->setText(Text(numtext::FormatGeneral(engine_.Dt)));
        }
        btnContinue_->setEnabled(true);
    });
}

void ShelterMainWindow::SaveCommand() {
    RunCommand(dialogs_, [this] {
        FileDialogRequest request;
        request.Title = QStringLiteral("Сохранить данные");
        request.Filters = {QStringLiteral(
            "Файлы с вихрями (*.vrt)|*.vrt|Расширенные файлы с вихрями (*.evt)|*.evt")};
        request.SelectedFilter = 1;
        request.FileTypes = VortexFileTypes();
        request.DefaultExtension = QStringLiteral("evt");
        request.StartFolder = QStringLiteral(".");
        const QString name = dialogs_.SaveFileName(request);
        if (!name.isEmpty())
            engine_.SaveVortexFile(LocalPath(WithDefaultExtension(name, request.DefaultExtension)));
    });
}

// --- Results out ------------------------------------------------------------------------------

void ShelterMainWindow::SavePictureCommand() {
    RunCommand(dialogs_, [this] {
        ::SavePictureCommand(dialogs_, canvas_, [this](Canvas& vector) {
            ShelterScene scene(engine_);
            scene.VortexSize = scene_->VortexSize;
            scene.Underlay = scene_->Underlay;
            scene.DrawArea(vector, view_, tbDrawAxes_->isChecked(),
                           tbDrawFixedVortexes_->isChecked(), tbDrawFreeVortexes_->isChecked());
            scene.DrawParticles(vector);
        });
    });
}

void ShelterMainWindow::ExportFieldCommand() {
    RunCommand(dialogs_, [this] {
        if (fieldExport_->exec() != QDialog::Accepted) return;
        FieldExportRegion region;
        region.GridByCounts = [this](int64_t nx, int64_t ny) {
            return ShelterGridByCounts(engine_, nx, ny);
        };
        region.GridByStep = [this](Extended step) { return ShelterGridByStep(engine_, step); };
        region.Probe = ShelterFlowProbe(engine_);
        region.Title = "Shelter flow at " + numtext::FormatFixed(engine_.CurTime, 3, 6) + " s";
        ExportVelocityField(this, fieldExport_->Choice(), region);
    });
}

void ShelterMainWindow::SaveFlowLinesCommand() {
    RunCommand(dialogs_, [this] { ::SaveFlowLinesCommand(dialogs_, engine_.FlowLines); });
}

// --- Dialogs ------------------------------------------------------------------------------------

void ShelterMainWindow::ConfigurationCommand() {
    RunCommand(dialogs_, [this] {
        areaParams_->LoadFrom(engine_);
        if (areaParams_->exec() != QDialog::Accepted) return;
        const ShelterParameters before = ShelterParameters::From(engine_);
        areaParams_->StoreInto(engine_);
        try {
            engine_.CheckBuildable();
        } catch (const InvalidInput&) {
            // Values the geometry build cannot work with never reach the engine.
            before.ApplyTo(engine_);
            throw;
        }
        engine_.FreeVortexCount = 0;
        engine_.CurTime = 0;
        lbTime_->setText(QStringLiteral("Прошло времени: "));
        lbVortexCount_->setText(QStringLiteral("Свободных вихрей: "));
        engine_.BuildArea();
        ++flowGeneration_;
        Redraw();
        btnContinue_->setEnabled(false);
    });
}

void ShelterMainWindow::DustCommand() {
    RunCommand(dialogs_, [this] {
        dustProperties_->LoadFrom(engine_.Dust.Properties);
        if (dustProperties_->exec() == QDialog::Accepted)
            dustProperties_->StoreInto(engine_.Dust.Properties);
    });
}

void ShelterMainWindow::AboutCommand() {
    about_->exec();
}
