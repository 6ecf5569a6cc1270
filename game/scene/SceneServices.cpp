/*
 * Creates the scene's service objects, one component to each, and tells the desktop game services
 * how to show the leaderboard and achievements. The score table drives both sides: ComposeServices
 * turns it into the unlocker's list, then DefineGameRecords walks that list to register the
 * titles, so the list must be filled first. The leaderboard's watch buttons are worked out later,
 * when their callback runs, by asking RunKeeper which runs can be watched.
 */
#include "game/scene/SceneServices.h"

#include <string>
#include <vector>

#include "game/progress/AppInfo.h"
#include "game/progress/DailyRewardController.h"
#include "game/runs/RunKeeper.h"
#include "game/services/AchievementUnlocker.h"
#include "game/services/AdDisplayer.h"
#include "game/services/HapticFeedback.h"
#include "game/services/PremiumFeaturesManager.h"
#include "game/services/RatingRequester.h"
#include "game/services/ScoreReporter.h"
#include "game/sharing/ScreenshotSharer.h"
#include "game/tuning/SceneTuning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/services/DesktopGameServices.h"

namespace {

// ScoreReporter and the desktop leaderboard both take this name, so that reported scores and the
// titled board refer to the same one.
constexpr const char* kLeaderboard = "leaderboard_score";

struct AchievementEntry {
    int score;
    const char* title;
};

// "achievement_score_<score>", with what the achievements panel calls it.
constexpr AchievementEntry kAchievements[] = {
    {10, "Warm-up"},    {20, "Hopper"},       {30, "Climber"},    {40, "Tower Tamer"},  {50, "Half Century"},
    {60, "Sky Walker"}, {70, "Cloud Hopper"}, {80, "High Flyer"}, {90, "Almost There"}, {100, "Centurion"},
};

// What the desktop game services show in their panels for the scene's names.
void DefineGameRecords(const Quillo::AchievementUnlocker& unlocker) {
    engine::DesktopGameServices& services = engine::DesktopGameServices::Default();
    services.DefineLeaderboard(kLeaderboard, "Best score");
    // Titles are matched by position, so the unlocker's list must hold just the table's entries in
    // the table's order; an extra one would read past kAchievements. Index 4, for instance, pairs
    // "achievement_score_50" with "Half Century".
    for (std::size_t i = 0; i < unlocker.achievements.size(); ++i) {
        const Quillo::ScoreAchievement& entry = unlocker.achievements[i];
        services.DefineAchievement(entry.achievementName, kAchievements[i].title,
                                   "Exactly " + std::to_string(entry.scoreToUnlock) + " in one run");
    }
    // The board offers the runs behind it: the last one played and the best one kept.
    services.SetLeaderboardActions([] {
        std::vector<engine::RecordsPanel::Action> actions;
        // Looked up when the callback runs, because ComposeServices creates RunKeeper only after
        // DefineGameRecords returns. Without a keeper the list of actions is empty.
        const RunKeeper* keeper = RunKeeper::Instance();
        const struct {
            RunKeeper::Pick pick;
            const char* caption;
        } picks[] = {{RunKeeper::Pick::Last, "Watch last"}, {RunKeeper::Pick::Best, "Watch best"}};
        for (const auto& p : picks) {
            if (keeper != nullptr && keeper->CanWatch(p.pick)) {
                // Copies the pick, as `picks` is gone by the time the action is chosen, and looks
                // the keeper up again in case it has gone meanwhile.
                actions.push_back({p.caption, [pick = p.pick] {
                                       if (RunKeeper* k = RunKeeper::Instance()) {
                                           k->Watch(pick);
                                       }
                                   }});
            }
        }
        return actions;
    });
}

}  // namespace

void ComposeServices(engine::Runtime& runtime) {
    runtime.CreateObject("DailyRewardController")->AddComponent<Quillo::DailyRewardController>();
    runtime.CreateObject("RatingRequester")->AddComponent<Quillo::RatingRequester>();
    // Placeholders a publisher replaces with the game's real store and social identities.
    auto* info = runtime.CreateObject("AppInfo")->AddComponent<AppInfo>();
    info->APP_NAME = "Blockhop";
    info->APPSTORE_ID = "0000000000";
    info->BUNDLE_ID = "com.example.blockhop";
    info->FACEBOOK_ID = "blockhopgame";
    info->TWITTER_NAME = "blockhopgame";
    runtime.CreateObject("PremiumFeaturesManager")->AddComponent<PremiumFeaturesManager>();
    runtime.CreateObject("AdDisplayer")->AddComponent<Quillo::AdDisplayer>()->rewardedCoins =
        tuning::kRewardedAdCoins;
    runtime.CreateObject("ScoreReporter")->AddComponent<Quillo::ScoreReporter>()->leaderboardName =
        kLeaderboard;
    auto* unlocker = runtime.CreateObject("AchievementUnlocker")->AddComponent<Quillo::AchievementUnlocker>();
    for (const AchievementEntry& entry : kAchievements) {
        unlocker->achievements.push_back({"achievement_score_" + std::to_string(entry.score), entry.score});
    }
    DefineGameRecords(*unlocker);
    runtime.CreateObject("HapticFeedback")->AddComponent<Quillo::HapticFeedback>();
    runtime.CreateObject("ScreenshotSharer")->AddComponent<Quillo::ScreenshotSharer>();
    runtime.CreateObject("RunKeeper")->AddComponent<RunKeeper>();
}
