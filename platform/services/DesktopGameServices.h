#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/GameServices.h"
#include "platform/services/LocalGameRecords.h"
#include "platform/services/RecordsPanel.h"

namespace engine {

/// Game services kept on this machine: the player is signed in at Init() (the sign-in succeeds in the
/// next frame's per-frame step, through MainThreadQueue), reports and unlocks go to LocalGameRecords, and the
/// leaderboard and achievements are in-game panels ("LeaderboardPanel" with "LeaderboardCloseButton",
/// "AchievementsPanel" with "AchievementsCloseButton"; see RecordsPanel). As with a store's services,
/// reports and unlocks made before the sign-in are dropped and a score load then answers nullopt.
class DesktopGameServices : public GameServices {
public:
    /// A leaderboard or achievement as the game presents it.
    struct Definition {
        std::string name;
        std::string title;
        std::string description;
    };

    bool IsInitialized() const override { return signedIn_; }
    void Init() override;
    /// Signs in at once without raising UserLoginSucceeded: for services above these that keep their
    /// records here and announce a sign-in of their own.
    void SignInBeneath() { signedIn_ = true; }
    void ShowLeaderboardUI() override;
    /// The local records' leaderboard with `note` as its subtitle ("offline: ...").
    void ShowLocalLeaderboard(const std::string& note);
    /// The leaderboard panel with rows given by services above these (a server's board), with the
    /// actions of SetLeaderboardActions after `actions`.
    void ShowLeaderboardRows(const std::string& subtitle, const std::vector<RecordsPanel::Row>& rows,
                             std::vector<RecordsPanel::Action> actions);
    void ShowAchievementsUI() override;
    /// The achievements panel with `unlocks` (a server's grants, say) and `note` as its subtitle, when
    /// given; the local records' unlocks are ShowAchievementsUI's.
    void ShowAchievements(const std::vector<LocalGameRecords::Unlock>& unlocks, const std::string& note);
    void ReportScore(std::int64_t score, const std::string& leaderboardName) override;
    void LoadLocalUserScore(
        const std::string& leaderboardName,
        std::function<void(const std::string& leaderboardName, std::optional<std::int64_t> score)> callback)
        override;
    void UnlockAchievement(const std::string& achievementName) override;

    /// Keeps the records in `records` (not owned; it must outlive its use here); nullptr goes back to
    /// records in memory.
    void UseRecords(LocalGameRecords* records);
    LocalGameRecords& Records();

    /// Names a leaderboard for the leaderboard panel, which shows the first one defined (or, with none
    /// defined, the first reported on by name); a second definition of the same name replaces the first.
    void DefineLeaderboard(const std::string& name, const std::string& title);
    /// Adds an achievement to the achievements panel, in this order; a second definition of the same
    /// name replaces the first.
    void DefineAchievement(const std::string& name, const std::string& title, const std::string& description);

    /// What the leaderboard panel offers besides Close (watching a run), asked for each time it opens.
    void SetLeaderboardActions(std::function<std::vector<RecordsPanel::Action>()> actions) {
        leaderboardActions_ = std::move(actions);
    }

    /// Signed out, no definitions, records in memory, panels hidden, no actions.
    void Reset();
    /// How many rows the leaderboard panel lists.
    static constexpr std::size_t kLeaderboardRows = 10;

    /// The built-in instance that GameServices::Current() returns unless Use set another.
    static DesktopGameServices& Default();

private:
    static void Define(std::vector<Definition>& list, Definition definition);

    bool signedIn_ = false;
    bool signInPending_ = false;
    LocalGameRecords* records_ = nullptr;
    std::unique_ptr<LocalGameRecords> memoryRecords_;
    std::vector<Definition> leaderboards_;
    std::vector<Definition> achievements_;
    std::function<std::vector<RecordsPanel::Action>()> leaderboardActions_;
    RecordsPanel leaderboardPanel_{"Leaderboard", "\uf091"};
    RecordsPanel achievementsPanel_{"Achievements", "\uf005"};
};

}  // namespace engine
