#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/RecordedClip.h"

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

    /// Whether `frames` can be encoded; false with `error` set as Encode would.
    static bool CheckFrames(const ClipFrames& frames, int frameRate, std::string& error);
    /// The quality libimagequant aims at for a `gifQuality` setting (see `GifEncodeSettings`).
    static int TargetQuality(int quality);
    /// Delay of frame `index` in centiseconds, chosen so that any first n frames last
    /// ceil(n × 100 / frameRate) cs: the whole clip lasts its length (15 fps: 7, 7, 6, ...).
    static int FrameDelay(int index, int frameRate);
};

/// The encoding of GifEncoder::Encode done a slice at a time on the calling thread, for a build
/// without threads: the same steps in the same order, so the same bytes. A unit of work is about
/// one pixel looked at once; a slice ends once its budget is spent, after the unit that spent it.
class GifSlicedEncoding {
public:
    /// Checks the frames at once (see `Failed`); the work starts with the first Advance.
    GifSlicedEncoding(std::shared_ptr<const ClipFrames> frames, int frameRate,
                      const GifEncodeSettings& settings);
    ~GifSlicedEncoding();
    GifSlicedEncoding(const GifSlicedEncoding&) = delete;
    GifSlicedEncoding& operator=(const GifSlicedEncoding&) = delete;

    /// Does one slice of about `budget` units; does nothing once finished.
    void Advance(long budget);
    /// True once the GIF is complete or the encoding failed.
    bool Finished() const;
    /// True when it failed; `Error()` says why.
    bool Failed() const;
    const std::string& Error() const;
    /// The fraction done so far (0..1, rising; as Encode reports it, so below 1 until written).
    float Progress() const;
    /// The GIF once finished.
    std::vector<std::uint8_t>& Gif();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
