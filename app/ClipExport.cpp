/*
 * Saves the last run's clip to disk after play has ended. ExportLastClip first runs frames until
 * the sharer holds a clip, then writes the frames as PNGs, then exports the GIF, leaving out
 * whichever the options do not name. Frames have to keep running throughout, since both the clip
 * and the export's callbacks arrive while they run.
 */
#include "app/ClipExport.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "game/sharing/ScreenshotSharer.h"
#include "platform/capture/GifExporter.h"
#include "platform/capture/RecordedClip.h"
#include "platform/core/FixedClockDriver.h"
#include "platform/core/Runtime.h"
#include "platform/render/ImageWriter.h"

namespace {

std::shared_ptr<engine::RecordedClip> WaitForClip(engine::FixedClockDriver& driver) {
    // The recorder stops half a second after the game over; a few seconds of frames is plenty.
    std::shared_ptr<engine::RecordedClip> clip;
    // Taking a copy of the shared pointer keeps the clip alive for the caller, whatever the sharer
    // does with its own. If no usable clip turns up within the limit of 300, the result is null.
    driver.RunUntil(
        [&clip] {
            const Quillo::ScreenshotSharer* sharer = Quillo::ScreenshotSharer::Instance();
            if (sharer != nullptr && sharer->RecordedClip && !sharer->RecordedClip->IsDisposed()) {
                clip = sharer->RecordedClip;
            }
            return clip != nullptr;
        },
        300);
    return clip;
}

bool WriteFrames(const engine::RecordedClip& clip, const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "blockhop: cannot make the folder %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return false;
    }
    const auto frames = clip.Frames();
    for (std::size_t i = 0; i < frames->size(); ++i) {
        char name[32];
        // Padding to three digits keeps names in order up to f999: frame 7 becomes f007.png, while
        // frame 1000 becomes f1000.png.
        std::snprintf(name, sizeof name, "/f%03zu.png", i);
        // The first failed write stops the dump; pictures already written stay in the folder.
        if (!engine::ImageWriter::WritePngDump(folder + name, (*frames)[i])) {
            return false;
        }
    }
    return true;
}

bool ExportGif(engine::Runtime& runtime, const std::shared_ptr<engine::RecordedClip>& clip,
               const std::string& path) {
    const Quillo::ScreenshotSharer& sharer = *Quillo::ScreenshotSharer::Instance();
    engine::GifExportSettings settings;
    settings.encode.loop = sharer.gifLoop;
    settings.encode.quality = sharer.gifQuality;
    settings.priority = sharer.gifThreadPriority;
    // The callbacks hold references to these two locals, so this function must not return before
    // one of them has run.
    bool ended = false;
    bool ok = false;
    engine::GifExportCallbacks callbacks;
    callbacks.completed = [&](const std::shared_ptr<engine::RecordedClip>&, const std::string&) {
        ended = ok = true;
    };
    callbacks.failed = [&](const std::shared_ptr<engine::RecordedClip>&, const std::string& reason) {
        std::fprintf(stderr, "blockhop: the GIF export failed: %s\n", reason.c_str());
        ended = true;
    };
    engine::GifExporter::Export(clip, path, settings, callbacks);
    // The same path as the share screen's: the export's callbacks arrive in later frames.
    engine::FixedClockDriver driver(runtime);
    // Runs until a callback sets `ended`, with no limit on frames. The short sleep keeps the loop
    // from spinning while the export works.
    while (!ended) {
        driver.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ok;
}

}  // namespace

bool ExportLastClip(engine::Runtime& runtime, const Options& options) {
    engine::FixedClockDriver driver(runtime);
    const std::shared_ptr<engine::RecordedClip> clip = WaitForClip(driver);
    if (!clip) {
        std::fprintf(stderr, "blockhop: the last run left no clip to export\n");
        return false;
    }
    // A failed frame dump returns before the GIF export is started.
    if (!options.clipFrames.empty() && !WriteFrames(*clip, options.clipFrames)) {
        return false;
    }
    return options.exportGif.empty() || ExportGif(runtime, clip, options.exportGif);
}
