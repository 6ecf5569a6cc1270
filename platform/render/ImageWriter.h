#pragma once

#include <string>

#include "platform/render/Image.h"

namespace engine {

/// Saves images to files.
class ImageWriter {
public:
    /// Writes `image` as an RGBA PNG; false (and one log line) if the image is malformed or the file
    /// cannot be written.
    static bool WritePng(const std::string& path, const Image& image);
};

}  // namespace engine
