#include "cli/common/PictureOutput.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "core/BinaryIO.h"
#include "platform/QtCanvas.h"

namespace cli {

OffscreenGui::OffscreenGui(char* argv0) : argv_{argv0, nullptr} {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

void SavePngAtomically(const QtCanvas& canvas, const std::string& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!canvas.Image().save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode the picture " + path);
    WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                        static_cast<size_t>(bytes.size())));
}

}  // namespace cli
