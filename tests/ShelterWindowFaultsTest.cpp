// Faults a new user met in the shelter flow's windows, each driven as the user met it.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "RoomflowAppTestSupport.h"
#include "ShelterWindowFaultsTest.h"
#include "ShelterWindowProgram.h"
#include "WindowCases.h"
#include "core/RunTexts.h"
#include "platform/RunPauseNote.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/SpinField.h"
#include "shelterflow/app/DustPropertiesDialog.h"
#include "shelterflow/app/MainWindow.h"
#include "shelterflow/app/OutputConcentrationWindow.h"
#include "shelterflow/app/ShelterAreaParamsDialog.h"

namespace {

using namespace window_cases;
using Window = ShelterMainWindow;

QString AttachedCountText(Window& window) {
    return QStringLiteral("Количество присоединенных вихрей: %1")
        .arg(window.Engine().FixedVortexCount);
}

/// A configuration dialog filled from a fresh engine, the cylinder as asked, shown (the preview
/// takes its scale from the size when it is shown).
void OpenConfiguration(ShelterAreaParamsDialog& dialog, bool cylinder) {
    dialog.LoadFrom(ShelterEngine{});
    Child<QCheckBox>(dialog, "cbAreaWithCylinder")->setChecked(cylinder);
    dialog.show();
}

/// The picture is what the scene draws whole on a canvas of its size with the window's view and
/// toggles, the particles in the air included: no mark of the per-step repaints is left on it.
bool PictureIsDrawnWhole(Window& window) {
    return shelter_window::PictureIsTheScene(window);
}

void SetFlowLineStart(Window& window, const char* x, const char* y) {
    SetText(window, "edX", x);
    SetText(window, "edY", y);
}

}  // namespace

// --- Configuration dialog -----------------------------------------------------------------------

void ShelterWindowFaultsTest::textThatIsNotANumberIsMarkedAndPreviewed_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cylinder");
    QTest::addColumn<QString>("minimum");  // as the field shows it
    QTest::addColumn<bool>("redrawn");     // the minimum passes the geometry checks
    QTest::newRow("letters for the height") << "edRoomHeight"
                                            << "abc" << false << "0,00010" << true;
    QTest::newRow("empty height") << "edRoomHeight"
                                  << "" << false << "0,00010" << true;
    QTest::newRow("letters for a length") << "edBCWidth"
                                          << "abc" << false << "0,00000" << false;
    QTest::newRow("empty speed") << "edABSpeed"
                                 << "" << false << "-1000,00000" << true;
    QTest::newRow("letters for the radius") << "edCylinderR"
                                            << "r" << true << "0,00010" << false;
    QTest::newRow("letters for the width") << "edRoomWidth"
                                           << "abc" << false << "0,00010" << false;
    QTest::newRow("letters for the spacing") << "edH"
                                             << "abc" << false << "0,00010" << false;
}

void ShelterWindowFaultsTest::textThatIsNotANumberIsMarkedAndPreviewed() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, cylinder);
    QFETCH(QString, minimum);
    QFETCH(bool, redrawn);
    const QByteArray name = field.toUtf8();
    ScriptedUserDialogs dialogs;
    ShelterAreaParamsDialog dialog(dialogs);
    OpenConfiguration(dialog, cylinder);
    // The same dialog with the minimum typed as a number.
    ShelterAreaParamsDialog reference(dialogs);
    OpenConfiguration(reference, cylinder);
    const QImage initial = reference.PreviewCanvas().Image();
    TypeInto(reference.Field(name.constData()), minimum);

    SpinField* typed = dialog.Field(name.constData());
    QVERIFY(!typed->IsMarked());
    TypeInto(typed, text);
    // The field reads as its minimum, says so, and the preview shows what OK would take.
    QVERIFY(typed->IsMarked());
    QVERIFY2(typed->Editor()->toolTip().contains(minimum), qPrintable(typed->Editor()->toolTip()));
    QCOMPARE(typed->Value(), reference.Field(name.constData())->Value());
    QCOMPARE(dialog.PreviewCanvas().Image(), reference.PreviewCanvas().Image());
    QCOMPARE(dialog.PreviewCanvas().Image() != initial, redrawn);
    QVERIFY(!reference.Field(name.constData())->IsMarked());

    // Leaving the field writes the minimum; the mark stays until the text changes again.
    typed->Commit();
    QCOMPARE(typed->Editor()->text(), minimum);
    QVERIFY(typed->IsMarked());
    QVERIFY(typed->Editor()->toolTip().contains(minimum));
    TypeInto(typed, "0,5");
    QVERIFY(!typed->IsMarked());
    QVERIFY(typed->Editor()->toolTip().isEmpty());
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

// --- Flow lines ---------------------------------------------------------------------------------

void ShelterWindowFaultsTest::flowLineThatShowsNothingSaysWhy_data() {
    QTest::addColumn<bool>("runFirst");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("note");  // "" for a line that needs none
    const QString proposal = ": начните ее внутри потока, например X = 0,5; Y = 0,35";
    QTest::newRow("no run has computed the flow")
        << false << "0,5"
        << "0,35"
        << "Поле скоростей еще не рассчитано, воздух неподвижен: нажмите «Начать», затем "
           "постройте линию тока";
    QTest::newRow("the first start beside the suction opening")
        << true << "0,1"
        << "0,005"
        << "Линия тока сразу вышла на границу области" + proposal;
    QTest::newRow("a start outside the shelter")
        << true << "1,5"
        << "0,35"
        << "Начало линии тока лежит вне области течения" + proposal;
    QTest::newRow("a start under the roof")
        << true << "0,5"
        << "0,8"
        << "Начало линии тока лежит вне области течения" + proposal;
    QTest::newRow("the proposed start") << true << "0,5"
                                        << "0,35"
                                        << "";
}

void ShelterWindowFaultsTest::flowLineThatShowsNothingSaysWhy() {
    QFETCH(bool, runFirst);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, note);
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    if (runFirst) Button(window, "btnStart")->click();
    SetFlowLineStart(window, qPrintable(x), qPrintable(y));
    Button(window, "btnBuildFlowLine")->click();
    // The line is kept as traced either way; the status bar says why it shows nothing.
    QCOMPARE(window.Engine().FlowLineCount, 1);
    QCOMPARE(Text(window, "StatusPanel"), note.isEmpty() ? AttachedCountText(window) : note);
    if (note.isEmpty()) QVERIFY(window.Engine().FlowLines[0].size() > 20);
    QVERIFY(dialogs.ShownBoxes().isEmpty());

    // The note goes with the next line that shows the flow.
    SetFlowLineStart(window, "0,5", "0,35");
    if (runFirst) {
        Button(window, "btnBuildFlowLine")->click();
        QCOMPARE(Text(window, "StatusPanel"), AttachedCountText(window));
    }
}

void ShelterWindowFaultsTest::aMaximumThatWithholdsBirthsSaysSo() {
    // The default maximum leaves the default run alone; a small one stops the shedding, and the
    // status bar says how many births it withheld. The next run that sheds freely clears it.
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    QCOMPARE(Text(window, "edMaxFreeVortex"), QStringLiteral("2000"));
    SetText(window, "edMaxTime", "0,05");
    SetText(window, "edMaxFreeVortex", "10");
    Button(window, "btnStart")->click();
    QCOMPARE(window.Engine().FreeVortexCount, 10);
    QVERIFY(window.Engine().BlockedBirths > 0);
    QCOMPARE(Text(window, "StatusPanel"),
             QString::fromStdString(BlockedBirthsText(10, window.Engine().BlockedBirths)));
    SetText(window, "edMaxFreeVortex", "2000");
    Button(window, "btnStart")->click();
    QCOMPARE(window.Engine().BlockedBirths, 0);
    QCOMPARE(Text(window, "StatusPanel"), AttachedCountText(window));
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

void ShelterWindowFaultsTest::flowLineTracedDuringARunStaysVisible() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "0,05");
    SetFlowLineStart(window, "0,5", "0,35");
    int tracedPixels = -1, pixelsStepsLater = -1;
    AtStep(2, [&] {
        Button(window, "btnBuildFlowLine")->click();
        tracedPixels = CountPixels(window.Picture(), kBlue);
    });
    AtStep(5, [&] { pixelsStepsLater = CountPixels(window.Picture(), kBlue); });
    Button(window, "btnStart")->click();
    QVERIFY(tracedPixels > 50);
    // Three steps later the interior has been erased and drawn again three times: the line is
    // drawn over it each time.
    QCOMPARE(pixelsStepsLater, tracedPixels);
    QCOMPARE(CountPixels(window.Picture(), kBlue), tracedPixels);
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

void ShelterWindowFaultsTest::flowLinesGoWithTheReplacedArea() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    SetFlowLineStart(window, "0,5", "0,35");
    Button(window, "btnBuildFlowLine")->click();
    const int linePixels = CountPixels(window.Picture(), kBlue);
    QVERIFY(linePixels > 0);
    QAction* configure = Action(window, "miAreaConfiguration");

    // Cancel keeps the area, and its lines.
    QVERIFY(AnswerModal([&] { configure->trigger(); },
                        [&](QWidget* modal) { Child<QPushButton>(*modal, "BitBtn2")->click(); }));
    QCOMPARE(window.Engine().FlowLineCount, 1);
    QCOMPARE(CountPixels(window.Picture(), kBlue), linePixels);

    // A lower roof replaces the area: the lines traced in the old one go with it.
    dialogs.QueueConfirm(true);
    QVERIFY(AnswerModal([&] { configure->trigger(); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<ShelterAreaParamsDialog*>(modal);
                            QVERIFY(dialog);
                            TypeInto(dialog->Field("edRoomHeight"), "0,65");
                            Child<QPushButton>(*dialog, "BitBtn1")->click();
                        }));
    QCOMPARE(window.Engine().RoomHeight, 0.65L);
    QCOMPARE(window.Engine().FlowLineCount, 0);
    QVERIFY(window.Engine().FlowLines.empty());
    QCOMPARE(CountPixels(window.Picture(), kBlue), 0);
}

// --- Picture ------------------------------------------------------------------------------------

void ShelterWindowFaultsTest::fitShowsTheWholeShelterOnALargerWindow() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const ShelterView before = window.View();
    window.resize(1400, 1000);
    const QtCanvas& picture = window.Picture();
    QTRY_VERIFY(picture.Height() > kShelterPictureHeight + 300);
    // The larger window keeps the view: the shelter stays where it was.
    QCOMPARE(window.View().Scale, before.Scale);
    QCOMPARE(window.View().OriginX, before.OriginX);
    QCOMPARE(window.View().OriginY, before.OriginY);

    Action(window, "tbFitShelter")->trigger();
    const ShelterView fit = window.View();
    const int width = picture.Width(), height = picture.Height();
    const long right = fit.OriginX + std::lround(static_cast<double>(1.0L * fit.Scale));
    const long top = fit.OriginY - std::lround(static_cast<double>(0.7L * fit.Scale));
    // Within the margins the start leaves (30 pixels left and below, 20 elsewhere) ...
    QVERIFY(fit.OriginX >= 30 && right <= width - 20);
    QVERIFY(top >= 20 && fit.OriginY <= height - 30);
    // ... filling them in one direction and centred in the other ...
    QVERIFY(right - fit.OriginX >= width - 51 || fit.OriginY - top >= height - 51);
    QVERIFY(std::abs((fit.OriginX - 30) - (width - 20 - right)) <= 1);
    QVERIFY(std::abs((top - 20) - (height - 30 - fit.OriginY)) <= 1);
    QVERIFY(fit.Scale > 2 * before.Scale);
    // ... and drawn so: the wall HA and the roof of the fitted shelter.
    QVERIFY(picture.PixelAt(fit.OriginX, (fit.OriginY + top) / 2) != kWhite);
    QVERIFY(picture.PixelAt((fit.OriginX + right) / 2, top) != kWhite);
    QVERIFY(PictureIsDrawnWhole(window));

    // "Исходный" goes back to the view of the start.
    Action(window, "ToolButton3")->trigger();
    QCOMPARE(window.View().Scale, Window::kInitialScale);
    QCOMPARE(window.View().OriginY, height - Window::kInitialOriginAboveBottom);

    // "Масштаб → Вписать" fits as the toolbar's button does.
    Action(window, "miFitShelter")->trigger();
    QCOMPARE(window.View().Scale, fit.Scale);
    QCOMPARE(window.View().OriginX, fit.OriginX);
    QCOMPARE(window.View().OriginY, fit.OriginY);
}

void ShelterWindowFaultsTest::stoppedRunsPictureIsDrawnWhole_data() {
    QTest::addColumn<bool>("concentration");
    QTest::newRow("vortex run") << false;
    QTest::newRow("concentration run") << true;
}

void ShelterWindowFaultsTest::stoppedRunsPictureIsDrawnWhole() {
    QFETCH(bool, concentration);
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "1");
    Action(window, "tbDrawFixedVortexes")->trigger();
    AtStep(40, [&] { Button(window, "btnStop")->click(); });
    Button(window, "btnStart")->click();
    QVERIFY(window.Engine().FreeVortexCount > 0);
    if (concentration) {
        Child<QTabWidget>(window, "PageControl1")->setCurrentIndex(0);
        Child<SpinField>(window, "edNumParticle")->SetValue(200);
        Child<SpinField>(window, "edNumIteration")->SetValue(50);
        AtStep(30, [&] { Button(window, "btnStopCountConcentration")->click(); });
        Button(window, "btnStartCountConcentration")->click();
        QVERIFY(window.Engine().Dust.ParticleCount > 0);
        QVERIFY(CountPixels(window.Picture(), kMaroon) > 0);
    }
    QVERIFY(!window.RunInProgress());
    QVERIFY(PictureIsDrawnWhole(window));
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

// --- Runs and dialogs ---------------------------------------------------------------------------

void ShelterWindowFaultsTest::dialogOpenedBetweenStepsIsNotedAsAPause() {
    ScriptedUserDialogs dialogs;
    Window window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "0,02");
    QAction* about = Action(window, "N7");
    QString whileOpen, afterClosing;
    bool answered = false;
    AtFirstStep([&] {
        answered = AnswerModal([&] { about->trigger(); },
                               [&](QWidget* modal) {
                                   whileOpen = Text(window, "StatusPanel");
                                   qobject_cast<QDialog*>(modal)->accept();
                               });
        afterClosing = Text(window, "StatusPanel");
    });
    Button(window, "btnStart")->click();
    QVERIFY(answered);
    QCOMPARE(whileOpen, QString::fromUtf8(RunPauseNote::kText));
    QCOMPARE(afterClosing, AttachedCountText(window));
    // The run went on after the box closed, to its end.
    QVERIFY(window.Engine().CurTime >= 0.02L);

    // Without a run a dialog holds nothing, and nothing is said.
    QVERIFY(AnswerModal([&] { about->trigger(); },
                        [&](QWidget* modal) {
                            whileOpen = Text(window, "StatusPanel");
                            qobject_cast<QDialog*>(modal)->accept();
                        }));
    QCOMPARE(whileOpen, AttachedCountText(window));
}

// --- Tables -------------------------------------------------------------------------------------

void ShelterWindowFaultsTest::compositionHeadingsFitTheirColumns() {
    ScriptedUserDialogs dialogs;
    DustPropertiesDialog dust(dialogs);
    const shelter::DustTransport results;
    OutputConcentrationWindow output(results);
    for (QDialog* window : {static_cast<QDialog*>(&dust), static_cast<QDialog*>(&output)}) {
        window->show();
        auto* table = Child<QTableWidget>(*window, "sgDispersedComposition");
        QHeaderView* header = table->horizontalHeader();
        // The headings in the table's own font, each whole within its column and its margins.
        QCOMPARE(header->font().pointSizeF(), table->font().pointSizeF());
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
        for (int c = 0; c < table->columnCount(); ++c) {
            const QString heading = table->horizontalHeaderItem(c)->text();
            QVERIFY2(
                header->fontMetrics().horizontalAdvance(heading) + margins <= table->columnWidth(c),
                qPrintable(heading));
        }
        // And every column within the table's view.
        QVERIFY(header->length() <= table->viewport()->width());
        window->hide();
    }
}
