// The room flow's main window, driven through its buttons, fields, menu and drawing area.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "RoomWindowProgram.h"
#include "RoomflowAppTest.h"
#include "RoomflowAppTestSupport.h"
#include "TestSupport.h"
#include "platform/AboutDialog.h"
#include "platform/FileNameEdit.h"
#include "platform/ScriptedUserDialogs.h"
#include "roomflow/app/AreaParamsDialog.h"
#include "roomflow/app/PulsateParamDialog.h"
#include "roomflow/app/ViewPulsateDialog.h"

namespace {

using Kind = ScriptedUserDialogs::Kind;
using namespace window_cases;

}  // namespace

// Looks at the window right after show, with no command given, so each value checked here is a
// start-up default. The other tests count on several of them, such as the scale, the origin and
// the state of the three drawing check boxes.
void RoomflowAppTest::mainWindowInitialState() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    window_cases::CheckStartUp<RoomProgram>(window);
    // Resizable, with the fixed layout as its least size.
    QCOMPARE(window.size(), window.minimumSize());

    const std::pair<const char*, const char*> texts[] = {
        {"cbDrawFreeVortexes", "Свободные вихри"},
        {"cbDrawAxes", "Оси координат"},
        {"cbDrawFixedVortexes", "Присоед. вихри"},
        {"btnDraw", "Обновить рисунок"},
    };
    // The control's name is passed as the failure message, since the line number alone would not
    // tell which pass of the loop failed.
    for (const auto& [name, text] : texts)
        QVERIFY2(Text(window, name) == QString(text), name);
    QVERIFY(Child<QCheckBox>(window, "cbDrawFreeVortexes")->isChecked());
    QVERIFY(Child<QCheckBox>(window, "cbDrawAxes")->isChecked());
    QVERIFY(!Child<QCheckBox>(window, "cbDrawFixedVortexes")->isChecked());
    auto* size = Child<SpinField>(window, "edVortexSize");
    QCOMPARE(size->Value(), 1.0);
    QVERIFY(size->IsReadOnlyText());

    // The group captions, each exactly as shown.
    QStringList groups;
    // The titles are gathered into one list and compared whole, so a missing, extra or reordered
    // group fails as well as a changed caption. The leading and trailing spaces count.
    for (const QGroupBox* group : window.centralWidget()->findChildren<QGroupBox*>())
        groups << group->title();
    QCOMPARE(groups, (QStringList{" Параметры движения вихрей:  ", " Моделирование: ",
                                  " Построение линии тока: ", " Рисунок: "}));
    for (const char* tool : {"tbZoomIn", "tbZoomOut", "tbRestorePosition", "tbFitRoom"})
        QVERIFY2(Action(window, tool), tool);

    // The picture shows the room built from the initial parameters.
    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    // At least 690 x 409: the least window gives it the height that the controls beside it take
    // in the platform's font. The origin starts 20 pixels above its bottom.
    QCOMPARE(paintBox->width(), 690);
    QVERIFY(paintBox->height() >= 409);
    // The drawing area lies wholly inside the window, whatever the font makes of the rest.
    QVERIFY(window.rect().contains(
        paintBox->mapTo(&window, QPoint(paintBox->width() - 1, paintBox->height() - 1))));
    const QtCanvas& picture = window.Picture();
    // The pixels below follow from a scale of 120 pixels per metre and an origin at x = 40, 20
    // pixels above the bottom. The ceiling at 3 m is 360 pixels above the floor, the exhaust's
    // lower end at 2 m is 240 above it, and the wall at 5 m stands at 40 + 5 * 120 = 640.
    const int oy = picture.Height() - 20;
    QCOMPARE(picture.PixelAt(0, 0), kBlack);           // frame
    QCOMPARE(picture.PixelAt(100, oy), kBlack);        // floor
    QCOMPARE(picture.PixelAt(300, oy - 360), kBlack);  // ceiling at 3 m
    QCOMPARE(picture.PixelAt(640, oy - 240), kNavy);   // exhaust, dotted, from 2 m
    QCOMPARE(picture.PixelAt(640, oy - 241), kWhite);
    QCOMPARE(window.Engine().FixedVortexCount, 350);
    for (const TBreakPoint& b : window.Engine().BreakPoints)
        QVERIFY(b.Enabled);
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

// Each row names a button, the one field to spoil, the text put there and the exact error
// expected. Four rows fail when the text is turned into a number; the two with a zero step convert
// well and are refused by a rule on the value. The decimal separator is a comma, so "1,5" is a
// number but not an integer.
void RoomflowAppTest::failedCommandShowsErrorAndGoesOn_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("Start, letters for the time step")
        << "btnStart"
        << "edDt"
        << "abc"
        << "'abc' is not a valid floating point value";
    QTest::newRow("Start, fraction for the maximum") << "btnStart"
                                                     << "edMaxFreeVortex"
                                                     << "1,5"
                                                     << "'1,5' is not a valid integer value";
    QTest::newRow("Continue, empty end time") << "btnContinue"
                                              << "edMaxTime"
                                              << ""
                                              << "'' is not a valid floating point value";
    QTest::newRow("Start, zero time step") << "btnStart"
                                           << "edDt"
                                           << "0"
                                           << "Шаг по времени должен быть больше нуля";
    QTest::newRow("flow line, letters for x") << "Button2"
                                              << "edX"
                                              << "x1"
                                              << "'x1' is not a valid floating point value";
    QTest::newRow("flow line, zero step") << "Button2"
                                          << "edStep"
                                          << "0"
                                          << "Шаг построения линии тока должен быть больше нуля";
}

// Runs once for each row with a window of its own: the command must first fail with just the
// expected message and change nothing in the engine, then succeed in the same window once the
// fields are good.
void RoomflowAppTest::failedCommandShowsErrorAndGoesOn() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    // A Qt button ignores click() while it is disabled. Continue is therefore enabled by hand, so
    // that its row reaches the command without a run before it.
    Button(window, "btnContinue")->setEnabled(true);
    SetText(window, field.toUtf8().constData(), text);
    Button(window, button.toUtf8().constData())->click();
    QCOMPARE(dialogs.Texts(Kind::Error), QStringList{error});
    QCOMPARE(window.Engine().FlowLineCount, 0);
    if (button != "Button2") {
        // A failed run leaves the buttons as after a run, not stuck in the running state.
        QCOMPARE(RunButtons(window), QString("SC-"));
        QVERIFY(Action(window, "N12")->isEnabled());
    }
    // The time is still zero, so the bad field was found before the first step was made.
    QCOMPARE(window.Engine().CurTime, 0.0);

    // The program goes on: with the field put right the same command works.
    const std::pair<const char*, const char*> good[] = {
        {"edDt", "0,005"}, {"edMaxFreeVortex", "1400"}, {"edMaxTime", "0"},
        {"edX", "0,1"},    {"edStep", "0,005"},
    };
    // All five fields are set whichever one was spoiled, so a single list serves every row. An end
    // time of 0 still lets a run make one step, which keeps the run short.
    for (const auto& [name, value] : good)
        SetText(window, name, value);
    Button(window, button.toUtf8().constData())->click();
    // The count is still one: the error from the first click stays in the record and the second
    // click added none.
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    if (button == "Button2")
        QCOMPARE(window.Engine().FlowLineCount, 1);
    else
        QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: 7"));
}

// Calls commands from within a running calculation, through a hook at its first step, and then
// checks that the outer run ended as if it had not been disturbed.
void RoomflowAppTest::noSecondRunInsideARun() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "0,01");
    int steps = 0;
    AtFirstStep([&] {
        // The time is a sum of floating point steps of 0.005, so the step number is rounded, not
        // truncated. The variable starts at 0, so finding 1 after the run also proves that the
        // hook was called.
        steps = static_cast<int>(std::lround(window.Engine().CurTime / 0.005));
        // Neither the disabled controls nor a direct call start anything inside the run.
        Button(window, "btnStart")->click();
        // Direct calls do not pass through the buttons, so a disabled button cannot stop them: the
        // commands themselves have to refuse while a run is in progress.
        window.StartCommand();
        window.ContinueCommand();
        Action(window, "miLoad")->trigger();
        Action(window, "N12")->trigger();
        // Zoom and redraw go on between steps.
        Action(window, "tbZoomIn")->trigger();
        Button(window, "btnDraw")->click();
    });
    Button(window, "btnStart")->click();
    QCOMPARE(steps, 1);
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    // Three steps of 0.005 were made, each adding 7 free vortices: 3 * 7 = 21. The run goes beyond
    // the end time of 0,01 and stops at 0,015.
    QCOMPARE(window.Engine().FreeVortexCount, 21);
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: 0,015 сек."));
    // One zoom step multiplies the initial scale of 120 by 1.1, giving 132. The zoom was asked for
    // inside the run and must still hold after it.
    QCOMPARE(window.View().Scale, static_cast<double>(120 * 1.1L));
    QVERIFY(!window.RunInProgress());
}

// Takes one window through growing, fitting, restoring and shrinking in that order. Each stage
// starts from the state the one before left, so moving a stage changes what the later checks mean.
void RoomflowAppTest::pictureGrowsWithTheWindow() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    // The sizes below are read only after the window is on screen, since the window system may
    // still change the layout before that.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    // Held by reference, so the later checks read the picture as it is after each resize and
    // redraw.
    const QtCanvas& picture = window.Picture();
    const QSize least = paintBox->size();
    const int oy = window.View().OriginY;

    // Larger: the picture grows at its right and bottom, the view keeps its scale and origin.
    window.resize(1600, 1000);
    // The window system may apply a resize later, so the condition is polled while events are
    // processed. Only a lower bound is asked for, because the controls around the drawing area
    // take a share that depends on the font.
    QTRY_VERIFY(paintBox->width() > 690 + 500 && paintBox->height() > 409 + 400);
    QCOMPARE(QSize(picture.Width(), picture.Height()), paintBox->size());
    QCOMPARE(window.View().Scale, 120.0);
    QCOMPARE(window.View().OriginX, 40);
    QCOMPARE(window.View().OriginY, oy);
    QCOMPARE(picture.PixelAt(100, oy), kBlack);                 // the floor where it was
    QCOMPARE(picture.PixelAt(picture.Width() - 1, 0), kBlack);  // the frame at the new edges
    QCOMPARE(picture.PixelAt(picture.Width() - 1, picture.Height() - 1), kBlack);
    // One pixel in from the corner is background already, so the frame is a single pixel wide and
    // nothing is left of it at an inner position.
    QCOMPARE(picture.PixelAt(picture.Width() - 2, picture.Height() - 2), kWhite);

    // "Вписать": the whole room as large as it fits, centred within the tick label margins.
    const QSize grown = paintBox->size();
    Action(window, "tbFitRoom")->trigger();
    const RoomView fit = window.View();
    QCOMPARE(paintBox->size(), grown);
    // The margins are 40 pixels at the left and 20 on each other side, 60 across and 40 up in all.
    // The room is 5 m by 3 m, and the smaller ratio wins so that both directions fit. A picture of
    // 1260 x 640 would give min(1200 / 5, 600 / 3) = 200 pixels per metre.
    const double across = picture.Width() - 60.0, up = picture.Height() - 40.0;
    QCOMPARE(fit.Scale, std::min(across / 5, up / 3));
    const int right = fit.OriginX + static_cast<int>(std::lround(5 * fit.Scale));
    const int top = fit.OriginY - static_cast<int>(std::lround(3 * fit.Scale));
    QVERIFY(fit.OriginX >= 40 && right <= picture.Width() - 20);
    QVERIFY(top >= 20 && fit.OriginY <= picture.Height() - 20);
    // The free space on opposite sides may differ by one pixel, because the origin and the far
    // edges are whole pixels. In a 1260 x 640 picture at scale 200 the room is 1000 wide, which
    // leaves 100 on either side.
    QVERIFY(std::abs((fit.OriginX - 40) - (picture.Width() - 20 - right)) <= 1);
    QVERIFY(std::abs((top - 20) - (picture.Height() - 20 - fit.OriginY)) <= 1);
    QCOMPARE(picture.PixelAt((fit.OriginX + right) / 2, top), kBlack);          // ceiling
    QCOMPARE(picture.PixelAt((fit.OriginX + right) / 2, fit.OriginY), kBlack);  // floor

    // "Исходное положение" as at start-up, the origin 20 pixels above the picture's bottom.
    Action(window, "tbRestorePosition")->trigger();
    QCOMPARE(window.View().Scale, 120.0);
    QCOMPARE(window.View().OriginX, 40);
    // The window is still large here, so the origin is measured from the present height, not put
    // back to the start-up row kept in oy.
    QCOMPARE(window.View().OriginY, picture.Height() - 20);

    // Never smaller than the fixed layout: the picture keeps at least 690 x 409.
    window.resize(300, 200);
    // Qt holds a resize at the window's minimum size. The window started at that size, so the
    // drawing area has to return to the very size stored in least.
    QTRY_COMPARE(window.size(), window.minimumSize());
    QCOMPARE(paintBox->size(), least);
    QCOMPARE(QSize(picture.Width(), picture.Height()), least);
}

void RoomflowAppTest::flowLinesAndDrawingOptions() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    window_cases::CheckFlowLineDrawnRedrawnAndErased<RoomProgram>(window, dialogs);
    const QtCanvas& picture = window.Picture();

    // The check boxes choose what a redraw shows.
    Child<QCheckBox>(window, "cbDrawFixedVortexes")->setChecked(true);
    Child<QCheckBox>(window, "cbDrawFreeVortexes")->setChecked(false);
    Child<QCheckBox>(window, "cbDrawAxes")->setChecked(false);
    Button(window, "btnDraw")->click();
    QVERIFY(CountPixels(picture, kBlue) > 0);
    QCOMPARE(CountPixels(picture, kRed), 0);
    QCOMPARE(CountPixels(picture, kTeal), 0);

    // The mark size follows the arrows only; typing is ignored.
    auto* size = Child<SpinField>(window, "edVortexSize");
    QTest::keyClicks(size->Editor(), "3");
    QCOMPARE(window.Scene().VortexSize, 1);
    // Three steps up from 1 end at 3, not 4: the third meets the upper limit and changes nothing.
    // The step down then gives 2, so the refused step was not remembered.
    size->StepUp();
    size->StepUp();
    size->StepUp();
    QCOMPARE(window.Scene().VortexSize, 3);
    size->StepDown();
    QCOMPARE(window.Scene().VortexSize, 2);
}

void RoomflowAppTest::fileErrorsNameTheUsersFile() {
    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    // A save that fails names the file chosen, not the temporary written beside it.
    dialogs.QueueFileName(dir.filePath("missing/run"));
    Action(window, "miSave")->trigger();
    // A file that is refused, and one that cannot be read at all.
    const QString damaged = dir.filePath("damaged.evt");
    {
        // The file object closes at the end of this block, so all its bytes are written before the
        // load reads them. With nothing but zero bytes the version is read as 0, which is refused
        // as unknown.
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300, '\0'));
    }
    dialogs.QueueFileName(damaged);
    Action(window, "miLoad")->trigger();
    dialogs.QueueFileName(dir.path());
    Action(window, "miLoad")->trigger();
    // The whole list is compared, so the three errors must come in the order of the commands with
    // no further error between them.
    QCOMPARE(dialogs.Texts(Kind::Error),
             (QStringList{"Не удается записать файл " + dir.filePath("missing/run.evt") +
                              ": нет такого файла или папки",
                          damaged + ": Неизвестная версия файла вихревой структуры: 0",
                          "Не удается открыть файл " + dir.path() + ": это папка, а не файл"}));
    // Only the damaged file made above may remain. Hidden files are listed too, so a temporary
    // left by the failed save would be counted.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1);
}

void RoomflowAppTest::informationReportInAMessageBox() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    Action(window, "N2")->trigger();
    const QStringList messages = dialogs.Texts(Kind::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY(!messages[0].contains('\r'));
    const QStringList lines = messages[0].split('\n');
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines[0], QString("Средняя скорость по профилю x=0,250 : 0,000000 м/с"));
    QCOMPARE(lines[9], QString("Средняя скорость по профилю x=4,750 : 0,000000 м/с"));
    QCOMPARE(lines[12], QString("Сумма циркуляций всех вихрей = 0,000000"));
}

// Follows one measuring point from the setup dialog through a run into the file and back out in
// the viewer. The order matters: the viewer needs the file that the run wrote, and the run needs
// the settings accepted before it.
void RoomflowAppTest::pulsationCommandsRecordAndChart() {
    QTemporaryDir dir;
    const QString pulsations = dir.filePath("p.pls");
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    QAction* setup = Action(window, "N9");
    // The dialog is modal, so it is answered by the second function while it is open. Each answer
    // must end by closing the dialog, or the command that opened it would not return.
    QVERIFY(AnswerModal([&] { setup->trigger(); },
                        [&](QWidget* modal) {
                            QVERIFY(qobject_cast<PulsateParamDialog*>(modal));
                            Child<QCheckBox>(*modal, "cbUsePulsation")->setChecked(true);
                            auto* grid = Child<QTableWidget>(*modal, "sgPoints");
                            // The table takes ownership of the items set into it, so they are not
                            // deleted here.
                            grid->setItem(0, 0, new QTableWidgetItem("2,5"));
                            grid->setItem(0, 1, new QTableWidgetItem("1,5"));
                            Child<FileNameEdit>(*modal, "edFilename")->setText(pulsations);
                            Child<QPushButton>(*modal, "btnOk")->click();
                        }));
    QVERIFY(window.Engine().UsePulsation);
    QCOMPARE(window.Engine().PulsePointCnt, 1);

    SetText(window, "edMaxTime", "0,01");
    Button(window, "btnStart")->click();
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    // Only the last term grows with the run: 20 bytes for each of the three steps that an end time
    // of 0,01 gives, with one point recorded. The whole is 108 bytes.
    QCOMPARE(QFileInfo(pulsations).size(), qint64(24 + 24 + 20 * 3));

    // Cancel puts the engine's settings back into the dialog.
    QVERIFY(AnswerModal([&] { setup->trigger(); },
                        [&](QWidget* modal) {
                            TypeInto(Child<SpinField>(*modal, "sePointsCnt"), "3");
                            Child<QCheckBox>(*modal, "cbUsePulsation")->setChecked(false);
                            Child<QPushButton>(*modal, "btnCancel")->click();
                        }));
    QVERIFY(window.Engine().UsePulsation);
    // The closed dialog is read directly: one row with the old coordinate, not the three rows
    // typed before Cancel, shows that its controls were filled from the engine again.
    auto& setupDialog = window.PulsateParams();
    QVERIFY(Child<QCheckBox>(setupDialog, "cbUsePulsation")->isChecked());
    QCOMPARE(Child<QTableWidget>(setupDialog, "sgPoints")->rowCount(), 1);
    QCOMPARE(Child<QTableWidget>(setupDialog, "sgPoints")->item(0, 0)->text(), QString("2,5"));

    QString meanText;
    QVERIFY(AnswerModal([&] { Action(window, "N14")->trigger(); },
                        [&](QWidget* modal) {
                            QVERIFY(qobject_cast<ViewPulsateDialog*>(modal));
                            // The name has to be queued before the click, because the load asks
                            // for it while the click is being handled.
                            dialogs.QueueFileName(pulsations);
                            Child<QPushButton>(*modal, "btnLoad")->click();
                            meanText = Child<QLabel>(*modal, "labVx")->text();
                            qobject_cast<QDialog*>(modal)->accept();
                        }));
    QVERIFY(meanText.startsWith("<Vx> = "));
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    // The point typed into the setup dialog comes back from the file with the same coordinates,
    // and the list numbers it from 1.
    QCOMPARE(Child<QListWidget>(window.PulsationViewer(), "lbPoints")->item(0)->text(),
             QString("1: (2,5; 1,5)"));

    QVERIFY(AnswerModal([&] { Action(window, "N7")->trigger(); },
                        [&](QWidget* modal) {
                            QVERIFY(qobject_cast<AboutDialog*>(modal));
                            Child<QPushButton>(*modal, "btnOk")->click();
                        }));
}
