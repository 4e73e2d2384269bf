#include "platform/ProgramStart.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "core/Threads.h"
#include "platform/QtUserDialogs.h"
#include "platform/ToolkitTranslations.h"

QStringList FilesOnCommandLine(const QStringList& arguments) {
    QStringList files;
    bool optionsEnded = false;
    for (qsizetype k = 1; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        if (!optionsEnded && argument == QStringLiteral("--"))
            optionsEnded = true;
        else if (!argument.isEmpty())
            files << argument;
    }
    return files;
}

int RunDesktopProgram(
    int argc, char** argv, const QString& program,
    const std::function<std::unique_ptr<ProgramWindow>(UserDialogs&)>& makeWindow) {
    UsePassiveWaitPolicy(argv);
    UseWindowThreads();
    QApplication app(argc, argv);
    InstallToolkitTranslations();
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(program));
    QApplication::setWindowIcon(icon);
    // Ties the windows to the program's menu entry (its icon and name on the task bar).
    QGuiApplication::setDesktopFileName(program);
    // The application title: the title of the message boxes. Set as the name rather than the
    // display name, which the window system would append to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Тарус-КИРС"));
    QtUserDialogs dialogs;
    const std::unique_ptr<ProgramWindow> window = makeWindow(dialogs);
    // The boxes are the main window's from here on.
    dialogs = QtUserDialogs(window.get());
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                            window->screen()->availableGeometry()));
    window->show();
    // A file manager passes the file to open: it is loaded once the window is up, as "Load"
    // loads a file (a refused one said in a box). Only one file is opened.
    const QStringList files = FilesOnCommandLine(QApplication::arguments());
    if (!files.isEmpty())
        QTimer::singleShot(0, window.get(),
                           [&window, file = files.front()] { window->OpenFile(file); });
    return QApplication::exec();
}
