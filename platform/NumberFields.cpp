#include "platform/NumberFields.h"

#include <exception>

#include "platform/NumberText.h"

double ReadRealField(const QLineEdit* field) {
    return static_cast<double>(ReadExtendedField(field));
}

Extended ReadExtendedField(const QLineEdit* field) {
    return numtext::ReadReal(field->text().toStdString());
}

int ReadIntegerField(const QLineEdit* field) {
    return numtext::ReadInteger(field->text().toStdString());
}

bool RunCommand(UserDialogs& dialogs, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        dialogs.ShowError(QString::fromUtf8(error.what()));
        return false;
    }
}
