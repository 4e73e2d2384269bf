#pragma once
/// The room flow's file types as its file dialogs list them.

#include <QMap>
#include <QString>

inline QMap<QString, QString> VortexFileTypes() {
    return {{QStringLiteral("evt"), QStringLiteral("Файл с вихрями")},
            {QStringLiteral("vrt"), QStringLiteral("Файл с вихрями")}};
}

inline QMap<QString, QString> PulsationFileTypes() {
    return {{QStringLiteral("pls"), QStringLiteral("Файл пульсаций")}};
}
