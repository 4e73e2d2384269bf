#pragma once

#include <QAction>
#include <QLineEdit>

#include "platform/UserDialogs.h"

/// A file name field with a browse button at its right end. The button asks
/// UserDialogs::SaveFileName; the chosen name replaces the text, a cancelled dialog keeps it.
class FileNameEdit : public QLineEdit {
    Q_OBJECT
  public:
    FileNameEdit(UserDialogs& dialogs, QWidget* parent = nullptr);

    /// The dialog's title, filter ("description|patterns" pairs), default extension and the names
    /// of the program's file types (FileDialogRequest::FileTypes).
    void SetDialog(const QString& title, const QString& filter, const QString& defaultExtension,
                   const QMap<QString, QString>& fileTypes = {});

    /// What the browse button does. The dialog starts in the folder of the present name.
    void Browse();
    QAction* BrowseAction() const { return browse_; }

  private:
    UserDialogs& dialogs_;
    QAction* browse_;
    FileDialogRequest request_;
};
