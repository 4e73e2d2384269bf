/*
 * Shows message boxes and file dialogs with Qt and turns the program's own file requests into what
 * QFileDialog expects. An open or save request takes one path: RunFileDialog builds the dialog,
 * ConfigureFileDialog fills it in, QtFileFilters rewrites the filter strings, and
 * WithDefaultExtension completes the chosen name. An empty string from that path means that the
 * user cancelled.
 */
#include "platform/QtUserDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

/// "Файлы с вихрями (*.vrt,*.evt)" -> "Файлы с вихрями".
QString WithoutTrailingPatterns(QString description) {
    description = description.trimmed();
    // Only a parenthesis that closes the text counts, so "Data (old) files" stays as it is. A '('
    // at position 0 is kept too, since cutting there would leave no description.
    if (description.endsWith(u')')) {
        const qsizetype open = description.lastIndexOf(u'(');
        if (open > 0) description = description.left(open).trimmed();
    }
    return description;
}

QString Title() {
    return QApplication::applicationDisplayName();
}

/// Names the program's file types itself and leaves the rest to the system's database. Owned by
/// the dialog it serves.
class NamedFileTypes : public QObject, public QFileIconProvider {
  public:
    NamedFileTypes(QMap<QString, QString> names, QObject* parent)
        : QObject(parent), names_(std::move(names)) {}
    QString type(const QFileInfo& info) const override {
        if (!info.isDir()) {
            // ConfigureFileDialog lower-cased the keys, so the suffix must be lower-cased too:
            // "A.VRT" is looked up as "vrt". A folder named "x.vrt" keeps the system's name.
            const auto named = names_.constFind(info.suffix().toLower());
            if (named != names_.constEnd()) return *named;
        }
        return QFileIconProvider::type(info);
    }

  private:
    QMap<QString, QString> names_;
};

}  // namespace

QStringList QtFileFilters(const QString& pairs) {
    static const QRegularExpression kSeparators(QStringLiteral("[;,\\s]+"));
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // Parts at even indexes are descriptions, those at odd indexes their patterns: "A|*.a|B|*.b"
    // gives "A (*.a)" and "B (*.b)". A last description without patterns is dropped by the i + 1
    // bound.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(kSeparators, Qt::SkipEmptyParts);
        const QString description = WithoutTrailingPatterns(parts[i]);
        const QString list = patterns.join(u' ');
        filters << (description.isEmpty() ? list : description + " (" + list + ")");
    }
    return filters;
}

std::filesystem::path LocalPath(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

QString WithDefaultExtension(const QString& fileName, const QString& extension) {
    QString ext = extension;
    if (ext.startsWith(u'.')) ext.remove(0, 1);
    if (fileName.isEmpty() || ext.isEmpty()) return fileName;
    // Only dots after the last separator of either kind count: with csv, "runs.v2/field" becomes
    // "runs.v2/field.csv". Without a separator slash is -1 and the search starts at 0.
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    if (fileName.indexOf(u'.', slash + 1) >= 0) return fileName;
    return fileName + u'.' + ext;
}

void QtUserDialogs::ShowMessage(const QString& text) {
    // parent_ is a QPointer, so it reads as null once the parent is destroyed, and the box then
    // opens without one.
    QMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok, parent_);
    box.exec();
}

bool QtUserDialogs::Confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void QtUserDialogs::ShowError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok, parent_);
    box.exec();
}

QString QtUserDialogs::OpenFileName(const FileDialogRequest& request) {
    return RunFileDialog(request, QFileDialog::AcceptOpen);
}

QString QtUserDialogs::SaveFileName(const FileDialogRequest& request) {
    return RunFileDialog(request, QFileDialog::AcceptSave);
}

void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request,
                         QFileDialog::AcceptMode mode) {
    dialog.setWindowTitle(request.Title);
    if (!request.StartFolder.isEmpty()) dialog.setDirectory(request.StartFolder);
    if (!request.FileTypes.isEmpty()) {
        QMap<QString, QString> names;
        for (auto it = request.FileTypes.constBegin(); it != request.FileTypes.constEnd(); ++it)
            names.insert(it.key().toLower(), it.value());
        // QFileDialog does not take ownership of an icon provider; the dialog, as its QObject
        // parent, deletes it.
        dialog.setIconProvider(new NamedFileTypes(std::move(names), &dialog));
    }
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    QStringList filters;
    for (const QString& pairs : request.Filters)
        filters << QtFileFilters(pairs);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // SelectedFilter counts from 0 through the joined list of all pairs; an index outside it
        // selects the first filter.
        dialog.selectNameFilter(filters.value(request.SelectedFilter, filters.front()));
    }
    QString extension = request.DefaultExtension;
    if (extension.startsWith(u'.')) extension.remove(0, 1);
    dialog.setDefaultSuffix(extension);
}

QString QtUserDialogs::RunFileDialog(const FileDialogRequest& request,
                                     QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent_, request.Title, request.StartFolder);
    ConfigureFileDialog(dialog, request, mode);
    QString extension = request.DefaultExtension;
    if (extension.startsWith(u'.')) extension.remove(0, 1);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // Qt may already have added the default suffix; a name that has a dot passes through
    // unchanged.
    return WithDefaultExtension(dialog.selectedFiles().front(), extension);
}
