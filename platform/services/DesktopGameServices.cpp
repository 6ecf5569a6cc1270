/*
 * Plays the part of an online game service on the local machine: sign-in, scores, achievements and
 * the panels that list them. Init completes later through the main thread queue, and scores and
 * unlocks are recorded only once it has. They go to whichever store Records picks, the one given
 * to UseRecords or one in memory. The Show methods turn those records, or rows and unlocks handed
 * in by the caller, into panel rows, with titles and texts from the Define methods.
 */
#include "platform/services/DesktopGameServices.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/StaticState.h"
#include "platform/tasks/MainThreadQueue.h"

namespace engine {
namespace {

constexpr const char* kStarIcon = "\uf005";
constexpr const char* kTrophyIcon = "\uf091";
constexpr const char* kLockIcon = "\uf023";

// "2026-12-24 14:05" in the player's time zone.
std::string LocalDate(const DateTime& utc) {
    const CivilTime t = utc.ToLocalTime().Civil();
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

}  // namespace

DesktopGameServices& DesktopGameServices::Default() {
    static DesktopGameServices services;
    // A static initialiser runs once, so the reset is registered a single time however often
    // Default is called. Resetting clears the state but keeps the object, so references to it stay
    // valid.
    static const bool registered = [] {
        StaticState::Register([] { services.Reset(); });
        return true;
    }();
    (void)registered;
    return services;
}

// Calls made while signed in or while a sign-in is pending do nothing, so they don't raise the
// event again.
void DesktopGameServices::Init() {
    if (signedIn_ || signInPending_) {
        return;
    }
    signInPending_ = true;
    MainThreadQueue::EnsureDrained();
    // Posted so that the event is not raised inside Init, which lets the caller subscribe right
    // after it. The flags change first, so a handler can already report scores.
    MainThreadQueue::Post([this] {
        signInPending_ = false;
        signedIn_ = true;
        UserLoginSucceeded.Raise();
    });
}

void DesktopGameServices::ShowLeaderboardUI() {
    ShowLocalLeaderboard("");
}

// Takes the rows as given; only the title comes from the first defined leaderboard. The caller's
// actions come before those from leaderboardActions_.
void DesktopGameServices::ShowLeaderboardRows(const std::string& subtitle,
                                              const std::vector<RecordsPanel::Row>& rows,
                                              std::vector<RecordsPanel::Action> actions) {
    const std::string title = leaderboards_.empty() ? "Leaderboard" : leaderboards_.front().title;
    if (leaderboardActions_) {
        for (RecordsPanel::Action& action : leaderboardActions_()) {
            actions.push_back(std::move(action));
        }
    }
    leaderboardPanel_.Show(title, subtitle, rows, "No scores on this board yet. Finish a run to be first!",
                           actions);
}

void DesktopGameServices::ShowLocalLeaderboard(const std::string& note) {
    std::string name;
    std::string title = "Leaderboard";
    // The first defined leaderboard wins, then the first one that has reported scores. With
    // neither, the name stays empty under the default title.
    if (!leaderboards_.empty()) {
        name = leaderboards_.front().name;
        title = leaderboards_.front().title;
    } else if (const auto reported = Records().Leaderboards(); !reported.empty()) {
        name = reported.front();
    }
    const LocalGameRecords& records = Records();
    const auto top = records.TopScores(name, kLeaderboardRows);
    std::vector<RecordsPanel::Row> rows;
    // The captions read "#1  Your best", then "#2", "#3" and so on.
    for (std::size_t i = 0; i < top.size(); ++i) {
        // Best first and ties earliest first, so the first row is the player's best.
        const bool best = i == 0;
        rows.push_back(RecordsPanel::Row{best ? kStarIcon : kTrophyIcon, std::to_string(top[i].value),
                                         "#" + std::to_string(i + 1) + (best ? "  Your best" : ""),
                                         LocalDate(top[i].reportedAt), best, nullptr});
    }
    // Counted from the full score list, because the rows stop at kLeaderboardRows.
    const std::size_t runs = records.Scores(name).size();
    std::string subtitle =
        runs == 0 ? "" : std::to_string(runs) + (runs == 1 ? " score reported" : " scores reported");
    // A note takes the place of the count.
    if (!note.empty()) {
        subtitle = note;
    }
    leaderboardPanel_.Show(title, subtitle, rows, "No scores yet. Finish a run to get on the board!",
                           leaderboardActions_ ? leaderboardActions_() : std::vector<RecordsPanel::Action>{});
}

void DesktopGameServices::ShowAchievementsUI() {
    ShowAchievements(Records().Unlocks(), "");
}

void DesktopGameServices::ShowAchievements(const std::vector<LocalGameRecords::Unlock>& unlocks,
                                           const std::string& note) {
    // The result points into the caller's list, or is null for an achievement still locked.
    const auto unlockOf = [&](const std::string& name) -> const LocalGameRecords::Unlock* {
        const auto it = std::find_if(unlocks.begin(), unlocks.end(), [&](const LocalGameRecords::Unlock& u) {
            return u.achievement == name;
        });
        return it != unlocks.end() ? &*it : nullptr;
    };
    std::vector<RecordsPanel::Row> rows;
    std::size_t unlocked = 0;
    // Defined achievements come first, in the order they were defined, locked ones included.
    for (const Definition& achievement : achievements_) {
        const LocalGameRecords::Unlock* at = unlockOf(achievement.name);
        unlocked += at != nullptr ? 1 : 0;
        rows.push_back(RecordsPanel::Row{at ? kTrophyIcon : kLockIcon, achievement.title,
                                         achievement.description, at ? LocalDate(at->unlockedAt) : "Locked",
                                         at != nullptr, nullptr});
    }
    // Unlocked ones the game never described still show, under their names.
    for (const LocalGameRecords::Unlock& unlock : unlocks) {
        const bool defined = std::any_of(achievements_.begin(), achievements_.end(),
                                         [&](const Definition& d) { return d.name == unlock.achievement; });
        if (!defined) {
            ++unlocked;
            rows.push_back(RecordsPanel::Row{kTrophyIcon, unlock.achievement, "",
                                             LocalDate(unlock.unlockedAt), true, nullptr});
        }
    }
    // With three defined achievements, one of them unlocked, and one unlock that was never
    // defined, this reads "2 of 4 unlocked".
    std::string subtitle =
        rows.empty() ? "" : std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked";
    if (!note.empty()) {
        subtitle = note;
    }
    achievementsPanel_.Show("Achievements", subtitle, rows, "No achievements yet.");
}

// A score reported before sign-in has completed is dropped, not kept for later.
void DesktopGameServices::ReportScore(std::int64_t score, const std::string& leaderboardName) {
    if (signedIn_) {
        Records().AddScore(leaderboardName, score, DateTime::UtcNow());
    }
}

// The callback runs from the main thread queue, never inside this call. Sign-in is tested when the
// posted task runs, and without it the score is empty.
void DesktopGameServices::LoadLocalUserScore(
    const std::string& leaderboardName,
    std::function<void(const std::string& leaderboardName, std::optional<std::int64_t> score)> callback) {
    if (!callback) {
        return;
    }
    MainThreadQueue::EnsureDrained();
    MainThreadQueue::Post([this, leaderboardName, callback = std::move(callback)] {
        callback(leaderboardName, signedIn_ ? Records().BestScore(leaderboardName) : std::nullopt);
    });
}

void DesktopGameServices::UnlockAchievement(const std::string& achievementName) {
    if (signedIn_) {
        Records().UnlockAchievement(achievementName, DateTime::UtcNow());
    }
}

// The records are not owned and must outlive their use here; null returns to the store in memory.
void DesktopGameServices::UseRecords(LocalGameRecords* records) {
    records_ = records;
}

// The memory store is opened on first need and kept while other records are in use, so switching
// back finds the same scores until Reset.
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

// A known name is overwritten in place and keeps its position. That matters for leaderboards,
// where the first entry is the one shown.
void DesktopGameServices::Define(std::vector<Definition>& list, Definition definition) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const Definition& d) { return d.name == definition.name; });
    if (found != list.end()) {
        *found = std::move(definition);
    } else {
        list.push_back(std::move(definition));
    }
}

// Goes back to the state before Init. The memory store is destroyed with its scores, while records
// from UseRecords are merely let go.
void DesktopGameServices::Reset() {
    leaderboardPanel_.Hide();
    achievementsPanel_.Hide();
    signedIn_ = false;
    signInPending_ = false;
    records_ = nullptr;
    memoryRecords_.reset();
    leaderboards_.clear();
    achievements_.clear();
    leaderboardActions_ = nullptr;
}

}  // namespace engine
