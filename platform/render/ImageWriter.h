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
    /// The same for a frame dump: as complete and in place when it returns, but left to the system to
    /// write out, as dumps are many and not precious (a power cut may lose the latest).
    static bool WritePngDump(const std::string& path, const Image& image);

private:
    static bool Write(const std::string& path, const Image& image, bool flushed);
};

}  // namespace engine
