#pragma once
/// The name that both programs' file dialogs give their vortex files, in place of what the
/// system's file type database makes of the extensions.

#include <QMap>
#include <QString>

inline QMap<QString, QString> VortexFileTypes() {
    return {{QStringLiteral("evt"), QStringLiteral("Файл с вихрями")},
            {QStringLiteral("vrt"), QStringLiteral("Файл с вихрями")}};
}
