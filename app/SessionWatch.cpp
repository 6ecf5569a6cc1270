#include "app/SessionWatch.h"

#include <utility>
#include <vector>

#include "game/characters/CharacterManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/RunSeeds.h"
#include "game/player/MouseDetector.h"
#include "game/player/RunTaps.h"
#include "game/progress/CoinManager.h"
#include "game/progress/ScoreManager.h"
#include "game/replay/ReplayCode.h"
#include "game/runs/Challenge.h"
#include "game/runs/RunKeeper.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/services/Alerts.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/GameServices.h"
#include "platform/store/Settings.h"
#include "platform/store/SettingsStore.h"

// Answers that arrive while a replay plays wait for its end: a sign-in's record then lands in the
// player's own progress, not in the copy.
struct SessionWatch::Held {
    bool watching = false;
    std::vector<std::function<void()>> answers;
};

namespace {

// A skip plays the rest of the run this many times faster: the same ticks, the same end, in a moment.
constexpr float kSkipTimeScale = 40.0f;
constexpr const char* kBadgeName = "ReplayBadge";

// The game services while a replay plays: nothing reaches the board or the achievements, and a
// sign-in's read goes to the player's own services, its answer held until the watch ends.
class QuietGameServices final : public engine::GameServices {
public:
    QuietGameServices(engine::GameServices& own, std::shared_ptr<SessionWatch::Held> held)
        : own_(own), held_(std::move(held)) {}
    bool IsInitialized() const override { return own_.IsInitialized(); }
    void Init() override {}
    void ShowLeaderboardUI() override {}
    void ShowAchievementsUI() override {}
    void ReportScore(std::int64_t, const std::string&) override {}
    void LoadLocalUserScore(
        const std::string& leaderboardName,
        std::function<void(const std::string&, std::optional<std::int64_t>)> callback) override {
        own_.LoadLocalUserScore(
            leaderboardName, [held = held_, callback = std::move(callback)](
                                 const std::string& name, std::optional<std::int64_t> score) {
                if (held->watching) {
                    held->answers.push_back([callback, name, score] { callback(name, score); });
                } else {
                    callback(name, score);
                }
            });
    }
    void UnlockAchievement(const std::string&) override {}

private:
    engine::GameServices& own_;
    std::shared_ptr<SessionWatch::Held> held_;
};

std::unique_ptr<engine::SettingsStore> CopyInMemory(const engine::SettingsStore& from) {
    auto copy = engine::SettingsStore::OpenInMemory();
    for (const engine::SettingsStore::Entry& entry : from.List()) {
        if (entry.isInt) {
            copy->SetInt(entry.key, static_cast<int>(entry.intValue));
        } else {
            copy->SetString(entry.key, entry.stringValue);
        }
    }
    return copy;
}

}  // namespace

SessionWatch::SessionWatch(engine::Runtime& runtime) : runtime_(runtime), held_(std::make_shared<Held>()) {
    GameManager::GameStateChanged.Add(this, &SessionWatch::OnGameStateChanged);
    MouseDetector::MouseDown.Add(this, &SessionWatch::OnTap);
    runtime_.AddSystem(this);
}

SessionWatch::~SessionWatch() {
    if (watching_) {
        End();
    }
    runtime_.RemoveSystem(this);
    GameManager::GameStateChanged.Remove(this, &SessionWatch::OnGameStateChanged);
    MouseDetector::MouseDown.Remove(this, &SessionWatch::OnTap);
}

bool SessionWatch::Watch(const std::string& code, std::string& reason) {
    GameManager* game = GameManager::Instance();
    if (watching_) {
        reason = "a run is being watched";
        return false;
    }
    if (game == nullptr) {
        reason = "the game is not ready";
        return false;
    }
    std::optional<Replay> replay = DecodeReplayCode(code, reason);
    if (!replay) {
        return false;
    }
    watching_ = true;
    ended_ = false;
    // From here to the run's end every write lands in the copy; the scene's objects hand theirs to the
    // copy too as the scene starts again, which holds what they would write.
    progress_ = &engine::Settings::Current();
    copy_ = CopyInMemory(*progress_);
    copy_->SetInt(CharacterManager::CURRENT_CHARACTER_KEY, replay->character);
    engine::Settings::Use(copy_.get());
    services_ = &engine::GameServices::Current();
    held_->watching = true;
    quiet_ = std::make_unique<QuietGameServices>(*services_, held_);
    engine::GameServices::Use(quiet_.get());
    // The course the player would have played next waits; so does a friend's challenge, whose marker
    // must not stand in the watched run.
    nextSeed_ = RunSeeds::NextRunSeed();
    if (std::optional<ChallengeTarget> waiting = Challenge::Withdraw()) {
        challenge_ = std::make_unique<ChallengeTarget>(*waiting);
    }
    RunSeeds::SetNextRunSeed(replay->seed);
    RunTaps::PlayScript(replay->tapTicks);
    RunKeeper::SetNextRunWatched();
    game->RestartGame();
    return true;
}

void SessionWatch::WatchOrSayWhy(const std::string& code) {
    std::string reason;
    if (!Watch(code, reason)) {
        engine::Alerts::Current().ShowOneButtonAlert("Replay", "This run cannot be watched: " + reason + ".",
                                                     "OK");
    }
}

void SessionWatch::OnGameStateChanged(GameState state, GameState) {
    if (!watching_) {
        return;
    }
    ShowBadge(state == GameState::Playing);
    if (state == GameState::GameOver) {
        runtime_.SetTimeScale(1.0f);
        ended_ = true;
    }
}

void SessionWatch::OnTap() {
    GameManager* game = GameManager::Instance();
    if (watching_ && game != nullptr && game->GetGameState() == GameState::Playing) {
        runtime_.SetTimeScale(kSkipTimeScale);
    }
}

// After every handler of the game over has run on the copy: the game-over screen that follows is the
// player's own again (buying, a reward, the next run).
void SessionWatch::EndOfFrame(engine::Runtime&) {
    if (watching_ && ended_) {
        End();
    }
}

void SessionWatch::End() {
    watching_ = false;
    ended_ = false;
    runtime_.SetTimeScale(1.0f);
    RunTaps::StopScript();
    engine::Settings::Use(progress_);
    copy_.reset();
    engine::GameServices::Use(services_ == &engine::DesktopGameServices::Default() ? nullptr : services_);
    quiet_.reset();
    if (challenge_) {
        Challenge::Accept(*challenge_);
        challenge_.reset();
    }
    RunSeeds::SetNextRunSeed(nextSeed_);
    if (Quillo::ScoreManager* scores = Quillo::ScoreManager::Instance()) {
        scores->ReloadHighScore();
    }
    if (Quillo::CoinManager* wallet = Quillo::CoinManager::Instance()) {
        wallet->Reset();
    }
    held_->watching = false;
    for (const std::function<void()>& answer : std::exchange(held_->answers, {})) {
        answer();
    }
}

void SessionWatch::ShowBadge(bool shown) {
    if (engine::GameObject* badge = runtime_.Find(kBadgeName)) {
        badge->SetActive(shown);
    }
}
