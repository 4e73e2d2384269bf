/*
 * Watches the whole application for modal windows that open between two steps of a run and keeps a
 * pause note in the status label until the last of them is hidden. The windows are remembered in
 * holding_, so a hide counts only for a window whose show was counted.
 */
#include "platform/RunPauseNote.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <algorithm>

RunPauseNote::RunPauseNote(QLabel* status, std::function<bool()> betweenSteps,
                           std::function<void()> restore, QObject* parent)
    : QObject(parent),
      status_(status),
      betweenSteps_(std::move(betweenSteps)),
      restore_(std::move(restore)) {
    QCoreApplication::instance()->installEventFilter(this);
}

RunPauseNote::~RunPauseNote() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool RunPauseNote::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || !window->isModal()) return false;
    const auto held = std::find(holding_.begin(), holding_.end(), window);
    if (type == QEvent::Show && held == holding_.end() && betweenSteps_()) {
        holding_.emplace_back(window);
        status_->setText(QString::fromUtf8(kText));
        status_->repaint();
    } else if (type == QEvent::Hide && held != holding_.end()) {
        holding_.erase(held);
        // A window destroyed without a Hide seen here leaves a null pointer; kept, it would stop
        // restore_ from being called.
        std::erase_if(holding_, [](const QPointer<QWidget>& w) { return w.isNull(); });
        if (holding_.empty()) restore_();
    }
    return false;
}
