/*
 * Loads the qtbase_ru catalogue and installs it on the running application, so the application
 * object must already exist.
 */
#include "platform/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* InstallToolkitTranslations() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // A failed load skips the install, so both failures end here.
        delete translator;
        return nullptr;
    }
    return translator;
}
