#include "app/ScreenTour.h"

#include "game/frontend/SceneLayout.h"
#include "game/progress/DailyRewardController.h"
#include "game/screens/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectTree.h"
#include "platform/core/Runtime.h"
#include "platform/services/DesktopAlerts.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/DesktopRewardedAds.h"
#include "platform/services/GameServices.h"
#include "platform/ui/UiRect.h"

using engine::GameObject;

namespace {

// A step that has not finished in this many frames is given up, so a missing widget never stalls the bot.
constexpr int kStepFrames = 1800;
// Seconds between presses of a button that may ignore the first ones (the popup while it animates).
constexpr double kRetryPress = 0.5;
// The swipe through the carousel: a fifth of the screen's width in six frames moves the row by
// about one character at 540 pixels wide.
constexpr float kSwipeFraction = 0.2f;
constexpr int kSwipeFrames = 6;

bool Shown(const engine::Ref<GameObject>& object) {
    return object && object->ActiveInHierarchy();
}

// The buttons of the services' own views, by the names they give them.
constexpr const char* kAdCloseButton = "AdCloseButton";
constexpr const char* kLeaderboardCloseButton = "LeaderboardCloseButton";
constexpr const char* kAchievementsCloseButton = "AchievementsCloseButton";
constexpr const char* kAlertNoButton = "AlertButton1";

// A widget of the services' views that is on screen now, or null.
GameObject* FindShown(const engine::Runtime& runtime, const std::string& name) {
    for (GameObject* object : runtime.SceneObjects()) {
        if (object->Name() == name && object->ActiveInHierarchy()) {
            return object;
        }
    }
    return nullptr;
}

}  // namespace

bool QueuePress(engine::Runtime& runtime, const GameObject& widget) {
    auto* rect = widget.GetComponent<engine::UiRect>();
    if (rect == nullptr || !widget.ActiveInHierarchy() || rect->LaidOutPass() == 0) {
        return false;
    }
    const engine::Vector2 at = rect->ScreenCenter();
    engine::InputEvent press;
    press.type = engine::InputEvent::Type::PointerDown;
    press.x = at.x;
    press.y = at.y;
    runtime.QueueInput(press);
    engine::InputEvent release = press;
    release.type = engine::InputEvent::Type::PointerUp;
    runtime.QueueInput(release);
    return true;
}

ScreenTour::ScreenTour(engine::Runtime& runtime, Capture capture)
    : runtime_(runtime), capture_(std::move(capture)) {}

UIManager* ScreenTour::Manager() const {
    for (GameObject* object : runtime_.SceneObjects()) {
        if (auto* manager = object->GetComponent<UIManager>()) {
            return manager;
        }
    }
    return nullptr;
}

void ScreenTour::Wait(double seconds) {
    auto until = std::make_shared<double>(-1.0);
    Then([this, until, seconds] {
        if (*until < 0.0) {
            *until = runtime_.GameTime() + seconds;
        }
        return runtime_.GameTime() >= *until;
    });
}

void ScreenTour::WaitFor(std::function<bool()> condition) {
    Then(std::move(condition));
}

void ScreenTour::Press(std::function<GameObject*()> widget) {
    Then([this, widget] {
        GameObject* target = widget();
        return target != nullptr && QueuePress(runtime_, *target);
    });
}

void ScreenTour::Picture(const std::string& screen) {
    if (!capture_) {
        return;
    }
    Then([this, screen] {
        if (captured_.insert(screen).second) {
            capture_(screen);
        }
        return true;
    });
}

void ScreenTour::CaptureOnce(const std::string& screen) {
    if (capture_ && captured_.insert(screen).second) {
        capture_(screen);
    }
}

bool ScreenTour::Step() {
    if (steps_.empty()) {
        return false;
    }
    if (steps_.front()() || ++framesOnStep_ > kStepFrames) {
        steps_.pop_front();
        framesOnStep_ = 0;
    }
    return !steps_.empty();
}

void ScreenTour::PlanStart() {
    // The first run starts at once; the offers wait for the game-over screen, unless pictures of
    // everything are wanted before it.
    if (capture_ && !panelsVisited_) {
        panelsVisited_ = true;
        Wait(0.6);
        Picture("start");
        TakeOffers();
        VisitPanels();
    }
    Press([this] { return Manager() != nullptr ? Manager()->playBtn.Get() : nullptr; });
}

void ScreenTour::PlanGameOver(bool restart) {
    // After the last run only pictures still missing are worth the wait.
    if (!restart &&
        (!capture_ || (captured_.count("gameover") > 0 && captured_.count("ad") > 0 && recordsVisited_))) {
        return;
    }
    WaitFor([this] { return Manager() != nullptr && Shown(Manager()->restartBtn); });
    // Long enough for the share card's clip to start playing.
    Wait(0.8);
    Picture("gameover");
    TakeOffers();
    if (capture_ && !recordsVisited_) {
        recordsVisited_ = true;
        VisitRecords();
    }
    if (!restart) {
        return;
    }
    Press([this] { return Manager() != nullptr ? Manager()->restartBtn.Get() : nullptr; });
}

// Whatever is offered when this step runs: the daily reward when due, the ad once per session.
void ScreenTour::TakeOffers() {
    Then([this] {
        UIManager* manager = Manager();
        Quillo::DailyRewardController* daily = Quillo::DailyRewardController::Instance();
        if (manager == nullptr) {
            return true;
        }
        // Planned now, to run right after this step.
        std::deque<Action> offers;
        plan_ = &offers;
        if (daily != nullptr && Shown(manager->dailyRewardBtn) && daily->CanRewardNow()) {
            Press([this] { return Manager()->dailyRewardBtn.Get(); });
            CollectReward();
        }
        if (!adWatched_ && Shown(manager->watchRewardedAdBtn)) {
            adWatched_ = true;
            Press([this] { return Manager()->watchRewardedAdBtn.Get(); });
            WaitFor([] { return engine::DesktopRewardedAds::Default().IsShowing(); });
            Wait(1.5);
            Picture("ad");
            WaitFor([] { return engine::DesktopRewardedAds::Default().SecondsLeft() <= 0.0; });
            Press([this] { return FindShown(runtime_, kAdCloseButton); });
            CollectReward();
        }
        plan_ = &steps_;
        steps_.insert(steps_.begin() + 1, offers.begin(), offers.end());
        return true;
    });
}

void ScreenTour::CollectReward() {
    WaitFor([this] { return Shown(Manager()->rewardUI); });
    WaitFor([this] {
        return FindUnder(Manager()->rewardUI.Get(), screen::names::kCollectButton)->ActiveInHierarchy();
    });
    Wait(0.8);
    Picture("reward");
    auto nextPress = std::make_shared<double>(0.0);
    Then([this, nextPress] {
        UIManager* manager = Manager();
        if (!Shown(manager->rewardUI)) {
            return true;
        }
        if (runtime_.GameTime() >= *nextPress) {
            *nextPress = runtime_.GameTime() + kRetryPress;
            QueuePress(runtime_, *FindUnder(manager->rewardUI.Get(), screen::names::kCollectButton));
        }
        return false;
    });
}

void ScreenTour::VisitPanel(const std::string& screen, const char* openButton, const char* closeButton) {
    Press([this, openButton] { return FindUnder(Manager()->menuButtons.Get(), openButton); });
    Wait(0.5);
    if (screen == "characters") {
        // A swipe to the next character, whose price and unlock button the picture then shows.
        DragAcross(-kSwipeFraction);
        Wait(0.8);
    }
    Picture(screen);
    Press([this, closeButton, screen] {
        GameObject* root =
            screen == "characters" ? Manager()->characterSelectionUI.Get() : Manager()->settingsUI.Get();
        return FindUnder(root, closeButton);
    });
    Wait(0.3);
}

void ScreenTour::DragAcross(float fraction) {
    const auto event = [this](engine::InputEvent::Type type, float x) {
        engine::InputEvent input;
        input.type = type;
        input.x = x * static_cast<float>(runtime_.ScreenWidth());
        input.y = 0.5f * static_cast<float>(runtime_.ScreenHeight());
        runtime_.QueueInput(input);
    };
    Then([event] {
        event(engine::InputEvent::Type::PointerDown, 0.5f);
        return true;
    });
    for (int i = 1; i <= kSwipeFrames; ++i) {
        const float x = 0.5f + fraction * static_cast<float>(i) / kSwipeFrames;
        Then([event, x] {
            event(engine::InputEvent::Type::PointerMove, x);
            return true;
        });
    }
    Then([event, fraction] {
        event(engine::InputEvent::Type::PointerUp, 0.5f + fraction);
        return true;
    });
}

void ScreenTour::VisitServicePanel(const std::string& screen, std::function<GameObject*()> openButton,
                                   const char* closeButton) {
    // The first press may only sign in; the panel opens on a press after that.
    auto nextPress = std::make_shared<double>(0.0);
    Then([this, openButton, closeButton, nextPress] {
        if (FindShown(runtime_, closeButton) != nullptr) {
            return true;
        }
        if (runtime_.GameTime() >= *nextPress) {
            *nextPress = runtime_.GameTime() + kRetryPress;
            if (GameObject* button = openButton()) {
                QueuePress(runtime_, *button);
            }
        }
        return false;
    });
    Wait(0.5);
    Picture(screen);
    Press([this, closeButton] { return FindShown(runtime_, closeButton); });
    Wait(0.3);
}

void ScreenTour::VisitRecords() {
    VisitServicePanel(
        "leaderboard", [this] { return Manager()->leaderboardBtn.Get(); }, kLeaderboardCloseButton);
    VisitServicePanel(
        "achievements",
        [this] { return FindUnder(Manager()->menuButtons.Get(), screen::names::kAchievementsButton); },
        kAchievementsCloseButton);
}

void ScreenTour::VisitPanels() {
    VisitPanel("settings", screen::names::kSettingsButton, screen::names::kSettingsClose);
    VisitPanel("characters", screen::names::kCharactersButton, screen::names::kCharactersBack);
    // Signed in now, the run's scores reach the leaderboard, whose picture waits for the game-over screen.
    auto nextPress = std::make_shared<double>(0.0);
    Then([this, nextPress] {
        if (engine::GameServices::Current().IsInitialized()) {
            return true;
        }
        if (runtime_.GameTime() >= *nextPress) {
            *nextPress = runtime_.GameTime() + kRetryPress;
            QueuePress(runtime_, *Manager()->leaderboardBtn);
        }
        return false;
    });
    // The back key: down in one frame, up in the next; the prompt comes up on the release.
    Then([this] {
        engine::InputEvent back;
        back.type = engine::InputEvent::Type::Back;
        runtime_.QueueInput(back);
        return true;
    });
    Then([this] {
        engine::InputEvent back;
        back.type = engine::InputEvent::Type::BackUp;
        runtime_.QueueInput(back);
        return true;
    });
    WaitFor([] { return engine::DesktopAlerts::Default().Showing() != nullptr; });
    Wait(0.4);
    Picture("exit");
    Press([this] { return FindShown(runtime_, kAlertNoButton); });
    WaitFor([] { return engine::DesktopAlerts::Default().Showing() == nullptr; });
}
