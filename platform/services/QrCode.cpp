#include "platform/services/QrCode.h"

#include <qrencode.h>

namespace engine {

std::optional<QrCode> EncodeQrCode(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // Byte mode takes any text as it is (a link's letters are case-sensitive).
    QRcode* encoded = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (encoded == nullptr) {
        return std::nullopt;
    }
    QrCode code;
    code.size = encoded->width;
    code.dark.resize(static_cast<std::size_t>(code.size) * code.size);
    for (std::size_t i = 0; i < code.dark.size(); ++i) {
        code.dark[i] = (encoded->data[i] & 1) != 0;
    }
    QRcode_free(encoded);
    return code;
}

}  // namespace engine
