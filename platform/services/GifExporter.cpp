/*
 * Turns a recorded clip into a GIF file, either in the background (Export) or before returning
 * (ExportNow). Both go through EncodeAndWrite, which encodes in memory and then writes the file.
 * Export takes the clip's frames on the calling thread, works on them in a background job and
 * sends progress and outcome back through MainThreadQueue.
 */
#include "platform/services/GifExporter.h"

#include <cstdio>

#include "platform/services/BackgroundJobs.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/system/FileSystem.h"

namespace engine {

namespace {

// On false, `reason` holds the encoder's or the file system's explanation, which is also logged.
// Nothing is written to `path` unless encoding succeeded.
bool EncodeAndWrite(const ClipFrames& frames, int frameRate, const std::string& path,
                    const GifEncodeSettings& settings, std::string& reason,
                    const GifEncoder::Progress& progress) {
    std::vector<std::uint8_t> gif;
    if (!GifEncoder::Encode(frames, frameRate, settings, gif, reason, progress)) {
        std::fprintf(stderr, "gif: export to %s failed: %s\n", path.c_str(), reason.c_str());
        return false;
    }
    // Built from the iterators, the string keeps the GIF's zero bytes; building it from a plain
    // char pointer would stop at the first one.
    if (!FileSystem::WriteFileAtomic(path, std::string(gif.begin(), gif.end()))) {
        reason = FileSystem::LastError();
        std::fprintf(stderr, "gif: %s\n", reason.c_str());
        return false;
    }
    // An empty std::function throws when called, and `progress` is optional. The 1 sent here comes
    // after the write, so it also means the file is there.
    if (progress) {
        progress(1.0f);
    }
    return true;
}

}  // namespace

void GifExporter::Export(std::shared_ptr<RecordedClip> clip, const std::string& path,
                         const GifExportSettings& settings, GifExportCallbacks callbacks) {
    MainThreadQueue::EnsureDrained();
    // One shared set of callbacks serves the job and its posted calls, and lives until the last of
    // them is gone.
    auto shared = std::make_shared<GifExportCallbacks>(std::move(callbacks));
    if (!clip || clip->IsDisposed()) {
        // A null clip ends here too, so `failed` must be ready to get a null clip.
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
    BackgroundJobs::Start([clip, frames, frameRate, path, settings, shared] {
        SetCurrentThreadPriority(settings.priority);
        std::string reason;
        // The encoder calls this from its own threads; it only posts, so the game's callback does
        // not run on them.
        const auto progress = [clip, shared](float progress) {
            MainThreadQueue::Post([clip, shared, progress] {
                if (shared->progress) {
                    shared->progress(clip, progress);
                }
            });
        };
        const bool ok = EncodeAndWrite(*frames, frameRate, path, settings.encode, reason, progress);
        MainThreadQueue::Post([clip, shared, ok, path, reason] {
            if (ok && shared->completed) {
                shared->completed(clip, path);
            } else if (!ok && shared->failed) {
                shared->failed(clip, reason);
            }
        });
    });
}

// Blocks until the file is written or has failed. Unlike in Export, `progress` is not posted: it
// runs directly on the encoder's threads, and on the caller's for the final 1.
bool GifExporter::ExportNow(const RecordedClip& clip, const std::string& path,
                            const GifEncodeSettings& settings, std::string& reason,
                            const GifEncoder::Progress& progress) {
    const std::shared_ptr<const ClipFrames> frames = clip.Frames();
    if (!frames) {
        reason = "the clip has been released";
        return false;
    }
    return EncodeAndWrite(*frames, clip.FrameRate(), path, settings, reason, progress);
}

}  // namespace engine
