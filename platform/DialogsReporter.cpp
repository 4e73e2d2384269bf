/*
 * Passes engine messages on to the user dialogs as QString text.
 */
#include "platform/DialogsReporter.h"

void DialogsReporter::ShowMessage(const std::string& text) {
    dialogs_.ShowMessage(QString::fromStdString(text));
}
