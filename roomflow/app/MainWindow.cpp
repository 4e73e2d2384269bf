/*
 * Sets up the room program's main window and carries out its commands. The constructor gives the
 * shell the engine and a filled setup, builds controls and menu, and then opens the window. The
 * commands move values between the engine in room_ and the dialogs, mostly inside RunCommand. The
 * pulsation dialog's contents are also copied to the engine before each run, so that dialog must
 * agree with the engine whenever it is closed.
 */
#include "roomflow/app/MainWindow.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>

#include "platform/NumberFields.h"
#include "platform/VortexFileTypes.h"
#include "roomflow/app/AreaParamsDialog.h"
#include "roomflow/app/PulsateParamDialog.h"
#include "roomflow/app/ViewPulsateDialog.h"
#include "roomflow/engine/RoomTexts.h"

namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Called while the base class is being constructed, so it may use constants and free functions but
// no member of the window.
ProgramWindowSetup RoomWindowSetup() {
    ProgramWindowSetup setup;
    setup.Title = QStringLiteral("Тарус-КИРС. Комната Тавек");
    setup.AboutText = QStringLiteral(
        "Расчет отрывного течения\n"
        "у щелевого отсоса в области,\n"
        "имеющей вид комнаты с приточным отверстием,\n"
        "на основе метода дискретных вихрей");
    setup.AboutVersion = QStringLiteral("Версия 1.1.0");
    setup.PictureWidth = MainWindow::kPaintWidth;
    setup.PictureHeight = MainWindow::kPaintHeight;
    setup.InitialScale = MainWindow::kInitialScale;
    setup.InitialOriginX = MainWindow::kInitialOriginX;
    setup.InitialOriginAboveBottom = MainWindow::kInitialOriginAboveBottom;
    // The room zooms about its origin, the tick labels staying where they are.
    setup.ZoomFactor = 1.1L;
    setup.ZoomAboutCentre = false;
    // The tick labels of the y axis take 40 pixels on the left.
    setup.FitMargins = {40, 20, 20, 20};
    setup.FieldWidth = 55;
    setup.MaxFreeVortexDefault = "1400";
    setup.WrapMaxFreeCaption = true;
    setup.ModellingTitle = QStringLiteral(" Моделирование: ");
    // The same text functions write these labels when a fresh run starts, so both zero states read
    // alike.
    setup.TimeLabelAtStart = Text(ElapsedTimeText(0));
    setup.CountLabelAtStart = Text(FreeVortexCountText(0));
    setup.BuildFlowLineName = "Button2";
    setup.EraseFlowLinesCaption = QStringLiteral("Удалить все линию тока");
    setup.LoadRequest = VortexFileLoadRequest();
    setup.SaveRequest.Title = QStringLiteral("Сохранить данные");
    setup.SaveRequest.Filters = {QStringLiteral("Расширенные файлы с вихрями (*.evt)|*.evt")};
    setup.SaveRequest.FileTypes = VortexFileTypes();
    setup.SaveRequest.DefaultExtension = QStringLiteral("evt");
    setup.LoadCaption = "&Загрузить";
    setup.SaveCaption = "&Сохранить";
    setup.ExitCaption = "В&ыход";
    return setup;
}

}  // namespace

// room_ is a member and is constructed after the base class, so the ProgramWindow constructor may
// keep the reference but must not use the object yet.
MainWindow::MainWindow(UserDialogs& dialogs, QWidget* parent)
    : ProgramWindow(dialogs, room_, RoomWindowSetup(), parent) {
    // The controls come before the menu, because BuildMenu looks up the toolbar's actions by name
    // and finds nothing until they exist.
    BuildControls();
    BuildMenu();
    // At least a client area of 955 x 516 below the menu; the drawing area has at least
    // 690 x 409 pixels.
    Open(QSize(955, 516), true);
    // The first run separates at every point.
    for (TBreakPoint& b : Engine().BreakPoints)
        b.Enabled = true;
}

// The window is the parent of all three dialogs, so Qt deletes them with it. Between uses they
// keep their state, which the pulsation commands rely on.
void MainWindow::CreateDialogs() {
    pulsateParams_ = new PulsateParamDialog(Dialogs(), this);
    viewPulsate_ = new ViewPulsateDialog(Dialogs(), this);
    areaParams_ = new AreaParamsDialog(Dialogs(), this);
}

// The values are matched to the fields of DrawOptions by position. All four are bool, so a swapped
// pair would still compile and switch the wrong layer.
DrawOptions MainWindow::Options() const {
    return {cbDrawAxes_->isChecked(), cbDrawFreeVortexes_->isChecked(),
            cbDrawFixedVortexes_->isChecked(), cbDrawSpeedMap_->isChecked()};
}

void MainWindow::BeforeVortexRun() {
    // A cell that is not a number makes this throw, with the engine's recording settings left as
    // they were.
    pulsateParams_->ApplyTo(Engine());
}

void MainWindow::VortexRunStarting(bool continuing) {
    // A continued run keeps the time and count already shown.
    if (continuing) return;
    TimeLabel()->setText(Text(ElapsedTimeText(0)));
    CountLabel()->setText(Text(FreeVortexCountText(0)));
}

void MainWindow::InformationCommand() {
    RunCommand(Dialogs(), [this] {
        // The report separates its lines by carriage returns; Qt's boxes break at '\n'.
        QString report = Text(Engine().InformationReport());
        report.replace(u'\r', u'\n');
        Dialogs().ShowMessage(report);
    });
}

void MainWindow::ConfigurationCommand() {
    RunCommand(Dialogs(), [this] {
        // The dialog is refilled from the engine each time, so edits from an earlier cancelled
        // visit do not come back.
        areaParams_->LoadFrom(Engine());
        if (areaParams_->exec() != QDialog::Accepted) return;
        areaParams_->Parameters().ApplyTo(Engine());
        const auto breaks = areaParams_->Breaks();
        for (int k = 0; k < kBreakPointCount; ++k)
            Engine().BreakPoints[k].Enabled = breaks[k];
        // Comes last, so that it finds both the new dimensions and the new choice of separation
        // points in the engine.
        AreaReplaced();
    });
}

void MainWindow::PulsationSetupCommand() {
    RunCommand(Dialogs(), [this] {
        // Cancel has to reload the dialog: BeforeVortexRun applies whatever it contains, so
        // abandoned edits would otherwise reach the engine at the next run.
        if (pulsateParams_->exec() == QDialog::Accepted)
            pulsateParams_->ApplyTo(Engine());
        else
            pulsateParams_->LoadFrom(Engine());
    });
}

void MainWindow::OpenFile(const QString& fileName) {
    // Only the last suffix counts and its case does not matter, so "room.old.PLS" goes to the
    // viewer.
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("pls"), Qt::CaseInsensitive) != 0)
        return ProgramWindow::OpenFile(fileName);
    // The viewer opens only if RunCommand reports success, so a file that fails to load does not
    // bring up the viewer with older data.
    if (RunCommand(Dialogs(), [&] { viewPulsate_->LoadFile(fileName); })) viewPulsate_->exec();
}

void MainWindow::PulsationViewerCommand() {
    viewPulsate_->exec();
}
