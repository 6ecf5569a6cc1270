#include "platform/render/ImageWriter.h"

#include <cstdio>
#include <string>

#include <stb_image_write.h>

#include "platform/system/FileSystem.h"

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
    std::string bytes;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &bytes, image.width, image.height, 4, image.rgba.data(),
                               image.width * 4) == 0) {
        std::fprintf(stderr, "render: cannot encode %s\n", path.c_str());
        return false;
    }
    // Encoded first and written in one checked step, so a full disk is reported instead of leaving a cut
    // file.
    if (!FileSystem::WriteFile(path, bytes)) {
        std::fprintf(stderr, "render: %s\n", FileSystem::LastError().c_str());
        return false;
    }
    return true;
}

}  // namespace engine
