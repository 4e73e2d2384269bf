#include "shelterflow/app/MainWindow.h"

#include <omp.h>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "core/RunTexts.h"
#include "platform/NumberFields.h"
#include "platform/SpinField.h"
#include "platform/VortexFileTypes.h"
#include "shelterflow/app/DustPropertiesDialog.h"
#include "shelterflow/app/OutputConcentrationWindow.h"
#include "shelterflow/app/ShelterAreaParamsDialog.h"
#include "shelterflow/engine/DustReplicas.h"
#include "shelterflow/engine/DustTexts.h"
#include "shelterflow/engine/ShelterParameters.h"

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

/// A spin field's value as a run takes it: within the field's range, as leaving the field would
/// have made it, and rounded to an integer.
int32_t IntegerValue(const SpinField* field) {
    return static_cast<int32_t>(
        RoundHalfEven(std::clamp(field->Value(), field->Minimum(), field->Maximum())));
}

ProgramWindowSetup ShelterWindowSetup() {
    ProgramWindowSetup setup;
    setup.Title = QStringLiteral("КИРС - Расчет грохота - Версия 1.0.0");
    setup.AboutText = QStringLiteral(
        "Расчет пыле- и аэродинамики\n"
        "в аспирационном укрытии типа \"грохот\"\n"
        "на основе метода дискретных вихрей");
    setup.AboutVersion = QStringLiteral("Версия 1.0.0");
    setup.PictureWidth = kShelterPictureWidth;
    setup.PictureHeight = kShelterPictureHeight;
    setup.InitialScale = ShelterMainWindow::kInitialScale;
    setup.InitialOriginX = ShelterMainWindow::kInitialOriginX;
    setup.InitialOriginAboveBottom = ShelterMainWindow::kInitialOriginAboveBottom;
    setup.ZoomFactor = ShelterMainWindow::kZoomFactor;
    setup.ZoomAboutCentre = true;
    // As the shelter starts: its origin 30 pixels from the left and above the bottom.
    setup.FitMargins = {30, 20, 20, 30};
    setup.FieldWidth = 60;
    setup.MaxFreeVortexDefault = "2000";  // the sound model's: the default run is not capped
    setup.ModellingTitle = QStringLiteral(" Моделирование движения вихрей: ");
    setup.TimeLabelAtStart = QStringLiteral("Прошло времени:");
    setup.CountLabelAtStart = QStringLiteral("Свободных вихрей: ");
    setup.BuildFlowLineName = "btnBuildFlowLine";
    setup.EraseFlowLinesCaption = QStringLiteral("Удалить все линии тока");
    setup.LoadRequest = VortexFileLoadRequest();
    setup.LoadRequest.StartFolder = QStringLiteral(".");
    setup.SaveRequest.Title = QStringLiteral("Сохранить данные");
    setup.SaveRequest.Filters = {
        QStringLiteral("Файлы с вихрями (*.vrt)|*.vrt|Расширенные файлы с вихрями (*.evt)|*.evt")};
    setup.SaveRequest.SelectedFilter = 1;
    setup.SaveRequest.FileTypes = VortexFileTypes();
    setup.SaveRequest.DefaultExtension = QStringLiteral("evt");
    setup.SaveRequest.StartFolder = QStringLiteral(".");
    setup.LoadCaption = "&Загрузить вихревую структуру";
    setup.SaveCaption = "&Сохранить вихревую структуру";
    setup.ExitCaption = "&Выход";
    return setup;
}

}  // namespace

ShelterMainWindow::ShelterMainWindow(UserDialogs& dialogs, QWidget* parent)
    : ProgramWindow(dialogs, shelter_, ShelterWindowSetup(), parent) {
    BuildControls();
    BuildMenu();
    Open(QSize(800, 544), false);
}

void ShelterMainWindow::CreateDialogs() {
    areaParams_ = new ShelterAreaParamsDialog(Dialogs(), this);
    dustProperties_ = new DustPropertiesDialog(Dialogs(), this);
    outputConcentration_ = new OutputConcentrationWindow(Engine().Dust, this);
}

DrawOptions ShelterMainWindow::Options() const {
    return {tbDrawAxes_->isChecked(), tbDrawFreeVortexes_->isChecked(),
            tbDrawFixedVortexes_->isChecked(), tbDrawSpeedMap_->isChecked()};
}

void ShelterMainWindow::RepaintMoving(bool withParticles) {
    shelter_.RepaintMoving(PictureCanvas(), withParticles);
    RepaintPicture();
}

// --- The concentration run ----------------------------------------------------------------------

void ShelterMainWindow::RunStateChanged(RunKind kind) {
    btnStartCountConcentration_->setEnabled(kind == RunKind::None);
    btnStopCountConcentration_->setEnabled(kind == RunKind::Own);
    btnShowCurConcentration_->setEnabled(kind == RunKind::Own);
}

void ShelterMainWindow::StartConcentrationCommand() {
    const auto run = [this] {
        // The vortex structure is the run's air: no Continue of it meanwhile.
        ContinueButton()->setEnabled(false);
        const int32_t numParticle = IntegerValue(edNumParticle_);
        const int32_t numIteration = IntegerValue(edNumIteration_);
        const bool moveVortexes = rgMoveVortexes_->checkedId() == 1;
        const int replicas = IntegerValue(edReplicas_);
        if (replicas > 1 && moveVortexes)
            throw InvalidInput(
                "Повторы считаются при неподвижных вихрях: выберите «Вихри неподвижны» или "
                "один повтор");
        // Without free vortices the air is the potential flow of the shelter: no vortex run has
        // computed the flow yet (or it was reset), which the user may not have meant.
        if (Engine().FreeVortexCount == 0 &&
            !Dialogs().Confirm(QStringLiteral("Поле скоростей еще не рассчитано. Рассчитать "
                                              "концентрацию в потенциальном потоке?")))
            return;
        SetRunState(RunKind::Own);
        // The potential flow as the question promised it: a structure no run has solved has
        // still air (a dust run on it let every particle fall straight through the floor).
        if (Engine().FreeVortexCount == 0) Engine().SolveStructure();
        // A request left from a run's last moments is not for this run.
        Engine().Dust.ShowConcRequest = false;
        // Every run ends: the sound model bounds the drain in time, the classic one in steps.
        Engine().Dust.DrainLimit = Engine().ClassicModel ? shelter::kDefaultDrainLimit : 0;
        Engine().Dust.DrainTime = shelter::kDefaultDrainTime;
        if (replicas > 1) return RunReplicas(numParticle, numIteration, replicas);
        outputConcentration_->ShowSingleRun();
        if (!Engine().RunConcentration(numParticle, numIteration, moveVortexes, this)) return;
        miShowLastConcentration_->setVisible(true);
        // A run that went to its end shows its results; a stopped one does not.
        if (!Engine().Dust.ConcStopFlag) outputConcentration_->exec();
    };
    // Continue comes back as it was before the dust run.
    RunExclusive(RunKind::Own, run, [] { return false; });
}

void ShelterMainWindow::RunReplicas(int32_t numParticle, int32_t numIteration, int replicas) {
    std::atomic<int> finished = 0;
    shelter::ReplicaRun settings;
    settings.NumParticle = numParticle;
    settings.NumIteration = numIteration;
    settings.threads = omp_get_max_threads();
    shelter_.ReplicaStop = false;
    settings.stop = &shelter_.ReplicaStop;
    settings.finished = [&finished](const shelter::ReplicaResult&) { ++finished; };

    // The replicas run on a thread of their own while this one keeps the window alive; the
    // engine is only read meanwhile (the commands that change it are disabled during runs), and
    // a refusal waits in a queue for this thread's message box.
    QueuedReporter refusals;
    MessageReporter* const reporter = Engine().Reporter;
    Engine().Reporter = &refusals;
    std::vector<shelter::ReplicaResult> results;
    bool started = false;
    std::exception_ptr fault;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        try {
            started = shelter::RunDustReplicas(Engine(), 0, replicas, settings, results);
        } catch (...) {
            fault = std::current_exception();
        }
        done = true;
    });
    while (!done) {
        lbStep_->setText(QStringLiteral("Повторов готово: %1 из %2").arg(finished).arg(replicas));
        ProcessEventsBetweenSteps();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    worker.join();
    Engine().Reporter = reporter;
    refusals.Flush(reporter);
    lbStep_->setText(QStringLiteral("Повторов готово: %1 из %2").arg(results.size()).arg(replicas));
    if (fault) std::rethrow_exception(fault);
    if (!started || results.empty()) return;
    outputConcentration_->ShowReplicas(std::move(results), Engine().Dust.Properties.Fractions);
    miShowLastConcentration_->setVisible(true);
    // A set that went to its end shows its spread; a stopped one does not.
    if (!shelter_.ReplicaStop) outputConcentration_->exec();
}

void ShelterMainWindow::StopConcentrationCommand() {
    Engine().Dust.ConcStopFlag = true;
    shelter_.ReplicaStop = true;
    btnStopCountConcentration_->setEnabled(false);
}

void ShelterMainWindow::ShowCurrentConcentrationCommand() {
    // Served by the run at its next look; the button is enabled only while a run goes.
    if (CurrentRun() == RunKind::Own) Engine().Dust.ShowConcRequest = true;
}

void ShelterMainWindow::ParticleDtKnown(Extended particleDt) {
    lbStep_->setText(Text(shelter::ParticleDtText(particleDt)));
    lbStep_->repaint();
}

void ShelterMainWindow::AfterInjection(int32_t) {
    FlowChanged();  // the vortices may move with the particles
    RepaintMoving(true);
    ProcessEventsBetweenSteps();
}

void ShelterMainWindow::AfterDrainSteps() {
    RepaintMoving(true);
    lbVortexCount2_->setText(Text(FreeVortexCountText(Engine().FreeVortexCount)));
    lbVortexCount2_->repaint();
    ProcessEventsBetweenSteps();
}

void ShelterMainWindow::ShowCurrentConcentration() {
    outputConcentration_->exec();
}

void ShelterMainWindow::ShowLastConcentrationCommand() {
    outputConcentration_->exec();
}

// --- Pages --------------------------------------------------------------------------------------

void ShelterMainWindow::PageChanged(int page) {
    if (page == page_) return;
    // A disabled Start button is the sign of a run on the page being left.
    const char* refusal = nullptr;
    if (page_ == 0 && !btnStartCountConcentration_->isEnabled())
        refusal = "Переключение режима невозможно во время расчета концентрации!";
    else if (page_ == 1 && !StartButton()->isEnabled())
        refusal = "Переключение режима невозможно во время моделирования движения вихрей!";
    if (refusal) {
        const QSignalBlocker block(pageControl1_);
        pageControl1_->setCurrentIndex(page_);
        Dialogs().ShowMessage(QString::fromUtf8(refusal));
        return;
    }
    page_ = page;
    if (page == 1 && Engine().Dust.ParticleCount != 0) {
        shelter_.ClearParticles();
        Redraw();
    }
}

// --- Dialogs ------------------------------------------------------------------------------------

void ShelterMainWindow::ConfigurationCommand() {
    RunCommand(Dialogs(), [this] {
        areaParams_->LoadFrom(Engine());
        if (areaParams_->exec() != QDialog::Accepted) return;
        const ShelterParameters before = ShelterParameters::From(Engine());
        areaParams_->StoreInto(Engine());
        try {
            Engine().CheckBuildable();
        } catch (const InvalidInput&) {
            // Values the geometry build cannot work with never reach the engine.
            before.ApplyTo(Engine());
            throw;
        }
        AreaReplaced();
    });
}

void ShelterMainWindow::DustCommand() {
    RunCommand(Dialogs(), [this] {
        dustProperties_->LoadFrom(Engine().Dust.Properties);
        if (dustProperties_->exec() == QDialog::Accepted)
            dustProperties_->StoreInto(Engine().Dust.Properties);
    });
}
