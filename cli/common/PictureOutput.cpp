#include "cli/common/PictureOutput.h"

#include <QString>

namespace cli {

namespace {

QtMessageHandler previousHandler = nullptr;

/// Without a desktop session the toolkit warns that it has no runtime folder; the tool needs
/// none (it only draws into memory), so the warning says nothing to its user.
void WithoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

OffscreenGui::OffscreenGui(char* argv0) : argv_{argv0, nullptr} {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(WithoutRuntimeFolderWarning);
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

}  // namespace cli
