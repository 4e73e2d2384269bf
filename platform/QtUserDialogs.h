#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <filesystem>

#include "platform/UserDialogs.h"

/// Qt's filter list for "description|patterns" pairs: "Файлы с вихрями (*.vrt,*.evt)|*.vrt;
/// *.evt" gives "Файлы с вихрями (*.vrt *.evt)". A parenthesised part that ends a description is
/// replaced by the patterns; patterns may be separated by ';', ',' or blanks.
QStringList QtFileFilters(const QString& pairs);

/// The name with "." + extension added when its last path component has no '.'; unchanged when
/// the name or the extension is empty. The extension may be given with its dot.
QString WithDefaultExtension(const QString& fileName, const QString& extension);

/// The file system's name of a file the user chose (in the system's encoding of file names).
std::filesystem::path LocalPath(const QString& fileName);

/// Sets up a file dialog as the request asks: title, start folder, filters, default extension,
/// the program's own names of its file types, no overwrite question.
void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request,
                         QFileDialog::AcceptMode mode);

/// The boxes as real Qt dialogs (QMessageBox, QFileDialog), modal over the parent window.
class QtUserDialogs : public UserDialogs {
  public:
    explicit QtUserDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    void ShowMessage(const QString& text) override;
    bool Confirm(const QString& text) override;
    void ShowError(const QString& text) override;
    QString OpenFileName(const FileDialogRequest& request) override;
    QString SaveFileName(const FileDialogRequest& request) override;

  private:
    QString RunFileDialog(const FileDialogRequest& request, QFileDialog::AcceptMode mode);

    QPointer<QWidget> parent_;
};
