#pragma once
/// The vortex run as both programs' main windows drive it: labels and buttons during and after a
/// run, Stop and Continue, refusals, a smaller maximum on Continue, and what happens between two
/// steps (flags raised by the toolkit, a file dialog, a Start after Stop, closing the window).
/// Each case takes a program's traits (see WindowCases.h).

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <cfenv>

#include "TestSupport.h"
#include "WindowControls.h"
#include "platform/QtUserDialogs.h"
#include "platform/ScriptedUserDialogs.h"

namespace window_cases {

/// The free-vortex label as it reads for `count` vortices.
inline QString CountLabel(int count) {
    return QString("Свободных вихрей: %1").arg(count);
}

/// The run ended where a plain run from the initial fields to `maxTime` ends, bit for bit, and the
/// labels show that.
template <class Program>
void CheckUndisturbedRunTo(typename Program::Window& window, const char* maxTime) {
    Program::CheckRunEnded(window, maxTime);
    QCOMPARE(Text(window, "lbTime"), ElapsedLabel(window.Engine().CurTime));
    QCOMPARE(Text(window, "lbVortexCount"), CountLabel(window.Engine().FreeVortexCount));
    QVERIFY(Program::EndedAsAnUndisturbedRun(window, TimeOf<typename Program::Real>(maxTime)));
}

/// A short run from the initial fields: the buttons and the commands that would change the
/// engine are unavailable during it and come back after it; the labels follow every step, and
/// the window passes its fields to the engine as a plain run takes them.
template <class Program>
void RunUpdatesLabelsAndButtons() {
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    SetText(window, "edMaxTime", Program::kShortRun);
    QString duringRun, timeAfterFirstStep;
    QList<bool> lockedDuringRun, freeDuringRun;
    int linesTracedDuringRun = -1;
    AtFirstStep([&] {
        duringRun = RunButtons(window);
        timeAfterFirstStep = Text(window, "lbTime");
        // A flow line asked for between two steps is traced through the flow as it stands where
        // the program allows it; where its button is disabled the click does nothing.
        Button(window, Program::kBuildFlowLine)->click();
        linesTracedDuringRun = window.Engine().FlowLineCount;
        lockedDuringRun = EnabledStates(window, Program::LockedDuringRuns());
        freeDuringRun = EnabledStates(window, Program::FreeDuringRuns());
    });
    Button(window, "btnStart")->click();
    QCOMPARE(duringRun, QString("--T"));
    QCOMPARE(timeAfterFirstStep, QString("Прошло времени: 0,005 сек."));
    QCOMPARE(lockedDuringRun, QList<bool>(Program::LockedDuringRuns().size(), false));
    QCOMPARE(freeDuringRun, QList<bool>(Program::FreeDuringRuns().size(), true));
    QCOMPARE(linesTracedDuringRun, Program::kLinesTracedDuringRun);
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QCOMPARE(RunButtons(window), QString("SC-"));
    QCOMPARE(EnabledStates(window, Program::LockedDuringRuns()),
             QList<bool>(Program::LockedDuringRuns().size(), true));

    // The free vortices are drawn as red pixels after every step.
    QVERIFY(CountPixels(window.Picture(), kRed) > 0);
    // The flow line changed nothing of the run.
    CheckUndisturbedRunTo<Program>(window, Program::kShortRun);
}

/// Stop at the first step, then Continue: the two runs end where one run to the same end time
/// ends, bit for bit.
template <class Program>
void StopThenContinueMatchesOneRun() {
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    SetText(window, "edMaxTime", Program::kShortRun);
    QString afterStop;
    AtFirstStep([&] {
        Button(window, "btnStop")->click();
        afterStop = RunButtons(window);
    });
    Button(window, "btnStart")->click();
    // Start and Continue come back when the run has ended, not inside its last step.
    QCOMPARE(afterStop, QString("---"));
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: 0,005 сек."));
    QCOMPARE(window.Engine().CurTime, Program::kFirstStepTime);
    Program::CheckFirstStep(window.Engine());
    QCOMPARE(Text(window, "lbVortexCount"), CountLabel(window.Engine().FreeVortexCount));
    QCOMPARE(RunButtons(window), QString("SC-"));

    Button(window, "btnContinue")->click();
    QCOMPARE(RunButtons(window), QString("SC-"));
    CheckUndisturbedRunTo<Program>(window, Program::kShortRun);
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

/// A file dialog opened between two steps raises floating-point flags in the toolkit's code; the
/// run must go on to its end as if nothing had happened.
template <class Program>
void FlagsRaisedBetweenStepsDoNotEndTheRun() {
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    SetText(window, "edMaxTime", Program::kShortRun);
    AtFirstStep([] {
        volatile double zero = 0;
        volatile double invalid = zero / zero;
        (void)invalid;
        std::feraiseexcept(FE_OVERFLOW | FE_DIVBYZERO);
    });
    Button(window, "btnStart")->click();
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    CheckUndisturbedRunTo<Program>(window, Program::kShortRun);
}

/// The real file dialog of the window system, opened and cancelled between two steps: the
/// toolkit's own floating-point flags must not end the run.
template <class Program>
void FileDialogCancelledDuringARun() {
    QtUserDialogs dialogs;
    typename Program::Window window(dialogs);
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
    CheckUndisturbedRunTo<Program>(window, "0,05");
}

/// Continue with a maximum below the free vortices present asks first: No changes nothing, Yes
/// keeps the oldest vortices; a maximum that keeps them all asks nothing.
template <class Program>
void ContinueWithASmallerMaximumAsksFirst() {
    using Kind = ScriptedUserDialogs::Kind;
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    Program::CheckRunEnded(window, "0,02");
    const auto& engine = window.Engine();
    const auto before = engine.Vortexes;
    const int N = engine.FixedVortexCount;
    const int n = engine.FreeVortexCount;
    const auto time = engine.CurTime;
    const int kept = Program::kSmallerMaximum;
    QVERIFY(n > kept);

    // No: nothing changes.
    SetText(window, "edMaxFreeVortex", QString::number(kept));
    dialogs.QueueConfirm(false);
    Button(window, "btnContinue")->click();
    const QString question = QString(
                                 "Свободных вихрей сейчас %1, а максимальное количество %2: при "
                                 "продолжении %3 самых новых вихрей будут удалены.\nПродолжить?")
                                 .arg(n)
                                 .arg(kept)
                                 .arg(n - kept);
    QCOMPARE(dialogs.Texts(Kind::Confirm), QStringList{question});
    QCOMPARE(engine.FreeVortexCount, n);
    QCOMPARE(engine.MaxFreeVortex, Program::kMaxFreeDefault);
    QCOMPARE(Text(window, "lbVortexCount"), CountLabel(n));
    QCOMPARE(RunButtons(window), QString("SC-"));

    // Yes, with the end time already reached: no step, only the maximum takes effect; the
    // oldest vortices stay.
    dialogs.QueueConfirm(true);
    Button(window, "btnContinue")->click();
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 2);
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(engine.FreeVortexCount, kept);
    QCOMPARE(engine.MaxFreeVortex, kept);
    QVERIFY(SameBits(engine.CurTime, time));
    for (int i = N; i < N + kept; ++i)
        QVERIFY(SameBits(engine.Vortexes[i].P.X, before[i].P.X) &&
                SameBits(engine.Vortexes[i].P.Y, before[i].P.Y));
    QCOMPARE(RunButtons(window), QString("SC-"));

    // A maximum that keeps them all asks nothing; a larger one lets the run shed more.
    SetText(window, "edMaxFreeVortex", QString::number(kept));
    Button(window, "btnContinue")->click();
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 2);
    SetText(window, "edMaxFreeVortex", QString::number(Program::kMaxFreeDefault));
    SetText(window, "edMaxTime", "0,03");
    Button(window, "btnContinue")->click();
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 2);
    QVERIFY(engine.FreeVortexCount > kept);
    QCOMPARE(engine.MaxFreeVortex, Program::kMaxFreeDefault);
}

/// The test data of RefusedRunChangesNothing: for Start and Continue, a field with a text that the
/// run refuses and the error it shows.
template <class Program>
void AddRefusedRunRows() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    for (const char* button : {"btnStart", "btnContinue"}) {
        auto row = [&](const char* name, const char* field, const char* text, const char* error) {
            QTest::addRow("%s, %s", button, name) << button << field << text << error;
        };
        row("letters for the time step", "edDt", "abc",
            "'abc' is not a valid floating point value");
        row("zero time step", "edDt", "0", "Шаг по времени должен быть больше нуля");
        row("negative time step", "edDt", "-0,005", "Шаг по времени должен быть больше нуля");
        row("letters for the end time", "edMaxTime", "x",
            "'x' is not a valid floating point value");
        row("fraction for the maximum", "edMaxFreeVortex", "1,5",
            "'1,5' is not a valid integer value");
        row("negative maximum", "edMaxFreeVortex", "-1", Program::kNegativeMaximumError);
        row("absurd maximum", "edMaxFreeVortex", "100000000", Program::kAbsurdMaximumError);
    }
}

/// A refused Start or Continue shows its error and changes nothing: on a fresh window no label
/// changes and Continue stays unavailable; after a run the labels keep showing that run.
template <class Program>
void RefusedRunChangesNothing() {
    using Kind = ScriptedUserDialogs::Kind;
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    const QByteArray buttonName = button.toUtf8(), fieldName = field.toUtf8();
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    const auto& engine = window.Engine();
    const QString good = Text(window, fieldName.constData());

    if (button == "btnStart") {
        SetText(window, fieldName.constData(), text);
        Button(window, "btnStart")->click();
        QCOMPARE(dialogs.Texts(Kind::Error), QStringList{error});
        QCOMPARE(Text(window, "lbTime"), QString(Program::kTimeAtStart));
        QCOMPARE(Text(window, "lbVortexCount"), QString(Program::kCountAtStart));
        QCOMPARE(RunButtons(window), QString("S--"));
        QVERIFY(Action(window, Program::kConfigure)->isEnabled());
        QCOMPARE(engine.CurTime, typename Program::Real(0));
        dialogs.Clear();
        SetText(window, fieldName.constData(), good);
    }

    SetText(window, "edMaxTime", "0,01");
    Button(window, "btnStart")->click();
    Program::CheckRunEnded(window, "0,01");
    const auto time = engine.CurTime;
    const int freeCount = engine.FreeVortexCount;
    const size_t places = engine.Vortexes.size();
    const QString timeLabel = Text(window, "lbTime");
    SetText(window, fieldName.constData(), text);
    Button(window, buttonName.constData())->click();
    QCOMPARE(dialogs.Texts(Kind::Error), QStringList{error});
    QCOMPARE(dialogs.ShownBoxes().size(), 1);
    // The labels show what the engine holds: the state of the last run, not a run that never was.
    QCOMPARE(Text(window, "lbTime"), timeLabel);
    QCOMPARE(Text(window, "lbVortexCount"), CountLabel(freeCount));
    Program::CheckRunEnded(window, "0,01");
    QCOMPARE(engine.FreeVortexCount, freeCount);
    QVERIFY(SameBits(engine.CurTime, time));
    QCOMPARE(engine.Vortexes.size(), places);
    QCOMPARE(RunButtons(window), QString("SC-"));
    QVERIFY(!window.RunInProgress());
}

/// The configuration command on a computed run: Cancel changes nothing and the next opening shows
/// the engine's values again; OK with a new area resets the run and builds the area anew; during
/// a run the command is not reachable.
template <class Program>
void ConfigurationCommandResetsTheRun() {
    using Kind = ScriptedUserDialogs::Kind;
    using Dialog = typename Program::ConfigurationDialog;
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    window.show();
    SetText(window, "edMaxTime", "0,01");
    Button(window, "btnStart")->click();
    Program::CheckRunEnded(window, "0,01");
    auto& engine = window.Engine();
    const int freeCount = engine.FreeVortexCount;
    const int attached = engine.FixedVortexCount;
    QAction* configure = Action(window, Program::kConfigure);

    QVERIFY(AnswerModal([&] { configure->trigger(); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<Dialog*>(modal);
                            QVERIFY(dialog);
                            QCOMPARE(dialog->windowTitle(), QString("Конфигурация области"));
                            Program::TypeAChange(*dialog);
                            Child<QPushButton>(*dialog, "BitBtn2")->click();
                        }));
    QVERIFY(Program::KeepsTheFirstConfiguration(engine));
    QCOMPARE(engine.FreeVortexCount, freeCount);
    QCOMPARE(RunButtons(window), QString("SC-"));

    double shown = 0;
    QVERIFY(AnswerModal([&] { configure->trigger(); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<Dialog*>(modal);
                            shown = Program::ShownValue(*dialog);
                            Program::ChangeConfiguration(*dialog, dialogs);
                        }));
    QCOMPARE(shown, Program::kFirstShownValue);
    Program::CheckNewConfiguration(window, dialogs, attached);
    QVERIFY(!engine.BreakPoints[2].Enabled);
    QCOMPARE(engine.FreeVortexCount, 0);
    QCOMPARE(engine.CurTime, typename Program::Real(0));
    QCOMPARE(Text(window, "lbTime"), QString("Прошло времени: "));
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: "));
    QCOMPARE(RunButtons(window), QString("S--"));
    QCOMPARE(Text(window, "StatusPanel"),
             QString("Количество присоединенных вихрей: %1").arg(engine.FixedVortexCount));
    QCOMPARE(CountPixels(window.Picture(), kRed), 0);

    const int confirms = dialogs.Texts(Kind::Confirm).size();
    AtFirstStep([&] { configure->trigger(); });
    Button(window, "btnStart")->click();
    QVERIFY(!Program::KeepsTheFirstConfiguration(engine));
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), confirms);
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
    SetText(window, "edMaxTime", "0,03");
    Real stoppedAt = -1;
    int stoppedFree = -1;
    AtStep(2, [&] {
        Button(window, "btnStop")->click();
        stoppedAt = window.Engine().CurTime;
        stoppedFree = window.Engine().FreeVortexCount;
        DeliverClick(Button(window, "btnStart"), delivery);
    });
    Button(window, "btnStart")->click();
    QTest::qWait(50);  // whatever was queued is delivered
    QTRY_VERIFY(!window.RunInProgress());
    const QString timeLabel = Text(window, "lbTime");
    QCOMPARE(timeLabel, ElapsedLabel(window.Engine().CurTime));
    QCOMPARE(RunButtons(window), QString("SC-"));
    Program::CheckStoppedAtSecondStep(stoppedAt);
    if (SameBits(window.Engine().CurTime, stoppedAt)) {
        QCOMPARE(window.Engine().FreeVortexCount, stoppedFree);
    } else {
        QVERIFY2(Program::EndedAsAnUndisturbedRun(window, TimeOf<Real>("0,03")),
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
    Button(window, "btnStart")->click();  // edMaxTime 1: 200 steps unless stopped
    QVERIFY(visibleAfterClose);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.Engine().CurTime, Program::kFirstStepTime);
    Program::CheckFirstStep(window.Engine());
    QVERIFY(!window.RunInProgress());
}

}  // namespace window_cases
