#pragma once

#include "core/Reporter.h"
#include "platform/UserDialogs.h"

/// Shows an engine routine's messages as message boxes (ShowMessage) of the given dialogs.
class DialogsReporter : public MessageReporter {
  public:
    explicit DialogsReporter(UserDialogs& dialogs) : dialogs_(dialogs) {}
    /// The UTF-8 text in a message box.
    void ShowMessage(const std::string& text) override;

  private:
    UserDialogs& dialogs_;
};
