#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AutoPlayer.h"
#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/player/PlayerController.h"
#include "game/player/RunTaps.h"
#include "game/progress/ScoreManager.h"
#include "game/replay/ReplayCode.h"
#include "game/replay/ReplayVerifier.h"
#include "game/replay/RunRecorder.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameProcess.h"

namespace {

struct RecordedRuns {
    std::vector<Replay> replays;
    void OnRecorded(const Replay& replay) { replays.push_back(replay); }
};

// Frame lengths a display gives: steady at several rates, and uneven.
const struct {
    const char* name;
    std::vector<float> frames;
} kDisplays[] = {
    {"60 Hz", {1.0f / 60.0f}},
    {"144 Hz", {1.0f / 144.0f}},
    {"30 Hz", {1.0f / 30.0f}},
    {"uneven", {0.004f, 0.031f, 0.017f, 0.009f, 0.052f, 0.002f}},
};

class ReplayRatesTest : public GameFixture {
protected:
    ReplayRatesTest() { RunRecorder::RunRecorded.Add(&recorded, &RecordedRuns::OnRecorded); }
    ~ReplayRatesTest() override { RunRecorder::RunRecorded.Remove(&recorded, &RecordedRuns::OnRecorded); }

    bool Over() { return GameManager::Instance()->GetGameState() == GameState::GameOver; }

    /// Plays a run on `frames` (repeated) as a player would, tapping when the bot's reckoning says so
    /// until the score reaches `stopAt`; then the next slider ends it. The run's replay, if it ended.
    std::optional<Replay> Play(const std::vector<float>& frames, int stopAt) {
        LoadScene();
        StartRun();
        for (int frame = 0; frame < 8000 && !Over(); ++frame) {
            runtime->Step(frames[static_cast<std::size_t>(frame) % frames.size()]);
            SliderScript* slider = ApproachingSlider(*runtime);
            float slack = 0.0f;
            if (slider != nullptr && PlayerController::Instance()->IsGrounded() &&
                Quillo::ScoreManager::Instance()->Score() < stopAt && TapSlack(*runtime, *slider, slack) &&
                slack <= 0.0f && slack > -0.05f) {
                Tap();
            }
        }
        if (recorded.replays.empty()) {
            return std::nullopt;
        }
        return recorded.replays.back();
    }

    RecordedRuns recorded;
};

// A run played at any frame rate is a pure function of its seed and its taps: the headless verifier,
// a process of its own on the fixed tick, plays its replay to exactly its claimed end.
TEST_F(ReplayRatesTest, ARunAtAnyFrameRateVerifiesHeadlessToItsClaimedResult) {
    for (const auto& display : kDisplays) {
        SCOPED_TRACE(display.name);
        recorded.replays.clear();
        const std::optional<Replay> replay = Play(display.frames, 6);
        ASSERT_TRUE(replay.has_value()) << "the run never ended";
        EXPECT_GE(replay->claimed.score, 3);
        EXPECT_GE(replay->tapTicks.size(), 3u);
        const GameRun verify = RunGameProcess({"verify", EncodeReplayCode(*replay)});
        EXPECT_EQ(verify.code, 0) << verify.out << verify.err;
        ReplayVerdict expected;
        expected.valid = true;
        expected.replay = *replay;
        expected.simulated = replay->claimed;
        EXPECT_EQ(verify.out, ReplayVerdictJson(expected) + "\n");
    }
}

// The same replay, watched in the game at another frame rate, plays the same run to the same end.
TEST_F(ReplayRatesTest, AReplayWatchedAtAnotherRateEndsInTheSameState) {
    const std::optional<Replay> original = Play(kDisplays[3].frames, 5);
    ASSERT_TRUE(original.has_value());
    for (const auto& display : kDisplays) {
        SCOPED_TRACE(display.name);
        recorded.replays.clear();
        LoadScene();
        RunSeeds::SetNextRunSeed(original->seed);
        RunTaps::PlayScript(original->tapTicks);
        StartRun();
        for (int frame = 0; frame < 8000 && !Over(); ++frame) {
            // A tap of the watcher's own changes nothing in a replay.
            if (frame % 7 == 0) {
                Tap();
            }
            runtime->Step(display.frames[static_cast<std::size_t>(frame) % display.frames.size()]);
        }
        RunTaps::StopScript();
        ASSERT_EQ(recorded.replays.size(), 1u);
        EXPECT_EQ(recorded.replays[0].claimed, original->claimed);
        EXPECT_EQ(recorded.replays[0].tapTicks, original->tapTicks);
    }
}

}  // namespace
