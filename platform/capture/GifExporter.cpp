/*
 * Takes a clip's frames through encoding and then writing, on a background job, in per-frame
 * slices, or directly for a caller that waits. The first two routes send progress and the outcome
 * back as closures posted to the main thread's queue; the direct one returns its outcome. Encoding
 * reports less than 1, so the code here reports 1 itself, and only after the write has succeeded.
 */
#include "platform/capture/GifExporter.h"

#include <algorithm>
#include <cstdio>

#include "platform/system/FileSystem.h"
#include "platform/system/Threads.h"
#include "platform/tasks/BackgroundJobs.h"
#include "platform/tasks/FrameSlices.h"
#include "platform/tasks/MainThreadQueue.h"

namespace engine {

namespace {

using Callbacks = std::shared_ptr<GifExportCallbacks>;

// Passes `ok` through unchanged, so that callers can log a failed encoding and chain the write
// with && in one condition.
bool Encoded(bool ok, const std::string& path, const std::string& reason) {
    if (!ok) {
        std::fprintf(stderr, "gif: export to %s failed: %s\n", path.c_str(), reason.c_str());
    }
    return ok;
}

bool Write(const std::vector<std::uint8_t>& gif, const std::string& path, std::string& reason) {
    // The string is built from an iterator range, so zero bytes inside the GIF are kept rather
    // than ending the data.
    if (!FileSystem::WriteFile(path, std::string(gif.begin(), gif.end()))) {
        reason = FileSystem::LastError();
        std::fprintf(stderr, "gif: %s\n", reason.c_str());
        return false;
    }
    return true;
}

bool EncodeAndWrite(const ClipFrames& frames, int frameRate, const std::string& path,
                    const GifEncodeSettings& settings, std::string& reason,
                    const GifEncoder::Progress& progress) {
    std::vector<std::uint8_t> gif;
    // `reason` is bound by reference, so the log sees what Encode put there although both are
    // arguments of one call. A failed encoding short-circuits the write, and no file is touched.
    if (!Encoded(GifEncoder::Encode(frames, frameRate, settings, gif, reason, progress), path, reason) ||
        !Write(gif, path, reason)) {
        return false;
    }
    // Calling an empty std::function throws, and `progress` is optional.
    if (progress) {
        progress(1.0f);
    }
    return true;
}

void PostProgress(const std::shared_ptr<RecordedClip>& clip, const Callbacks& callbacks, float progress) {
    // The closure runs after this function has returned, perhaps from another thread, so it holds
    // the clip and callbacks by shared pointer and the value by copy.
    MainThreadQueue::Post([clip, callbacks, progress] {
        if (callbacks->progress) {
            callbacks->progress(clip, progress);
        }
    });
}

void PostEnd(const std::shared_ptr<RecordedClip>& clip, const Callbacks& callbacks, bool ok,
             const std::string& path, const std::string& reason) {
    MainThreadQueue::Post([clip, callbacks, ok, path, reason] {
        if (ok && callbacks->completed) {
            callbacks->completed(clip, path);
        } else if (!ok && callbacks->failed) {
            callbacks->failed(clip, reason);
        }
    });
}

/// The export without threads: encoding slices, then the write in a frame of its own.
void ExportInSlices(const std::shared_ptr<RecordedClip>& clip, std::shared_ptr<const ClipFrames> frames,
                    int frameRate, const std::string& path, const GifExportSettings& settings,
                    const Callbacks& callbacks) {
    auto encoding = std::make_shared<GifSlicedEncoding>(std::move(frames), frameRate, settings.encode);
    auto reported = std::make_shared<float>(0.0f);
    // At least one unit, so a setting of 0 or less still moves the encoding forward each frame.
    const long budget = std::max(1L, settings.workPerFrame);
    FrameSlices::Start(
        [clip, callbacks, encoding, reported, path, budget] {
            // Returning false asks for another call. The slice that completes the encoding returns
            // false too, which leaves the write to the next call.
            if (!encoding->Finished()) {
                encoding->Advance(budget);
                // Posts only when the fraction has risen: two slices that both end at 0.25 give
                // one callback.
                if (encoding->Progress() > *reported) {
                    *reported = encoding->Progress();
                    PostProgress(clip, callbacks, *reported);
                }
                return false;
            }
            // A copy, because Write may replace the text with its own reason.
            std::string reason = encoding->Error();
            const bool ok =
                Encoded(!encoding->Failed(), path, reason) && Write(encoding->Gif(), path, reason);
            if (ok) {
                PostProgress(clip, callbacks, 1.0f);
            }
            PostEnd(clip, callbacks, ok, path, reason);
            return true;
        },
        [clip, callbacks] { PostEnd(clip, callbacks, false, "", "the export was cancelled"); });
}

}  // namespace

void GifExporter::Export(std::shared_ptr<RecordedClip> clip, const std::string& path,
                         const GifExportSettings& settings, GifExportCallbacks callbacks) {
    // Comes before the branches because even the failure for a released clip is reported through
    // the queue.
    MainThreadQueue::EnsureDrained();
    auto shared = std::make_shared<GifExportCallbacks>(std::move(callbacks));
    if (!clip || clip->IsDisposed()) {
        // Posted rather than called here, so the caller gets this failure the same way as a later
        // one. The clip passed on may be null.
        MainThreadQueue::Post([clip, shared] {
            if (shared->failed) {
                shared->failed(clip, "the clip has been released");
            }
        });
        return;
    }
    // Taken now, the frames outlive a Dispose that comes while the export runs.
    std::shared_ptr<const ClipFrames> frames = clip->Frames();
    const int frameRate = clip->FrameRate();
    if (!HasThreads()) {
        ExportInSlices(clip, std::move(frames), frameRate, path, settings, shared);
        return;
    }
    // The job's own copy of `frames` keeps the pixels alive until the closure is destroyed, so
    // dereferencing it needs no further check.
    BackgroundJobs::Start([clip, frames, frameRate, path, settings, shared] {
        SetCurrentThreadPriority(settings.priority);
        std::string reason;
        const auto progress = [clip, shared](float done) { PostProgress(clip, shared, done); };
        const bool ok = EncodeAndWrite(*frames, frameRate, path, settings.encode, reason, progress);
        PostEnd(clip, shared, ok, path, reason);
    });
}

bool GifExporter::ExportNow(const RecordedClip& clip, const std::string& path,
                            const GifEncodeSettings& settings, std::string& reason,
                            const GifEncoder::Progress& progress) {
    // This local hold keeps the frames for the whole call. Unlike Export, nothing is posted:
    // `progress` is called straight from the encoding threads.
    const std::shared_ptr<const ClipFrames> frames = clip.Frames();
    if (!frames) {
        reason = "the clip has been released";
        return false;
    }
    return EncodeAndWrite(*frames, clip.FrameRate(), path, settings, reason, progress);
}

}  // namespace engine
