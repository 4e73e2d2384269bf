/*
 * Adds a browse action to a line edit: SetDialog stores a request, which Browse completes and
 * hands to the save dialog.
 */
#include "platform/FileNameEdit.h"

#include <QFileInfo>
#include <QStyle>

FileNameEdit::FileNameEdit(UserDialogs& dialogs, QWidget* parent)
    : QLineEdit(parent), dialogs_(dialogs) {
    browse_ = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse_->setObjectName(QStringLiteral("browse"));
    browse_->setToolTip(QStringLiteral("..."));
    connect(browse_, &QAction::triggered, this, &FileNameEdit::Browse);
}

void FileNameEdit::SetDialog(const QString& title, const QString& filter,
                             const QString& defaultExtension,
                             const QMap<QString, QString>& fileTypes) {
    request_.Title = title;
    request_.Filters = QStringList{filter};
    request_.DefaultExtension = defaultExtension;
    request_.FileTypes = fileTypes;
}

void FileNameEdit::Browse() {
    // Works on a copy, so that a start folder taken from the present text does not linger in
    // request_ and reappear once the field is empty.
    FileDialogRequest request = request_;
    if (!text().isEmpty()) request.StartFolder = QFileInfo(text()).absolutePath();
    const QString name = dialogs_.SaveFileName(request);
    if (!name.isEmpty()) setText(name);
}
