#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "server/store/RankBoard.h"
#include "server/store/Storage.h"

struct sqlite3;

namespace server {

/// The embedded backend: one SQLite database (write-ahead log, a full sync at every commit, so an
/// acknowledged write survives the process being killed and the machine losing power) in the data
/// folder, with the boards' ranks and the players' names held in memory beside it. One writer at a
/// time; reads use connections of their own. Rate limits are this process's own.
class SqliteStorage : public Storage {
public:
    /// Opens or creates `<dataDir>/blockhop-server.db`; nullptr with `error` set when it cannot.
    static std::unique_ptr<SqliteStorage> Open(const std::string& dataDir, std::string& error);
    ~SqliteStorage() override;

    bool AddPlayer(const PlayerInfo& player, int64_t now) override;
    std::optional<PlayerInfo> FindPlayer(PlayerId id) override;
    bool RenamePlayer(PlayerId id, std::string_view name) override;
    void AddSession(const SecretHash& tokenHash, PlayerId player, int64_t expires) override;
    std::optional<PlayerId> FindSession(const SecretHash& tokenHash, int64_t now) override;
    SubmitOutcome SubmitRun(const RunSubmission& submission, int64_t now) override;
    std::optional<RunRecord> FindRun(RunId id) override;
    BoardPage Top(const BoardKey& board, int64_t offset, int64_t limit) override;
    BoardPage Around(const BoardKey& board, PlayerId player, int64_t radius) override;
    std::optional<BoardEntry> Record(const BoardKey& board, PlayerId player) override;
    void Warm(const BoardKey& board) override;
    std::vector<Achievement> Achievements(PlayerId player) override;
    RateDecision TakeRate(std::string_view key, double perSecond, double burst, double now) override;

    /// Adds many players with one record each on the given boards in one transaction, bypassing
    /// verification: for seeding a board of a benchmark. Records get runs that hold no replay.
    void SeedPlayers(const std::vector<PlayerInfo>& players, const std::vector<int>& scores,
                     const std::vector<BoardKey>& boards, int64_t now);

private:
    class ReadPool;
    SqliteStorage() = default;

    RankBoard& Board(const BoardKey& key);
    std::vector<BoardEntry> Entries(int64_t firstRank, const std::vector<RankBoard::Record>& records) const;

    sqlite3* writer_ = nullptr;
    std::mutex writeMutex_;
    std::unique_ptr<ReadPool> readers_;

    mutable std::shared_mutex namesMutex_;
    std::unordered_map<PlayerId, std::string> names_;

    std::shared_mutex boardsMutex_;
    std::map<std::string, std::unique_ptr<RankBoard>, std::less<>> boards_;

    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    std::mutex ratesMutex_;
    std::unordered_map<std::string, Bucket> rates_;
};

}  // namespace server
