/*
 * Stores players, sessions, runs, boards, achievements and rate limits in Redis. Each method
 * builds an argument list, passes it to Command and decodes the reply; steps that must not
 * interleave with other clients run as Lua scripts, so the order of keys and arguments in C++ has
 * to match the script. Command borrows a connection from a mutex-guarded pool, or opens one
 * through Connect, and gives it back unless it broke. A board is a sorted set of folded scores
 * with a companion hash naming each player's run.
 */
#include "server/store/RedisStorage.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

namespace server {

namespace {

// Page also hands this prefix to its script, which looks up player names with it, so both always
// use the same keys.
constexpr const char* kPlayerPrefix = "bh:player:";
// A run that is not its sender's all-time record leaves memory after this long (from when it was
// stored, or from when a better run took its place): long past the day and week boards it may lead.
constexpr int64_t kUnrecordedRunSeconds = 30 * 86400;

// A run's record on a board: only a strictly higher score replaces it (a tie keeps the earlier run).
// Sorted-set scores are doubles, exact to 2^53: score * 2^32 + (2^32 - 1 - sequence) stays exact for
// scores under 2^21 and 2^32 runs, and orders equal scores by arrival.
// KEYS: run, sequence, achievements, then (board, board's runs) per board.
// ARGV: player, code, seed, score, coins, ticks, hash, now, run id, board count, then each board's
// expiry (0: never, the all-time board), then the achievements, then how long a run that is no
// all-time record is kept.
constexpr const char* kSubmitScript = R"lua(
local existing = redis.call('HGETALL', KEYS[1])
if #existing > 0 then return {0, existing} end
local seq = redis.call('INCR', KEYS[2])
redis.call('HSET', KEYS[1], 'player', ARGV[1], 'code', ARGV[2], 'seed', ARGV[3], 'score', ARGV[4],
           'coins', ARGV[5], 'ticks', ARGV[6], 'hash', ARGV[7], 'submitted', ARGV[8], 'sequence', seq)
local score = tonumber(ARGV[4])
local boards = tonumber(ARGV[10])
local folded = string.format('%.0f', score * 4294967296 + (4294967295 - seq))
local allTimeRecord = false
for i = 0, boards - 1 do
  local board, runs = KEYS[4 + 2 * i], KEYS[5 + 2 * i]
  local expireAt = tonumber(ARGV[11 + i])
  local old = redis.call('ZSCORE', board, ARGV[1])
  if (not old) or score > math.floor(tonumber(old) / 4294967296) then
    if expireAt == 0 then
      allTimeRecord = true
      local previous = redis.call('HGET', runs, ARGV[1])
      if previous then redis.call('EXPIRE', 'bh:run:' .. previous, ARGV[#ARGV]) end
    end
    redis.call('ZADD', board, folded, ARGV[1])
    redis.call('HSET', runs, ARGV[1], ARGV[9])
  end
  if expireAt > 0 then
    redis.call('EXPIREAT', board, expireAt)
    redis.call('EXPIREAT', runs, expireAt)
  end
end
if not allTimeRecord then redis.call('EXPIRE', KEYS[1], ARGV[#ARGV]) end
local granted = {}
for j = 11 + boards, #ARGV - 1 do
  if redis.call('HSETNX', KEYS[3], ARGV[j], ARGV[9] .. ' ' .. ARGV[8]) == 1 then
    table.insert(granted, ARGV[j])
  end
end
return {1, seq, granted}
)lua";

// A page of a board: {total, first rank - 1, then player, folded score, run, name per entry}.
// KEYS: board, board's runs. ARGV: start, stop, player key prefix, player to centre on ('' for none),
// radius.
constexpr const char* kPageScript = R"lua(
local total = redis.call('ZCARD', KEYS[1])
local start, stop = tonumber(ARGV[1]), tonumber(ARGV[2])
if ARGV[4] ~= '' then
  local rank = redis.call('ZREVRANK', KEYS[1], ARGV[4])
  if not rank then return {total, 0} end
  start = math.max(0, rank - tonumber(ARGV[5]))
  stop = rank + tonumber(ARGV[5])
end
local out = {total, start}
if stop < start then return out end
local items = redis.call('ZREVRANGE', KEYS[1], start, stop, 'WITHSCORES')
for i = 1, #items, 2 do
  local player = items[i]
  table.insert(out, player)
  table.insert(out, items[i + 1])
  table.insert(out, redis.call('HGET', KEYS[2], player) or '')
  table.insert(out, redis.call('HGET', ARGV[3] .. player, 'name') or '')
end
return out
)lua";

// A token bucket. KEYS: bucket. ARGV: per second, burst, now. Returns {allowed, tokens left}.
constexpr const char* kRateScript = R"lua(
local rate, burst, now = tonumber(ARGV[1]), tonumber(ARGV[2]), tonumber(ARGV[3])
local bucket = redis.call('HMGET', KEYS[1], 't', 'at')
local tokens = burst
if bucket[1] then tokens = math.min(burst, tonumber(bucket[1]) + (now - tonumber(bucket[2])) * rate) end
local allowed = 0
if tokens >= 1 then
  tokens = tokens - 1
  allowed = 1
end
redis.call('HSET', KEYS[1], 't', string.format('%.17g', tokens), 'at', string.format('%.17g', now))
-- A bucket that has refilled holds nothing worth keeping.
redis.call('EXPIRE', KEYS[1], math.ceil(burst / rate) + 1)
return {allowed, string.format('%.17g', tokens)}
)lua";

// KEYS: player. ARGV: name, secret hash, created.
constexpr const char* kAddPlayerScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'name', ARGV[1], 'secret', ARGV[2], 'created', ARGV[3])
return 1
)lua";

// The existence check matters because HSET on a missing key would create a player with a name and
// nothing else.
constexpr const char* kRenameScript = R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return 0 end
redis.call('HSET', KEYS[1], 'name', ARGV[1])
return 1
)lua";

std::string PlayerKey(PlayerId id) {
    return kPlayerPrefix + IdText(id);
}
// The submit script spells out this same prefix when it sets the expiry of a replaced run, so the
// two must change together.
std::string RunKey(RunId id) {
    return "bh:run:" + IdText(id);
}
std::string BoardZKey(const BoardKey& board) {
    return "bh:board:" + board.Text();
}
// Maps a player to the run behind their entry, since the sorted set has room for a member and its
// score only.
std::string BoardRunsKey(const BoardKey& board) {
    return "bh:board-runs:" + board.Text();
}
std::string AchievementsKey(PlayerId id) {
    return "bh:achievements:" + IdText(id);
}

// High half of the byte first: 0x3f becomes "3f". Two characters per byte give keys of constant
// length.
std::string HexText(const SecretHash& hash) {
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : hash) {
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

// Uses the reply's length, not a terminator, so raw bytes such as a secret hash come through
// whole. Nil gives an empty string.
std::string Text(const redisReply* reply) {
    return reply && (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS)
               ? std::string(reply->str, reply->len)
               : std::string();
}

// Takes integer replies as well as numbers sent as text, which is how hash fields arrive. A
// missing reply or text that is not a number gives 0, because from_chars leaves the value
// untouched when it fails.
int64_t Int(const redisReply* reply) {
    if (!reply) {
        return 0;
    }
    if (reply->type == REDIS_REPLY_INTEGER) {
        return reply->integer;
    }
    std::string text = Text(reply);
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Covers the full unsigned 64-bit range, which a seed needs and Int cannot hold. Unreadable text
// gives 0.
uint64_t Unsigned(const std::string& text) {
    uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Returns null for a wrong type or an index past the end, which Text and Int accept in turn, so
// they can wrap it directly.
const redisReply* Element(const redisReply* reply, size_t i) {
    return reply && reply->type == REDIS_REPLY_ARRAY && i < reply->elements ? reply->element[i] : nullptr;
}

// Rebuilds a run from the flat name, value list of HGETALL. The names must match those the submit
// script writes; their order does not matter, an unknown name is skipped and an absent one leaves
// the default.
RunRecord ReadRun(RunId id, const redisReply* fields) {
    RunRecord run;
    run.id = id;
    // A null list counts as empty, and a name without a value at the end is not read.
    for (size_t i = 0; i + 1 < (fields ? fields->elements : 0); i += 2) {
        std::string name = Text(fields->element[i]);
        std::string value = Text(fields->element[i + 1]);
        if (name == "player") {
            run.player = ParseIdText(value).value_or(0);
        } else if (name == "code") {
            run.code = value;
        } else if (name == "seed") {
            run.seed = Unsigned(value);
        } else if (name == "score") {
            run.score = int(Int(fields->element[i + 1]));
        } else if (name == "coins") {
            run.coins = int(Int(fields->element[i + 1]));
        } else if (name == "ticks") {
            run.ticks = uint32_t(Unsigned(value));
        } else if (name == "hash") {
            run.hash = value;
        } else if (name == "submitted") {
            run.submitted = Int(fields->element[i + 1]);
        } else if (name == "sequence") {
            run.sequence = Int(fields->element[i + 1]);
        }
    }
    return run;
}

// Day and week boards leave memory a day after their last write: by then their period is over.
int64_t BoardExpiry(Span span) {
    // The submit script reads 0 as a board that never expires.
    if (span == Span::All) {
        return 0;
    }
    int64_t length = span == Span::Day ? 86400 : 7 * 86400;
    // Counted from the current time, so each submission to the board pushes the expiry forward:
    // 172800 seconds ahead for a day board, 691200 for a week board.
    return int64_t(std::time(nullptr)) + length + 86400;
}

}  // namespace

std::optional<RedisAddress> ParseRedisUrl(std::string_view url, std::string& error) {
    constexpr std::string_view scheme = "redis://";
    if (url.substr(0, scheme.size()) != scheme) {
        error = "--redis takes redis://HOST:PORT[/DB], not " + std::string(url);
        return std::nullopt;
    }
    std::string_view rest = url.substr(scheme.size());
    RedisAddress address;
    size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        std::string_view db = rest.substr(slash + 1);
        auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), address.database);
        // A slash with nothing after it is an error rather than the default database, and so are
        // trailing characters as in "/2x".
        if (db.empty() || ec != std::errc() || end != db.data() + db.size() || address.database < 0) {
            error = "bad database number in --redis " + std::string(url);
            return std::nullopt;
        }
        rest = rest.substr(0, slash);
    }
    // The last colon is the one before the port; earlier ones belong to an IPv6 address.
    size_t colon = rest.rfind(':');
    std::string_view host = colon == std::string_view::npos ? rest : rest.substr(0, colon);
    if (colon != std::string_view::npos) {
        std::string_view port = rest.substr(colon + 1);
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), address.port);
        // A colon with no digits after it also fails here, since from_chars reports an error on
        // empty input.
        if (ec != std::errc() || end != port.data() + port.size() || address.port <= 0 ||
            address.port > 65535) {
            error = "bad port in --redis " + std::string(url);
            return std::nullopt;
        }
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty()) {
        error = "no host in --redis " + std::string(url);
        return std::nullopt;
    }
    address.host = host;
    return address;
}

// Frees nested elements too, so a pointer obtained through Element is valid only as long as its
// Reply lives.
void RedisStorage::ReplyDeleter::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

// Connects at once, so an unreachable Redis is reported here through `error` and not by the first
// command. That connection becomes the first one in the pool.
std::unique_ptr<RedisStorage> RedisStorage::Open(const RedisAddress& address, std::string& error) {
    std::unique_ptr<RedisStorage> storage(new RedisStorage(address));
    redisContext* context = storage->Connect(error);
    if (!context) {
        return nullptr;
    }
    storage->idle_.push_back(context);
    return storage;
}

// Frees the idle connections only. One borrowed by a running Command is not in the list, so calls
// must have ended before destruction.
RedisStorage::~RedisStorage() {
    for (redisContext* context : idle_) {
        redisFree(context);
    }
}

// Returns a connection that has already answered one command on the right database, or null with
// `error` set. The caller owns it. It touches no pool state, so it needs no lock.
redisContext* RedisStorage::Connect(std::string& error) const {
    std::string where = address_.host + ":" + std::to_string(address_.port);
    timeval connectTimeout{1, 0};
    redisContext* context = redisConnectWithTimeout(address_.host.c_str(), address_.port, connectTimeout);
    if (!context || context->err) {
        error = "cannot reach Redis at " + where + ": " + (context ? context->errstr : "out of memory");
        redisFree(context);
        return nullptr;
    }
    // A Redis that stops answering must not hold a client: a reply later than this is an error.
    timeval commandTimeout{3, 0};
    redisSetTimeout(context, commandTimeout);
    redisEnableKeepAlive(context);
    std::string select = std::to_string(address_.database);
    // A new connection starts on database 0, so SELECT is needed only for another one; PING
    // otherwise serves as the test that Redis answers.
    auto* reply =
        static_cast<redisReply*>(address_.database ? redisCommand(context, "SELECT %s", select.c_str())
                                                   : redisCommand(context, "PING"));
    bool ok = reply && reply->type != REDIS_REPLY_ERROR;
    if (!ok) {
        // With a reply the reason is Redis's own message; without one it is the connection error.
        // Both are copied before the reply and context are freed.
        error = "Redis at " + where + " refused us: " +
                (reply ? std::string(reply->str, reply->len) : std::string(context->errstr));
        // A Redis still loading its files answers LOADING: that is worth waiting out, not failing on.
    }
    if (reply) {
        freeReplyObject(reply);
    }
    if (!ok) {
        redisFree(context);
        return nullptr;
    }
    return context;
}

// The connection belongs to this call alone from taking it to returning it, so threads run
// commands in parallel, each on its own. The pool grows to the largest number in use at once.
RedisStorage::Reply RedisStorage::Command(const std::vector<std::string>& args) {
    redisContext* context = nullptr;
    {
        // The lock covers only the list, not the network: holding it during a command would make
        // every thread wait for the slowest reply.
        std::lock_guard lock(poolMutex_);
        if (!idle_.empty()) {
            context = idle_.back();
            idle_.pop_back();
        }
    }
    std::string error;
    if (!context && !(context = Connect(error))) {
        throw StorageError("store: " + error);
    }
    // The pointers refer to the strings in `args`, and the lengths travel with them, so arguments
    // may contain zero bytes.
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    Reply reply(
        static_cast<redisReply*>(redisCommandArgv(context, int(argv.size()), argv.data(), lengths.data())));
    if (!reply || context->err) {
        // The connection is broken (Redis gone or silent): drop it, the next call opens another.
        std::string what = context->errstr;
        // The command is not sent again here: it may have run even though its reply was lost.
        redisFree(context);
        throw StorageError("store: Redis: " + what);
    }
    {
        // Returned before the reply type is examined, so a command that Redis rejects does not
        // cost a connection.
        std::lock_guard lock(poolMutex_);
        idle_.push_back(context);
    }
    if (reply->type == REDIS_REPLY_ERROR) {
        throw StorageError("store: Redis: " + std::string(reply->str, reply->len));
    }
    return reply;
}

// Returns false and changes nothing when the id is taken; check and write are one script, so two
// callers cannot both create the player.
bool RedisStorage::AddPlayer(const PlayerInfo& player, int64_t now) {
    // The hash is stored as raw bytes, and FindPlayer copies them back the same way.
    std::string secret(reinterpret_cast<const char*>(player.secretHash.data()), player.secretHash.size());
    Reply reply = Command(
        {"EVAL", kAddPlayerScript, "1", PlayerKey(player.id), player.name, secret, std::to_string(now)});
    return Int(reply.get()) == 1;
}

std::optional<PlayerInfo> RedisStorage::FindPlayer(PlayerId id) {
    Reply reply = Command({"HMGET", PlayerKey(id), "name", "secret"});
    const redisReply* name = Element(reply.get(), 0);
    const redisReply* secret = Element(reply.get(), 1);
    // HMGET on a missing key still returns an array, filled with nils, so the type of the name
    // tells whether the player exists.
    if (!name || name->type != REDIS_REPLY_STRING) {
        return std::nullopt;
    }
    PlayerInfo player;
    player.id = id;
    player.name = Text(name);
    std::string hash = Text(secret);
    // The smaller size bounds the copy, whatever length is stored.
    std::copy_n(hash.begin(), std::min(hash.size(), player.secretHash.size()), player.secretHash.begin());
    return player;
}

// Returns false for an unknown player. Boards show the new name on their next read, because the
// page script takes names from the player's hash.
bool RedisStorage::RenamePlayer(PlayerId id, std::string_view name) {
    Reply reply = Command({"EVAL", kRenameScript, "1", PlayerKey(id), std::string(name)});
    return Int(reply.get()) == 1;
}

// The value is the player id, a space and the end time, which FindSession splits again; the key
// holds the token's hash in hex.
void RedisStorage::AddSession(const SecretHash& tokenHash, PlayerId player, int64_t expires) {
    std::vector<std::string> args = {"SET", "bh:session:" + HexText(tokenHash),
                                     IdText(player) + " " + std::to_string(expires)};
    // Redis lets it go a minute after it ends (the server's clock decides whether it is still valid).
    if (expires > int64_t(std::time(nullptr))) {
        args.insert(args.end(), {"EXAT", std::to_string(expires + 60)});
    }
    Command(args);
}

std::optional<PlayerId> RedisStorage::FindSession(const SecretHash& tokenHash, int64_t now) {
    Reply reply = Command({"GET", "bh:session:" + HexText(tokenHash)});
    std::string value = Text(reply.get());
    size_t space = value.find(' ');
    // A missing key yields an empty text, so it ends here as well.
    if (space == std::string::npos) {
        return std::nullopt;
    }
    int64_t expires = 0;
    std::from_chars(value.data() + space + 1, value.data() + value.size(), expires);
    // The end time itself is already too late: a session ending at 5000 is accepted at 4999 and
    // refused at 5000.
    if (now >= expires) {
        return std::nullopt;
    }
    return ParseIdText(std::string_view(value).substr(0, space));
}

// Stores a run once, places it on its boards and grants achievements, all in one script.
// Submitting the same run id again changes nothing and returns the run as first stored.
SubmitOutcome RedisStorage::SubmitRun(const RunSubmission& submission, int64_t now) {
    const RunRecord& run = submission.run;
    // The third argument is the number of keys: three fixed ones and two per board, so 9 for three
    // boards. The script finds a board's pair by position, so the set and its runs key must
    // alternate in this order.
    std::vector<std::string> args = {
        "EVAL",         kSubmitScript, std::to_string(3 + 2 * submission.boards.size()),
        RunKey(run.id), "bh:sequence", AchievementsKey(run.player)};
    for (const BoardKey& board : submission.boards) {
        args.push_back(BoardZKey(board));
        args.push_back(BoardRunsKey(board));
    }
    // These fill ARGV[1] to ARGV[10]. With three boards and two achievements the expiries follow
    // at 11 to 13, the achievements at 14 and 15, and the lifetime at 16.
    args.insert(args.end(),
                {IdText(run.player), run.code, std::to_string(run.seed), std::to_string(run.score),
                 std::to_string(run.coins), std::to_string(run.ticks), run.hash, std::to_string(now),
                 IdText(run.id), std::to_string(submission.boards.size())});
    for (const BoardKey& board : submission.boards) {
        args.push_back(std::to_string(BoardExpiry(board.span)));
    }
    args.insert(args.end(), submission.achievements.begin(), submission.achievements.end());
    // Has to stay last: the script reads it as ARGV[#ARGV] and ends the achievements one place
    // before it.
    args.push_back(std::to_string(kUnrecordedRunSeconds));
    Reply reply = Command(args);

    SubmitOutcome outcome;
    outcome.stored = Int(Element(reply.get(), 0)) == 1;
    // The first element is 0 when the run was already there; the second is then its stored hash,
    // and no achievements are reported.
    if (!outcome.stored) {
        outcome.run = ReadRun(run.id, Element(reply.get(), 1));
        return outcome;
    }
    outcome.run = run;
    // In a successful reply the second element is the arrival number the script has just drawn.
    outcome.run.sequence = Int(Element(reply.get(), 1));
    outcome.run.submitted = now;
    const redisReply* granted = Element(reply.get(), 2);
    // Lists only the achievements that are new to the player, since the script's HSETNX skips
    // those already held.
    for (size_t i = 0; granted && i < granted->elements; ++i) {
        outcome.granted.push_back(Text(granted->element[i]));
    }
    return outcome;
}

std::optional<RunRecord> RedisStorage::FindRun(RunId id) {
    Reply reply = Command({"HGETALL", RunKey(id)});
    // HGETALL answers a missing key with an empty array, not nil, so the element count decides.
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements == 0) {
        return std::nullopt;
    }
    return ReadRun(id, reply.get());
}

// `start` and `stop` are positions from 0, both included. A nonzero `around` makes the script
// replace them with the range around that player; if the player is not on the board, the page has
// a total but no entries.
BoardPage RedisStorage::Page(const BoardKey& board, int64_t start, int64_t stop, PlayerId around,
                             int64_t radius) {
    Reply reply = Command({"EVAL", kPageScript, "2", BoardZKey(board), BoardRunsKey(board),
                           std::to_string(start), std::to_string(stop), kPlayerPrefix,
                           around ? IdText(around) : std::string(), std::to_string(radius)});
    BoardPage page;
    page.total = Int(Element(reply.get(), 0));
    int64_t first = Int(Element(reply.get(), 1));
    // Entries begin after the total and first position, four values each: player, folded score,
    // run and name.
    for (size_t i = 2; i + 3 < reply->elements; i += 4) {
        BoardEntry entry;
        // With a first position of 20, index 2 gives rank 21 and index 6 gives rank 22.
        entry.rank = first + 1 + int64_t(i - 2) / 4;
        entry.player = ParseIdText(Text(reply->element[i])).value_or(0);
        double folded = std::strtod(Text(reply->element[i + 1]).c_str(), nullptr);
        // Dividing by 2^32 and rounding down removes the arrival part. Score 3 with sequence 5 is
        // stored as 17179869178, which is just under 4 after the division and so gives 3.
        entry.score = int(std::floor(folded / 4294967296.0));
        entry.run = ParseIdText(Text(reply->element[i + 2])).value_or(0);
        entry.name = Text(reply->element[i + 3]);
        page.entries.push_back(std::move(entry));
    }
    return page;
}

// Offset 20 and limit 10 become positions 20 to 29. A limit of 0 puts `stop` before `start`, and
// the script then returns just the total; it tests this itself because ZREVRANGE would take -1 as
// the last entry.
BoardPage RedisStorage::Top(const BoardKey& board, int64_t offset, int64_t limit) {
    return Page(board, offset, offset + limit - 1, 0, 0);
}

// The range 0 to -1 is replaced once the script finds the player. For player 0, meaning none, it
// stays and gives an empty page.
BoardPage RedisStorage::Around(const BoardKey& board, PlayerId player, int64_t radius) {
    return Page(board, 0, -1, player, radius);
}

// A radius of 0 narrows the range to the player's own position, so the page holds one entry or
// none.
std::optional<BoardEntry> RedisStorage::Record(const BoardKey& board, PlayerId player) {
    BoardPage page = Page(board, 0, -1, player, 0);
    if (page.entries.empty()) {
        return std::nullopt;
    }
    return page.entries.front();
}

// There is nothing to load ahead: boards are read from Redis on each call.
void RedisStorage::Warm(const BoardKey&) {}

// Each value is the run id, a space and the time of granting, as the submit script wrote them.
std::vector<Achievement> RedisStorage::Achievements(PlayerId player) {
    Reply reply = Command({"HGETALL", AchievementsKey(player)});
    std::vector<Achievement> out;
    for (size_t i = 0; i + 1 < reply->elements; i += 2) {
        Achievement achievement;
        achievement.name = Text(reply->element[i]);
        std::string value = Text(reply->element[i + 1]);
        size_t space = value.find(' ');
        // Without a space the whole value is taken as the run id, and the time keeps its default.
        achievement.run = ParseIdText(std::string_view(value).substr(0, space)).value_or(0);
        if (space != std::string::npos) {
            std::from_chars(value.data() + space + 1, value.data() + value.size(), achievement.granted);
        }
        out.push_back(std::move(achievement));
    }
    // HGETALL promises no order, so sorting by time and then name makes the result repeatable.
    std::sort(out.begin(), out.end(), [](const Achievement& a, const Achievement& b) {
        return std::tie(a.granted, a.name) < std::tie(b.granted, b.name);
    });
    return out;
}

// Takes one token from the bucket of `key`, or returns how many seconds to wait. `perSecond` must
// be above zero, as it is a divisor here and in the script, and calls for one key need the same
// clock for `now`.
RateDecision RedisStorage::TakeRate(std::string_view key, double perSecond, double burst, double now) {
    char number[3][32];
    // Seventeen significant digits carry a double through text without loss.
    std::snprintf(number[0], sizeof number[0], "%.17g", perSecond);
    std::snprintf(number[1], sizeof number[1], "%.17g", burst);
    std::snprintf(number[2], sizeof number[2], "%.17g", now);
    Reply reply =
        Command({"EVAL", kRateScript, "1", "bh:rate:" + std::string(key), number[0], number[1], number[2]});
    if (Int(Element(reply.get(), 0)) == 1) {
        return {true, 0};
    }
    double tokens = std::strtod(Text(Element(reply.get(), 1)).c_str(), nullptr);
    // Time until one full token, rounded up and at least 1: with 0.25 tokens at 0.5 per second,
    // 0.75 / 0.5 = 1.5 becomes 2 seconds.
    return {false, std::max(1, int(std::ceil((1.0 - tokens) / perSecond)))};
}

// Writes many players and their board entries in one pipeline, without waiting for each reply.
// `scores` is indexed by player and must be at least as long as `players`.
void RedisStorage::SeedPlayers(const std::vector<PlayerInfo>& players, const std::vector<int>& scores,
                               const std::vector<BoardKey>& boards, int64_t now) {
    int64_t last = Int(Command({"INCRBY", "bh:sequence", std::to_string(players.size())}).get());
    // INCRBY reserves a block of arrival numbers in one step: from 100, three players get last =
    // 103 and first = 101, and runs submitted meanwhile draw later ones.
    int64_t first = last - int64_t(players.size()) + 1;
    std::string error;
    // A connection of its own keeps the queued commands and their unread replies away from the
    // pooled ones.
    redisContext* context = Connect(error);
    if (!context) {
        throw StorageError("store: " + error);
    }
    auto append = [&](const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const std::string& arg : args) {
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        // Only formats the command into the connection's output buffer, so the local vectors may
        // go afterwards; sending starts with the first redisGetReply.
        redisAppendCommandArgv(context, int(argv.size()), argv.data(), lengths.data());
    };
    int pending = 0;
    for (size_t i = 0; i < players.size(); ++i) {
        const PlayerInfo& player = players[i];
        std::string secret(reinterpret_cast<const char*>(player.secretHash.data()), player.secretHash.size());
        append({"HSET", PlayerKey(player.id), "name", player.name, "secret", secret, "created",
                std::to_string(now)});
        ++pending;
        char folded[32];
        // Must fold score and arrival exactly as the submit script does, or these entries would
        // sort and decode differently from submitted runs.
        std::snprintf(folded, sizeof folded, "%.0f",
                      double(scores[i]) * 4294967296.0 + double(4294967295 - (first + int64_t(i))));
        for (const BoardKey& board : boards) {
            append({"ZADD", BoardZKey(board), folded, IdText(player.id)});
            // The run id is derived from the player id, so it differs between players; no run is
            // stored under it here.
            append({"HSET", BoardRunsKey(board), IdText(player.id), IdText(player.id ^ 0x5eed)});
            // `pending` has to match the commands queued, one per player and two more per board,
            // as the loop below waits for that many replies.
            pending += 2;
        }
    }
    bool ok = true;
    for (int i = 0; i < pending; ++i) {
        void* reply = nullptr;
        if (redisGetReply(context, &reply) != REDIS_OK) {
            ok = false;
            break;
        }
        freeReplyObject(reply);
    }
    // Copied before redisFree, because errstr is part of the context.
    std::string what = context->errstr;
    redisFree(context);
    if (!ok) {
        throw StorageError("store: Redis: " + what);
    }
}

}  // namespace server
