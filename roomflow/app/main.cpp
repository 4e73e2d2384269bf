// Start-up of the room flow desktop program.
#include "platform/ProgramStart.h"
#include "roomflow/app/MainWindow.h"

int main(int argc, char** argv) {
    return RunDesktopProgram(argc, argv, QStringLiteral("roomflow"), [](UserDialogs& dialogs) {
        return std::make_unique<MainWindow>(dialogs);
    });
}
