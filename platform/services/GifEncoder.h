#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/RecordedClip.h"

namespace engine {

/// How a clip is turned into a GIF.
struct GifEncodeSettings {
    /// Negative: play once (no loop block); 0: loop for ever; n > 0: the loop count n.
    int loop = 0;
    /// 0..100. libimagequant aims at min(100, 1.25 × quality) and accepts whatever it reaches, so
    /// the default 80 aims at 100: the full 255-colour palette, which keeps the clip's smooth sky.
    int quality = 80;
    /// Threads that quantise and compress; 0 or less: one per core.
    int threads = 0;
};

/// Encodes frames into an animated GIF in memory: one palette of up to 255 colours for the whole
/// clip (index 255 is transparent), each later frame written only where it visibly changed and
/// cropped to that rectangle, frames compressed in parallel. Safe to run on any thread; one call
/// uses its own threads and no shared state.
class GifEncoder {
public:
    /// Called from the encoding threads with the fraction done (0..1, rising).
    using Progress = std::function<void(float)>;

    /// `frames` must be non-empty, opaque and all `width` × `height`. False with `error` set
    /// (a short reason) when the frames are unusable or quantising fails.
    static bool Encode(const ClipFrames& frames, int frameRate, const GifEncodeSettings& settings,
                       std::vector<std::uint8_t>& gif, std::string& error, const Progress& progress = {});

    /// The quality libimagequant aims at for a `gifQuality` setting (see `GifEncodeSettings`).
    static int TargetQuality(int quality);
    /// Delay of frame `index` in centiseconds, chosen so that any first n frames last
    /// ceil(n × 100 / frameRate) cs: the whole clip lasts its length (15 fps: 7, 7, 6, ...).
    static int FrameDelay(int index, int frameRate);
};

}  // namespace engine
