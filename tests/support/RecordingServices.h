/*
 * Stands in for the platform's services, ads and alerts so that a test can see what the game asked
 * for and decide the answer. Calls are counted or stored in public fields in the order they
 * arrive, and nothing is answered on its own. The test replies later: it runs a stored score
 * callback, raises the ad event through Watch() or uses the handle kept with an alert request.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/Alerts.h"
#include "platform/services/GameServices.h"
#include "platform/services/RewardedAds.h"

/// Game services that keep what the game asked for; score loads wait until the test answers them.
class RecordingGameServices : public engine::GameServices {
public:
    using LoadCallback = std::function<void(const std::string&, std::optional<std::int64_t>)>;

    // Set by the test; Init() only counts its calls and leaves this as it is.
    bool initialized = false;
    int initCalls = 0;
    int leaderboardViews = 0;
    int achievementViews = 0;
    std::vector<std::pair<std::int64_t, std::string>> reports;
    std::vector<std::string> unlocks;
    // Each entry pairs the requested name with its callback. The test answers by calling `second`,
    // with an empty optional for no score.
    std::vector<std::pair<std::string, LoadCallback>> loads;

    bool IsInitialized() const override { return initialized; }
    void Init() override { ++initCalls; }
    void ShowLeaderboardUI() override { ++leaderboardViews; }
    void ShowAchievementsUI() override { ++achievementViews; }
    void ReportScore(std::int64_t score, const std::string& name) override {
        reports.emplace_back(score, name);
    }
    void LoadLocalUserScore(const std::string& name, LoadCallback callback) override {
        loads.emplace_back(name, std::move(callback));
    }
    void UnlockAchievement(const std::string& name) override { unlocks.push_back(name); }
};

/// Rewarded ads whose readiness the test sets; `Watch` plays the part of an ad watched to its end.
class ScriptedRewardedAds : public engine::RewardedAds {
public:
    bool ready = true;
    int shows = 0;

    bool IsRewardedAdReady() const override { return ready; }
    void ShowRewardedAd() override {
        // A request while no ad is ready is not counted, so `shows` tells how many ads would
        // really have appeared.
        if (ready) {
            ++shows;
        }
    }
    // Raises the shared completion event without looking at `ready` or `shows`, so a test can also
    // complete an ad that was not asked for.
    static void Watch() { RewardedAdCompleted.Raise("Scripted", "DefaultRewardedVideo"); }
};

/// Alerts that keep every request; the test presses their buttons.
class RecordingAlerts : public engine::Alerts {
public:
    struct Request {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        // The same handle the game received, or null when `canShow` was false at the time of the
        // request.
        std::shared_ptr<engine::AlertHandle> handle;
    };
    /// false: the package shows nothing and hands back no handle.
    bool canShow = true;
    std::vector<Request> requests;

    std::shared_ptr<engine::AlertHandle> ShowOneButtonAlert(const std::string& title,
                                                            const std::string& message,
                                                            const std::string& button) override {
        return Keep({title, message, {button}, nullptr});
    }
    std::shared_ptr<engine::AlertHandle> ShowTwoButtonsAlert(const std::string& title,
                                                             const std::string& message,
                                                             const std::string& button0,
                                                             const std::string& button1) override {
        return Keep({title, message, {button0, button1}, nullptr});
    }

private:
    std::shared_ptr<engine::AlertHandle> Keep(Request request) {
        // The request is recorded either way, so a test can check that the game asked even when
        // nothing could be shown.
        if (canShow) {
            request.handle = std::make_shared<engine::AlertHandle>();
        }
        // Copied rather than moved, because the handle is still returned from `request` below.
        // Both copies share one handle.
        requests.push_back(request);
        return request.handle;
    }
};
