#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "platform/capture/RecordedClip.h"
#include "platform/render/Image.h"

namespace engine::testing {

/// A clip like the game's: a vertical sky gradient, a still block, a block that slides across and
/// a patch that slowly brightens (as the sky does while the camera rises), `frames` frames of
/// `width` × `height`.
inline ClipFrames MakeSlidingClip(int frames, int width, int height) {
    ClipFrames clip;
    for (int f = 0; f < frames; ++f) {
        Image image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
        const int left = f * width / (frames + 2);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                p[0] = static_cast<std::uint8_t>(90 + 120 * y / height);
                p[1] = static_cast<std::uint8_t>(150 + 60 * y / height);
                p[2] = static_cast<std::uint8_t>(230 - 40 * y / height);
                p[3] = 255;
                if (y > height * 2 / 3 && x > width / 3 && x < width * 2 / 3) {
                    p[0] = 200, p[1] = 120, p[2] = 60;
                }
                if (y < height / 4 && x < width / 4) {
                    p[0] = static_cast<std::uint8_t>(60 + 2 * f), p[1] = static_cast<std::uint8_t>(60 + f);
                }
                if (y > height / 3 && y < height / 2 && x >= left && x < left + width / 5) {
                    p[0] = static_cast<std::uint8_t>(240 - x % 7), p[1] = 80, p[2] = 90;
                }
            }
        }
        clip.push_back(std::move(image));
    }
    return clip;
}

/// A GIF as a viewer shows it: every frame composed over the ones before, with its delay.
struct DecodedGif {
    int width = 0;
    int height = 0;
    /// -1 when the file has no loop block.
    int loop = -1;
    std::vector<int> delays;
    std::vector<Image> frames;
    std::string error;
};

inline DecodedGif DecodeGif(const std::string& path) {
    DecodedGif decoded;
    int status = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &status);
    if (gif == nullptr) {
        decoded.error = GifErrorString(status);
        return decoded;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        decoded.error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &status);
        return decoded;
    }
    decoded.width = gif->SWidth;
    decoded.height = gif->SHeight;
    Image canvas;
    canvas.width = gif->SWidth;
    canvas.height = gif->SHeight;
    canvas.rgba.assign(static_cast<std::size_t>(canvas.width) * canvas.height * 4, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
                const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
                decoded.loop = data.Bytes[1] | (data.Bytes[2] << 8);
            }
        }
        GraphicsControlBlock control;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        control.DelayTime = 0;
        DGifSavedExtensionToGCB(gif, i, &control);
        decoded.delays.push_back(control.DelayTime);
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& desc = image.ImageDesc;
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[y * desc.Width + x];
                if (index == control.TransparentColor) {
                    continue;
                }
                const GifColorType& color = map->Colors[index];
                std::uint8_t* p = canvas.rgba.data() +
                                  (static_cast<std::size_t>(desc.Top + y) * canvas.width + desc.Left + x) * 4;
                p[0] = color.Red, p[1] = color.Green, p[2] = color.Blue, p[3] = 255;
            }
        }
        decoded.frames.push_back(canvas);
    }
    DGifCloseFile(gif, &status);
    return decoded;
}

/// The largest mean absolute difference of one channel (0..255) over the 8 × 8 blocks of two
/// images of one size: a local fault shows even where the rest of the picture is right.
inline double WorstBlockDifference(const Image& a, const Image& b) {
    double worst = 0.0;
    for (int by = 0; by + 8 <= a.height; by += 8) {
        for (int bx = 0; bx + 8 <= a.width; bx += 8) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (int y = by; y < by + 8; ++y) {
                    for (int x = bx; x < bx + 8; ++x) {
                        sum += std::abs(static_cast<int>(a.At(x, y)[c]) - static_cast<int>(b.At(x, y)[c]));
                    }
                }
                worst = std::max(worst, sum / (8 * 8));
            }
        }
    }
    return worst;
}

/// Mean absolute difference per channel (0..255) between two images of one size.
inline double MeanDifference(const Image& a, const Image& b) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            sum += std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c]));
            ++n;
        }
    }
    return n ? sum / static_cast<double>(n) : 0.0;
}

}  // namespace engine::testing
