/*
 * Plays the game by queuing pointer events and prints one JSON line for each run it reports.
 * AfterFrame is the engine: it reads the game state and either steps the screen tour, opens a run,
 * waits out the game over, or decides whether to tap. Between those calls the game's events reach
 * the On... handlers, which tally the open run in counters and flags. Those are cleared when a run
 * opens and read when Report prints it, so inRun_ has to stay set until the report is out.
 */
#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "game/course/SliderScript.h"
#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerTrigger.h"
#include "game/progress/ScoreManager.h"
#include "game/replay/ReplayCode.h"
#include "game/replay/RunRecorder.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {
// Seconds the bot waits on the game-over screen before it restarts, as a player would.
constexpr double kGameOverPause = 0.15;
// The in-game screen's picture is taken once the stack has grown to this score.
constexpr int kPlayingPictureScore = 4;
// Counted in frames of the fixed clock. A larger value makes the bot tap earlier, since TapSlack
// takes it off the time left.
float kLatencyFrames = 1.5f;

bool Playing() {
    return GameManager::Instance() != nullptr &&
           GameManager::Instance()->GetGameState() == GameState::Playing;
}
}  // namespace

AutoPlayer::AutoPlayer(engine::Runtime& runtime, const Settings& settings, std::ostream& out)
    : runtime_(runtime), settings_(settings), out_(out), tour_(runtime, settings.capture) {
    // Each pair added here is removed in the destructor, because the events would otherwise keep
    // calling into a bot that is gone.
    SliderScript::PlayerStandOnTopOfSlider.Add(this, &AutoPlayer::OnLanding);
    SliderScript::PlayerMissSlider.Add(this, &AutoPlayer::OnMiss);
    GameManager::PlayerStandOnMidPoint.Add(this, &AutoPlayer::OnMidPoint);
    GameManager::PlayerHitCoin.Add(this, &AutoPlayer::OnCoin);
    PlayerTrigger::Die.Add(this, &AutoPlayer::OnSideHit);
    PlayerController::PlayerDied.Add(this, &AutoPlayer::OnPlayerDied);
    RunRecorder::RunRecorded.Add(this, &AutoPlayer::OnRunRecorded);
}

AutoPlayer::~AutoPlayer() {
    SliderScript::PlayerStandOnTopOfSlider.Remove(this, &AutoPlayer::OnLanding);
    SliderScript::PlayerMissSlider.Remove(this, &AutoPlayer::OnMiss);
    GameManager::PlayerStandOnMidPoint.Remove(this, &AutoPlayer::OnMidPoint);
    GameManager::PlayerHitCoin.Remove(this, &AutoPlayer::OnCoin);
    PlayerTrigger::Die.Remove(this, &AutoPlayer::OnSideHit);
    PlayerController::PlayerDied.Remove(this, &AutoPlayer::OnPlayerDied);
    RunRecorder::RunRecorded.Remove(this, &AutoPlayer::OnRunRecorded);
}

void AutoPlayer::OnRunRecorded(const Replay& replay) {
    // inRun_ stays set through the game-over pause, so a recording that arrives during the pause
    // still gets into the run's line.
    if (inRun_) {
        replayCode_ = EncodeReplayCode(replay);
        runTicks_ = replay.claimed.ticks;
    }
}

void AutoPlayer::OnLanding() {
    if (inRun_ && Playing()) {
        ++landings_;
    }
}

void AutoPlayer::OnMiss() {
    if (inRun_ && Playing()) {
        ++misses_;
    }
}

void AutoPlayer::OnMidPoint() {
    if (inRun_) {
        ++bonus_;
    }
}

void AutoPlayer::OnCoin() {
    if (inRun_ && Playing()) {
        ++coins_;
    }
}

void AutoPlayer::OnSideHit() {
    // Set without looking at inRun_: a hit between runs does no harm, as the flag is cleared when
    // the next run opens.
    sideHit_ = true;
}

void AutoPlayer::OnPlayerDied() {
    if (!inRun_ || died_) {
        return;
    }
    // The side sensor's own event may reach this bot after the death it caused, so the
    // cause is settled after the frame; the tilt has to be read now, before the body tumbles.
    died_ = true;
    tiltedAtDeath_ =
        PlayerController::TipsOver(PlayerController::Instance()->GetTransform().LocalEulerAngles());
}

// A side hit outranks a tilt, and a tilt outranks the floor: a player who touched the side and was
// also tipped over counts as "side". "ended" means no death was seen, as when Finish cuts a run
// short.
std::string AutoPlayer::Cause() const {
    if (!died_) {
        return "ended";
    }
    return sideHit_ ? "side" : tiltedAtDeath_ ? "tilt" : "floor";
}

SliderScript* ApproachingSlider(const engine::Runtime& runtime) {
    SliderScript* newest = nullptr;
    for (engine::GameObject* object : runtime.SceneObjects()) {
        auto* slider = object->GetComponent<SliderScript>();
        // Sliders that have already reported are skipped even if they still move; among the rest
        // the highest sequence number wins.
        if (slider != nullptr && slider->IsMoving() && !slider->HasReported() &&
            (newest == nullptr || slider->Sequence() > newest->Sequence())) {
            newest = slider;
        }
    }
    return newest;
}

// Works out slack as the time until the slider is under the feet, less the input delay, less the
// flight time. With 1.0 s to go, 0.03 s of delay and 0.8 s in the air, 0.17 s are left to wait.
// `slack` is written just when the result is true.
bool TapSlack(const engine::Runtime& runtime, const SliderScript& slider, float& slack) {
    PlayerController* player = PlayerController::Instance();
    auto* body = slider.GetGameObject().GetComponent<engine::Rigidbody>();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (player == nullptr || body == nullptr || world == nullptr) {
        return false;
    }
    const engine::Vector3 velocity = body->Velocity();
    const float speed = glm::length(velocity);
    // A slider at rest has no arrival time, and the divisions by speed below need it to be above
    // zero.
    if (speed <= 0.0f) {
        return false;
    }
    // The offset is projected on the direction of travel, so any distance across that direction is
    // ignored. The time turns negative once the slider's middle has passed the feet.
    const engine::Vector3 feet = player->GetTransform().Position();
    const engine::Vector3 top = slider.GetTransform().Position();
    // Seconds until the slider's middle passes under the player's feet.
    const float untilCentre = glm::dot(feet - top, velocity / speed) / speed;
    // Seconds from take-off until the feet come down into the landing zone over the
    // slider's top, which is when the slider stops.
    const float g = -world->gravity.y;
    const float v = player->characterJumpSpeed;
    // A top below the feet counts as level with them, so the rise is at least the landing zone's
    // height.
    const float rise = std::max(top.y - feet.y, 0.0f) + tuning::kLandingZoneTop;
    // Solves v*t - g*t*t/2 = rise. With v = 5, g = 10 and rise = 0.8, disc is 25 - 16 = 9, and the
    // larger root (5 + 3) / 10 = 0.8 s is the way down; the smaller, 0.2 s, is the way up. A
    // negative disc means the jump cannot reach that height.
    const float disc = v * v - 2.0f * g * rise;
    if (g <= 0.0f || disc < 0.0f) {
        return false;
    }
    const float airTime = (v + std::sqrt(disc)) / g;
    // A tap is read in the next frame and lifts off in the one after.
    const float latency = kLatencyFrames * runtime.FixedClockDelta();
    slack = untilCentre - latency - airTime;
    return true;
}

void AutoPlayer::AfterFrame() {
    GameManager* game = GameManager::Instance();
    if (game == nullptr || Done()) {
        return;
    }
    // After the last report the tour alone is stepped, until it is no longer busy and Done() turns
    // true.
    if (runsReported_ >= settings_.runs) {
        tour_.Step();
        return;
    }
    const GameState state = game->GetGameState();
    if (state == GameState::Prepare) {
        if (!startPlanned_) {
            startPlanned_ = true;
            tour_.PlanStart();
        }
        tour_.Step();
        return;
    }
    // The first frame seen in Playing opens the run. The reset must cover everything Report and
    // Cause read, or one run's figures would leak into the next. gameOverAt_ at -1 means that no
    // game over has been seen yet.
    if (state == GameState::Playing && !inRun_) {
        inRun_ = true;
        runStartFrame_ = runtime_.FrameCount();
        runSeed_ = RunSeeds::CurrentRunSeed();
        replayCode_.clear();
        runTicks_ = 0;
        runEndFrame_ = 0;
        landings_ = bonus_ = misses_ = coins_ = 0;
        sideHit_ = false;
        died_ = false;
        tiltedAtDeath_ = false;
        gameOverAt_ = -1.0;
    }
    if (!inRun_) {
        tour_.Step();
        return;
    }
    if (state == GameState::GameOver) {
        // The first game-over frame notes the time and the frame; later ones wait out the pause,
        // which the run's frame count therefore leaves out.
        if (gameOverAt_ < 0.0) {
            gameOverAt_ = runtime_.GameTime();
            runEndFrame_ = runtime_.FrameCount();
        } else if (runtime_.GameTime() - gameOverAt_ >= kGameOverPause) {
            // Report raises runsReported_, so it has to come before PlanGameOver compares it: with
            // 3 runs asked for, the argument is true after the first and second and false after
            // the third.
            Report(Cause());
            inRun_ = false;
            tour_.PlanGameOver(runsReported_ < settings_.runs);
        }
        return;
    }
    PlayerController* player = PlayerController::Instance();
    Quillo::ScoreManager* score = Quillo::ScoreManager::Instance();
    // After a tap in frame 100, frames 101 and 102 are passed over. The player may still be
    // grounded then, and a second tap would be queued for the same jump.
    if (player == nullptr || !player->IsGrounded() || runtime_.FrameCount() <= lastTapFrame_ + 2) {
        return;
    }
    // A bot told to stop earlier takes the picture at its stop score.
    const int pictureScore =
        settings_.stopAt > 0 ? std::min(kPlayingPictureScore, settings_.stopAt) : kPlayingPictureScore;
    if (score != nullptr && score->Score() >= pictureScore) {
        tour_.CaptureOnce("playing");
    }
    // No more taps are queued, but the run stays open, so its game over is still noticed and
    // reported.
    if (settings_.stopAt > 0 && score != nullptr && score->Score() >= settings_.stopAt) {
        return;
    }
    const SliderScript* target = ApproachingSlider(runtime_);
    float slack = 0.0f;
    const float frame = runtime_.FixedClockDelta();
    // Slack shrinks by about a frame each frame, so the half-frame limit picks the frame nearest
    // to the ideal moment: at 0.6 frames the bot waits, and at -0.4 it taps. Two frames late or
    // more, it holds the tap back.
    if (target != nullptr && TapSlack(runtime_, *target, slack) && slack <= 0.5f * frame &&
        slack > -2.0f * frame) {
        engine::InputEvent tap;
        tap.type = engine::InputEvent::Type::PointerDown;
        tap.x = static_cast<float>(runtime_.ScreenWidth()) / 2.0f;
        tap.y = static_cast<float>(runtime_.ScreenHeight()) * 0.6f;
        runtime_.QueueInput(tap);
        // The release is queued together with the press and at the same point, so no pointer is
        // left held down.
        engine::InputEvent release = tap;
        release.type = engine::InputEvent::Type::PointerUp;
        runtime_.QueueInput(release);
        lastTapFrame_ = runtime_.FrameCount();
    }
}

void AutoPlayer::Finish() {
    // A run already in its game-over pause is reported here with its real cause, as died_ is set
    // by then.
    if (inRun_ && runsReported_ < settings_.runs) {
        Report(Cause());
        inRun_ = false;
    }
}

void AutoPlayer::Report(const std::string& cause) {
    ++runsReported_;
    Quillo::ScoreManager* score = Quillo::ScoreManager::Instance();
    // An end frame below the start frame means the run never reached its game over, so the count
    // goes up to the current frame. A run from frame 120 to 720 gives 600.
    const std::uint64_t end = runEndFrame_ >= runStartFrame_ ? runEndFrame_ : runtime_.FrameCount();
    out_ << "{\"run\":" << runsReported_ << ",\"seed\":" << runSeed_
         << ",\"score\":" << (score != nullptr ? score->Score() : 0)
         << ",\"best\":" << (score != nullptr ? score->HighScore() : 0) << ",\"coins\":" << coins_
         << ",\"landings\":" << landings_ << ",\"bonus\":" << bonus_ << ",\"misses\":" << misses_
         << ",\"cause\":\"" << cause << "\",\"frames\":" << (end - runStartFrame_);
    // A run that ended has its replay: `blockhop verify` plays it again, `--replay` shows it.
    if (!replayCode_.empty()) {
        out_ << ",\"ticks\":" << runTicks_ << ",\"replay\":\"" << replayCode_ << "\"";
    }
    // std::endl flushes, so a reader of the output gets each run's line as soon as it is reported.
    out_ << "}" << std::endl;
}
