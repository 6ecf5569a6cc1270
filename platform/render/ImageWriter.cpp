#include "platform/render/ImageWriter.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <png.h>

#include "platform/system/FileSystem.h"

namespace engine {

namespace {

// Level 1 without row filters: a game frame (flat faces, a sky gradient, text) compresses to about the
// size of the default level at a fraction of the time; on the game's screens the Sub filter made files
// 10-25 % larger and the encoding 20-40 % slower, as flat areas repeat as they are.
constexpr int kCompressionLevel = 1;

void Append(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void Flush(png_structp) {}

// libpng reports errors by long jump; nothing here owns anything a jump would skip.
bool Encode(const Image& image, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.At(0, y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool ImageWriter::WritePng(const std::string& path, const Image& image) {
    return Write(path, image, true);
}

bool ImageWriter::WritePngDump(const std::string& path, const Image& image) {
    return Write(path, image, false);
}

bool ImageWriter::Write(const std::string& path, const Image& image, bool flushed) {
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
    std::string bytes;
    if (!Encode(image, bytes)) {
        std::fprintf(stderr, "render: cannot encode %s\n", path.c_str());
        return false;
    }
    // Encoded first and written in one checked step, so a full disk is reported instead of leaving a cut
    // file.
    if (!FileSystem::WriteFile(path, bytes,
                               flushed ? FileSystem::Durability::Flushed : FileSystem::Durability::Cached)) {
        std::fprintf(stderr, "render: %s\n", FileSystem::LastError().c_str());
        return false;
    }
    return true;
}

}  // namespace engine
