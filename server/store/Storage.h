#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "server/store/StorageTypes.h"

namespace server {

/// The store failed (disk full, database gone): the request is answered 503 and nothing is half done.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Everything the server keeps: players with their credential hashes, sessions, runs with their
/// replays, the boards' records, achievements and the rate limits. Every call is safe from any thread
/// and is atomic; failures of the backing store throw StorageError. SQLite is the embedded backend;
/// another (shared by many server processes) implements the same calls.
class Storage {
public:
    virtual ~Storage() = default;

    /// Adds a player; false when the id is taken (the caller draws another).
    virtual bool AddPlayer(const PlayerInfo& player, int64_t now) = 0;
    virtual std::optional<PlayerInfo> FindPlayer(PlayerId id) = 0;
    /// Changes a player's shown name; false when there is no such player.
    virtual bool RenamePlayer(PlayerId id, std::string_view name) = 0;

    virtual void AddSession(const SecretHash& tokenHash, PlayerId player, int64_t expires) = 0;
    /// The player signed in with this token, while it has not expired at `now`.
    virtual std::optional<PlayerId> FindSession(const SecretHash& tokenHash, int64_t now) = 0;

    /// Stores a verified run once: a run whose id is already stored changes nothing and comes back as
    /// it was stored. A new run becomes its sender's record on each board where it beats the record
    /// (a tie keeps the earlier run) and grants the achievements the player does not have yet.
    virtual SubmitOutcome SubmitRun(const RunSubmission& submission, int64_t now) = 0;
    virtual std::optional<RunRecord> FindRun(RunId id) = 0;

    /// `limit` entries from rank `offset + 1` on, best first.
    virtual BoardPage Top(const BoardKey& board, int64_t offset, int64_t limit) = 0;
    /// The player's entry with up to `radius` entries above and below it; no entries when the player
    /// has none on the board.
    virtual BoardPage Around(const BoardKey& board, PlayerId player, int64_t radius) = 0;
    virtual std::optional<BoardEntry> Record(const BoardKey& board, PlayerId player) = 0;
    /// Loads a board's ranks ahead of its first read (the embedded backend keeps them in memory).
    virtual void Warm(const BoardKey& board) = 0;

    virtual std::vector<Achievement> Achievements(PlayerId player) = 0;

    /// Takes one request from the token bucket `key` (refilled at `perSecond`, holding up to `burst`).
    virtual RateDecision TakeRate(std::string_view key, double perSecond, double burst, double now) = 0;
};

}  // namespace server
