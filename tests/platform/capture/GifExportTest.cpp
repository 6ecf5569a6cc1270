/*
 * Runs GIF exports through a real runtime and checks what comes out: the callbacks, the file on
 * disk and its decoded pictures. The fixture makes a temporary folder and a synthetic clip, then
 * its Export helper starts an export and steps frames until a callback reports the end, so the
 * same test bodies cover the worker and the sliced path. Further tests call the encoder and the
 * sliced encoding directly, without the exporter or a file, and hold them to byte-identical
 * results for different slice sizes and thread counts. The last group counts thread starts while
 * the calling thread is pinned to some of its CPUs.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/capture/GifExporter.h"
#include "platform/core/FixedClockDriver.h"
#include "platform/core/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/system/Threads.h"
#include "platform/tasks/BackgroundJobs.h"
#include "platform/tasks/FrameSlices.h"
#include "platform/tasks/MainThreadQueue.h"
#include "tests/platform/capture/GifTestSupport.h"
#include "tests/platform/system/DiskFull.h"
#include "tests/support/ThreadStarts.h"

namespace engine::testing {
namespace {

// Several expectations rest on these numbers: 45 frames at 15 fps last 3 s, which is 300 in GIF
// delay units of a hundredth of a second.
constexpr int kWidth = 96;
constexpr int kHeight = 144;
constexpr int kFrames = 45;
constexpr int kFps = 15;

// Every export test runs with threads (a worker) and without (slices over frames on the main thread).
class GifExportTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The reset comes before the thread choice and the clip, so it cannot undo either of them.
        StaticState::ResetAll();
        ForceNoThreads(!GetParam());
        // mkdtemp writes the generated name over the X characters, so the pattern must be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/blockhop-gif-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        clip =
            std::make_shared<RecordedClip>(MakeSlidingClip(kFrames, kWidth, kHeight), kWidth, kHeight, kFps);
    }
    void TearDown() override {
        // Jobs must be finished before the folder goes, or a worker could still be writing into it
        // while it is deleted.
        BackgroundJobs::WaitForAll();
        std::filesystem::remove_all(folder);
        StaticState::ResetAll();
    }

    // What the callbacks of one export reported. The vectors keep repeated calls, so a test can
    // tell one ending from two; the two flags stay true once any callback has set them.
    struct Outcome {
        std::vector<float> progress;
        /// The frame each progress call came in.
        std::vector<std::uint64_t> progressFrames;
        std::vector<std::string> completed;
        std::vector<std::string> failed;
        bool offMainThread = false;
        bool duringExportCall = false;
    };

    /// Exports on the worker and runs frames until the export has ended (bounded).
    Outcome Export(const std::string& path, GifExportSettings settings = {}) {
        Outcome outcome;
        const std::thread::id main = std::this_thread::get_id();
        // True only while GifExporter::Export is on the stack, so a callback that sees it set was
        // called from inside that call instead of from a later frame.
        bool inCall = true;
        // The lambdas hold references to locals of this function, so they may run only until it
        // returns.
        GifExportCallbacks callbacks;
        const auto check = [&] {
            outcome.offMainThread |= std::this_thread::get_id() != main;
            outcome.duringExportCall |= inCall;
        };
        callbacks.progress = [&](const std::shared_ptr<RecordedClip>& c, float p) {
            check();
            EXPECT_EQ(c, clip);
            outcome.progress.push_back(p);
            outcome.progressFrames.push_back(runtime.FrameCount());
        };
        callbacks.completed = [&](const std::shared_ptr<RecordedClip>&, const std::string& p) {
            check();
            outcome.completed.push_back(p);
        };
        callbacks.failed = [&](const std::shared_ptr<RecordedClip>&, const std::string& reason) {
            check();
            outcome.failed.push_back(reason);
        };
        GifExporter::Export(clip, path, settings, callbacks);
        inCall = false;
        FixedClockDriver driver(runtime);
        // Each pass sleeps at least 1 ms to give a worker time, so an export that hangs is given
        // up after 20 s or more. Both vectors are then empty, and the callers' checks for one
        // ending fail.
        for (int i = 0; i < 20000 && outcome.completed.empty() && outcome.failed.empty(); ++i) {
            driver.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Anything posted after the end would show up in these frames.
        BackgroundJobs::WaitForAll();
        // With the jobs done, these frames give the main thread the chance to deliver what they
        // posted. A second ending would make a vector two long and break the callers' expectation
        // of exactly one.
        driver.RunFrames(3);
        return outcome;
    }

    Runtime runtime;
    std::string folder;
    std::shared_ptr<RecordedClip> clip;
};

// GIF delays are whole hundredths of a second, so most rates need uneven delays. The expected
// values are the steps of a running total rounded up: at 15 fps the frames end at 6.67, 13.33 and
// 20, rounded to 7, 14 and 20, which gives 7, 7, 6.
TEST(GifFrameDelay, DelaysAddUpToTheClipLength) {
    struct Case {
        int fps;
        std::vector<int> firstDelays;
    };
    const Case cases[] = {
        {15, {7, 7, 6, 7, 7, 6}}, {10, {10, 10, 10}}, {30, {4, 3, 3, 4}}, {24, {5, 4, 4, 4, 4, 4}}};
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.firstDelays.size(); ++i) {
            EXPECT_EQ(GifEncoder::FrameDelay(static_cast<int>(i), c.fps), c.firstDelays[i])
                << c.fps << " fps, frame " << i;
        }
        // Rounding must not build up over a longer clip: 60 frames at 15 fps have to come to
        // exactly 400.
        for (int seconds = 1; seconds <= 4; ++seconds) {
            int sum = 0;
            for (int i = 0; i < seconds * c.fps; ++i) {
                sum += GifEncoder::FrameDelay(i, c.fps);
            }
            EXPECT_EQ(sum, seconds * 100) << c.fps << " fps over " << seconds << " s";
        }
    }
}

// The expected targets scale the setting by 100/80 and clamp it to 0..100: 40 gives 50, 80 gives
// 100, 120 would give 150 and is held at 100, and -5 is held at 0.
TEST(GifQuality, DefaultAimsAtFullQuality) {
    const std::pair<int, int> cases[] = {{80, 100}, {100, 100}, {40, 50}, {0, 0}, {-5, 0}, {120, 100}};
    for (const auto& [quality, target] : cases) {
        EXPECT_EQ(GifEncoder::TargetQuality(quality), target) << quality;
    }
}

TEST_P(GifExportTest, WritesAGifThatPlaysTheClip) {
    const std::string path = folder + "/animated_screenshot.gif";
    const Outcome outcome = Export(path);
    // The streamed text is evaluated only when the assertion fails, and then the vector has an
    // element, so front() is valid there.
    ASSERT_EQ(outcome.failed.size(), 0u) << outcome.failed.front();
    ASSERT_EQ(outcome.completed.size(), 1u);
    EXPECT_EQ(outcome.completed.front(), path);
    EXPECT_FALSE(outcome.offMainThread);
    EXPECT_FALSE(outcome.duringExportCall);
    ASSERT_FALSE(outcome.progress.empty());
    // Equal neighbours pass here, since sorted means not falling; the sliced test below asks for a
    // strict rise.
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_FLOAT_EQ(outcome.progress.back(), 1.0f);

    const DecodedGif gif = DecodeGif(path);
    ASSERT_TRUE(gif.error.empty()) << gif.error;
    EXPECT_EQ(gif.width, kWidth);
    EXPECT_EQ(gif.height, kHeight);
    // Zero is the GIF loop count for playing without end; DecodeGif would leave -1 if the file had
    // no loop block.
    EXPECT_EQ(gif.loop, 0);
    ASSERT_EQ(gif.frames.size(), static_cast<std::size_t>(kFrames));
    int total = 0;
    for (int delay : gif.delays) {
        total += delay;
    }
    // Three seconds of clip in hundredths: the uneven 7, 7, 6 delays average out over the 45
    // frames.
    EXPECT_EQ(total, 300);
    const ClipFrames& source = *clip->Frames();
    for (int f = 0; f < kFrames; ++f) {
        // Palette colours cannot match the source exactly, hence the tolerances. The mean allows
        // under 2 levels of 255 over the whole picture, and the block check allows under 5 in any
        // 8 × 8 block and channel, so a small damaged area is not averaged away. The blocks tile
        // 96 × 144 without a remainder.
        EXPECT_LT(MeanDifference(gif.frames[f], source[f]), 2.0) << "frame " << f;
        EXPECT_LT(WorstBlockDifference(gif.frames[f], source[f]), 5.0) << "frame " << f;
    }

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask covers the read bits of owner, group and others, and all three must be set.
    EXPECT_EQ(info.st_mode & 0444, 0444u) << "the player and other programs must be able to read it";
    // A default-made directory iterator is the end, so the distance is the number of entries: the
    // GIF alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
        << "no temporary file is left";
}

TEST_P(GifExportTest, LaterFramesHoldOnlyWhatChanged) {
    const std::string path = folder + "/clip.gif";
    ASSERT_EQ(Export(path).completed.size(), 1u);
    int status = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &status);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    // The first frame has nothing beneath it, so it must cover the whole canvas.
    EXPECT_EQ(gif->SavedImages[0].ImageDesc.Width * gif->SavedImages[0].ImageDesc.Height, kWidth * kHeight);
    // The limit is 72 rows. In a clip 144 high the sliding block fills rows 49 to 71 and the
    // brightening patch rows 0 to 35, so even one rectangle around both just fits, while a frame
    // stored whole would not.
    for (int i = 1; i < gif->ImageCount; ++i) {
        const GifImageDesc& desc = gif->SavedImages[i].ImageDesc;
        // Only the sliding block moves: a band around it, not the whole picture.
        EXPECT_LE(desc.Height, kHeight / 2) << "frame " << i;
    }
    DGifCloseFile(gif, &status);
}

TEST_P(GifExportTest, LoopSettingIsWrittenAsGiven) {
    // The -1 case expects no loop block in the file at all, as that is what DecodeGif reports with
    // -1; 0 and 3 are read back from the block.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {-1, -1}};
    for (const auto& [loop, written] : cases) {
        GifExportSettings settings;
        settings.encode.loop = loop;
        const std::string path = folder + "/loop" + std::to_string(loop) + ".gif";
        ASSERT_EQ(Export(path, settings).completed.size(), 1u);
        EXPECT_EQ(DecodeGif(path).loop, written) << loop;
    }
}

TEST_P(GifExportTest, ClipDisposedDuringTheExportStillExports) {
    const std::string path = folder + "/clip.gif";
    GifExportCallbacks callbacks;
    // Both endings raise the same counter, so the loop also stops on a failure; the frame count of
    // the decoded file then tells whether the export succeeded.
    int ended = 0;
    callbacks.completed = [&](const std::shared_ptr<RecordedClip>&, const std::string&) { ++ended; };
    callbacks.failed = [&](const std::shared_ptr<RecordedClip>&, const std::string&) { ++ended; };
    GifExporter::Export(clip, path, {}, callbacks);
    // No frame has run since the export was asked for. All 45 pictures can reach the file only if
    // the export keeps the frames alive without the clip.
    clip->Dispose();
    const bool disposed = clip->IsDisposed();
    FixedClockDriver driver(runtime);
    for (int i = 0; i < 20000 && ended == 0; ++i) {
        driver.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(disposed);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(DecodeGif(path).frames.size(), static_cast<std::size_t>(kFrames));
}

TEST_P(GifExportTest, UnwritableFolderEndsInOneFailure) {
    // A regular file used as a folder makes opening the path fail with "Not a directory" for any
    // user, whereas missing permissions would not stop root.
    const std::string notAFolder = folder + "/plain-file";
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the export starts.
    std::ofstream(notAFolder) << "x";
    const std::string path = notAFolder + "/clip.gif";
    const Outcome outcome = Export(path);
    EXPECT_TRUE(outcome.completed.empty());
    ASSERT_EQ(outcome.failed.size(), 1u);
    EXPECT_NE(outcome.failed.front().find(path), std::string::npos) << outcome.failed.front();
    EXPECT_NE(outcome.failed.front().find("Not a directory"), std::string::npos) << outcome.failed.front();
    EXPECT_FALSE(outcome.offMainThread);
}

TEST_P(GifExportTest, FullDiskEndsInOneFailureAndLeavesNoFile) {
    const std::string path = folder + "/clip.gif";
    // Declared outside the block so that it outlives the disk limit, which covers the export alone
    // and is gone before the folder is inspected.
    Outcome outcome;
    {
        DiskFull full(4096);
        outcome = Export(path);
    }
    EXPECT_TRUE(outcome.completed.empty());
    ASSERT_EQ(outcome.failed.size(), 1u);
    EXPECT_NE(outcome.failed.front().find("cannot write " + path), std::string::npos)
        << outcome.failed.front();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0)
        << "the partial file is removed";
}

TEST_P(GifExportTest, TheFileHasTheBytesOfTheEncoderWhereverItRan) {
    const std::string path = folder + "/clip.gif";
    ASSERT_EQ(Export(path).completed.size(), 1u);
    std::vector<std::uint8_t> expected;
    std::string error;
    GifEncodeSettings one;
    // One thread is the reference for both parameters: the worker and the slices must each give
    // the bytes of a plain single-threaded encode.
    one.threads = 1;
    ASSERT_TRUE(GifEncoder::Encode(*clip->Frames(), kFps, one, expected, error)) << error;
    std::ifstream in(path, std::ios::binary);
    // The empty braces become a default stream iterator, which marks the end of input, so the
    // whole file is read.
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, expected);
}

// The parameter is whether threads may be used: SetUp turns them off when it is false.
INSTANTIATE_TEST_SUITE_P(Threads, GifExportTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return test.param ? "OnAWorker" : "InSlicesOnTheMainThread";
                         });

// A type of its own lets these tests be instantiated for the sliced path alone while they share
// the fixture.
class GifSlicedExportTest : public GifExportTest {};

TEST_P(GifSlicedExportTest, TheFramesGoOnWhileProgressRisesAndNoThreadStarts) {
    const std::string path = folder + "/clip.gif";
    const int startsBefore = ThreadStartsSoFar();
    GifExportSettings settings;
    // A small budget spreads the export over many frames, without which the check for at least ten
    // progress calls could not hold.
    settings.workPerFrame = 200000;
    const std::uint64_t firstFrame = runtime.FrameCount();
    const Outcome outcome = Export(path, settings);
    EXPECT_EQ(ThreadStartsSoFar(), startsBefore);
    ASSERT_EQ(outcome.completed.size(), 1u);
    EXPECT_FALSE(outcome.duringExportCall);
    // A slice per frame: progress comes in many frames, rising each time, up to the whole.
    ASSERT_GE(outcome.progress.size(), 10u);
    for (std::size_t i = 1; i < outcome.progress.size(); ++i) {
        EXPECT_GT(outcome.progress[i], outcome.progress[i - 1]) << i;
        // A strict rise in frame numbers means that no two progress calls share a frame.
        EXPECT_GT(outcome.progressFrames[i], outcome.progressFrames[i - 1]) << i;
    }
    EXPECT_GT(outcome.progressFrames.front(), firstFrame);
    EXPECT_FLOAT_EQ(outcome.progress.back(), 1.0f);
}

TEST_P(GifSlicedExportTest, ExportingStartsNothingBeforeTheNextFrame) {
    const std::string path = folder + "/clip.gif";
    int ended = 0;
    GifExportCallbacks callbacks;
    callbacks.completed = [&](const std::shared_ptr<RecordedClip>&, const std::string&) { ++ended; };
    GifExporter::Export(clip, path, {}, callbacks);
    EXPECT_EQ(FrameSlices::Running(), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    FixedClockDriver driver(runtime);
    // In this mode the work moves on with the frames themselves, so the loop needs no sleep, just
    // a limit of 1000 frames.
    EXPECT_TRUE(driver.RunUntil([&] { return ended == 1; }, 1000));
    EXPECT_EQ(FrameSlices::Running(), 0);
}

TEST_P(GifSlicedExportTest, TheRuntimeEndingMidWayCancelsItWithOneFailureAndNoFile) {
    const std::string path = folder + "/clip.gif";
    std::vector<std::string> failed;
    int completed = 0;
    GifExportCallbacks callbacks;
    callbacks.completed = [&](const std::shared_ptr<RecordedClip>&, const std::string&) { ++completed; };
    callbacks.failed = [&](const std::shared_ptr<RecordedClip>&, const std::string& reason) {
        failed.push_back(reason);
    };
    GifExportSettings settings;
    // Half the budget of the progress test above, which needs at least ten frames, so three frames
    // cannot finish this export and the runtime really ends in the middle of it.
    settings.workPerFrame = 100000;
    GifExporter::Export(clip, path, settings, callbacks);
    FixedClockDriver driver(runtime);
    driver.RunFrames(3);
    runtime.DestroyAllObjects();
    MainThreadQueue::Drain();
    // The second drain runs whatever the first may have left queued, so a failure reported twice
    // would be counted.
    MainThreadQueue::Drain();
    EXPECT_EQ(completed, 0);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.front(), "the export was cancelled");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(FrameSlices::Running(), 0);
}

// Only false is given, as these tests look at FrameSlices and at the absence of thread starts.
INSTANTIATE_TEST_SUITE_P(Threads, GifSlicedExportTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool>&) { return "InSlicesOnTheMainThread"; });

TEST(GifSlicedEncodingTest, SmallerSlicesTakeMoreCallsAndGiveTheSameBytes) {
    const auto frames = std::make_shared<const ClipFrames>(MakeSlidingClip(30, 96, 144));
    std::vector<std::uint8_t> reference;
    std::string error;
    ASSERT_TRUE(GifEncoder::Encode(*frames, 15, {}, reference, error)) << error;
    int previousCalls = 0;
    // The budgets must stay in falling order, because each call count is compared with the one
    // before. The first is large enough for the whole encode in one call; the last, 1, shows that
    // Advance gets on even with the least budget, or the loop would not end.
    for (long budget : {1L << 40, 1000000L, 200000L, 50000L, 1L}) {
        GifSlicedEncoding encoding(frames, 15, {});
        int calls = 0;
        float progress = 0.0f;
        while (!encoding.Finished()) {
            encoding.Advance(budget);
            ++calls;
            EXPECT_GE(encoding.Progress(), progress);
            progress = encoding.Progress();
        }
        ASSERT_FALSE(encoding.Failed()) << encoding.Error();
        EXPECT_EQ(encoding.Gif(), reference) << budget;
        if (budget == 1L << 40) {
            EXPECT_EQ(calls, 1);
        } else {
            EXPECT_GT(calls, previousCalls) << budget;
        }
        previousCalls = calls;
    }
}

TEST(GifSlicedEncodingTest, UnusableFramesFailAtOnceAsTheEncoderWould) {
    ClipFrames uneven = MakeSlidingClip(3, 16, 16);
    // The middle frame is 8 × 8 between two of 16 × 16, so looking at the first frame alone would
    // not reveal the mismatch.
    uneven[1] = MakeSlidingClip(1, 8, 8).front();
    const struct {
        std::shared_ptr<const ClipFrames> frames;
        int frameRate;
        std::string error;
    } cases[] = {
        {std::make_shared<const ClipFrames>(), 15, "the clip has no frames"},
        {std::make_shared<const ClipFrames>(uneven), 15, "the clip's frames differ in size"},
        {std::make_shared<const ClipFrames>(MakeSlidingClip(2, 16, 16)), 0,
         "the clip's size or frame rate is not usable"},
        {nullptr, 15, "the clip has been released"},
    };
    for (const auto& c : cases) {
        GifSlicedEncoding encoding(c.frames, c.frameRate, {});
        // Checked before any Advance: the constructor itself has to find the problem. The later
        // Advance must then leave the output empty.
        EXPECT_TRUE(encoding.Finished());
        EXPECT_TRUE(encoding.Failed());
        EXPECT_EQ(encoding.Error(), c.error);
        encoding.Advance(1000);
        EXPECT_TRUE(encoding.Gif().empty());
    }
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST(GifEncoderDeterminism, TheSameClipGivesTheSameBytesWhateverTheThreads) {
    const ClipFrames frames = MakeSlidingClip(30, 96, 144);
    std::vector<std::uint8_t> reference;
    std::string error;
    GifEncodeSettings settings;
    settings.threads = 1;
    ASSERT_TRUE(GifEncoder::Encode(frames, 15, settings, reference, error)) << error;
    // One thread is encoded again on purpose, which shows that a repeated run gives the same bytes
    // before the thread count is varied.
    for (int threads : {1, 2, 3, 8}) {
        settings.threads = threads;
        std::vector<std::uint8_t> gif;
        ASSERT_TRUE(GifEncoder::Encode(frames, 15, settings, gif, error)) << error;
        EXPECT_EQ(gif, reference) << threads << " threads";
    }
}

// A picture of far more than 256 colours fills the palette: the index kept for "unchanged" must still
// hold no colour of its own, or the pixels given it would show nothing.
TEST(GifEncoderPalette, AClipOfThousandsOfColoursNeverPaintsWithTheTransparentIndex) {
    Image image;
    image.width = 96;
    image.height = 96;
    image.rgba.resize(96 * 96 * 4);
    // The 9216 pixels are 36 times what a palette of 256 can hold. The product wraps at 32 bits
    // and its top three bytes become the colour: i = 1 gives 0x9E3779B1, so red 158, green 55 and
    // blue 121.
    for (std::size_t i = 0; i < 96 * 96; ++i) {
        // Scattered colours: no palette of fewer than 256 reaches the quality asked for.
        const std::uint32_t hash = static_cast<std::uint32_t>(i) * 2654435761u;
        image.rgba[i * 4] = static_cast<std::uint8_t>(hash >> 24);
        image.rgba[i * 4 + 1] = static_cast<std::uint8_t>(hash >> 16);
        image.rgba[i * 4 + 2] = static_cast<std::uint8_t>(hash >> 8);
        image.rgba[i * 4 + 3] = 255;
    }
    std::vector<std::uint8_t> gif;
    std::string error;
    // Two identical pictures leave the second frame with nothing changed, the case the "unchanged"
    // index exists for.
    ASSERT_TRUE(GifEncoder::Encode({image, image}, 15, GifEncodeSettings{}, gif, error)) << error;
    char pattern[] = "/tmp/blockhop-gif-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/colours.gif";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(gif.data()), gif.size());
    const DecodedGif decoded = DecodeGif(path);
    std::filesystem::remove_all(pattern);
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    ASSERT_EQ(decoded.frames.size(), 2u);
    // The first frame paints every pixel: none may come out transparent.
    int unpainted = 0;
    // Index 3 is the first alpha byte. DecodeGif starts from a canvas of zeros and sets alpha to
    // 255 where it paints, so a zero marks a pixel that was skipped as transparent.
    for (std::size_t at = 3; at < decoded.frames[0].rgba.size(); at += 4) {
        unpainted += decoded.frames[0].rgba[at] == 0 ? 1 : 0;
    }
    EXPECT_EQ(unpainted, 0);
}

// Threads this encode started with the calling thread allowed only `cpus` of its CPUs (all: 0).
int ThreadStartsOfAnEncode(const ClipFrames& frames, int threads, int cpus) {
    // The old mask is kept so it can be put back; otherwise later tests in this process would stay
    // pinned. The checks are EXPECT because ASSERT needs a void function and would return before
    // the restore.
    cpu_set_t before;
    CPU_ZERO(&before);
    EXPECT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    if (cpus > 0) {
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        // Picks the lowest CPUs the thread may already use, since the allowed ones need not start
        // at 0: with 2, 3 and 5 allowed and cpus = 2, it keeps 2 and 3.
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < cpus; ++cpu) {
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &pinned);
                ++kept;
            }
        }
        EXPECT_EQ(::sched_setaffinity(0, sizeof pinned, &pinned), 0);
    }
    GifEncodeSettings settings;
    settings.threads = threads;
    std::vector<std::uint8_t> gif;
    std::string error;
    const int startsBefore = ThreadStartsSoFar();
    EXPECT_TRUE(GifEncoder::Encode(frames, 15, settings, gif, error)) << error;
    const int started = ThreadStartsSoFar() - startsBefore;
    EXPECT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
    return started;
}

TEST(GifEncoderWorkers, APinnedProcessEncodesWithAWorkerPerCpuItMayUse) {
    // With fewer than three CPUs, the pinned and unpinned runs could not differ in the last check.
    if (UsableCores() < 3) {
        GTEST_SKIP() << "needs three CPUs to tell two from all";
    }
    const ClipFrames frames = MakeSlidingClip(30, 96, 144);
    EXPECT_EQ(ThreadStartsOfAnEncode(frames, 0, 1), 0) << "one CPU: the calling thread alone";
    // Asking for two threads outright measures the starts that two workers cost, so the checks
    // below compare against it without assuming a number.
    const int two = ThreadStartsOfAnEncode(frames, 2, 0);
    EXPECT_GT(two, 0);
    EXPECT_EQ(ThreadStartsOfAnEncode(frames, 0, 2), two) << "two CPUs: two workers";
    EXPECT_GT(ThreadStartsOfAnEncode(frames, 0, 0), two) << "unpinned: one per CPU";
}

}  // namespace
}  // namespace engine::testing
