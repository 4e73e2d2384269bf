/*
 * Turns the text of edit fields into numbers and puts one exception barrier around window
 * commands: a reader throws on text it cannot parse, and the barrier around the command shows the
 * message and reports false.
 */
#include "platform/NumberFields.h"

#include <new>
#include <stdexcept>

#include <exception>

#include "core/NumberText.h"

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
    } catch (const std::bad_alloc&) {
        // The library's own texts ("std::bad_alloc", "vector::_M_default_append") say nothing
        // to the user.
        dialogs.ShowError(QStringLiteral("Недостаточно памяти для этой команды"));
        return false;
    } catch (const std::length_error&) {
        // This handler and the one for bad_alloc must stand before std::exception, their base
        // class, because the first matching handler wins.
        dialogs.ShowError(QStringLiteral("Недостаточно памяти для этой команды"));
        return false;
    } catch (const std::exception& error) {
        dialogs.ShowError(QString::fromUtf8(error.what()));
        return false;
    }
}
