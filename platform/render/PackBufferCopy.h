#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Image.h"

namespace engine {

/// Copies the `width` × `height` RGBA pixels that a read-back left in the bound pixel-pack buffer into
/// `out`, top row first (GL reads bottom up), and unbinds the buffer. The browser build, which cannot
/// map a buffer, copies it into `webCopy` first. False when the buffer cannot be read.
bool CopyPackBufferTopRowFirst(int width, int height, std::vector<std::uint8_t>& webCopy, Image& out);

}  // namespace engine
