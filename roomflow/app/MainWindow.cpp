#include "roomflow/app/MainWindow.h"

#include <QCheckBox>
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

ProgramWindowSpec RoomWindowSpec() {
    ProgramWindowSpec spec;
    spec.Title = QStringLiteral("Тарус-КИРС. Комната Тавек");
    spec.AboutText = QStringLiteral(
        "Расчет отрывного течения\n"
        "у щелевого отсоса в области,\n"
        "имеющей вид комнаты с приточным отверстием,\n"
        "на основе метода дискретных вихрей");
    spec.AboutVersion = QStringLiteral("Версия 1.1.0");
    spec.PictureWidth = MainWindow::kPaintWidth;
    spec.PictureHeight = MainWindow::kPaintHeight;
    spec.InitialScale = MainWindow::kInitialScale;
    spec.InitialOriginX = MainWindow::kInitialOriginX;
    spec.InitialOriginAboveBottom = MainWindow::kInitialOriginAboveBottom;
    // The room zooms about its origin, the tick labels staying where they are.
    spec.ZoomFactor = 1.1L;
    spec.ZoomAboutCentre = false;
    spec.FieldWidth = 55;
    spec.MaxFreeVortexDefault = "1400";
    spec.WrapMaxFreeCaption = true;
    spec.ModellingTitle = QStringLiteral(" Моделирование: ");
    spec.TimeLabelAtStart = Text(ElapsedTimeText(0));
    spec.CountLabelAtStart = Text(FreeVortexCountText(0));
    spec.BuildFlowLineName = "Button2";
    spec.EraseFlowLinesCaption = QStringLiteral("Удалить все линию тока");
    spec.LoadRequest = VortexFileLoadRequest();
    spec.SaveRequest.Title = QStringLiteral("Сохранить данные");
    spec.SaveRequest.Filters = {QStringLiteral("Расширенные файлы с вихрями (*.evt)|*.evt")};
    spec.SaveRequest.FileTypes = VortexFileTypes();
    spec.SaveRequest.DefaultExtension = QStringLiteral("evt");
    spec.LoadCaption = "&Загрузить";
    spec.SaveCaption = "&Сохранить";
    spec.ExitCaption = "В&ыход";
    return spec;
}

}  // namespace

MainWindow::MainWindow(UserDialogs& dialogs, QWidget* parent)
    : ProgramWindow(dialogs, room_, RoomWindowSpec(), parent) {
    BuildControls();
    BuildMenu();
    // At least a client area of 955 x 516 below the menu; the drawing area has at least
    // 690 x 409 pixels.
    Open(QSize(955, 516), true);
    // The first run separates at every point.
    for (TBreakPoint& b : Engine().BreakPoints)
        b.Enabled = true;
}

void MainWindow::CreateDialogs() {
    pulsateParams_ = new PulsateParamDialog(Dialogs(), this);
    viewPulsate_ = new ViewPulsateDialog(Dialogs(), this);
    areaParams_ = new AreaParamsDialog(Dialogs(), this);
}

DrawOptions MainWindow::Options() const {
    return {cbDrawAxes_->isChecked(), cbDrawFreeVortexes_->isChecked(),
            cbDrawFixedVortexes_->isChecked(), cbDrawSpeedMap_->isChecked()};
}

void MainWindow::BeforeVortexRun() {
    pulsateParams_->ApplyTo(Engine());
}

void MainWindow::VortexRunStarting(bool continuing) {
    if (continuing) return;
    TimeLabel()->setText(Text(ElapsedTimeText(0)));
    CountLabel()->setText(Text(FreeVortexCountText(0)));
}

void MainWindow::FitRoom() {
    const RoomView fit = FitRoomView(Engine(), Picture().Width(), Picture().Height());
    SetView({fit.Scale, fit.OriginX, fit.OriginY});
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
        areaParams_->LoadFrom(Engine());
        if (areaParams_->exec() != QDialog::Accepted) return;
        areaParams_->Parameters().ApplyTo(Engine());
        const auto breaks = areaParams_->Breaks();
        for (int k = 0; k < kBreakPointCount; ++k)
            Engine().BreakPoints[k].Enabled = breaks[k];
        ForgetRun();
    });
}

void MainWindow::PulsationSetupCommand() {
    RunCommand(Dialogs(), [this] {
        if (pulsateParams_->exec() == QDialog::Accepted)
            pulsateParams_->ApplyTo(Engine());
        else
            pulsateParams_->LoadFrom(Engine());
    });
}

void MainWindow::PulsationViewerCommand() {
    viewPulsate_->exec();
}
