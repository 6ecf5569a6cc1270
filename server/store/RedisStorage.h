#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/Storage.h"

struct redisContext;
struct redisReply;

namespace server {

/// Where a Redis server is: parsed from redis://HOST:PORT[/DB].
struct RedisAddress {
    std::string host;
    int port = 6379;
    int database = 0;
};
std::optional<RedisAddress> ParseRedisUrl(std::string_view url, std::string& error);

/// The shared backend: everything in one Redis, so any number of server processes serve the same
/// players and boards. Each board and period is a sorted set of player ids whose score folds the
/// tie-break in (score * 2^32 plus the run's arrival order, reversed), so Redis alone orders it; a run
/// and its records and achievements are committed by one Lua script, which Redis runs atomically.
/// A lost connection is opened again on the next call; until Redis answers, calls throw StorageError.
class RedisStorage : public Storage {
public:
    /// Connects and checks Redis answers; nullptr with `error` set when it does not.
    static std::unique_ptr<RedisStorage> Open(const RedisAddress& address, std::string& error);
    ~RedisStorage() override;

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

    /// Adds many players with one record each on the given boards, pipelined, bypassing verification:
    /// for seeding a board of a benchmark. Records name runs that are not stored.
    void SeedPlayers(const std::vector<PlayerInfo>& players, const std::vector<int>& scores,
                     const std::vector<BoardKey>& boards, int64_t now);

private:
    struct ReplyDeleter {
        void operator()(redisReply* reply) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

    explicit RedisStorage(const RedisAddress& address) : address_(address) {}
    redisContext* Connect(std::string& error) const;
    /// Runs one command on a pooled connection; throws StorageError when Redis cannot be reached or
    /// refuses it.
    Reply Command(const std::vector<std::string>& args);
    BoardPage Page(const BoardKey& board, int64_t start, int64_t stop, PlayerId around, int64_t radius);

    RedisAddress address_;
    std::mutex poolMutex_;
    std::vector<redisContext*> idle_;
};

}  // namespace server
