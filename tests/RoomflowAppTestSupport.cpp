#include "RoomflowAppTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

bool AnswerModal(const std::function<void()>& trigger,
                 const std::function<void(QWidget*)>& answer) {
    bool answered = false;
    int polls = 0;
    QPointer<QWidget> answeredWidget;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (!answered) {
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
