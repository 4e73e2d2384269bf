// Start-up of the room flow desktop program: the application title, the windows (the main window
// creates the others after itself) and the message loop until the main window closes.
#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "core/Threads.h"
#include "platform/QtUserDialogs.h"
#include "platform/ToolkitTranslations.h"
#include "roomflow/app/MainWindow.h"

int main(int argc, char** argv) {
    UsePassiveWaitPolicy(argv);
    UseWindowThreads();
    QApplication app(argc, argv);
    InstallToolkitTranslations();
    // The application title: the title of the message boxes. Set as the name rather than the
    // display name, which the window system would append to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Тарус-КИРС"));
    QtUserDialogs dialogs;
    MainWindow window(dialogs);
    dialogs = QtUserDialogs(&window);
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           window.screen()->availableGeometry()));
    window.show();
    return QApplication::exec();
}
