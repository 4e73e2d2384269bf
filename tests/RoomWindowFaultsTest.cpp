// Faults a new user met in the room flow's window, where the shell's mending reaches the room.

#include <QAction>
#include <QPushButton>
#include <QTest>

#include "RoomWindowFaultsTest.h"
#include "RoomflowAppTestSupport.h"
#include "WindowCases.h"
#include "platform/ScriptedUserDialogs.h"
#include "roomflow/app/AreaParamsDialog.h"
#include "roomflow/app/MainWindow.h"
#include "roomflow/engine/RoomScene.h"

using namespace window_cases;

// A default QSize is invalid and leaves the window at its starting size. Width 5 is the room as it
// starts, so only the last row goes through the parameters dialog.
void RoomWindowFaultsTest::fitIsTheRoomScenesFit_data() {
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QString>("roomWidth");
    QTest::newRow("least window") << QSize() << "5";
    QTest::newRow("wide window") << QSize(1500, 800) << "5";
    QTest::newRow("tall window") << QSize(1000, 1100) << "5";
    QTest::newRow("wide room") << QSize(1300, 900) << "8";
}

void RoomWindowFaultsTest::fitIsTheRoomScenesFit() {
    // The shell's "Вписать" serves both programs; for the room it gives the view the room's
    // scene computes, to the last bit.
    QFETCH(QSize, windowSize);
    QFETCH(QString, roomWidth);
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    // The new size reaches the picture through the event loop. Without the wait the fit could be
    // computed for the old picture.
    if (windowSize.isValid()) {
        window.resize(windowSize);
        QTRY_COMPARE(window.Picture().Width(), Child<QWidget>(window, "PaintBox1")->width());
    }
    if (roomWidth != "5") {
        // The answer is queued first, because the question comes up while the dialog is still open
        // and the test is inside AnswerModal.
        dialogs.QueueConfirm(true);
        // The first function opens the dialog, the second works in it. A failed QVERIFY in the
        // second leaves only that function, not the test.
        QVERIFY(AnswerModal([&] { Action(window, "N12")->trigger(); },
                            [&](QWidget* modal) {
                                auto* dialog = qobject_cast<AreaParamsDialog*>(modal);
                                QVERIFY(dialog);
                                TypeInto(Child<SpinField>(*dialog, "edRoomWidth"), roomWidth);
                                Child<QPushButton>(*dialog, "BitBtn1")->click();
                            }));
        QCOMPARE(window.Engine().RoomWidth, roomWidth.toDouble());
    }
    Action(window, "tbFitRoom")->trigger();
    // The expected view is computed from the engine and picture as they are now, after any resize
    // and change of room.
    const RoomView scenes =
        FitRoomView(window.Engine(), window.Picture().Width(), window.Picture().Height());
    QCOMPARE(window.View().Scale, scenes.Scale);
    QCOMPARE(window.View().OriginX, scenes.OriginX);
    QCOMPARE(window.View().OriginY, scenes.OriginY);
    QVERIFY(dialogs.Texts(ScriptedUserDialogs::Kind::Error).isEmpty());
}

// A flow line belongs to the room it was traced in, so replacing the room must remove it from both
// the engine and the picture.
void RoomWindowFaultsTest::flowLinesGoWithTheReplacedRoom() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    // This button is locked during a run, so the count of 1 below also shows that the run had
    // ended.
    Button(window, "Button2")->click();
    QCOMPARE(window.Engine().FlowLineCount, 1);
    // Blue has to be present beforehand, or its absence at the end would prove nothing.
    QVERIFY(CountPixels(window.Picture(), kBlue) > 0);
    dialogs.QueueConfirm(true);
    QVERIFY(AnswerModal([&] { Action(window, "N12")->trigger(); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<AreaParamsDialog*>(modal);
                            QVERIFY(dialog);
                            TypeInto(Child<SpinField>(*dialog, "edRoomWidth"), "6");
                            Child<QPushButton>(*dialog, "BitBtn1")->click();
                        }));
    // The new width shows that the dialog was accepted; a rejected one would leave the old room
    // and its line.
    QCOMPARE(window.Engine().RoomWidth, 6.0);
    QCOMPARE(window.Engine().FlowLineCount, 0);
    QCOMPARE(CountPixels(window.Picture(), kBlue), 0);
}
