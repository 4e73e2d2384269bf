#include "platform/ProgramStart.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "core/Threads.h"
#include "platform/QtUserDialogs.h"
#include "platform/ToolkitTranslations.h"

int RunDesktopProgram(int argc, char** argv,
                      const std::function<std::unique_ptr<QWidget>(UserDialogs&)>& makeWindow) {
    UsePassiveWaitPolicy(argv);
    UseWindowThreads();
    QApplication app(argc, argv);
    InstallToolkitTranslations();
    // The application title: the title of the message boxes. Set as the name rather than the
    // display name, which the window system would append to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Тарус-КИРС"));
    QtUserDialogs dialogs;
    const std::unique_ptr<QWidget> window = makeWindow(dialogs);
    // The boxes are the main window's from here on.
    dialogs = QtUserDialogs(window.get());
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                            window->screen()->availableGeometry()));
    window->show();
    return QApplication::exec();
}
