/*
 * The tests record a headless scene on a fixed clock and inspect the frames of the finished clip.
 * The background's red rises with game time, so a pixel tells when its frame was drawn, which lets
 * the tests check order and age without timestamps. A recording runs from StartRecording through
 * driven frames to StopRecording, which hands the frames to a clip; Reclaim then gives their
 * memory back for the next recording. Much of the checking is about that memory: how much is held,
 * when it is made and who owns it.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "platform/capture/ClipRecorder.h"
#include "tests/platform/capture/CaptureFixture.h"

namespace engine::testing {
namespace {

class ClipRecorderTest : public CaptureFixture {
protected:
    // Records 32 pixels wide at 15 frames a second, so the default 3 seconds make a clip of 45
    // frames. The 999 does not become the clip's height: the 64 by 96 screen gives 48.
    ClipRecorder* AddRecorder(int lengthSeconds = 3) {
        auto* recorder = cameraObject->AddComponent<ClipRecorder>();
        recorder->Setup(true, 32, 999, 15, lengthSeconds);
        return recorder;
    }
};

TEST_F(ClipRecorderTest, KeepsTheLastSecondsAtTheFrameRateInBoundedMemory) {
    ClipRecorder* recorder = AddRecorder();
    driver->RunFrames(2);
    recorder->StartRecording();
    EXPECT_EQ(recorder->ClipWidth(), 32);
    EXPECT_EQ(recorder->ClipHeight(), 48) << "the height keeps the screen's 2:3 aspect";
    // Four bytes a pixel: 32 * 48 * 4 = 6144 bytes a frame.
    const std::size_t frameBytes = 32 * 48 * 4;
    std::size_t most = 0;
    for (int i = 0; i < 600; ++i) {
        driver->RunFrame();
        // Measured after every frame, so that a short-lived peak is caught and not just the level
        // at the end.
        most = std::max(most, recorder->BufferBytes());
    }
    // One frame more than the clip: the one being read back.
    EXPECT_LE(most, (45 + 1) * frameBytes);
    // Taken before the recording stops, as the clip's oldest frame is expected to show the time
    // three seconds before this.
    const double stopTime = runtime->GameTime();
    const std::shared_ptr<RecordedClip> clip = recorder->StopRecording();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(recorder->BufferBytes(), 0u) << "the frames now belong to the clip";
    EXPECT_EQ(clip->FrameCount(), 45);
    EXPECT_EQ(clip->Width(), 32);
    EXPECT_EQ(clip->Height(), 48);
    EXPECT_EQ(clip->FrameRate(), 15);
    EXPECT_EQ(clip->ByteSize(), 45 * frameBytes);

    // Oldest first, and the last three seconds: the background's red grows with game time.
    const ClipFrames& frames = *clip->Frames();
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // Equal values are allowed, since red grows so slowly that neighbouring frames can round
        // to the same byte.
        EXPECT_GE(frames[i].At(16, 24)[0], frames[i - 1].At(16, 24)[0]) << "frame " << i;
    }
    EXPECT_GT(frames.back().At(16, 24)[0], frames.front().At(16, 24)[0] + 20);
    EXPECT_EQ(frames.front().At(0, 0)[3], 255) << "opaque";
    // The expected colour is drawn by the same renderer, so it goes through the same encoding as
    // the recorded frame. Stopping at 10 s, for example, would give a linear red of (10 - 3) / 20
    // = 0.35. The tolerance of 2 allows for rounding and for the frame's exact moment.
    RenderFrame reference;
    CameraView view;
    view.clear = ClearMode::SolidColor;
    view.clearColor = {static_cast<float>(stopTime - 3.0) / 20.0f, 0.25f, 0.5f, 1.0f};
    reference.cameras.push_back(view);
    const Image threeSecondsBefore = renderer->RenderToImage(reference, 4, 4);
    EXPECT_NEAR(frames.front().At(16, 24)[0], threeSecondsBefore.At(0, 0)[0], 2);

    clip->Dispose();
    EXPECT_EQ(clip->FrameCount(), 0);
    EXPECT_EQ(clip->ByteSize(), 0u);
    EXPECT_EQ(clip->Width(), 32) << "the size stays readable";
}

TEST_F(ClipRecorderTest, TheClipsMemoryIsMadeInIdleWorkAndTheFramesAreReadIntoIt) {
    ClipRecorder* recorder = AddRecorder();
    driver->RunFrames(2);
    recorder->StartRecording();
    const std::size_t frameBytes = 32 * 48 * 4;
    EXPECT_EQ(recorder->BufferBytes(), 0u);
    int steps = 0;
    // Runs the idle work to its end before any frame is driven, so memory made here cannot be
    // confused with memory made while recording.
    while (runtime->Idle().RunStep()) {
        ++steps;
    }
    EXPECT_EQ(steps, 1 + 46) << "the read-back's target, then a frame's memory a step: the clip's 45 and "
                                "the one being read";
    EXPECT_EQ(recorder->BufferBytes(), 46 * frameBytes);
    for (int i = 0; i < 240; ++i) {
        driver->RunFrame();
        // The total must stay put while many more frames are taken than the clip keeps, so the
        // oldest frame's memory has to be used again for the newest.
        EXPECT_EQ(recorder->BufferBytes(), 46 * frameBytes) << "frame " << i << " took memory of its own";
    }
    const std::shared_ptr<RecordedClip> clip = recorder->StopRecording();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->FrameCount(), 45);
    EXPECT_GT(clip->Frames()->back().At(16, 24)[0], clip->Frames()->front().At(16, 24)[0]) << "real frames";

    // A recording that reuses a clip's memory needs none made.
    recorder->StartRecording(clip->Reclaim());
    EXPECT_TRUE(runtime->Idle().RunStep()) << "the read-back's target, of the size already";
    EXPECT_TRUE(runtime->Idle().RunStep()) << "one look at the memory";
    EXPECT_FALSE(runtime->Idle().RunStep());
    // Reclaim gave back the clip's 45 frames and the spare one, so the full 46 are held although
    // neither idle step had to make any.
    EXPECT_EQ(recorder->BufferBytes(), 46 * frameBytes);
    // A recorder that goes leaves no work behind.
    runtime->DestroyImmediate(recorder);
    EXPECT_TRUE(runtime->Idle().Empty());
}

TEST_F(ClipRecorderTest, EveryRunsRecorderReadsThroughTheRenderersReadBack) {
    // A reloaded scene brings a new recorder; the target and buffer it reads through stay.
    for (int run = 0; run < 2; ++run) {
        ClipRecorder* recorder = AddRecorder();
        recorder->StartRecording();
        EXPECT_FALSE(renderer->ClipReadback().Pending()) << run;
        // A frame taken is read through it until a later frame finds the copy done.
        bool read = false;
        for (int frame = 0; frame < 6; ++frame) {
            driver->RunFrame();
            // Looked at after each frame, because a copy is pending only between the frame that
            // starts it and a later one that collects it.
            read = read || renderer->ClipReadback().Pending();
        }
        EXPECT_TRUE(read) << run << ": the frames were read through the renderer's read-back";
        EXPECT_NE(recorder->StopRecording(), nullptr);
        // Stopping must also settle a copy still under way; otherwise the next recorder would
        // start with the previous one's frame pending.
        EXPECT_FALSE(renderer->ClipReadback().Pending()) << run << ": taken into the clip";
        runtime->DestroyImmediate(recorder);
    }
}

TEST_F(ClipRecorderTest, FramesAreOpaqueWhateverAlphaTheFrameHas) {
    // Makes the scene itself leave a translucent frame, so opaque results can only come from the
    // recorder's side.
    cameraObject->GetComponent<TimeColoredBackground>()->alpha = 0.25f;
    ClipRecorder* recorder = AddRecorder();
    driver->RunFrames(2);
    recorder->StartRecording();
    driver->RunSeconds(1.0);
    const std::shared_ptr<RecordedClip> clip = recorder->StopRecording();
    ASSERT_NE(clip, nullptr);
    ASSERT_GE(clip->FrameCount(), 10);
    std::size_t notOpaque = 0;
    for (const Image& frame : *clip->Frames()) {
        // Starts at 3 and steps by 4 to visit only the alpha bytes.
        for (std::size_t i = 3; i < frame.rgba.size(); i += 4) {
            notOpaque += frame.rgba[i] != 255 ? 1 : 0;
        }
    }
    EXPECT_EQ(notOpaque, 0u);
    // Had the alpha been multiplied into the colour, the linear green would be 0.25 * 0.25 =
    // 0.0625 and come out far darker.
    EXPECT_NEAR(clip->Frames()->back().At(16, 24)[1], 136, 2) << "the colours stay (green 0.25, encoded)";
}

TEST_F(ClipRecorderTest, WithoutAWindowOnlyTheFramesTakenAreDrawn) {
    ClipRecorder* recorder = AddRecorder();
    driver->RunFrames(5);
    // Nothing has asked for a frame yet, so the five driven frames were simulated without being
    // drawn.
    EXPECT_EQ(system->FramesDrawn(), 0);
    recorder->StartRecording();
    driver->RunSeconds(2.0);
    // Two seconds at 15 frames a second need 30 pictures; more would mean that unrecorded frames
    // are drawn as well.
    EXPECT_EQ(system->FramesDrawn(), 30);
    const auto clip = recorder->StopRecording();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->FrameCount(), 30);
    driver->RunSeconds(1.0);
    EXPECT_EQ(system->FramesDrawn(), 30) << "a stopped recorder asks for nothing";
}

TEST_F(ClipRecorderTest, AShortRunGivesAShortClipAndNoRunNoClip) {
    ClipRecorder* recorder = AddRecorder();
    EXPECT_EQ(recorder->StopRecording(), nullptr) << "never started";
    recorder->StartRecording();
    // Callers must expect null even after a successful start, when the run ends before its first
    // frame is taken.
    EXPECT_EQ(recorder->StopRecording(), nullptr) << "no frame taken yet";
    recorder->StartRecording();
    driver->RunSeconds(1.0);
    const auto clip = recorder->StopRecording();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->FrameCount(), 15);
    // The length follows from the frames held: 15 frames / 15 a second = 1 second.
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
}

TEST_F(ClipRecorderTest, ANewRecordingReadsIntoTheLastClipsMemory) {
    ClipRecorder* recorder = AddRecorder();
    recorder->StartRecording();
    driver->RunSeconds(1.0);
    std::shared_ptr<RecordedClip> first = recorder->StopRecording();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->FrameCount(), 15);
    std::set<const std::uint8_t*> memory;
    for (const Image& frame : *first->Frames()) {
        // Pixel buffers are recognised by address, so the test can tell later whether the second
        // clip lives in the same memory.
        memory.insert(frame.rgba.data());
    }
    ClipFrames reclaimed = first->Reclaim();
    EXPECT_TRUE(first->IsDisposed());
    // The 15 frames, and the one the recorder had ready for the 16th.
    ASSERT_EQ(reclaimed.size(), 16u);

    // Moved, because a copy would hold its pixels at other addresses and none would match those
    // noted above.
    recorder->StartRecording(std::move(reclaimed));
    const std::size_t frameBytes = 32 * 48 * 4;
    std::size_t most = 0;
    for (int i = 0; i < 300; ++i) {
        driver->RunFrame();
        most = std::max(most, recorder->BufferBytes());
    }
    EXPECT_LE(most, (45 + 1) * frameBytes);
    const std::shared_ptr<RecordedClip> second = recorder->StopRecording();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->FrameCount(), 45);
    int reused = 0;
    for (const Image& frame : *second->Frames()) {
        reused += memory.count(frame.rgba.data()) != 0 ? 1 : 0;
        EXPECT_EQ(frame.width, 32);
        EXPECT_EQ(frame.rgba.size(), frameBytes);
    }
    // The set holds only the 15 buffers that carried frames, so the spare sixteenth is not counted
    // here even if it is used again.
    EXPECT_EQ(reused, 15) << "every frame of the first clip holds one of the second";
    const ClipFrames& frames = *second->Frames();
    EXPECT_GT(frames.back().At(16, 24)[0], frames.front().At(16, 24)[0] + 20) << "and newer pictures";
}

TEST_F(ClipRecorderTest, AClipAnExportStillHoldsIsNotHandedBack) {
    ClipRecorder* recorder = AddRecorder();
    recorder->StartRecording();
    driver->RunSeconds(1.0);
    std::shared_ptr<RecordedClip> clip = recorder->StopRecording();
    ASSERT_NE(clip, nullptr);
    // Holding this pointer plays the part of an export still reading the frames while the clip's
    // owner wants the memory back.
    const std::shared_ptr<const ClipFrames> exporting = clip->Frames();
    // A deep copy of the pixels, kept to show afterwards that the shared frame was not written
    // over.
    const Image copy = exporting->front();
    // The clip counts as disposed either way, but frames that someone else still holds stay with
    // that holder. Handing them back would let a new recording draw over pictures being exported.
    const ClipFrames reclaimed = clip->Reclaim();
    EXPECT_TRUE(clip->IsDisposed());
    EXPECT_EQ(reclaimed.size(), 1u) << "only the memory no frame was read into";
    ASSERT_EQ(exporting->size(), 15u) << "the export keeps every frame";
    EXPECT_EQ(exporting->front().rgba, copy.rgba);
}

TEST_F(ClipRecorderTest, ADestroyedRecorderLeavesTheRendererAlone) {
    ClipRecorder* recorder = AddRecorder();
    recorder->StartRecording();
    driver->RunSeconds(0.5);
    // Proves that the hook was there to begin with; without this the check after the destruction
    // could pass for nothing.
    ASSERT_TRUE(system->GetRenderer().HasAfterMainCamera()) << "recording reads each frame";
    runtime->DestroyImmediate(recorder);
    EXPECT_FALSE(system->GetRenderer().HasAfterMainCamera()) << "no frame calls into the destroyed recorder";
    // With no window, frames are drawn only on request, so one is asked for to make the renderer
    // run past the point where the recorder was hooked in.
    system->RequestFrame();
    driver->RunFrames(3);
    const Image picture = system->Capture();
    EXPECT_GT(picture.width, 0) << "the renderer draws on";
}

}  // namespace
}  // namespace engine::testing
