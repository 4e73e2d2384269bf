#pragma once
/// The room flow's file types as its file dialogs list them.

#include <QMap>
#include <QString>

#include "platform/VortexFileTypes.h"

inline QMap<QString, QString> PulsationFileTypes() {
    return {{QStringLiteral("pls"), QStringLiteral("Файл пульсаций")}};
}
