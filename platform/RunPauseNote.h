#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

/// A run processes the window system's events between its steps; a modal window opened there (a
/// file dialog, a message, the about box) holds the run until it closes, since the next step
/// waits for that event processing to return. The note says so in the status label while such
/// a window is open, and has the label rewritten when the last of them closes.
class RunPauseNote : public QObject {
  public:
    static constexpr const char* kText = "Расчет приостановлен, пока открыто окно";

    /// `betweenSteps` tells whether a run is processing events between its steps; `restore`
    /// writes the label's usual text.
    RunPauseNote(QLabel* status, std::function<bool()> betweenSteps, std::function<void()> restore,
                 QObject* parent);
    ~RunPauseNote() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* status_;
    std::function<bool()> betweenSteps_;
    std::function<void()> restore_;
    /// The modal windows opened between two steps and not closed yet.
    std::vector<QPointer<QWidget>> holding_;
};
