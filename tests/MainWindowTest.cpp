// The room flow's main window, driven through its buttons, fields, menu and drawing area.

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cfenv>

#include "RoomflowAppTest.h"
#include "RoomflowAppTestSupport.h"
#include "TestSupport.h"
#include "WindowCases.h"
#include "platform/AboutDialog.h"
#include "platform/FileNameEdit.h"
#include "platform/QtUserDialogs.h"
#include "platform/ScriptedUserDialogs.h"
#include "roomflow/app/AreaParamsDialog.h"
#include "roomflow/app/MainWindow.h"
#include "roomflow/app/PulsateParamDialog.h"
#include "roomflow/app/ViewPulsateDialog.h"

namespace {

using Kind = ScriptedUserDialogs::Kind;
using namespace window_cases;

/// Both engines hold the same vortices, bit for bit, and the same time.
bool SameState(const RoomEngine& a, const RoomEngine& b) {
    if (a.FreeVortexCount != b.FreeVortexCount || a.FixedVortexCount != b.FixedVortexCount ||
        !SameBits(a.CurTime, b.CurTime))
        return false;
    for (int i = 0; i < a.FixedVortexCount + a.FreeVortexCount; ++i)
        if (!SameBits(a.Vortexes[i].P.X, b.Vortexes[i].P.X) ||
            !SameBits(a.Vortexes[i].P.Y, b.Vortexes[i].P.Y) ||
            !SameBits(a.Vortexes[i].Gamma, b.Vortexes[i].Gamma))
            return false;
    return true;
}

/// The window's engine holds what a plain run from 0 to maxTime with the initial fields leaves.
bool EndedAsAnUndisturbedRun(MainWindow& window, double maxTime) {
    RoomEngine reference;
    reference.Run(1400, 0, 0.005, maxTime, 0);
    return SameState(window.Engine(), reference);
}

/// The room's window for the shared window cases.
struct RoomProgram {
    using Window = MainWindow;
    using Real = double;
    static constexpr Real kFirstStepTime = 0.005;
    static bool EndedAsAnUndisturbedRun(Window& window, Real maxTime) {
        return ::EndedAsAnUndisturbedRun(window, maxTime);
    }
    static void CheckStoppedAtSecondStep(Real time) { QCOMPARE(time, 0.01); }
    static void CheckFirstStep(const RoomEngine& engine) { QCOMPARE(engine.FreeVortexCount, 7); }
};

}  // namespace

void RoomflowAppTest::mainWindowInitialState() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    QCOMPARE(window.windowTitle(), QString("Тарус-КИРС. Комната Тавек"));
    // Resizable, with the fixed layout as its least size.
    QVERIFY(window.maximumWidth() > 4000 && window.maximumHeight() > 4000);
    QVERIFY(window.minimumWidth() >= 955);
    QCOMPARE(window.size(), window.minimumSize());

    const std::pair<const char*, const char*> texts[] = {
        {"edMaxFreeVortex", "1400"},
        {"edMaxTime", "1"},
        {"edDt", "0,005"},
        {"btnStart", "Начать"},
        {"btnContinue", "Продолжить"},
        {"btnStop", "Остановить"},
        {"lbTime", "Прошло времени: 0,000 сек."},
        {"lbVortexCount", "Свободных вихрей: 0"},
        {"edX", "0,1"},
        {"edY", "0,005"},
        {"edStep", "0,005"},
        {"edMaxLen", "1"},
        {"Button2", "Построить линию тока"},
        {"btnEraseFlowLines", "Удалить все линию тока"},
        {"cbDrawFreeVortexes", "Свободные вихри"},
        {"cbDrawAxes", "Оси координат"},
        {"cbDrawFixedVortexes", "Присоед. вихри"},
        {"btnDraw", "Обновить рисунок"},
    };
    for (const auto& [name, text] : texts)
        QVERIFY2(Text(window, name) == QString(text), name);
    QCOMPARE(RunButtons(window), QString("S--"));
    QVERIFY(Child<QCheckBox>(window, "cbDrawFreeVortexes")->isChecked());
    QVERIFY(Child<QCheckBox>(window, "cbDrawAxes")->isChecked());
    QVERIFY(!Child<QCheckBox>(window, "cbDrawFixedVortexes")->isChecked());
    auto* size = Child<SpinField>(window, "edVortexSize");
    QCOMPARE(size->Value(), 1.0);
    QVERIFY(size->IsReadOnlyText());

    // The group captions, each exactly as shown.
    QStringList groups;
    for (const QGroupBox* group : window.centralWidget()->findChildren<QGroupBox*>())
        groups << group->title();
    QCOMPARE(groups, (QStringList{" Параметры движения вихрей:  ", " Моделирование: ",
                                  " Построение линии тока: ", " Рисунок: "}));

    // The menu, in order ("-" for a separator), with the keyboard mnemonics ('&'), each letter
    // used once in the menu bar and once within each menu.
    QStringList menu;
    QStringList topLetters;
    for (QAction* top : window.menuBar()->actions()) {
        menu << top->text() + ":";
        topLetters << top->text().section('&', 1).left(1).toLower();
        QStringList letters;
        for (QAction* item : top->menu()->actions()) {
            menu << (item->isSeparator() ? QString("-") : item->objectName() + " " + item->text());
            if (!item->isSeparator()) letters << item->text().section('&', 1).left(1).toLower();
        }
        QCOMPARE(letters.removeDuplicates(), 0);
        QVERIFY(!letters.contains(""));
    }
    QCOMPARE(topLetters.removeDuplicates(), 0);
    QCOMPARE(menu, (QStringList{"&Данные:",
                                "miLoad &Загрузить",
                                "miSave &Сохранить",
                                "-",
                                "miSavePicture Сохранить &рисунок…",
                                "miExportField &Экспорт поля скоростей…",
                                "miSaveFlowLines Сохранить &линии тока…",
                                "-",
                                "N2 &Инфомация",
                                "-",
                                "N5 В&ыход",
                                "&Вид:",
                                "tbZoomIn &Увеличить",
                                "tbZoomOut У&меньшить",
                                "tbRestorePosition &Исходное положение",
                                "tbFitRoom &Вписать",
                                "&Графики:",
                                "N14 &Пульсации",
                                "&Параметры:",
                                "N12 &Конфигурация области",
                                "N9 &Пульсации",
                                "&Справка:",
                                "N7 &О программе"}));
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
    QCOMPARE(paintBox->cursor().shape(), Qt::PointingHandCursor);
    const QtCanvas& picture = window.Picture();
    QCOMPARE(QSize(picture.Width(), picture.Height()), paintBox->size());
    const int oy = picture.Height() - 20;
    QCOMPARE(window.View().OriginY, oy);
    QCOMPARE(window.View().OriginX, 40);
    QCOMPARE(window.View().Scale, 120.0);
    QCOMPARE(picture.PixelAt(0, 0), kBlack);           // frame
    QCOMPARE(picture.PixelAt(100, oy), kBlack);        // floor
    QCOMPARE(picture.PixelAt(300, oy - 360), kBlack);  // ceiling at 3 m
    QCOMPARE(picture.PixelAt(640, oy - 240), kNavy);   // exhaust, dotted, from 2 m
    QCOMPARE(picture.PixelAt(640, oy - 241), kWhite);
    QCOMPARE(Text(window, "StatusPanel"), QString("Количество присоединенных вихрей: 350"));
    QCOMPARE(window.Engine().FixedVortexCount, 350);
    for (const TBreakPoint& b : window.Engine().BreakPoints)
        QVERIFY(b.Enabled);
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

void RoomflowAppTest::startRunUpdatesLabelsAndButtons() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    QString duringRun;
    QList<bool> commandsDuringRun;
    AtFirstStep([&] {
        duringRun = RunButtons(window);
        for (const char* name : {"miLoad", "N2", "N12", "N9"})
            commandsDuringRun << Action(window, name)->isEnabled();
        commandsDuringRun << Button(window, "Button2")->isEnabled()
                          << Button(window, "btnEraseFlowLines")->isEnabled()
                          << Action(window, "miSave")->isEnabled()
                          << Button(window, "btnDraw")->isEnabled();
    });
    Button(window, "btnStart")->click();
    QCOMPARE(duringRun, QString("--T"));
    QCOMPARE(commandsDuringRun,
             (QList<bool>{false, false, false, false, false, false, true, true}));
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: 0,025 сек."));
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: 35"));
    QCOMPARE(RunButtons(window), QString("SC-"));
    for (const char* name : {"miLoad", "N2", "N12", "N9"})
        QVERIFY(Action(window, name)->isEnabled());
    QVERIFY(Button(window, "Button2")->isEnabled());
    // The free vortices are drawn as red pixels after every step.
    QVERIFY(CountPixels(window.Picture(), kRed) > 0);

    // The window passes its fields to the engine as a plain run would take them.
    RoomEngine reference;
    reference.Run(1400, 0, 0.005, 0.02, 0);
    QVERIFY(SameState(window.Engine(), reference));
}

void RoomflowAppTest::stopThenContinueMatchesOneRun() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    AtFirstStep([&] { Button(window, "btnStop")->click(); });
    Button(window, "btnStart")->click();
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: 0,005 сек."));
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: 7"));
    QCOMPARE(window.Engine().CurTime, 0.005);
    QCOMPARE(RunButtons(window), QString("SC-"));

    Button(window, "btnContinue")->click();
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: 0,025 сек."));
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: 35"));
    QCOMPARE(RunButtons(window), QString("SC-"));
    RoomEngine reference;
    reference.Run(1400, 0, 0.005, 0.02, 0);
    QVERIFY(SameState(window.Engine(), reference));
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

void RoomflowAppTest::flagsRaisedBetweenStepsDoNotEndTheRun() {
    // A file dialog opened between two steps raises floating-point flags in the toolkit's code;
    // the run must go on to its end as if nothing had happened.
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    AtFirstStep([] {
        volatile double zero = 0;
        volatile double invalid = zero / zero;
        (void)invalid;
        std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO);
    });
    Button(window, "btnStart")->click();
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: 0,025 сек."));
    QVERIFY(EndedAsAnUndisturbedRun(window, 0.02));
}

void RoomflowAppTest::saveDialogCancelledDuringARun() {
    // The real file dialog of the window system, opened and cancelled between two steps.
    QtUserDialogs dialogs;
    MainWindow window(dialogs);
    dialogs = QtUserDialogs(&window);
    window.show();
    SetText(window, "edMaxTime", "0,05");
    bool answered = false;
    QString title;
    AtFirstStep([&] {
        answered = AnswerModal([&] { Action(window, "miSave")->trigger(); },
                               [&](QWidget* modal) {
                                   title = modal->windowTitle();
                                   qobject_cast<QDialog*>(modal)->reject();
                               });
    });
    // Any box that comes up afterwards (an error that ended the run) is noted and closed.
    QStringList boxes;
    QTimer guard;
    guard.setInterval(20);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->done(QMessageBox::Ok);
        }
    });
    guard.start();
    Button(window, "btnStart")->click();
    guard.stop();
    QVERIFY(answered);
    QCOMPARE(title, QString("Сохранить данные"));
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: 0,055 сек."));
    QVERIFY(EndedAsAnUndisturbedRun(window, 0.05));
}

void RoomflowAppTest::continueKeepsTheOldestVortices() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    const room::TVortexArray before = window.Engine().Vortexes;
    const int N = window.Engine().FixedVortexCount;
    QCOMPARE(window.Engine().FreeVortexCount, 35);

    // A maximum below the vortices present asks first; No changes nothing.
    SetText(window, "edMaxFreeVortex", "10");
    dialogs.QueueConfirm(false);
    Button(window, "btnContinue")->click();
    const QString question =
        "Свободных вихрей сейчас 35, а максимальное количество 10: при продолжении 25 самых новых "
        "вихрей будут удалены.\nПродолжить?";
    QCOMPARE(dialogs.Texts(Kind::Confirm), QStringList{question});
    QCOMPARE(window.Engine().FreeVortexCount, 35);
    QCOMPARE(window.Engine().MaxFreeVortex, 1400);
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: 35"));
    QCOMPARE(RunButtons(window), QString("SC-"));

    // Yes, with an end time already passed: the run makes no step, only the maximum takes effect.
    dialogs.QueueConfirm(true);
    Button(window, "btnContinue")->click();
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 2);
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(window.Engine().FreeVortexCount, 10);
    QCOMPARE(window.Engine().MaxFreeVortex, 10);
    for (int i = N; i < N + 10; ++i)
        QVERIFY(SameBits(window.Engine().Vortexes[i].P.X, before[i].P.X) &&
                SameBits(window.Engine().Vortexes[i].P.Y, before[i].P.Y));

    // A maximum that keeps them all asks nothing.
    SetText(window, "edMaxFreeVortex", "10");
    Button(window, "btnContinue")->click();
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 2);
}

void RoomflowAppTest::refusedRunChangesNothing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const char* const buttons[] = {"btnStart", "btnContinue"};
    for (const char* button : buttons) {
        auto row = [&](const char* name, const char* field, const char* text, const char* error) {
            QTest::addRow("%s, %s", button, name) << button << field << text << error;
        };
        row("zero time step", "edDt", "0", "Шаг по времени должен быть больше нуля");
        row("negative time step", "edDt", "-0,005", "Шаг по времени должен быть больше нуля");
        row("letters for the time step", "edDt", "abc",
            "'abc' is not a valid floating point value");
        row("letters for the end time", "edMaxTime", "x",
            "'x' is not a valid floating point value");
        row("negative maximum", "edMaxFreeVortex", "-1",
            "Максимальное количество свободных вихрей не может быть отрицательным");
        row("absurd maximum", "edMaxFreeVortex", "100000000",
            "Максимальное количество свободных вихрей 100000000 слишком велико: памяти для такого "
            "расчета не хватит (допускается не более 1000000)");
    }
}

void RoomflowAppTest::refusedRunChangesNothing() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    SetText(window, "edMaxTime", "0,01");
    Button(window, "btnStart")->click();
    const RoomEngine& engine = window.Engine();
    QCOMPARE(engine.FreeVortexCount, 21);
    const size_t places = engine.Vortexes.size();

    SetText(window, field.toUtf8().constData(), text);
    Button(window, button.toUtf8().constData())->click();
    QCOMPARE(dialogs.Texts(Kind::Error), QStringList{error});
    QCOMPARE(dialogs.ShownBoxes().size(), 1);
    // The labels show what the engine holds: the state of the last run, not a run that never was.
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: 0,015 сек."));
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: 21"));
    QCOMPARE(engine.FreeVortexCount, 21);
    QCOMPARE(engine.CurTime, 0.015);
    QCOMPARE(engine.Vortexes.size(), places);
    QCOMPARE(RunButtons(window), QString("SC-"));
}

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

void RoomflowAppTest::failedCommandShowsErrorAndGoesOn() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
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
    QCOMPARE(window.Engine().CurTime, 0.0);

    // The program goes on: with the field put right the same command works.
    const std::pair<const char*, const char*> good[] = {
        {"edDt", "0,005"}, {"edMaxFreeVortex", "1400"}, {"edMaxTime", "0"},
        {"edX", "0,1"},    {"edStep", "0,005"},
    };
    for (const auto& [name, value] : good)
        SetText(window, name, value);
    Button(window, button.toUtf8().constData())->click();
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    if (button == "Button2")
        QCOMPARE(window.Engine().FlowLineCount, 1);
    else
        QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: 7"));
}

void RoomflowAppTest::noSecondRunInsideARun() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "0,01");
    int steps = 0;
    AtFirstStep([&] {
        steps = static_cast<int>(std::lround(window.Engine().CurTime / 0.005));
        // Neither the disabled controls nor a direct call start anything inside the run.
        Button(window, "btnStart")->click();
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
    QCOMPARE(window.Engine().FreeVortexCount, 21);
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: 0,015 сек."));
    QCOMPARE(window.View().Scale, static_cast<double>(120 * 1.1L));
    QVERIFY(!window.RunInProgress());
}

void RoomflowAppTest::startWhileAStoppedRunFinishes_data() {
    AddFinishingClickRows();
}

void RoomflowAppTest::startWhileAStoppedRunFinishes() {
    QFETCH(int, delivery);
    window_cases::StartWhileAStoppedRunFinishes<RoomProgram>(FinishingClick(delivery));
}

void RoomflowAppTest::closingDuringARunClosesAfterItsStep() {
    window_cases::ClosingDuringARunClosesAfterItsStep<RoomProgram>();
}

void RoomflowAppTest::zoomPanAndRestoreTheView() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    const QtCanvas& picture = window.Picture();
    const int oy = window.View().OriginY;
    QCOMPARE(picture.PixelAt(640, 300), kBlack);  // right wall at 5 m

    Action(window, "tbZoomIn")->trigger();
    QCOMPARE(window.View().Scale, static_cast<double>(120 * 1.1L));
    QCOMPARE(window.View().OriginX, 40);
    QCOMPARE(window.View().OriginY, oy);
    QCOMPARE(picture.PixelAt(640, 300), kWhite);  // the wall moved to column 700
    QCOMPARE(picture.PixelAt(100, oy), kBlack);   // the origin stays
    Action(window, "tbZoomOut")->trigger();
    QVERIFY(qAbs(window.View().Scale - 120) < 1e-12);
    QCOMPARE(picture.PixelAt(640, 300), kBlack);

    // Dragging with any button pans by exactly the mouse movement.
    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    SendMouse(paintBox, QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
    SendMouse(paintBox, QEvent::MouseMove, {130, 90}, Qt::NoButton, Qt::RightButton);
    SendMouse(paintBox, QEvent::MouseMove, {135, 80}, Qt::NoButton, Qt::RightButton);
    QCOMPARE(window.View().OriginX, 75);
    QCOMPARE(window.View().OriginY, oy - 20);
    QCOMPARE(picture.PixelAt(675, 300), kBlack);  // the right wall moved along
    SendMouse(paintBox, QEvent::MouseButtonRelease, {135, 80}, Qt::RightButton, Qt::NoButton);
    SendMouse(paintBox, QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.View().OriginX, 75);
    SendMouse(paintBox, QEvent::MouseButtonPress, {10, 10}, Qt::MiddleButton, Qt::MiddleButton);
    SendMouse(paintBox, QEvent::MouseMove, {5, 12}, Qt::NoButton, Qt::MiddleButton);
    SendMouse(paintBox, QEvent::MouseButtonRelease, {5, 12}, Qt::MiddleButton, Qt::NoButton);
    QCOMPARE(window.View().OriginX, 70);
    QCOMPARE(window.View().OriginY, oy - 18);

    Action(window, "tbZoomIn")->trigger();
    Action(window, "tbRestorePosition")->trigger();
    QCOMPARE(window.View().Scale, 120.0);
    QCOMPARE(window.View().OriginX, 40);
    QCOMPARE(window.View().OriginY, oy);
    QCOMPARE(picture.PixelAt(640, 300), kBlack);
}

void RoomflowAppTest::pictureGrowsWithTheWindow() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    const QtCanvas& picture = window.Picture();
    const QSize least = paintBox->size();
    const int oy = window.View().OriginY;

    // Larger: the picture grows at its right and bottom, the view keeps its scale and origin.
    window.resize(1600, 1000);
    QTRY_VERIFY(paintBox->width() > 690 + 500 && paintBox->height() > 409 + 400);
    QCOMPARE(QSize(picture.Width(), picture.Height()), paintBox->size());
    QCOMPARE(window.View().Scale, 120.0);
    QCOMPARE(window.View().OriginX, 40);
    QCOMPARE(window.View().OriginY, oy);
    QCOMPARE(picture.PixelAt(100, oy), kBlack);                 // the floor where it was
    QCOMPARE(picture.PixelAt(picture.Width() - 1, 0), kBlack);  // the frame at the new edges
    QCOMPARE(picture.PixelAt(picture.Width() - 1, picture.Height() - 1), kBlack);
    QCOMPARE(picture.PixelAt(picture.Width() - 2, picture.Height() - 2), kWhite);

    // "Вписать": the whole room as large as it fits, centred within the tick label margins.
    const QSize grown = paintBox->size();
    Action(window, "tbFitRoom")->trigger();
    const RoomView fit = window.View();
    QCOMPARE(paintBox->size(), grown);
    const double across = picture.Width() - 60.0, up = picture.Height() - 40.0;
    QCOMPARE(fit.Scale, std::min(across / 5, up / 3));
    const int right = fit.OriginX + static_cast<int>(std::lround(5 * fit.Scale));
    const int top = fit.OriginY - static_cast<int>(std::lround(3 * fit.Scale));
    QVERIFY(fit.OriginX >= 40 && right <= picture.Width() - 20);
    QVERIFY(top >= 20 && fit.OriginY <= picture.Height() - 20);
    QVERIFY(std::abs((fit.OriginX - 40) - (picture.Width() - 20 - right)) <= 1);
    QVERIFY(std::abs((top - 20) - (picture.Height() - 20 - fit.OriginY)) <= 1);
    QCOMPARE(picture.PixelAt((fit.OriginX + right) / 2, top), kBlack);          // ceiling
    QCOMPARE(picture.PixelAt((fit.OriginX + right) / 2, fit.OriginY), kBlack);  // floor

    // "Исходное положение" as at start-up, the origin 20 pixels above the picture's bottom.
    Action(window, "tbRestorePosition")->trigger();
    QCOMPARE(window.View().Scale, 120.0);
    QCOMPARE(window.View().OriginX, 40);
    QCOMPARE(window.View().OriginY, picture.Height() - 20);

    // Never smaller than the fixed layout: the picture keeps at least 690 x 409.
    window.resize(300, 200);
    QTRY_COMPARE(window.size(), window.minimumSize());
    QCOMPARE(paintBox->size(), least);
    QCOMPARE(QSize(picture.Width(), picture.Height()), least);
}

void RoomflowAppTest::flowLinesAndDrawingOptions() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    const QtCanvas& picture = window.Picture();
    QCOMPARE(CountPixels(picture, kBlue), 0);

    Button(window, "Button2")->click();
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QCOMPARE(window.Engine().FlowLineCount, 1);
    QVERIFY(window.Engine().FlowLines[0].size() > 2);
    const int linePixels = CountPixels(picture, kBlue);
    QVERIFY(linePixels > 0);
    // A full redraw draws the stored line again.
    Button(window, "btnDraw")->click();
    QCOMPARE(CountPixels(picture, kBlue), linePixels);
    Button(window, "btnEraseFlowLines")->click();
    QCOMPARE(window.Engine().FlowLineCount, 0);
    QCOMPARE(CountPixels(picture, kBlue), 0);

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
    size->StepUp();
    size->StepUp();
    size->StepUp();
    QCOMPARE(window.Scene().VortexSize, 3);
    size->StepDown();
    QCOMPARE(window.Scene().VortexSize, 2);
}

void RoomflowAppTest::saveAndLoadThroughFileDialogs() {
    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    dialogs.QueueFileName(dir.filePath("run"));
    Action(window, "miSave")->trigger();
    QCOMPARE(dialogs.FileRequests().size(), 1);
    QCOMPARE(dialogs.FileRequests()[0].Title, QString("Сохранить данные"));
    QCOMPARE(dialogs.FileRequests()[0].Filters,
             QStringList{"Расширенные файлы с вихрями (*.evt)|*.evt"});
    QCOMPARE(dialogs.FileRequests()[0].DefaultExtension, QString("evt"));
    QCOMPARE(dialogs.FileRequests()[0].FileTypes.value("evt"), QString("Файл с вихрями"));
    const QString saved = dir.filePath("run.evt");
    QCOMPARE(QFileInfo(saved).size(), qint64(206 + 88 * 350 + 32 * 35));

    ScriptedUserDialogs otherDialogs;
    MainWindow other(otherDialogs);
    otherDialogs.QueueFileName(saved);
    Action(other, "miLoad")->trigger();
    QVERIFY(otherDialogs.Texts(Kind::Error).isEmpty());
    const FileDialogRequest& open = otherDialogs.FileRequests()[0];
    QCOMPARE(open.Title, QString("Загрузить данные"));
    QCOMPARE(open.Filters, QStringList{"Файлы с вихрями (*.vrt,*.evt)|*.vrt; *.evt"});
    QCOMPARE(open.FileTypes.value("vrt"), QString("Файл с вихрями"));
    QCOMPARE(open.DefaultExtension, QString("evt"));
    QVERIFY(SameState(other.Engine(), window.Engine()));
    QCOMPARE(Text(other, "lbTime"), QString("Прошло времени: 0,025 сек."));
    QCOMPARE(Text(other, "lbVortexCount"), QString("Свободных вихрей: 35"));
    QCOMPARE(Text(other, "edMaxTime"), QString("1"));
    QCOMPARE(Text(other, "edMaxFreeVortex"), QString("200"));
    QCOMPARE(Text(other, "edDt"), QString("0,005"));
    QCOMPARE(RunButtons(other), QString("SC-"));
    QVERIFY(CountPixels(other.Picture(), kRed) > 0);

    // Loading and continuing goes on from the saved time with the saved vortices.
    SetText(other, "edMaxTime", "0,03");
    SetText(other, "edMaxFreeVortex", "1400");
    Button(other, "btnContinue")->click();
    SetText(window, "edMaxTime", "0,03");
    Button(window, "btnContinue")->click();
    QVERIFY(SameState(other.Engine(), window.Engine()));
    // One more step: the time after it, a sum of doubles, lies just above the end time 0,03.
    QCOMPARE(Text(other, "lbTime"), QString("Прошло времени: 0,030 сек."));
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
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300, '\0'));
    }
    dialogs.QueueFileName(damaged);
    Action(window, "miLoad")->trigger();
    dialogs.QueueFileName(dir.path());
    Action(window, "miLoad")->trigger();
    QCOMPARE(dialogs.Texts(Kind::Error),
             (QStringList{"Не удается записать файл " + dir.filePath("missing/run.evt") +
                              ": нет такого файла или папки",
                          damaged + ": Неизвестная версия файла вихревой структуры: 0",
                          "Не удается открыть файл " + dir.path() + ": это папка, а не файл"}));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1);
}

void RoomflowAppTest::loadFillsRunFields_data() {
    QTest::addColumn<double>("curTime");
    QTest::addColumn<double>("dt");
    QTest::addColumn<QString>("maxTime");
    QTest::addColumn<QString>("maxFree");
    QTest::addColumn<QString>("dtText");
    QTest::addColumn<QString>("timeLabel");
    QTest::addColumn<int>("freeCount");
    // 200 steps of 0,005 from 0 end just above 1.
    QTest::newRow("after a full run") << 1.0000000000000007 << 0.005 << "2"
                                      << "400"
                                      << "0,005"
                                      << "Прошло времени: 1,000 сек." << 0;
    // The rule gives 400, but a Continue with that would drop 1000 of the loaded vortices.
    QTest::newRow("more free vortices than the rule gives") << 1.0000000000000007 << 0.005 << "2"
                                                            << "1400"
                                                            << "0,005"
                                                            << "Прошло времени: 1,000 сек." << 1400;
    QTest::newRow("fewer free vortices than the rule gives") << 1.0000000000000007 << 0.005 << "2"
                                                             << "400"
                                                             << "0,005"
                                                             << "Прошло времени: 1,000 сек." << 399;
    // Ten million steps would be refused by the run: the proposal stays within the bound.
    QTest::newRow("more steps than a run may hold") << 0.5 << 1e-7 << "1"
                                                    << "1000000"
                                                    << "1E-7"
                                                    << "Прошло времени: 0,500 сек." << 0;
    QTest::newRow("fine step") << 0.5 << 0.0025 << "1"
                               << "400"
                               << "0,0025"
                               << "Прошло времени: 0,500 сек." << 0;
    QTest::newRow("step with many digits") << 2.25 << 0.003 << "3"
                                           << "1000"
                                           << "0,003"
                                           << "Прошло времени: 2,250 сек." << 0;
    QTest::newRow("half a step rounds down to even") << 4.5 << 2.0 << "5"
                                                     << "2"
                                                     << "2"
                                                     << "Прошло времени: 4,500 сек." << 0;
    QTest::newRow("half a step rounds up to even") << 6.5 << 2.0 << "7"
                                                   << "4"
                                                   << "2"
                                                   << "Прошло времени: 6,500 сек." << 0;
}

void RoomflowAppTest::loadFillsRunFields() {
    QFETCH(double, curTime);
    QFETCH(double, dt);
    QFETCH(QString, maxTime);
    QFETCH(QString, maxFree);
    QFETCH(QString, dtText);
    QFETCH(QString, timeLabel);
    QFETCH(int, freeCount);
    QTemporaryDir dir;
    const QString path = dir.filePath("state.evt");
    {
        RoomEngine saved;
        saved.BuildArea();
        saved.CurTime = curTime;
        saved.Dt = dt;
        // Free vortices on a grid inside the room.
        saved.MaxFreeVortex = std::max(freeCount, 100);
        saved.Vortexes.resize(saved.FixedVortexCount + saved.MaxFreeVortex);
        for (int k = 0; k < freeCount; ++k)
            saved.Vortexes[saved.FixedVortexCount + k] = {
                {1 + 0.05L * (k % 40), 1 + 0.05L * (k / 40)}, 0.001};
        saved.FreeVortexCount = freeCount;
        saved.SaveVortexFile(path.toStdString());
    }
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    dialogs.QueueFileName(path);
    Action(window, "miLoad")->trigger();
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(Text(window, "edMaxTime"), maxTime);
    QCOMPARE(Text(window, "edMaxFreeVortex"), maxFree);
    QCOMPARE(Text(window, "edDt"), dtText);
    QCOMPARE(Text(window, "lbTime"), timeLabel);
    QCOMPARE(window.Engine().FreeVortexCount, freeCount);
    QCOMPARE(window.Engine().ProposeRun().MaxFree, maxFree.toInt());
}

void RoomflowAppTest::refusedLoadChangesNothing() {
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.evt");
    {
        RoomEngine saved;
        saved.BuildArea();
        saved.SaveVortexFile(damaged.toStdString());
        QFile file(damaged);
        QVERIFY(file.resize(file.size() - 40));
    }
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    SetText(window, "edMaxTime", "0,01");
    Button(window, "btnStart")->click();
    const RoomEngine& engine = window.Engine();
    const room::TVortexArray before = engine.Vortexes;
    dialogs.QueueFileName(damaged);
    Action(window, "miLoad")->trigger();
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    QCOMPARE(engine.FreeVortexCount, 21);
    QCOMPARE(engine.CurTime, 0.015);
    QVERIFY(SameBits(engine.Vortexes[360].P.X, before[360].P.X));
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: 21"));
    QCOMPARE(Text(window, "edMaxTime"), QString("0,01"));

    // A cancelled dialog loads nothing; Continue becomes available all the same.
    Child<QPushButton>(window, "btnContinue")->setEnabled(false);
    Action(window, "miLoad")->trigger();
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    QCOMPARE(engine.FreeVortexCount, 21);
    QCOMPARE(RunButtons(window), QString("SC-"));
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

void RoomflowAppTest::configurationCommandAppliesOnlyOnOk() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "0,01");
    Button(window, "btnStart")->click();
    RoomEngine& engine = window.Engine();
    QCOMPARE(engine.FreeVortexCount, 21);
    QAction* configure = Action(window, "N12");

    // Cancel: nothing changes, and the next opening shows the engine's values again.
    QVERIFY(AnswerModal([&] { configure->trigger(); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<AreaParamsDialog*>(modal);
                            QVERIFY(dialog);
                            QCOMPARE(dialog->windowTitle(), QString("Конфигурация области"));
                            TypeInto(dialog->Field("RoomWidth"), "7");
                            Child<QPushButton>(*dialog, "BitBtn2")->click();
                        }));
    QCOMPARE(engine.RoomWidth, 5.0);
    QCOMPARE(engine.FreeVortexCount, 21);
    QCOMPARE(RunButtons(window), QString("SC-"));
    double shownWidth = 0;
    QVERIFY(AnswerModal(
        [&] { configure->trigger(); },
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<AreaParamsDialog*>(modal);
            shownWidth = dialog->Field("RoomWidth")->Value();
            // An invalid room and No to the question keep the dialog open.
            TypeInto(dialog->Field("InflowWidth"), "2,5");
            Child<QPushButton>(*dialog, "BitBtn1")->click();
            TypeInto(dialog->Field("InflowWidth"), "1");
            TypeInto(dialog->Field("RoomWidth"), "6");
            Child<QListWidget>(*dialog, "cbBreaks")->item(2)->setCheckState(Qt::Unchecked);
            dialogs.QueueConfirm(false);
            Child<QPushButton>(*dialog, "BitBtn1")->click();
            QVERIFY(dialog->isVisible());
            dialogs.QueueConfirm(true);
            Child<QPushButton>(*dialog, "BitBtn1")->click();
        }));
    QCOMPARE(shownWidth, 5.0);
    QCOMPARE(dialogs.Texts(Kind::Message), QStringList{"Параметры заданы некорректно"});
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 2);
    QCOMPARE(engine.RoomWidth, 6.0);
    QCOMPARE(engine.InflowWidth, 1.0);
    QCOMPARE(engine.InflowSpeed, RoomParameters::From(engine).InflowSpeed());
    QCOMPARE(engine.InflowSpeed, 0.003);
    QVERIFY(!engine.BreakPoints[2].Enabled);
    QVERIFY(engine.BreakPoints[1].Enabled && engine.BreakPoints[3].Enabled);
    QCOMPARE(engine.FreeVortexCount, 0);
    QCOMPARE(engine.CurTime, 0.0);
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: "));
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: "));
    QCOMPARE(RunButtons(window), QString("S--"));
    QVERIFY(engine.FixedVortexCount != 350);
    QCOMPARE(Text(window, "StatusPanel"),
             QString("Количество присоединенных вихрей: %1").arg(engine.FixedVortexCount));
    QCOMPARE(window.Picture().PixelAt(640, 300), kWhite);  // the right wall moved to 6 m
    QCOMPARE(CountPixels(window.Picture(), kRed), 0);
}

void RoomflowAppTest::pulsationCommandsRecordAndChart() {
    QTemporaryDir dir;
    const QString pulsations = dir.filePath("p.pls");
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    QAction* setup = Action(window, "N9");
    QVERIFY(AnswerModal([&] { setup->trigger(); },
                        [&](QWidget* modal) {
                            QVERIFY(qobject_cast<PulsateParamDialog*>(modal));
                            Child<QCheckBox>(*modal, "cbUsePulsation")->setChecked(true);
                            auto* grid = Child<QTableWidget>(*modal, "sgPoints");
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
    QCOMPARE(QFileInfo(pulsations).size(), qint64(24 + 24 + 20 * 3));

    // Cancel puts the engine's settings back into the dialog.
    QVERIFY(AnswerModal([&] { setup->trigger(); },
                        [&](QWidget* modal) {
                            TypeInto(Child<SpinField>(*modal, "sePointsCnt"), "3");
                            Child<QCheckBox>(*modal, "cbUsePulsation")->setChecked(false);
                            Child<QPushButton>(*modal, "btnCancel")->click();
                        }));
    QVERIFY(window.Engine().UsePulsation);
    auto& setupDialog = window.PulsateParams();
    QVERIFY(Child<QCheckBox>(setupDialog, "cbUsePulsation")->isChecked());
    QCOMPARE(Child<QTableWidget>(setupDialog, "sgPoints")->rowCount(), 1);
    QCOMPARE(Child<QTableWidget>(setupDialog, "sgPoints")->item(0, 0)->text(), QString("2,5"));

    QString meanText;
    QVERIFY(AnswerModal([&] { Action(window, "N14")->trigger(); },
                        [&](QWidget* modal) {
                            QVERIFY(qobject_cast<ViewPulsateDialog*>(modal));
                            dialogs.QueueFileName(pulsations);
                            Child<QPushButton>(*modal, "btnLoad")->click();
                            meanText = Child<QLabel>(*modal, "labVx")->text();
                            qobject_cast<QDialog*>(modal)->accept();
                        }));
    QVERIFY(meanText.startsWith("<Vx> = "));
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(Child<QListWidget>(window.PulsationViewer(), "lbPoints")->item(0)->text(),
             QString("1: (2,5; 1,5)"));

    QVERIFY(AnswerModal([&] { Action(window, "N7")->trigger(); },
                        [&](QWidget* modal) {
                            QVERIFY(qobject_cast<AboutDialog*>(modal));
                            Child<QPushButton>(*modal, "btnOk")->click();
                        }));
}
