#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

/// What a file dialog asks for.
struct FileDialogRequest {
    QString Title;
    /// Each text holds one or more "description|patterns" pairs separated by '|', for instance
    /// "Файлы с вихрями (*.vrt,*.evt)|*.vrt; *.evt".
    QStringList Filters;
    /// Index of the filter chosen first, counting the pairs of all texts from 0.
    int SelectedFilter = 0;
    /// Added (with its dot) to a name typed without an extension; given with or without the dot.
    QString DefaultExtension;
    QString StartFolder;
    /// What the dialog lists as the type of files with these extensions (without the dot), in
    /// place of what the system's file type database makes of them (".pls" is taken for a
    /// playlist there).
    QMap<QString, QString> FileTypes;
};

/// The message, confirmation, error and file boxes that the windows put up, behind an interface
/// so that tests can answer them.
class UserDialogs {
  public:
    virtual ~UserDialogs() = default;
    /// The text and an OK button.
    virtual void ShowMessage(const QString& text) = 0;
    /// The question icon, the title "Confirm", Yes and No; true for Yes.
    virtual bool Confirm(const QString& text) = 0;
    /// The error box that ends a failed command.
    virtual void ShowError(const QString& text) = 0;
    /// The chosen existing file; empty when cancelled.
    virtual QString OpenFileName(const FileDialogRequest& request) = 0;
    /// The chosen file name; empty when cancelled. An existing file is not questioned.
    virtual QString SaveFileName(const FileDialogRequest& request) = 0;
};
