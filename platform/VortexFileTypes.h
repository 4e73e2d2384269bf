#pragma once
/// The name that both programs' file dialogs give their vortex files, in place of what the
/// system's file type database makes of the extensions.

#include <QMap>
#include <QString>

#include "platform/UserDialogs.h"

inline QMap<QString, QString> VortexFileTypes() {
    return {{QStringLiteral("evt"), QStringLiteral("Файл с вихрями")},
            {QStringLiteral("vrt"), QStringLiteral("Файл с вихрями")}};
}

/// The open dialog of both programs' load command: "Загрузить данные", both extensions, .evt
/// added to a name typed without one.
inline FileDialogRequest VortexFileLoadRequest() {
    FileDialogRequest request;
    request.Title = QStringLiteral("Загрузить данные");
    request.Filters = {QStringLiteral("Файлы с вихрями (*.vrt,*.evt)|*.vrt; *.evt")};
    request.FileTypes = VortexFileTypes();
    request.DefaultExtension = QStringLiteral("evt");
    return request;
}
