#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

/// A QR code's modules, `size` × `size`, rows first, without the quiet zone around it.
struct QrCode {
    int size = 0;
    std::vector<bool> dark;

    bool Dark(int x, int y) const { return dark[static_cast<std::size_t>(y) * size + x]; }
};

/// `text` as a QR code (libqrencode, medium error correction, the smallest version that holds it);
/// nullopt when the text is empty or too long for any version.
std::optional<QrCode> EncodeQrCode(const std::string& text);

}  // namespace engine
