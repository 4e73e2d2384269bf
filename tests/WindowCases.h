#pragma once
/// The cases that both programs' main windows share, written once and run for each program as a
/// typed test: a program's test file describes its window in a small traits struct and runs the
/// case from its own slot, with that slot's data. (The two programs' windows cannot share one
/// executable: their engines define record types of the same names.)
///
/// A program's traits give:
///   using Window = …;                      the main window, with Engine(), RunInProgress()
///   using Real = …;                        the precision of its time
///   static constexpr Real kFirstStepTime;  the time after one step of the initial fields
///   static bool EndedAsAnUndisturbedRun(Window&, Real maxTime);
///   static void CheckStoppedAtSecondStep(Real time);  the time at which Stop took effect
///   static void CheckFirstStep(const Engine&);  what else one step leaves

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "RoomflowAppTestSupport.h"
#include "TestSupport.h"
#include "platform/QtCanvas.h"
#include "platform/ScriptedUserDialogs.h"

namespace window_cases {

inline QString Text(const QWidget& window, const char* name) {
    if (auto* label = Child<QLabel>(window, name)) return label->text();
    if (auto* field = Child<QLineEdit>(window, name)) return field->text();
    if (auto* button = Child<QAbstractButton>(window, name)) return button->text();
    return QStringLiteral("<no control %1>").arg(name);
}

inline void SetText(const QWidget& window, const char* name, const QString& text) {
    Child<QLineEdit>(window, name)->setText(text);
}

inline QPushButton* Button(const QWidget& window, const char* name) {
    return Child<QPushButton>(window, name);
}

inline QAction* Action(const QWidget& window, const char* name) {
    return window.findChild<QAction*>(QString::fromUtf8(name));
}

/// Runs `f` at the first processing of events, which during a run is after its first step.
inline void AtFirstStep(const std::function<void()>& f) {
    QTimer::singleShot(0, f);
}

inline int CountPixels(const QtCanvas& canvas, CanvasColor color) {
    int n = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            n += canvas.PixelAt(x, y) == color;
    return n;
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

/// "Прошло времени: t сек." with t written here independently: 3 decimals, decimal comma.
inline QString ElapsedLabel(long double t) {
    return "Прошло времени: " + QString::number(static_cast<double>(t), 'f', 3).replace('.', ',') +
           " сек.";
}

/// Enabled states of Start, Continue and Stop of the vortex run as "SCT" ('-' when disabled).
inline QString RunButtons(const QWidget& window) {
    QString s;
    s += Child<QPushButton>(window, "btnStart")->isEnabled() ? 'S' : '-';
    s += Child<QPushButton>(window, "btnContinue")->isEnabled() ? 'C' : '-';
    s += Child<QPushButton>(window, "btnStop")->isEnabled() ? 'T' : '-';
    return s;
}

/// Stop, then Start at once: the Start click reaches the window while the stopped run is
/// finishing its step. It is ignored, or it starts a run that goes to its end time after the
/// stopped one has returned; never a run cut short by the earlier stop.
template <class Program>
void StartWhileAStoppedRunFinishes(FinishingClick delivery) {
    using Real = typename Program::Real;
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    window.show();
    Child<QLineEdit>(window, "edMaxTime")->setText("0,03");
    Real stoppedAt = -1;
    int stoppedFree = -1;
    AtStep(2, [&] {
        Child<QPushButton>(window, "btnStop")->click();
        stoppedAt = window.Engine().CurTime;
        stoppedFree = window.Engine().FreeVortexCount;
        DeliverClick(Child<QPushButton>(window, "btnStart"), delivery);
    });
    Child<QPushButton>(window, "btnStart")->click();
    QTest::qWait(50);  // whatever was queued is delivered
    QTRY_VERIFY(!window.RunInProgress());
    const QString timeLabel = Child<QLabel>(window, "lbTime")->text();
    QCOMPARE(timeLabel, ElapsedLabel(window.Engine().CurTime));
    QCOMPARE(RunButtons(window), QString("SC-"));
    Program::CheckStoppedAtSecondStep(stoppedAt);
    if (SameBits(window.Engine().CurTime, stoppedAt)) {
        QCOMPARE(window.Engine().FreeVortexCount, stoppedFree);
    } else {
        QVERIFY2(Program::EndedAsAnUndisturbedRun(window, static_cast<Real>(0.03L)),
                 qPrintable(timeLabel));
    }
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

/// Closing the window during a run: the run goes on to the end of its step, then the window
/// closes.
template <class Program>
void ClosingDuringARunClosesAfterItsStep() {
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    window.show();
    QVERIFY(window.isVisible());
    bool visibleAfterClose = false;
    AtFirstStep([&] {
        window.close();
        visibleAfterClose = window.isVisible();
    });
    Child<QPushButton>(window, "btnStart")->click();  // edMaxTime 1: 200 steps unless stopped
    QVERIFY(visibleAfterClose);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.Engine().CurTime, Program::kFirstStepTime);
    Program::CheckFirstStep(window.Engine());
    QVERIFY(!window.RunInProgress());
}

}  // namespace window_cases
