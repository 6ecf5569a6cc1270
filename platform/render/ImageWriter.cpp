#include "platform/render/ImageWriter.h"

#include <cstdio>

#include <stb_image_write.h>

namespace engine {

bool ImageWriter::WritePng(const std::string& path, const Image& image) {
    if (path.empty()) {
        std::fprintf(stderr, "render: no path given for the PNG\n");
        return false;
    }
    const std::size_t expected = static_cast<std::size_t>(image.width > 0 ? image.width : 0) *
                                 static_cast<std::size_t>(image.height > 0 ? image.height : 0) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        std::fprintf(stderr, "render: cannot write %s: image %dx%d holds %zu bytes\n", path.c_str(),
                     image.width, image.height, image.rgba.size());
        return false;
    }
    // The flip flag is global to stb; rows here are already top first.
    stbi_flip_vertically_on_write(0);
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        std::fprintf(stderr, "render: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
