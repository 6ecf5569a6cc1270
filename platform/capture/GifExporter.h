#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/capture/GifEncoder.h"
#include "platform/capture/RecordedClip.h"
#include "platform/tasks/ThreadPriority.h"

namespace engine {

/// How an export runs.
struct GifExportSettings {
    GifEncodeSettings encode;
    /// Priority of the export's threads.
    ThreadPriority priority = ThreadPriority::BelowNormal;
    /// Without threads: the encoding units one frame does (see `GifSlicedEncoding`); the default
    /// is about 2 ms of one core here.
    long workPerFrame = 800000;
};

/// What an export reports, always on the main thread, in a frame's per-frame step: progress
/// (0..1, rising) any number of times, then exactly one of completed and failed.
struct GifExportCallbacks {
    std::function<void(const std::shared_ptr<RecordedClip>& clip, float progress)> progress;
    std::function<void(const std::shared_ptr<RecordedClip>& clip, const std::string& path)> completed;
    /// `reason`: a short sentence for the player ("cannot write /x/y.gif: No space left on device").
    std::function<void(const std::shared_ptr<RecordedClip>& clip, const std::string& reason)> failed;
};

/// Exports recorded clips to GIF files in the background: on a worker thread, or where there are
/// none (`HasThreads()`) on the main thread a slice per frame (`FrameSlices`), with the same bytes
/// and callbacks. A file appears under its name only once complete (written beside it, flushed,
/// renamed), readable by all like any other file; a device or a pipe there is written where it is
/// (`FileSystem::WriteFile`).
class GifExporter {
public:
    /// Starts exporting `clip` to `path` and returns at once. Call on the main thread of a running
    /// runtime; the callbacks come in its later frames. A sliced export cut off by the end of the
    /// runtime fails with "the export was cancelled".
    static void Export(std::shared_ptr<RecordedClip> clip, const std::string& path,
                       const GifExportSettings& settings, GifExportCallbacks callbacks);
    /// Encodes and writes on the calling thread; false with `reason` set on failure.
    static bool ExportNow(const RecordedClip& clip, const std::string& path,
                          const GifEncodeSettings& settings, std::string& reason,
                          const GifEncoder::Progress& progress = {});
};

}  // namespace engine
