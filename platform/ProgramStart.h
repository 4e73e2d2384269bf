#pragma once
/// The start-up that both desktop programs share.

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/UserDialogs.h"

/// Sets up the threads, the application with its title and the toolkit's Russian texts, makes
/// the main window (which creates the program's other windows after itself) with the dialogs it
/// shows its boxes through, centres and shows it, and runs the message loop until it closes.
int RunDesktopProgram(int argc, char** argv,
                      const std::function<std::unique_ptr<QWidget>(UserDialogs&)>& makeWindow);
