#pragma once

#include <string>

/// Where an engine routine sends a message that the user must see: a message box in the
/// desktop programs, standard error in the command-line tools, a recorder in the tests.
class MessageReporter {
  public:
    virtual ~MessageReporter() = default;
    /// Shows the text and returns once the user has seen it.
    virtual void ShowMessage(const std::string& text) = 0;
};
