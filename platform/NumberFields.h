#pragma once
/// Reading numbers from edit fields, and running a window command so that a failure ends in an
/// error box and the program goes on.

#include <QLineEdit>
#include <functional>

#include "core/Numeric.h"
#include "platform/UserDialogs.h"

/// The field's text read as a real (decimal comma or point) in the extended format and rounded
/// to double. Throws numtext::NumberFormatError "'<text>' is not a valid floating point value".
double ReadRealField(const QLineEdit* field);
/// As ReadRealField, read straight into the extended format (no rounding through double).
Extended ReadExtendedField(const QLineEdit* field);
/// The field's text read as an integer. Throws numtext::NumberFormatError
/// "'<text>' is not a valid integer value".
int ReadIntegerField(const QLineEdit* field);

/// Runs the command. When it throws a std::exception, shows its what() with ShowError and
/// returns false; returns true when the command ran to its end.
bool RunCommand(UserDialogs& dialogs, const std::function<void()>& command);
