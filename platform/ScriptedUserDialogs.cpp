/*
 * Answers dialog calls at once, without a window, by logging each in shown_ and taking
 * confirmations and file names from two separate queues.
 */
#include "platform/ScriptedUserDialogs.h"

void ScriptedUserDialogs::ShowMessage(const QString& text) {
    shown_.append({Kind::Message, text});
}

bool ScriptedUserDialogs::Confirm(const QString& text) {
    shown_.append({Kind::Confirm, text});
    // The test for an empty queue must come first, since dequeue() needs an element.
    return !confirmAnswers_.isEmpty() && confirmAnswers_.dequeue();
}

void ScriptedUserDialogs::ShowError(const QString& text) {
    shown_.append({Kind::Error, text});
}

QString ScriptedUserDialogs::OpenFileName(const FileDialogRequest& request) {
    return NextFileName(Kind::OpenFile, request);
}

QString ScriptedUserDialogs::SaveFileName(const FileDialogRequest& request) {
    return NextFileName(Kind::SaveFile, request);
}

// Open and save requests share one queue of names, so names must be queued in the order of the
// calls, whatever their kind.
QString ScriptedUserDialogs::NextFileName(Kind kind, const FileDialogRequest& request) {
    shown_.append({kind, request.Title});
    fileRequests_.append(request);
    return fileNames_.isEmpty() ? QString() : fileNames_.dequeue();
}

QStringList ScriptedUserDialogs::Texts(Kind kind) const {
    QStringList texts;
    for (const Shown& box : shown_)
        if (box.kind == kind) texts << box.text;
    return texts;
}

void ScriptedUserDialogs::Clear() {
    shown_.clear();
    fileRequests_.clear();
    confirmAnswers_.clear();
    fileNames_.clear();
}
