// Start-up of the shelter flow desktop program.
#include "platform/ProgramStart.h"
#include "shelterflow/app/MainWindow.h"

int main(int argc, char** argv) {
    return RunDesktopProgram(argc, argv, QStringLiteral("shelterflow"), [](UserDialogs& dialogs) {
        return std::make_unique<ShelterMainWindow>(dialogs);
    });
}
