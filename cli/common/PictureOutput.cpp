#include "cli/common/PictureOutput.h"

namespace cli {

OffscreenGui::OffscreenGui(char* argv0) : argv_{argv0, nullptr} {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

}  // namespace cli
