#include "roomflow/app/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <cmath>

#include "core/NumberText.h"
#include "platform/AboutDialog.h"
#include "platform/CanvasView.h"
#include "platform/NumberFields.h"
#include "platform/QtUserDialogs.h"
#include "platform/ResultExport.h"
#include "roomflow/app/AreaParamsDialog.h"
#include "roomflow/app/FileTypes.h"
#include "roomflow/app/PulsateParamDialog.h"
#include "roomflow/app/ViewPulsateDialog.h"
#include "roomflow/engine/RoomField.h"
#include "roomflow/engine/RoomTexts.h"

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

MainWindow::MainWindow(UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      reporter_(dialogs),
      canvas_(kPaintWidth, kPaintHeight),
      scene_(std::make_unique<RoomScene>(engine_)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Тарус-КИРС. Комната Тавек"));
    engine_.Observer = this;
    engine_.Reporter = &reporter_;
    BuildControls();
    BuildMenu();
    // At least a client area of 955 x 516 below the menu, or what the controls need in the font
    // of the platform when that is more; the drawing area has at least 690 x 409 pixels and takes
    // whatever the window grows by.
    ensurePolished();  // the style's fonts and margins, as the window will be shown
    const QSize needed = sizeHint();
    const QSize least(std::max(955, needed.width()),
                      std::max(516 + menuBar()->sizeHint().height(), needed.height()));
    setMinimumSize(least);
    resize(least);

    // The other windows of the program, in the order the program creates them.
    about_ = new AboutDialog(QStringLiteral("Расчет отрывного течения\n"
                                            "у щелевого отсоса в области,\n"
                                            "имеющей вид комнаты с приточным отверстием,\n"
                                            "на основе метода дискретных вихрей"),
                             QStringLiteral("Версия 1.1.0"), this);
    pulsateParams_ = new PulsateParamDialog(dialogs_, this);
    viewPulsate_ = new ViewPulsateDialog(dialogs_, this);
    areaParams_ = new AreaParamsDialog(dialogs_, this);
    fieldExport_ = new FieldExportDialog(dialogs_, this);

    RunCommand(dialogs_, [this] {
        engine_.BuildArea();
        Redraw();
        for (TBreakPoint& b : engine_.BreakPoints)
            b.Enabled = true;
    });
}

MainWindow::~MainWindow() {
    engine_.Observer = nullptr;
    engine_.Reporter = nullptr;
}

RoomView MainWindow::View() const {
    return {static_cast<double>(scale_), originX_, originY_};
}

void MainWindow::UpdateStatus() {
    statusPanel_->setText(Text(engine_.StatusText));
}

void MainWindow::Redraw() {
    scene_->Underlay = nullptr;
    if (cbDrawSpeedMap_->isChecked()) {
        const RoomView view = View();
        const int width = canvas_.Width(), height = canvas_.Height();
        const SpeedMapLayer& layer =
            speedMap_.For(view.Scale, view.OriginX, view.OriginY, width, height, flowGeneration_,
                          [&] { return SampleRoomSpeedMap(engine_, view, width, height); });
        scene_->Underlay = [&layer](Canvas& canvas) { layer.Draw(canvas); };
    }
    scene_->DrawArea(canvas_, View(), cbDrawAxes_->isChecked(), cbDrawFreeVortexes_->isChecked(),
                     cbDrawFixedVortexes_->isChecked());
    UpdateStatus();
    paintBox1_->repaint();
}

// --- Runs ---------------------------------------------------------------------------------------

void MainWindow::StartCommand() {
    RunSimulation(false);
}

void MainWindow::ContinueCommand() {
    RunSimulation(true);
}

void MainWindow::RunSimulation(bool continuing) {
    // A click that came through the message processing of a run that is just ending.
    if (running_) return;
    running_ = true;
    RunCommand(dialogs_, [&] {
        pulsateParams_->ApplyTo(engine_);
        // Everything is read and checked before the labels or the engine change: a refused run
        // leaves them as they were.
        const double dt = ReadRealField(edDt_);
        const double maxTime = ReadRealField(edMaxTime_);
        const int maxFree = ReadIntegerField(edMaxFreeVortex_);
        const int freeCount = continuing ? engine_.FreeVortexCount : 0;
        const double startTime = continuing ? engine_.CurTime : 0;
        engine_.CheckRunInput(maxFree, freeCount, dt, maxTime, startTime);
        // A smaller maximum drops the newest free vortices, keeping the oldest: only when asked.
        if (continuing && engine_.VortexesDroppedBy(maxFree) > 0 &&
            !dialogs_.Confirm(Text(DroppedVortexesText(freeCount, maxFree) + "\nПродолжить?")))
            return;
        Redraw();
        SetRunState(true);
        if (!continuing) {
            lbTime_->setText(Text(ElapsedTimeText(0)));
            lbVortexCount_->setText(Text(FreeVortexCountText(0)));
        }
        engine_.Run(maxFree, freeCount, dt, maxTime, startTime);
    });
    // Also after a failed command: the buttons are left as after a run, never stuck.
    running_ = false;
    SetRunState(false);
    UpdateStatus();
    // The repaints of the run have wiped the speed picture; show the one of the flow reached.
    if (cbDrawSpeedMap_->isChecked()) Redraw();
    if (closePending_) close();
}

void MainWindow::SetRunState(bool running) {
    btnStart_->setEnabled(!running);
    btnContinue_->setEnabled(!running);
    btnStop_->setEnabled(running);
    for (QWidget* control :
         {static_cast<QWidget*>(button2_), static_cast<QWidget*>(btnEraseFlowLines_)})
        control->setEnabled(!running);
    for (QAction* command : {miLoad_, miInformation_, miConfiguration_, miPulsationSetup_})
        command->setEnabled(!running);
}

void MainWindow::StopCommand() {
    engine_.StopFlag = true;
    // Start and Continue come back when the run has ended, right after its current step.
    btnStop_->setEnabled(false);
}

void MainWindow::AfterStep() {
    ++flowGeneration_;
    scene_->DrawFreeVortexes(canvas_);
    paintBox1_->repaint();
    lbTime_->setText(Text(ElapsedTimeText(engine_.CurTime)));
    lbVortexCount_->setText(Text(FreeVortexCountText(engine_.FreeVortexCount)));
    lbTime_->repaint();
    lbVortexCount_->repaint();
    QCoreApplication::processEvents();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownBefore_) return;
    shownBefore_ = true;
    // The layout has given the drawing area its size in the platform's font (at least
    // 690 x 409): the initial origin lies 20 pixels above its bottom. From here on a resize keeps
    // the view.
    originY_ = canvas_.Height() - kInitialOriginAboveBottom;
    Redraw();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The run ends after its current step and the window closes then.
        engine_.StopFlag = true;
        closePending_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// --- The picture --------------------------------------------------------------------------------

void MainWindow::ZoomIn() {
    scale_ = scale_ * 1.1L;
    Redraw();
}

void MainWindow::ZoomOut() {
    scale_ = scale_ / 1.1L;
    Redraw();
}

void MainWindow::RestorePosition() {
    scale_ = kInitialScale;
    originX_ = kInitialOriginX;
    originY_ = canvas_.Height() - kInitialOriginAboveBottom;
    Redraw();
}

void MainWindow::FitRoom() {
    const RoomView fit = FitRoomView(engine_, canvas_.Width(), canvas_.Height());
    scale_ = fit.Scale;
    originX_ = fit.OriginX;
    originY_ = fit.OriginY;
    Redraw();
}

void MainWindow::PictureResized(QSize size) {
    if (size.width() == canvas_.Width() && size.height() == canvas_.Height()) return;
    // The picture grows or shrinks at its right and bottom edges; scale and origin stay.
    canvas_.Resize(size.width(), size.height());
    Redraw();
}

void MainWindow::Pan(int dx, int dy) {
    originX_ += dx;
    originY_ += dy;
    Redraw();
}

void MainWindow::FlowLineCommand() {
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

void MainWindow::EraseFlowLinesCommand() {
    RunCommand(dialogs_, [this] {
        engine_.EraseFlowLines();
        Redraw();
    });
}

// --- Files and reports --------------------------------------------------------------------------

void MainWindow::LoadCommand() {
    RunCommand(dialogs_, [this] {
        const FileDialogRequest request = VortexFileLoadRequest();
        const QString name = dialogs_.OpenFileName(request);
        if (!name.isEmpty()) {
            engine_.LoadVortexFile(LocalPath(name));
            ++flowGeneration_;
            Redraw();
            lbTime_->setText(Text(ElapsedTimeText(engine_.CurTime)));
            lbVortexCount_->setText(Text(FreeVortexCountText(engine_.FreeVortexCount)));
            const RunProposal next = engine_.ProposeRun();
            edMaxTime_->setText(Text(numtext::FormatGeneral(next.MaxTime)));
            edMaxFreeVortex_->setText(Text(numtext::FormatInteger(next.MaxFree)));
            edDt_->setText(Text(numtext::FormatGeneral(next.Dt)));
        }
        btnContinue_->setEnabled(true);
    });
}

void MainWindow::SaveCommand() {
    RunCommand(dialogs_, [this] {
        FileDialogRequest request;
        request.Title = QStringLiteral("Сохранить данные");
        request.Filters = {QStringLiteral("Расширенные файлы с вихрями (*.evt)|*.evt")};
        request.FileTypes = VortexFileTypes();
        request.DefaultExtension = QStringLiteral("evt");
        const QString name = dialogs_.SaveFileName(request);
        if (!name.isEmpty())
            engine_.SaveVortexFile(LocalPath(WithDefaultExtension(name, request.DefaultExtension)));
    });
}

void MainWindow::SavePictureCommand() {
    RunCommand(dialogs_, [this] {
        ::SavePictureCommand(dialogs_, canvas_, [this](Canvas& vector) {
            RoomScene scene(engine_);
            scene.VortexSize = scene_->VortexSize;
            scene.Underlay = scene_->Underlay;
            scene.DrawArea(vector, View(), cbDrawAxes_->isChecked(),
                           cbDrawFreeVortexes_->isChecked(), cbDrawFixedVortexes_->isChecked());
        });
    });
}

void MainWindow::ExportFieldCommand() {
    RunCommand(dialogs_, [this] {
        if (fieldExport_->exec() != QDialog::Accepted) return;
        FieldExportRegion region;
        region.GridByCounts = [this](int64_t nx, int64_t ny) {
            return RoomGridByCounts(engine_, nx, ny);
        };
        region.GridByStep = [this](Extended step) { return RoomGridByStep(engine_, step); };
        region.Probe = RoomFlowProbe(engine_);
        region.Title = "Room flow at " + numtext::FormatFixed(engine_.CurTime, 3, 6) + " s";
        ExportVelocityField(this, fieldExport_->Choice(), region);
    });
}

void MainWindow::SaveFlowLinesCommand() {
    RunCommand(dialogs_, [this] { ::SaveFlowLinesCommand(dialogs_, engine_.FlowLines); });
}

void MainWindow::InformationCommand() {
    RunCommand(dialogs_, [this] {
        // The report separates its lines by carriage returns; Qt's boxes break at '\n'.
        QString report = Text(engine_.InformationReport());
        report.replace(u'\r', u'\n');
        dialogs_.ShowMessage(report);
    });
}

// --- Dialogs ------------------------------------------------------------------------------------

void MainWindow::ConfigurationCommand() {
    RunCommand(dialogs_, [this] {
        areaParams_->LoadFrom(engine_);
        if (areaParams_->exec() != QDialog::Accepted) return;
        areaParams_->Parameters().ApplyTo(engine_);
        const auto breaks = areaParams_->Breaks();
        for (int k = 0; k < kBreakPointCount; ++k)
            engine_.BreakPoints[k].Enabled = breaks[k];
        engine_.FreeVortexCount = 0;
        engine_.CurTime = 0;
        lbTime_->setText(QStringLiteral("Прошло времени: "));
        lbVortexCount_->setText(QStringLiteral("Свободных вихрей: "));
        btnContinue_->setEnabled(false);
        engine_.BuildArea();
        ++flowGeneration_;
        Redraw();
    });
}

void MainWindow::PulsationSetupCommand() {
    RunCommand(dialogs_, [this] {
        if (pulsateParams_->exec() == QDialog::Accepted)
            pulsateParams_->ApplyTo(engine_);
        else
            pulsateParams_->LoadFrom(engine_);
    });
}

void MainWindow::PulsationViewerCommand() {
    viewPulsate_->exec();
}

void MainWindow::AboutCommand() {
    about_->exec();
}
