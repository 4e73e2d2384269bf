#pragma once

#include <QList>
#include <QQueue>

#include "platform/UserDialogs.h"

/// A stand-in for the boxes in tests: records every box in the order shown and answers from
/// queues. With its queue empty, Confirm answers No and a file dialog is cancelled.
class ScriptedUserDialogs : public UserDialogs {
  public:
    enum class Kind { Message, Confirm, Error, OpenFile, SaveFile };
    struct Shown {
        Kind kind;
        QString text;  ///< the box's text, or the file dialog's title
    };

    void QueueConfirm(bool yes) { confirmAnswers_.enqueue(yes); }
    /// The next file dialog's answer (an empty name cancels it).
    void QueueFileName(const QString& name) { fileNames_.enqueue(name); }

    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;
    void ShowError(const QString& text) override;
    QString OpenFileName(const FileDialogRequest& request) override;
    QString SaveFileName(const FileDialogRequest& request) override;

    /// Every box in the order shown.
    const QList<Shown>& ShownBoxes() const { return shown_; }
    /// The texts of the boxes of one kind, in order.
    QStringList Texts(Kind kind) const;
    /// The file dialogs' requests, in order.
    const QList<FileDialogRequest>& FileRequests() const { return fileRequests_; }
    void Clear();

  private:
    QString NextFileName(Kind kind, const FileDialogRequest& request);

    QList<Shown> shown_;
    QList<FileDialogRequest> fileRequests_;
    QQueue<bool> confirmAnswers_;
    QQueue<QString> fileNames_;
};
