#include "platform/services/DesktopGameServices.h"

#include <algorithm>

#include "platform/core/StaticState.h"
#include "platform/services/FrameCalls.h"

namespace engine {

DesktopGameServices& DesktopGameServices::Default() {
    static DesktopGameServices services;
    static const bool registered = [] {
        StaticState::Register([] { services.Reset(); });
        return true;
    }();
    (void)registered;
    return services;
}

void DesktopGameServices::Init() {
    if (signedIn_ || signInPending_) {
        return;
    }
    signInPending_ = true;
    FrameCalls::Post([this] {
        signInPending_ = false;
        signedIn_ = true;
        UserLoginSucceeded.Raise();
    });
}

void DesktopGameServices::ShowLeaderboardUI() {}

void DesktopGameServices::ShowAchievementsUI() {}

void DesktopGameServices::ReportScore(std::int64_t score, const std::string& leaderboardName) {
    if (signedIn_) {
        Records().AddScore(leaderboardName, score, DateTime::UtcNow());
    }
}

void DesktopGameServices::LoadLocalUserScore(
    const std::string& leaderboardName,
    std::function<void(const std::string& leaderboardName, std::optional<std::int64_t> score)> callback) {
    if (!callback) {
        return;
    }
    FrameCalls::Post([this, leaderboardName, callback = std::move(callback)] {
        callback(leaderboardName, signedIn_ ? Records().BestScore(leaderboardName) : std::nullopt);
    });
}

void DesktopGameServices::UnlockAchievement(const std::string& achievementName) {
    if (signedIn_) {
        Records().UnlockAchievement(achievementName, DateTime::UtcNow());
    }
}

void DesktopGameServices::UseRecords(LocalGameRecords* records) {
    records_ = records;
}

LocalGameRecords& DesktopGameServices::Records() {
    if (records_ != nullptr) {
        return *records_;
    }
    if (!memoryRecords_) {
        memoryRecords_ = LocalGameRecords::OpenInMemory();
    }
    return *memoryRecords_;
}

void DesktopGameServices::DefineLeaderboard(const std::string& name, const std::string& title) {
    Define(leaderboards_, Definition{name, title, ""});
}

void DesktopGameServices::DefineAchievement(const std::string& name, const std::string& title,
                                            const std::string& description) {
    Define(achievements_, Definition{name, title, description});
}

void DesktopGameServices::Define(std::vector<Definition>& list, Definition definition) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const Definition& d) { return d.name == definition.name; });
    if (found != list.end()) {
        *found = std::move(definition);
    } else {
        list.push_back(std::move(definition));
    }
}

void DesktopGameServices::Reset() {
    signedIn_ = false;
    signInPending_ = false;
    records_ = nullptr;
    memoryRecords_.reset();
    leaderboards_.clear();
    achievements_.clear();
}

}  // namespace engine
