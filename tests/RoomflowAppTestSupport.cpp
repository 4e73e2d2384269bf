/*
 * Lets a test act while a blocking call, such as a modal dialog or a long run, holds the only
 * thread. Timers set before the call fire in the event loop that the call itself turns, so nothing
 * here works unless events get processed. The application object made for the test classes has to
 * exist before any of this runs.
 */
#include "RoomflowAppTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

bool AnswerModal(const std::function<void()>& trigger,
                 const std::function<void(QWidget*)>& answer) {
    bool answered = false;
    int polls = 0;
    // Becomes null once the answered dialog is destroyed, so a later dialog at the same address is
    // not mistaken for it.
    QPointer<QWidget> answeredWidget;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (!answered) {
            // Set before the answer runs; each later tick either waits or rejects. Another modal
            // is rejected at once, the same one after 400 polls of 5 ms, about 2 s.
            answered = true;
            answeredWidget = modal;
            answer(modal);
        } else if (modal != answeredWidget || ++polls > 400) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        }
    });
    timer.start();
    trigger();
    timer.stop();
    return answered;
}

int RunTestClasses(int argc, char** argv, std::initializer_list<QObject*> classes) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // Test functions named on the command line go to the class that has them; a class with none
    // of them is skipped (without names, every class runs all of its functions).
    const QStringList arguments = QApplication::arguments();
    QStringList named;
    // A name with a data row, such as "slot:row", is cut to "slot" for the lookup.
    for (qsizetype k = 1; k < arguments.size(); ++k)
        if (!arguments[k].startsWith('-')) named << arguments[k].section(':', 0, 0);
    int failed = 0;
    for (QObject* tests : classes) {
        QStringList mine = {arguments.front()};
        const QMetaObject* meta = tests->metaObject();
        for (const QString& name : named)
            if (meta->indexOfMethod(QMetaObject::normalizedSignature(qPrintable(name + "()"))) >= 0)
                mine << name;
        // Only the program name is left, and qExec would take that as a request to run everything.
        if (!named.isEmpty() && mine.size() == 1) continue;
        failed += QTest::qExec(tests, named.isEmpty() ? arguments : mine) != 0;
    }
    return failed;
}

void AtStep(int step, const std::function<void()>& f) {
    auto* timer = new QTimer;
    timer->setInterval(0);
    // Shared because the lambda's own captures are const. With step 3, two timeouts only count and
    // the third calls f.
    auto calls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, calls, step, f] {
        if (++*calls < step) return;
        // Stopped first, so f may process events without being called again; deletion is deferred
        // because this lambda belongs to the timer's connection.
        timer->stop();
        timer->deleteLater();
        f();
    });
    timer->start();
}

void DeliverClick(QPushButton* button, FinishingClick how) {
    switch (how) {
        case FinishingClick::Called:
            QMetaObject::invokeMethod(button, "clicked", Qt::DirectConnection);
            break;
        case FinishingClick::Queued:
            QMetaObject::invokeMethod(button, "clicked", Qt::QueuedConnection);
            break;
        case FinishingClick::Posted: {
            const QPointF at = QRectF(button->rect()).center();
            const QPointF global = button->mapToGlobal(at);
            // The event queue takes ownership of both events, which then pass through the button's
            // own mouse handling.
            QCoreApplication::postEvent(
                button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                        Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(
                button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier));
            break;
        }
    }
}

void AddFinishingClickRows() {
    QTest::addColumn<int>("delivery");
    QTest::newRow("called in the step") << int(FinishingClick::Called);
    QTest::newRow("queued call") << int(FinishingClick::Queued);
    QTest::newRow("posted mouse click") << int(FinishingClick::Posted);
}
