/*
 * Reads a picture out of the bound pixel-pack buffer, reversing the order of its rows on the way,
 * and leaves no pack buffer bound whether or not it succeeds.
 */
#include "platform/render/PackBufferCopy.h"

#include <cstddef>
#include <cstring>

#include "platform/render/Gl.h"

namespace engine {

bool CopyPackBufferTopRowFirst(int width, int height, std::vector<std::uint8_t>& webCopy, Image& out) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = row * static_cast<std::size_t>(height);
#ifdef __EMSCRIPTEN__
    webCopy.resize(bytes);
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), webCopy.data());
    const std::uint8_t* bottomUp = webCopy.data();
#else
    (void)webCopy;
    // Mapping waits for a read-back still under way; the pointer holds only until the unmap below,
    // so the rows are copied before it.
    const auto* bottomUp = static_cast<const std::uint8_t*>(
        glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT));
#endif
    if (bottomUp == nullptr) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(bytes);
    // The one copy out of the buffer takes the rows in the order the picture wants them.
    for (int y = 0; y < height; ++y) {
        // With a height of 3, row 0 of the picture comes from row 2 of the buffer.
        std::memcpy(out.rgba.data() + row * static_cast<std::size_t>(y),
                    bottomUp + row * static_cast<std::size_t>(height - 1 - y), row);
    }
#ifndef __EMSCRIPTEN__
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
#endif
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return true;
}

}  // namespace engine
