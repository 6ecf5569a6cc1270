#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Event.h"

namespace engine {

/// Leaderboards, achievements and the player's sign-in to them.
class GameServices {
public:
    virtual ~GameServices() = default;

    /// True once a sign-in succeeded.
    virtual bool IsInitialized() const = 0;
    /// The leaderboard and achievements can be shown: the signed-in player's, or services that keep the
    /// device's own records show those while they cannot reach their server.
    virtual bool CanShowRecords() const { return IsInitialized(); }
    /// Signs in; raises UserLoginSucceeded on success, on the main thread in a later frame.
    virtual void Init() = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;
    /// Fire and forget.
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardName) = 0;
    /// Calls back once, on the main thread in a later frame, with the signed-in player's best on that
    /// leaderboard, or nullopt.
    virtual void LoadLocalUserScore(
        const std::string& leaderboardName,
        std::function<void(const std::string& leaderboardName, std::optional<std::int64_t> score)>
            callback) = 0;
    /// Idempotent; remembers when it was first unlocked.
    virtual void UnlockAchievement(const std::string& achievementName) = 0;

    /// The name the signed-in player is shown under on the boards; empty where players have no names
    /// (offline, the local records).
    virtual std::string PlayerName() const { return {}; }
    /// Changes that name. `done` runs once, on the main thread in a later frame, with an empty text on
    /// success or the reason it was not changed, said for the player.
    virtual void RenamePlayer(const std::string& name, std::function<void(const std::string& error)> done);

    /// Raised on the main thread each time a sign-in succeeds.
    static inline Event<> UserLoginSucceeded;

    /// The services in use (the desktop ones unless `Use` set others).
    static GameServices& Current();
    /// Replaces the services; null goes back to the desktop ones. Not owned.
    static void Use(GameServices* services);
};

}  // namespace engine
