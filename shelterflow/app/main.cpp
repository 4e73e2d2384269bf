// Start-up of the desktop program. The main window is still being built; until then the program
// shows a window that says so, so that the launch command can be checked end to end.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("shelterflow");
    QLabel placeholder("shelterflow: the main window is not built yet.");
    placeholder.setWindowTitle("shelterflow");
    placeholder.setMinimumSize(480, 120);
    placeholder.setAlignment(Qt::AlignCenter);
    placeholder.show();
    return QApplication::exec();
}
