#pragma once
/// The start-up that both desktop programs share.

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/ProgramWindow.h"
#include "platform/UserDialogs.h"

/// Sets up the threads, the application with its title, icon (`program`'s, from the icons built
/// into it) and the toolkit's Russian texts, makes the main window (which creates the program's
/// other windows after itself) with the dialogs it shows its boxes through, centres and shows it,
/// opens the file named on the command line if there is one, and runs the message loop until the
/// window closes.
int RunDesktopProgram(
    int argc, char** argv, const QString& program,
    const std::function<std::unique_ptr<ProgramWindow>(UserDialogs&)>& makeWindow);

/// The files named on a command line (the toolkit's own options already taken out): every
/// argument after the program's name, "--" ending the options.
QStringList FilesOnCommandLine(const QStringList& arguments);
