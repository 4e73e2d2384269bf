#pragma once
/// Helpers of the room flow window tests.

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>

#include "platform/SpinField.h"

/// The child of `parent` with that object name; fails the test (by a null) when missing.
template <class T>
T* Child(const QWidget& parent, const char* name) {
    return parent.findChild<T*>(QString::fromUtf8(name));
}

/// Types `text` into a spin field as the user would: the value follows the text as typed.
inline void TypeInto(SpinField* field, const QString& text) {
    field->Editor()->setText(text);
}

/// Runs `answer` once inside the next modal dialog's event loop, after `trigger` opened it. A
/// dialog still open two seconds later is rejected, so that a wrong answer fails instead of
/// hanging the test. Returns whether a modal dialog was answered.
bool AnswerModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& answer);

/// The main of a test program of several Qt Test classes: the application as QTEST_MAIN makes
/// it, then each class's slots in turn. Returns the number of failed classes.
int RunTestClasses(int argc, char** argv, std::initializer_list<QObject*> classes);

/// Runs `f` at the processing of events after a run's step `step` (counted from 1).
void AtStep(int step, const std::function<void()>& f);

/// How a click reaches a button while a run finishes its step.
enum class FinishingClick {
    Called,  ///< the button's signal emitted at once, as a click handled in the step
    Queued,  ///< the signal queued, to be emitted at the next processing of events
    Posted,  ///< mouse press and release posted to the button
};

void DeliverClick(QPushButton* button, FinishingClick how);
/// The test data: a column "delivery" with a row for each FinishingClick.
void AddFinishingClickRows();
